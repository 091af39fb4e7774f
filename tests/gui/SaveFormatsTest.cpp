// Save Image in every format writes the bytes the renderer writes for the
// same script: both save through the same display-free writers.
#include "MainFrameFixture.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace
{

std::string FileBytes(const wxString& path)
{
    std::ifstream in(path.ToStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(MainFrameFixture, SavedImagesHoldTheRenderersBytesInEveryFormat)
{
    ASSERT_TRUE(StartSmall());
    TempDir files;
    const wxString script = files.File("pattern.txt");
    // Colours that change every pixel, so JPEG's blocks and BMP's row
    // padding (a width of 33) both show.
    WriteBytes(script.ToStdString(), "return x * 7 + y, y * 9, (x * y) % 256\n");
    ASSERT_TRUE(frame->OpenScriptFile(script, false));
    frame->Left()->widthSpin->SetValue(33);
    frame->Left()->heightSpin->SetValue(21);
    frame->Generate(GenerationReason::Command);
    ASSERT_TRUE(PumpUntil([this] { return frame->CurrentImage() != nullptr && frame->Saver().IsReady(); }));
    ASSERT_EQ(frame->CurrentImage()->GetWidth(), 33);

    for (const char* name : {"a.png", "a.jpg", "a.bmp", "a.JPEG", "a.unknown"})
    {
        const wxString saved = files.File(wxString("window-") + name);
        ASSERT_TRUE(frame->SaveImage(saved)) << name;
        frame->Saver().WaitUntilReady();
        ASSERT_TRUE(frame->Saver().GetLastOutcome().succeeded) << name;
        const wxString rendered = files.File(wxString("render-") + name);
        const wxString command = wxString("'") + TINTLATHE_RENDER + "' '" + script + "' --width 33 --height 21 -q -o '"
                                 + rendered + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.utf8_str()), 0) << command;
        const std::string fromWindow = FileBytes(saved);
        ASSERT_FALSE(fromWindow.empty()) << name;
        EXPECT_TRUE(fromWindow == FileBytes(rendered)) << name << ": the window and the renderer wrote other bytes";
    }
}
