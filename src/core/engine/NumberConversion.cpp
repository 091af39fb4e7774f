/*
 * Converts script numbers to 32-bit integers without an undefined cast.
 */
#include "core/engine/NumberConversion.h"

#include <cmath>

int32_t TruncToInt32(double v)
{
    // The bounds are exclusive, so -2147483648.9 still truncates to -2147483648.
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return 0;
    return static_cast<int32_t>(v);
}
