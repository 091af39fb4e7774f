#pragma once
// The functions scripts reach through the global table C. The per-pixel set
// samples the base images and the table; the whole-image set decodes bytes.
// The pure functions below do the arithmetic (single precision where noted)
// and are what the Lua wrappers call; none of them raises an error.

#include "core/engine/ScriptHostState.h"

#include <cstdint>

struct lua_State;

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

// Slot argument: truncated toward zero; anything but 0 or 1 gives -1 (invalid).
int32_t SlotFromNumber(double v);
// Wrap flag: truncated toward zero, non-zero means wrap; NaN means no wrap.
bool WrapFromNumber(double v);

Rgb SampleBilinear(const BaseImageView& img, float fx, float fy);
Rgb GetRGB(const ScriptHostState& s, int32_t slot, float x, float y, bool wrap);
Rgb GetRGBNormal(const ScriptHostState& s, int32_t slot, float u, float v, bool wrap);
Rgb GetRGBQuad(const ScriptHostState& s, int32_t slot, const Quad& q);
Rgb GetRGBQuadNormal(const ScriptHostState& s, int32_t slot, const Quad& nq);
Rgb AverageBox(const BaseImageView& img, float x1, float y1, float x4, float y4,
               const ScriptHostState& s);
Rgb AverageQuad(const BaseImageView& img, const Quad& q, const ScriptHostState& s);
float TableLookup(const ScriptHostState& s, float key);
Rgb SampleGammaBox(const ScriptHostState& s, int32_t slot, float u, float v, int count, int step);
Rgb UserDefinedFunction01(const ScriptHostState& s, float a1, float a2, float a3, float a4, float a5);
Rgb UserDefinedFunction02(const ScriptHostState& s, float a1, float a2, float a3, float a4, float a5,
                          float a6);

// bytes[0] is argument 1.
int32_t BytesToInt(const uint8_t bytes[4], bool bigEndian);
int16_t BytesToShort(const uint8_t bytes[2], bool bigEndian);
float BytesToFloat(const uint8_t bytes[4], bool bigEndian);
double BytesToDouble(const uint8_t bytes[8], bool bigEndian);

// Creates the global table C holding the per-pixel set (GetRGB, GetRGBNormal,
// GetRGBQuad, GetRGBQuadNormal, GetTableValue, UserDefinedFunction01/02),
// which read scriptHostState.
void RegisterPixelHostFunctions(lua_State* L);
// Creates the global table C holding the eight BytesTo functions.
void RegisterSerialHostFunctions(lua_State* L);
