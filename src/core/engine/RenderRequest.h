#pragma once
// What a render is asked for and what it gives back, and the helpers both
// modes share (the per-pixel bands in ScriptEngine, the whole image in
// WholeImageMode): buffers, the memory cap, the script wrappings, and the host
// functions' context built from the request.

#include "core/engine/ProblemMap.h"
#include "core/engine/Sampling.h"
#include "core/engine/ScriptError.h"
#include "core/params/ParamValues.h"

#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

class ThreadCallLua_cls;

// Per-pixel mode splits the image into this many horizontal bands, each on
// its own worker thread with its own interpreter.
constexpr int kRenderBands = 4;

struct FreeDeleter
{
    void operator()(unsigned char* p) const { std::free(p); }
};

// width x height x 3 bytes, rows from the top, pixels red, green, blue, no
// row padding; pixel (x, y) at byte (y * width + x) * 3. malloc'd, so that a
// wxImage can take it over and free it.
struct PixelBuffer
{
    std::unique_ptr<unsigned char, FreeDeleter> data;
    int32_t width = 0;
    int32_t height = 0;
};

// Allocates a zeroed buffer. The byte count is width * height * 3 in unsigned
// 32-bit arithmetic; an overflow (width * height >= 1431655766), a negative
// size or a failed allocation gives an empty buffer.
PixelBuffer AllocatePixelBuffer(int32_t width, int32_t height);

// The one record of a render's parameters. The engine reads it, never
// writes it, and the pointers in it must stay valid until RenderScript returns.
struct RenderRequest
{
    wxString scriptText;  // the user's body, unwrapped
    // What error messages call the script: its file's base name; empty for
    // one without a file ("script").
    wxString scriptName;
    // A frame of a sequence: error messages name seqIndex as the frame.
    bool inSequence = false;
    int32_t width = 256;
    int32_t height = 256;
    int32_t seqIndex = 0;
    float nt = 0.0f;
    BaseImageView images[2];
    const float* tableKeys = nullptr;
    const float* tableValues = nullptr;
    size_t tableSize = 0;
    // This render's cancel flag; may be null. Only this render reads it.
    const std::atomic<bool>* cancel = nullptr;
    // Counted up by one as each band or slice finishes a row (per-pixel mode
    // only), so the waiting thread can show progress; may be null. Slices
    // that leave the frame to the bands take their rows back first.
    std::atomic<int32_t>* rowsDone = nullptr;
    // Cap on each interpreter's memory in bytes; 0 picks DefaultMemoryLimit.
    size_t memoryLimit = 0;
    // For scripts one does not trust: see ScriptSandbox.h.
    bool sandbox = false;
    // The values of the script's parameters (P); null, or a value that no
    // longer fits its declaration, gives the declared default.
    std::shared_ptr<const ParamSet> params;
    // Called on the calling thread about every 3 ms while the render runs, in
    // both modes: the window looks at the Escape key here and sets cancel.
    std::function<void()> onWait;
    // The bands run below normal priority, so that a save running beside
    // them (the previous frame of a sequence) gets a whole core rather than a
    // fifth of two; otherwise the bands finish first and a core stands idle
    // while the save ends.
    bool yieldToSave = false;
    // Creates a band's or a slice's thread (see SliceRender.h); null uses the
    // worker's own Create. Lets tests show that a worker that cannot start
    // neither hangs nor hides the fault.
    bool (*createWorker)(ThreadCallLua_cls& worker) = nullptr;
    // Worker threads for a per-pixel render; 0 takes UsableCpuCount. More
    // than kRenderBands lets a script whose pixels do not depend on one
    // another run on that many (SliceRender.h); the image is the same.
    int32_t threads = 0;
    // False only to measure what keeping the problem map costs
    // (bench/problem_map_bench): no map, and wrapped counts NaN and
    // infinities too.
    bool keepProblems = true;
    // Try the fast engine (LuaJIT in a worker process, FastRender.h) first;
    // what it declines renders here as always.
    bool fastEngine = false;
};

struct RenderResult
{
    PixelBuffer pixels;     // empty when nothing could be rendered
    // What the message box and the renderer show: the errors worded by
    // FormatScriptErrors, one line each; empty when all went well.
    wxString messageText;
    bool scriptError = false;  // messageText reports an error
    bool cancelled = false;    // the cancel flag stopped the render
    // The errors in band order, equal ones from several bands as one.
    std::vector<ScriptError> errors;
    // The calls that failed and the values that did not land on their byte
    // unchanged (problems.wrapped: finite values outside 0..255, wrapped
    // into the image), and which pixels they were. A failed call stops its
    // band, so errors mark at most one pixel a band; a cancelled render
    // holds what was met before it stopped.
    ProblemCounts problems;
    ProblemMap problemMap;
    // Notes on the parameter declarations (a default clamped into its
    // limits), worded as the errors are; also at the end of messageText.
    wxString paramNotes;
    // Which way the pixels were computed and why, for --verbose: "fast: 15
    // threads", "four bands: math.random was called at pixel (0, 0)", ...
    wxString renderPath;
};

// What the host functions of this render read: its images, table, output
// size and cancel flag. Build it in the render call's frame, so that it
// outlives every interpreter of the render.
HostContext HostContextFor(const RenderRequest& request);

// Whether the request's cancel flag is set (relaxed: a poll, not a handover).
// Inline: the per-pixel loop asks before every pixel.
inline bool CancelRequested(const RenderRequest& request)
{
    return request.cancel != nullptr && request.cancel->load(std::memory_order_relaxed);
}

// "SERIAL" anywhere, case-sensitive (a comment counts too).
bool IsWholeImageScript(const wxString& scriptText);

// Three quarters of physical memory shared out among the interpreters that
// run at once, so a runaway script meets a Lua memory error long before the
// machine runs out; a whole-image script alone may use all of that share.
size_t DefaultMemoryLimit(bool wholeImage);

// The request's memory cap, or DefaultMemoryLimit when it gives none.
size_t MemoryLimitFor(const RenderRequest& request, bool wholeImage);

// Allocates the result's buffer for the request's size; when that fails the
// message says so and nothing may be rendered.
bool AllocateResultPixels(const RenderRequest& request, RenderResult& result);

// The per-pixel wrapping: header line, the body, "end".
wxString WrapPixelScript(const wxString& body);
// The whole-image wrapping with its r, g, b tables of zeros.
wxString WrapWholeImageScript(const wxString& body);
