#pragma once
// Shared set-up of the fuzz targets: the library initialised once, logging
// silenced (bad input is the point here, not a message), and a private
// folder for the files that the parsers under test read from disk.

#include <wx/init.h>
#include <wx/log.h>
#include <wx/string.h>
#include <wx/utils.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz
{

inline std::filesystem::path& WorkDirectory()
{
    static std::filesystem::path dir;
    return dir;
}

inline void RemoveWorkDirectory()
{
    std::error_code ignored;
    std::filesystem::remove_all(WorkDirectory(), ignored);
}

// Call once from LLVMFuzzerInitialize. The initializer lives for the whole
// process: the targets run until libFuzzer exits.
inline void Initialise(bool userLocale)
{
    if (userLocale)
    {
        // As the program does at start: numbers and narrow text follow the
        // user's locale.
        std::setlocale(LC_ALL, "");
    }
    static wxInitializer* initializer = new wxInitializer();
    if (!initializer->IsOk())
    {
        std::fprintf(stderr, "wxInitializer failed\n");
        std::abort();
    }
    wxLog::SetLogLevel(wxLOG_FatalError);

    std::error_code error;
    std::filesystem::path dir = std::filesystem::temp_directory_path(error);
    if (error)
    {
        dir = ".";
    }
    dir /= "tintlathe-fuzz-" + std::to_string(wxGetProcessId());
    std::filesystem::create_directories(dir, error);
    if (error)
    {
        std::fprintf(stderr, "cannot create %s\n", dir.string().c_str());
        std::abort();
    }
    WorkDirectory() = dir;
    std::atexit(RemoveWorkDirectory);
}

inline std::filesystem::path WorkFile(const std::string& name)
{
    return WorkDirectory() / name;
}

inline wxString ToWx(const std::filesystem::path& path)
{
    return wxString::FromUTF8(path.u8string());
}

inline void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        std::abort();
    }
}

// Stops the run with a message libFuzzer keeps next to the crash input.
[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n", what);
    std::abort();
}

} // namespace fuzz
