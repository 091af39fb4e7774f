#pragma once

// Registers the image file formats the program reads and writes, in the order
// BMP, PNG, JPEG, TIFF. Safe to call more than once.
void RegisterImageHandlers();
