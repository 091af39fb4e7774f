#pragma once
// File > Export Animation…: the Sequence page's range rendered at the
// current size into one GIF, MP4 or WebM file, in one blocking run through
// the same engine, inputs and Escape as a generation. Nothing reaches the
// target unless every frame made it.

#include "imageio/GenerationInputs.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>

class GenerationGate;
class TopPanel_cls;

struct AnimationExportHost
{
    // Before the export: playing stops, typed sizes count.
    std::function<void()> prepare;
    std::function<wxString()> scriptText;
    std::function<wxSize()> imageSize;
    // What the engine needs for index of script, as a generation makes it.
    std::function<GenerationSettings(const wxString& script, int32_t index, float nt)> settingsFor;
    std::function<RenderResult(const GenerationSettings&)> render;
    // A frame that stopped the export, shown as a generation shows it.
    std::function<void(const wxString& script, RenderResult& result, long elapsedMs)> showFrame;
    std::function<wxString()> messageText;
    std::function<void(const wxString&)> setMessageText;
    // At once: the writing that follows blocks the window.
    std::function<void()> repaintMessages;
    // A sequence is running: it owns the range.
    std::function<bool()> sequenceRunning;
};

class AnimationExporter
{
public:
    AnimationExporter(GenerationGate& gate, TopPanel_cls& top, AnimationExportHost host);

    // Asks for the file, then exports.
    void AskAndExport();
    // The message box says how it went; true when the file was written.
    bool Export(const wxString& path);
    // Frames per second of an export: the rate the Sequence page plays at,
    // so the file moves as the preview did.
    int FramesPerSecond() const;

    // The save dialog's filters (matched in any letter case when shown).
    static const char* const kWildcard;

private:
    GenerationGate& gate;
    TopPanel_cls& top;
    AnimationExportHost host;
};
