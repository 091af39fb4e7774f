#pragma once
// A number or int parameter on a slider: the slider's ends, positions to
// values and back (evenly on the log scale for scale = "log"), and the
// steps of the arrow keys and the wheel (Shift coarse, Ctrl fine).

#include "core/params/ParamDeclarations.h"

#include <string>

class ParamSlider
{
public:
    explicit ParamSlider(const ParamDeclaration& declaration);

    int Positions() const { return positions; }
    int PositionOf(double value) const;
    // The value at a position, rounded to the digits the parameter shows.
    double ValueAt(int position) const;
    // value moved by `steps` steps (negative: down), held within the hard
    // limits and rounded as ValueAt rounds.
    double Stepped(double value, int steps, bool coarse, bool fine) const;
    // For the value field: the rounded value's text, '.' as the point.
    std::string Text(double value) const;
    double Low() const { return low; }
    double High() const { return high; }

private:
    double Rounded(double value) const;

    const ParamDeclaration& declaration;
    double low = 0;
    double high = 1;
    int positions = 1000;
    int digits = 3;
    bool logScale = false;
    bool whole = false;
};
