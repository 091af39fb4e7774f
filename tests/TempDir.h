/*
 * Ties a scratch folder's life to an object, and adds helpers that write and read whole files
 * unchanged and turn paths into wxString.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed afterwards.

#include <wx/filename.h>
#include <wx/string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

class TempDir
{
public:
    TempDir()
    {
        std::random_device random;
        // create_directory returns false for a name that exists, so a folder already there is
        // never adopted. After 100 failures path stays empty.
        for (int attempt = 0; attempt < 100 && path.empty(); ++attempt)
        {
            const std::filesystem::path candidate = std::filesystem::temp_directory_path()
                                                    / ("tintlathe-" + std::to_string(random()) + std::to_string(attempt));
            std::error_code ignored;
            if (std::filesystem::create_directory(candidate, ignored))
                path = candidate;
        }
    }
    ~TempDir()
    {
        std::error_code ignored;
        // An empty path means that no folder was made, so there is nothing to remove.
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    // A copy would remove the folder while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    wxString Path() const { return wxString(path.string()); }
    wxString File(const wxString& name) const { return Path() + wxFileName::GetPathSeparator() + name; }

    std::filesystem::path path;
};

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline wxString FromPath(const std::filesystem::path& p)
{
    return wxString(p.wstring());
}
