#pragma once
// Turns a script into RGB pixels. The same function serves the window and the
// headless renderer, so both produce the same bytes for the same inputs.
//
// A script whose text holds "SERIAL" (case-sensitive, anywhere, comments
// included) runs in whole-image mode (WholeImageMode.h) on one worker thread;
// any other script is the body of a per-pixel function evaluated over
// kRenderBands horizontal bands, each on its own worker thread with its own
// interpreter. With more threads than bands, a script whose pixels do not
// depend on one another runs on all of them (SliceRender.h) and gives the
// same result; any other goes to the bands. The calling thread waits,
// calling the request's onWait, so it stays in control even when a script
// is stuck inside a library call.

#include "core/engine/RenderRequest.h"

#include <cstdint>
#include <vector>

struct ParamDeclarations;

RenderResult RenderScript(const RenderRequest& request);

// What RenderScript does before any pixel: reads the script's parameter
// declarations and gives job the request with the values every interpreter
// of the render gets. False, with declared.errors, for a bad declaration.
bool RequestWithParams(const RenderRequest& request, ParamDeclarations& declared, RenderRequest& job);
// Bad declarations as the render reports them (as compile errors).
std::vector<ScriptError> DeclarationErrorList(const ParamDeclarations& declared);
// The render's notes on the declarations, one line each.
wxString DeclarationNotes(const RenderRequest& request, const ParamDeclarations& declared);

// Rows of band k (0 .. kRenderBands - 1) of an image of the given height:
// [first, end).
void BandRows(int k, int32_t height, int32_t& first, int32_t& end);
