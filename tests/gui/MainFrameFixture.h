#pragma once
// The program's main window started as the program starts it, with its
// settings file in a scratch folder.

#include "GuiTestUtil.h"
#include "TempDir.h"
#include "gui/app/AppContext.h"
#include "gui/Ids.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/frame/ScriptRecovery.h"
#include "gui/run/AnimationExporter.h"
#include "gui/run/AutoRefresh.h"
#include "gui/run/PlaybackController.h"
#include "gui/run/SequenceSession.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/widgets/wxSpinCtrlEX.h"

#include <wx/artprov.h>
#include <wx/menu.h>
#include <wx/ribbon/toolbar.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string FileText(const wxString& path)
{
    std::ifstream in(path.ToStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the program's window as the program does, with its settings file in
// a scratch folder, and closes it afterwards.
class MainFrameFixture : public testing::Test
{
protected:
    void Start()
    {
        context = new AppContext(settings.Path(), startFiles);
        frame = context->mainFrame;
        frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == frame)
                frame = nullptr;
            e.Skip();
        });
    }
    bool WaitForImage()
    {
        return PumpUntil([this] { return frame->CurrentImage() != nullptr; }, 10000);
    }
    // Started, with the first image shown and then a small size set, so the
    // generations a test makes are quick.
    bool StartSmall()
    {
        Start();
        if (!WaitForImage())
            return false;
        frame->Left()->widthSpin->SetValue(32);
        frame->Left()->heightSpin->SetValue(24);
        return true;
    }
    // Flips a ribbon toggle tool as a click does: its state, then its event
    // (whose int is 0x100 when on).
    void Toggle(int tool, bool on)
    {
        for (wxRibbonToolBar* bar : {frame->SequenceTools(), frame->BaseImageTools(), frame->TableTools()})
            if (bar->FindById(tool) != nullptr)
                bar->ToggleTool(tool, on);
        wxRibbonToolBarEvent event(wxEVT_RIBBONTOOLBAR_CLICKED, tool);
        event.SetInt(on ? 0x100 : 0);
        frame->ProcessWindowEvent(event);
    }
    // Edit > Auto Refresh, as the menu item does it.
    void SetAutoRefresh(bool on)
    {
        frame->GetMenuBar()->FindItem(ID_MENU_AUTO_REFRESH)->Check(on);
        wxCommandEvent toggle(wxEVT_MENU, ID_MENU_AUTO_REFRESH);
        toggle.SetInt(on ? 1 : 0);
        frame->ProcessWindowEvent(toggle);
    }
    void TearDown() override
    {
        if (frame != nullptr)
            frame->Destroy();
        Pump(50);
        delete context;
        wxArtProvider::Pop();  // the icon provider the start pushed
    }

    TempDir settings;
    // As named on the command line.
    std::vector<wxString> startFiles;
    AppContext* context = nullptr;
    FrameMain_cls* frame = nullptr;
};

