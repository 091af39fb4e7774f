#pragma once
// The writer for an animation file, by its extension.

#include "imageio/AnimationWriter.h"

#include <memory>

// Null, with error set, for an unknown extension, a bad rate, or a video
// when ffmpeg cannot be started. No file is made then.
std::unique_ptr<AnimationWriter> CreateAnimationWriter(const wxString& path, const AnimationSettings& settings,
                                                       wxString& error);

// The same in the format given, whatever the name's extension.
std::unique_ptr<AnimationWriter> CreateAnimationWriter(const wxString& path, AnimationFormat format,
                                                       const AnimationSettings& settings, wxString& error);
