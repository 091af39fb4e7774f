#pragma once

#include <wx/filename.h>
#include <wx/image.h>

#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tintlathe-XXXXXX").string();
        path = wxFileName::CreateTempFileName(pattern);
        wxRemoveFile(path);
        std::filesystem::create_directory(path.ToStdString());
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path.ToStdString(), ignored);
    }
    wxString File(const wxString& name) const { return path + wxFileName::GetPathSeparator() + name; }

    wxString path;
};

// An image whose pixel (x, y) is (x * 10 + seed, y * 10, seed).
inline wxImage PatternImage(int width, int height, int seed)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 10 + seed), static_cast<unsigned char>(y * 10),
                         static_cast<unsigned char>(seed));
    return image;
}
