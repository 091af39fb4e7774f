/*
 * Turns a numeric declaration into slider geometry and moves values between positions, key steps
 * and text. The constructor fixes the ends, scale, position count and digits; PositionOf and
 * ValueAt convert with them. ValueAt and most of Stepped finish in Rounded, which applies the
 * step, the shown digits and the hard limits.
 */
#include "core/params/ParamSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Only a reference to d is kept, so d must outlive the slider. The ends are not recomputed if d
// changes.
ParamSlider::ParamSlider(const ParamDeclaration& d) : declaration(d)
{
    whole = d.type == ParamType::Int;
    const double around =
        whole ? double(std::get<int64_t>(d.defaultValue)) : std::get<double>(d.defaultValue);
    const double spread = std::max(1.0, std::fabs(around));
    low = d.softMin ? *d.softMin : d.min ? *d.min : around - spread;
    high = d.softMax ? *d.softMax : d.max ? *d.max : around + spread;
    if (high < low)
        std::swap(low, high);
    // Equal ends would make the divisions by high - low divide by zero.
    if (high == low)
        high = low + 1;
    logScale = d.logScale && low > 0;
    // One position per integer on a linear scale: 1..8 has 7 positions, and position 3 is 4.
    if (whole && high - low <= 1000)
        positions = int(high - low);
    // A step of 0.01 gives 2 digits; the 1e-9 keeps a tiny error in the logarithm from adding one.
    // Without a step, a span of 1 shows 3 digits and a span of 100 shows 1.
    if (d.digits)
        digits = *d.digits;
    else if (d.step && *d.step > 0)
        digits = std::clamp(int(std::ceil(-std::log10(*d.step) - 1e-9)), 0, 15);
    else
        digits = std::clamp(3 - int(std::floor(std::log10(high - low))), 0, 15);
}

double ParamSlider::Rounded(double value) const
{
    if (declaration.step && *declaration.step > 0 && !logScale)
    {
        // Steps count from the hard minimum: with min 1 and step 2, 4.2 becomes 5.
        const double origin = declaration.min ? *declaration.min : 0.0;
        value = origin + std::round((value - origin) / *declaration.step) * *declaration.step;
    }
    if (whole)
        value = std::round(value);
    else
    {
        // Through text, so that 0.3 is the 0.3 one would type.
        char text[64];
        if (logScale)
            std::snprintf(text, sizeof text, "%.4g", value);
        else
            std::snprintf(text, sizeof text, "%.*f", digits, value);
        double read = 0;
        if (ReadNumber(text, read))
            value = read;
    }
    // The limits come last, because rounding can pass them: 0..10 with step 4 rounds 10 up to 12.
    if (declaration.min)
        value = std::max(value, whole ? std::ceil(*declaration.min) : *declaration.min);
    if (declaration.max)
        value = std::min(value, whole ? std::floor(*declaration.max) : *declaration.max);
    return value;
}

int ParamSlider::PositionOf(double value) const
{
    const double f = logScale && value > 0 ? (std::log(value) - std::log(low)) / (std::log(high) - std::log(low))
                                           : (value - low) / (high - low);
    // Values beyond the slider's ends, which the hard limits may allow, sit at the nearest end.
    return int(std::lround(std::clamp(f, 0.0, 1.0) * positions));
}

double ParamSlider::ValueAt(int position) const
{
    const double f = double(std::clamp(position, 0, positions)) / positions;
    const double value = logScale ? std::exp(std::log(low) + f * (std::log(high) - std::log(low)))
                                  : low + f * (high - low);
    return Rounded(value);
}

double ParamSlider::Stepped(double value, int steps, bool coarse, bool fine) const
{
    const double scale = coarse ? 10.0 : fine ? 0.1 : 1.0;
    if (logScale)
    {
        // A step is a hundredth of the slider's span, as a factor.
        const double factor = std::pow(high / low, scale / 100.0);
        const double moved = value > 0 ? value * std::pow(factor, steps) : low;
        return Rounded(moved);
    }
    double step = declaration.step && *declaration.step > 0 ? *declaration.step : (high - low) / 100.0;
    if (whole)
        step = std::max(1.0, std::round(step * scale));
    else
        step *= scale;
    // A fine step finer than what is shown would not move the value.
    const double shown = std::pow(10.0, -digits);
    if (!whole && step < shown)
        step = shown;
    double moved = value + steps * step;
    // Rounded would undo a fine step: with step 0.5 and min 0, 0.5 moves to 0.6 and would snap
    // back to 0.5. So only the digits and limits are applied here.
    if (declaration.step && fine && !whole)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", std::min(digits + 1, 15), moved);
        double read = 0;
        if (ReadNumber(text, read))
            moved = read;
        if (declaration.min)
            moved = std::max(moved, *declaration.min);
        if (declaration.max)
            moved = std::min(moved, *declaration.max);
        return moved;
    }
    return Rounded(moved);
}

std::string ParamSlider::Text(double value) const
{
    if (whole)
        return FormatNumber(std::round(value));
    return FormatNumber(value);
}
