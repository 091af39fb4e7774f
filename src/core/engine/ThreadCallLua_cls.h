#pragma once
// One horizontal band of a per-pixel render, on its own thread with its own
// interpreter. It sets its completion flag when the band is done; the driver
// polls the flags, then joins and deletes the workers. (Self-deleting
// detached threads could still be inside the thread library when the program
// shut it down, which crashed now and then at exit.)

#include <wx/thread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// Everything one band needs. Rows first <= y < end of a width x height image.
struct BandJob
{
    const std::string* script = nullptr;  // wrapped, 8-bit
    int32_t width = 0;
    int32_t height = 0;
    int32_t first = 0;
    int32_t end = 0;
    int32_t seqIndex = 0;
    float nt = 0.0f;
    unsigned char* pixels = nullptr;  // the whole PixelBuffer
    size_t memoryLimit = 0;
    const std::atomic<bool>* cancel = nullptr;
};

// What a band leaves behind for the driver.
struct BandReport
{
    std::string errorText;  // the interpreter's message (8-bit); empty when fine
    int32_t failX = -1;     // the pixel whose call failed, -1 when none did
    int32_t failY = -1;
    uint64_t wrapped = 0;   // colour values outside 0..255
};

// Evaluates `script` for every pixel of the band. Stops at the first failing
// call and leaves the interpreter's message and the pixel in the report.
void RenderBand(const BandJob& job, BandReport& report);

class ThreadCallLua_cls : public wxThread
{
public:
    ThreadCallLua_cls();
    ~ThreadCallLua_cls() override;

    // Stores the band and creates the thread (not yet running) through
    // createWorker, or Create when that is null. False when the thread could
    // not be created; the caller then still owns the object.
    bool SetUp(std::atomic<unsigned char>* done, const std::string& wrappedScript,
               int32_t width, int32_t height, int32_t first, int32_t end,
               int32_t seqIndex, float nt, unsigned char* pixels, BandReport* report,
               size_t memoryLimit, const std::atomic<bool>* cancel,
               bool (*createWorker)(ThreadCallLua_cls& worker) = nullptr);

    int32_t GetFirstRow() const { return job.first; }

protected:
    ExitCode Entry() override;

private:
    std::atomic<unsigned char>* done = nullptr;
    std::string script;  // the worker's own copy; job.script points here
    BandReport* report = nullptr;
    BandJob job;
};
