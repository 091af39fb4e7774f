#pragma once
// File > Export Animation…: the Sequence page's range rendered at the
// current size into one GIF, MP4 or WebM file (FrameMain_cls::ExportAnimation).

class FrameMain_cls;

// Frames per second of an export: the one place the rate is read from.
int AnimationFramesPerSecond(FrameMain_cls& frame);

// The save dialog's filters (matched in any letter case when shown).
extern const char* const kAnimationWildcard;
