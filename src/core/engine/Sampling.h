#pragma once
// The arithmetic behind the host functions, in plain C++ without the
// interpreter: sampling the base images (bilinear, box and quad averages),
// the table lookup, the two user-defined mappings and the byte decoders.
// Single precision where the comments say so (the core is compiled with
// -ffp-contract=off, so the results are exact and the same everywhere). None
// of these raises an error; the Lua glue in HostFunctions.h calls them.

#include <atomic>
#include <cstddef>
#include <cstdint>

// A base image as the engine sees it: RGB, 3 bytes per pixel, rows from the
// top, no padding; pixel (i, j) starts at byte (j * width + i) * 3. Not owned.
struct BaseImageView
{
    const unsigned char* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    bool Present() const { return data != nullptr && width > 0 && height > 0; }
};

// What the host functions of one render read: built from the RenderRequest
// (HostContextFor) in the render call's frame, before any interpreter starts,
// and read-only while they run, so the bands share one without locks. It must
// outlive every interpreter whose functions point at it.
class ParamSet;

struct HostContext
{
    BaseImageView images[2];            // slot 0 = image A, slot 1 = image B
    const float* tableKeys = nullptr;   // ascending keys, tableSize entries
    const float* tableValues = nullptr;
    size_t tableSize = 0;
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    // The render's own cancel flag (Escape, Ctrl+C, a time limit); C loops
    // that may run long poll it and give up early. May be null.
    const std::atomic<bool>* cancel = nullptr;
    // The script's parameters, the global table P of every interpreter; may
    // be null (then there is no P).
    const ParamSet* params = nullptr;

    bool CancelRequested() const
    {
        return cancel != nullptr && cancel->load(std::memory_order_relaxed);
    }
};

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
};

inline bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The "no image" answer of the samplers.
constexpr Rgb kMissingImageColour{255, 0, 255};

// Corners in the order 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right.
struct Quad
{
    float x[4];
    float y[4];
};

// ---- Arguments as scripts give them (Lua numbers are doubles).

// Slot argument: truncated toward zero; anything but 0 or 1 gives -1 (invalid).
int32_t SlotFromNumber(double v);
// Wrap flag: truncated toward zero, non-zero means wrap; NaN means no wrap.
bool WrapFromNumber(double v);
// Rounds to single precision; magnitudes beyond the float range give an
// infinity of the same sign (never undefined behaviour).
float FloatFromNumber(double v);

// ---- Sampling. The loops over large regions poll the context's cancel flag
// and then return a colour nobody reads.

Rgb SampleBilinear(const BaseImageView& img, float fx, float fy);
Rgb GetRGB(const HostContext& s, int32_t slot, float x, float y, bool wrap);
Rgb GetRGBNormal(const HostContext& s, int32_t slot, float u, float v, bool wrap);
Rgb GetRGBQuad(const HostContext& s, int32_t slot, const Quad& q);
Rgb GetRGBQuadNormal(const HostContext& s, int32_t slot, const Quad& nq);
Rgb AverageBox(const BaseImageView& img, float x1, float y1, float x4, float y4,
               const HostContext& s);
Rgb AverageQuad(const BaseImageView& img, const Quad& q, const HostContext& s);
float TableLookup(const HostContext& s, float key);
Rgb SampleGammaBox(const HostContext& s, int32_t slot, float u, float v, int count, int step);
Rgb UserDefinedFunction01(const HostContext& s, float a1, float a2, float a3, float a4, float a5);
Rgb UserDefinedFunction02(const HostContext& s, float a1, float a2, float a3, float a4, float a5,
                          float a6);

// ---- Byte decoders; bytes[0] is argument 1.

int32_t BytesToInt(const uint8_t bytes[4], bool bigEndian);
int16_t BytesToShort(const uint8_t bytes[2], bool bigEndian);
float BytesToFloat(const uint8_t bytes[4], bool bigEndian);
double BytesToDouble(const uint8_t bytes[8], bool bigEndian);
