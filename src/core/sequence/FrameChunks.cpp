/*
 * Works out a process's share of an index range by arithmetic alone and reads the K/N text that
 * picks it; ParseTaskChunk lets through only 0 <= k < n, which ChunkOfRange needs because it
 * divides by n unchecked.
 */
#include "core/sequence/FrameChunks.h"

#include <algorithm>
#include <limits>

FrameSpan ChunkOfRange(int32_t min, int32_t max, int32_t k, int32_t n)
{
    // In 64 bits: max - min spans up to 2^32 - 1.
    const int64_t count = std::max<int64_t>(0, int64_t(max) - min);
    const int64_t size = count / n;
    const int64_t larger = count % n;
    // The chunks before k hold k * size indices, plus one extra for each larger chunk among them.
    // Indices 0 to 9 in 4 chunks give size 2 and larger 2, so 0-2, 3-5, 6-7 and 8-9.
    const int64_t first = min + k * size + std::min<int64_t>(k, larger);
    const int64_t end = first + size + (k < larger ? 1 : 0);
    return {static_cast<int32_t>(first), static_cast<int32_t>(end)};
}

namespace
{

// A whole number in 32 bits, digits only (no sign, no spaces).
bool ReadCount(const wxString& text, int32_t& value)
{
    // No 32-bit value needs more than ten digits, so the conversion below cannot overflow.
    if (text.empty() || text.length() > 10)
        return false;
    for (const wxUniChar c : text)
        if (c < '0' || c > '9')
            return false;
    unsigned long long number = 0;
    if (!text.ToULongLong(&number) || number > uint64_t(std::numeric_limits<int32_t>::max()))
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

}  // namespace

bool ParseTaskChunk(const wxString& text, int32_t& k, int32_t& n, wxString& message)
{
    const int slash = text.Find('/');
    // k may already be overwritten when the N part fails.
    if (slash == wxNOT_FOUND || !ReadCount(text.Left(slash), k) || !ReadCount(text.Mid(slash + 1), n))
    {
        message = "--task must be K/N, chunk K of N counted from 0 (0/4 to 3/4), not \"" + text + "\"";
        return false;
    }
    if (n == 0)
    {
        message = "--task " + text + ": N, the number of chunks, must be at least 1";
        return false;
    }
    if (k >= n)
    {
        message = wxString::Format("--task %s: chunks are counted from 0, so K must be 0 to %d", text, n - 1);
        return false;
    }
    return true;
}
