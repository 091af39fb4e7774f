#include "core/engine/NumberConversion.h"

#include <cmath>

uint8_t LowByte(double v)
{
    // -2^63 <= v < 2^63; the negated test also rejects NaN.
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
        return 0;
    return static_cast<uint8_t>(static_cast<uint64_t>(static_cast<int64_t>(v)));
}

int32_t TruncToInt32(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return 0;
    return static_cast<int32_t>(v);
}
