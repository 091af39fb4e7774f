#pragma once
// Whole-image mode: the body runs once and returns three tables of rows (red,
// green, blue), read back with raw access. Runs on the calling thread.

#include "core/engine/RenderRequest.h"

RenderResult RenderWholeImage(const RenderRequest& request);
