/*
 * Adds wxImage's BMP, PNG, JPEG and TIFF handlers, each only when FindHandler has none for that
 * type, so repeated calls add no duplicates.
 */
#include "imagewx/ImageHandlers.h"

#include <wx/image.h>

void RegisterImageHandlers()
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_BMP) == nullptr)
        wxImage::AddHandler(new wxBMPHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
        wxImage::AddHandler(new wxJPEGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_TIFF) == nullptr)
        wxImage::AddHandler(new wxTIFFHandler);
}
