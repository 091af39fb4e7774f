#pragma once

// Why a generation runs. Only an automatic refresh is time-limited, and only
// sequence frames are saved; the rest is for the reader of a trace.
enum class GenerationReason
{
    Command,        // the refresh tool, the Generate menu item, F5
    Startup,        // the first image once the window is up
    ScriptOpened,
    FileDropped,    // a base image or table dropped on its place
    SequenceFrame,  // the next frame of a running sequence
    SequenceEnd,    // the image for index 0 after the last frame
    AutoRefresh,    // typing stopped with Auto Refresh on
    FileChanged,    // the script's file or an input changed on disk
};
