#pragma once
// Which per-pixel scripts the fast engine (LuaJIT in tintlathe-fast-worker)
// may render. It takes a script only when it can promise Lua 5.2's bytes:
// the script uses none of what behaves differently there (the length
// operator, string values, table iteration order, metatables, the
// libraries beyond a checked list of math functions, environment tricks), and
// every x ^ y is rewritten into a call of the C library's pow, as 5.2 computes
// it. Whatever it cannot rule out goes to Lua 5.2. The caller has compiled
// the script with Lua 5.2 already, so only valid Lua reaches the check.

#include <string>

struct FastGateVerdict
{
    bool accepted = false;
    // Why not, for --verbose: "uses pairs (line 3)".
    std::string reason;
    // The body to hand the worker when accepted: the user's text with every
    // ^ replaced by a call of __tintlathe_pow.
    std::string body;
    // Whether no pixel's call can leave anything behind for a later one to
    // see, so that the rows may be shared out over any number of threads:
    // no code outside the per-pixel function, no write into a table, no
    // math.random. (A write of a global is caught as the worker runs.)
    bool independentPixels = false;
};

// body: the user's per-pixel body, 8-bit, unwrapped.
FastGateVerdict CheckFastGate(const std::string& body);
