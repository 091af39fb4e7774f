#pragma once
// The fast path of a per-pixel render: T worker threads, each with one
// interpreter prepared as a band's, take a few rows at a time from a shared
// counter, so heavy rows spread evenly over every CPU. It is the four bands'
// image only when no pixel's call can see what an earlier one left behind,
// so each interpreter runs in slice mode (SliceWatch.h) and the render is
// given up as soon as one records an effect, raises any error, comes near
// its memory limit or cannot start; the caller then renders the frame with
// the bands, which give every message, failing pixel and count.

#include "core/engine/RenderRequest.h"

#include <string>

// Renders with `threads` slices (fewer for an image of few rows). True with
// the finished result, or a cancelled one (cancel is never rendered again);
// false with why the bands must render it ("math.random was called at pixel
// (0, 0)") when result is to be thrown away. Rows counted into
// request.rowsDone are taken back before it returns false.
bool RenderSlices(const RenderRequest& request, int threads, RenderResult& result, std::string& whyNot);
