/*
 * Reads an index from text and places an index within a range as a float. ParseIndex gives 0 for
 * what 32 bits cannot hold, while NormalizedTime lets its differences wrap around.
 */
#include "core/sequence/SequenceRange.h"

#include <cerrno>
#include <cwchar>
#include <limits>
#include <string>

namespace
{

// a - b with 32-bit wrap-around, without signed overflow.
int32_t WrappingDifference(int32_t a, int32_t b)
{
    const uint32_t u = static_cast<uint32_t>(a) - static_cast<uint32_t>(b);
    if (u <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
    {
        return static_cast<int32_t>(u);
    }
    // Here ~u fits in 31 bits, so neither step overflows: u = 0xFFFFFFFE gives ~u = 1 and -1 - 1 =
    // -2.
    return -static_cast<int32_t>(~u) - 1;
}

} // namespace

int32_t ParseIndex(const wxString& text)
{
    const std::wstring wide = text.ToStdWstring();
    wchar_t* end = nullptr;
    // wcstoll leaves errno alone on success, so an old ERANGE would turn a good value into 0.
    errno = 0;
    const long long value = std::wcstoll(wide.c_str(), &end, 10);
    if (errno == ERANGE || value < std::numeric_limits<int32_t>::min()
        || value > std::numeric_limits<int32_t>::max())
    {
        return 0;
    }
    return static_cast<int32_t>(value);
}

float NormalizedTime(int32_t cur, int32_t min, int32_t max)
{
    const float numerator = static_cast<float>(WrappingDifference(cur, min));
    const float denominator = static_cast<float>(WrappingDifference(max, min));
    return numerator / denominator;
}
