#pragma once
#include <cstdint>
#include <limits>

// Truncates toward zero to a signed 64-bit integer and keeps the low 8 bits,
// without clamping (256 -> 0, -1 -> 255, 255.9 -> 255). NaN, infinities and
// numbers outside the signed 64-bit range give 0. Inline: it runs three
// times per pixel.
inline uint8_t LowByte(double v)
{
    // -2^63 <= v < 2^63; the negated test also rejects NaN.
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
        return 0;
    return static_cast<uint8_t>(static_cast<uint64_t>(static_cast<int64_t>(v)));
}

// Whether LowByte wraps v: its truncation lies outside 0..255, or it is not a
// number at all (NaN).
inline bool WrapsByte(double v)
{
    return !(v > -1.0 && v < 256.0);
}

// Truncates toward zero to a 32-bit integer; NaN and out-of-range give 0.
int32_t TruncToInt32(double v);

// Why a value a script returned did not land on its byte unchanged. The
// problem-pixel map and the pixel trace both name values this way.
enum class ValueProblem : uint8_t
{
    None = 0,
    Wrapped,    // a finite number outside 0..255, wrapped by LowByte
    NaN,        // counted as 0
    Infinite,   // counted as 0
    NotNumber,  // nil, a table, a non-numeric string...: counted as 0
};

// isNumber: what lua_tonumberx reported (a numeric string is a number).
inline ValueProblem ClassifyValue(double v, bool isNumber)
{
    if (!isNumber)
        return ValueProblem::NotNumber;
    if (v > -1.0 && v < 256.0)
        return ValueProblem::None;
    // Finite: infinity minus itself and NaN give NaN. Wrapped first, as a
    // script whose every pixel wraps meets it a million times a frame.
    if (v - v == 0.0)
        return ValueProblem::Wrapped;
    return v != v ? ValueProblem::NaN : ValueProblem::Infinite;
}
