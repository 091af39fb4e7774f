#include "imageio/ImageFiles.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstring>
#include <string>

RgbImage DecodeImage(const unsigned char* bytes, size_t size)
{
    const auto starts = [bytes, size](const char* signature, size_t length) {
        return size >= length && std::memcmp(bytes, signature, length) == 0;
    };
    // The order the toolkit tried its handlers in: BMP, PNG, JPEG, TIFF.
    if (starts("BM", 2))
        return DecodeBmp(bytes, size);
    if (starts("\x89PNG", 4))
        return DecodePng(bytes, size);
    if (starts("\xFF\xD8", 2))
        return DecodeJpeg(bytes, size);
    if (starts("II\x2A\0", 4) || starts("MM\0\x2A", 4) || starts("II\x2B\0", 4) || starts("MM\0\x2B", 4))
        return DecodeTiff(bytes, size);
    return RgbImage();
}

RgbImage ReadImageFile(const wxString& path)
{
    if (!wxFileName::FileExists(path))
        return RgbImage();
    wxLogNull quiet;  // an unreadable file is the caller's to report
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return RgbImage();
    // PNG and JPEG are read as they decode: no copy of the file beside the
    // image (the image cache's memory bound counts images only).
    unsigned char head[4] = {};
    const size_t got = std::fread(head, 1, sizeof head, file.fp());
    if (std::fseek(file.fp(), 0, SEEK_SET) != 0)
        return RgbImage();
    if (got == 4 && std::memcmp(head, "\x89PNG", 4) == 0)
        return DecodePngFile(file.fp());
    if (got >= 2 && head[0] == 0xFF && head[1] == 0xD8)
        return DecodeJpegFile(file.fp());
    const wxFileOffset length = file.Length();
    if (length <= 0)
        return RgbImage();
    std::string bytes(static_cast<size_t>(length), '\0');
    if (file.Read(&bytes[0], bytes.size()) != bytes.size())
        return RgbImage();
    return DecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}
