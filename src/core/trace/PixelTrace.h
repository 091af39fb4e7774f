#pragma once
// Runs one pixel of a render again, under a line hook, and records what it did.
#include "core/engine/NumberConversion.h"
#include "core/engine/RenderRequest.h"
#include <cstdint>
#include <string>
#include <vector>

struct TraceVariable { wxString name; wxString value; };  // value summarised (tables: length and first entries)
struct TraceHostCall { wxString function; wxString arguments; wxString results; };
struct TraceStep
{
    int line = 0;                          // line of the user's script, as error messages number it
    std::vector<TraceVariable> changed;    // locals this step changed
    std::vector<TraceVariable> locals;     // every visible local after this step (temporaries hidden)
    std::vector<TraceHostCall> calls;      // host functions called during this step
    wxString printed;                      // what print wrote during this step
    bool problem = false;                  // it produced NaN, infinity, or (at the return) a wrapped or non-number value
};
struct TraceReturn { wxString value; double number = 0; uint8_t byte = 0; ValueProblem problem = ValueProblem::None; };
struct PixelTrace
{
    int32_t x = 0, y = 0;
    std::vector<TraceStep> steps;
    std::vector<TraceReturn> returns;      // r, g, b before the byte conversion (empty when the call failed)
    bool hasColour = false;                // rgb holds the colour the render gives this pixel
    unsigned char rgb[3] = {0, 0, 0};
    bool capped = false;                   // the step cap cut the record (the colour may still be known)
    bool cancelled = false;
    bool wholeImage = false;               // traced as the one call of a whole-image script
    wxString messageText;                  // an error, a limit reached, or notes; worded as render messages are
    int firstProblemStep = -1;             // index into steps, or -1
};
struct PixelTraceOptions { size_t maxSteps = 100000; };
// request as for RenderScript (size, index, inputs, params, cancel, memory limit, onWait, sandbox).
PixelTrace TracePixel(const RenderRequest& request, int32_t x, int32_t y, const PixelTraceOptions& options = {});
wxString FormatTraceText(const PixelTrace& trace);   // what --trace prints
std::string FormatTraceJson(const PixelTrace& trace); // what --trace-json prints (UTF-8)
