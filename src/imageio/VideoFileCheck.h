#pragma once
// Whether a video file ffmpeg wrote is whole. ffmpeg may end with status 0
// after its writes failed (a full disk), leaving a file cut short; the
// container's own sizes tell: MP4 is a run of boxes and WebM an EBML header
// and one Segment, whose sizes must add up to the file's size exactly, with
// the parts a player needs (MP4: moov and mdat; WebM: a Cluster and Cues).

#include "imageio/AnimationWriter.h"

bool VideoFileIsComplete(const wxString& path, AnimationFormat format);
