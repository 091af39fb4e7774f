#pragma once
// The host functions as the worker's Lua code reaches them through the FFI.
// Each returns its answer in a register: a colour packed into one double as
// r * 65536 + g * 256 + b. LuaJIT fuses a load from an FFI result buffer
// across a later FFI call that rewrites that buffer, so nothing here hands
// results back through memory.

#include "core/engine/Sampling.h"
#include "core/platform/RandGenerator.h"
#include "core/fast/FastProtocol.h"

// What the exported functions read; set once before any band starts.
struct FastHostState
{
    HostContext host;
    unsigned char* pixels = nullptr;
    uint8_t* map = nullptr;       // width * height flags
    uint8_t* rowMarks = nullptr;  // height bytes
    int32_t width = 0;
    bool keepMap = true;
    FastJobHeader* header = nullptr;
    RandGenerator* random[kFastBands] = {};  // bands only: slices never draw
};

FastHostState& FastHost();

// The calling thread's counts of values that did not land on their byte
// unchanged; each band or slice thread reads its own when it ends.
struct FastProblemCounts
{
    uint64_t wrapped = 0, nan = 0, infinite = 0, notNumber = 0;
};
FastProblemCounts ThreadProblems();

extern "C" {
double tl_get_rgb(double slot, double x, double y, double wrap);
double tl_get_rgb_normal(double slot, double u, double v, double wrap);
double tl_get_rgb_quad(double slot, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4);
double tl_get_rgb_quad_normal(double slot, double x1, double y1, double x2, double y2, double x3, double y3,
                              double x4, double y4);
double tl_get_table_value(double key);
double tl_udf1(double a1, double a2, double a3, double a4, double a5);
double tl_udf2(double a1, double a2, double a3, double a4, double a5, double a6);
// (double)((float)a / (float)b): nx and ny as every render computes them.
double tl_ratio(double a, double b);
// Stores three bytes at pixel byte offset `at` as the 5.2 engine does
// (LowByte), counting and marking the values that did not land unchanged.
// notNumbers: bits 1, 2, 4 for r, g, b that were not numbers (passed as 0).
void tl_store(double at, double r, double g, double b, int notNumbers);
void tl_row_done(void);
// The first row of the next chunk a slice takes, or -1 when none are left.
double tl_take_rows(void);
// The band's generator: Next() % kMax / kMax, as math.random draws it.
double tl_random(int band);
void tl_random_seed(int band, double seed);
double tl_pow(double a, double b);
}
