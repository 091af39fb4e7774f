#pragma once
// One horizontal band of a per-pixel render, on its own worker thread (see
// WorkerThread.h) with its own interpreter.

#include "core/engine/ProblemMap.h"
#include "core/engine/RenderRequest.h"
#include "core/engine/ScriptError.h"
#include "core/platform/WorkerThread.h"

#include <cstddef>
#include <cstdint>
#include <string>

// One band: rows first <= y < end of the request's image. Everything else is
// shared, read-only, with the other bands and lives in the render call's
// frame, which outlives the band (the driver joins it).
struct BandJob
{
    const RenderRequest* request = nullptr;  // size, seqIndex, nt, cancel flag
    const HostContext* host = nullptr;       // what the host functions read
    const std::string* script = nullptr;     // wrapped, 8-bit
    unsigned char* pixels = nullptr;         // the whole PixelBuffer
    ProblemMapWriter* problemMap = nullptr;  // the whole render's
    int32_t first = 0;
    int32_t end = 0;
    size_t memoryLimit = 0;
};

// What a band leaves behind for the driver.
struct BandReport
{
    std::string errorText;  // the interpreter's message (8-bit); empty when fine
    ScriptErrorKind kind = ScriptErrorKind::Runtime;
    int32_t failX = -1;     // the pixel whose call failed, -1 when none did
    int32_t failY = -1;
    ProblemCounts problems;
};

class LuaState;

// Readies a band's interpreter (made with the job's memory limit and the
// request's cancel flag) as every band's is: host functions, sandbox, the
// script compiled and `script` defined, the stack as CallPixel wants it.
// False with the report's error when no pixel can be called.
bool PrepareBand(const LuaState& lua, const BandJob& job, BandReport& report);

// Evaluates the script for every pixel of the band. Stops at the first
// failing call and leaves the interpreter's message and the pixel in the report;
// a script that does not compile leaves the compiler's message and runs nowhere.
void RenderBand(const BandJob& job, BandReport& report);

class ThreadCallLua_cls : public WorkerThread
{
public:
    ThreadCallLua_cls() = default;
    ~ThreadCallLua_cls() override;

    // Stores the band and where its report goes; start it with StartWorker.
    void SetUp(const BandJob& band, BandReport& bandReport);

    int32_t GetFirstRow() const { return job.first; }

protected:
    void Work() override;

private:
    BandJob job;
    BandReport* report = nullptr;
};
