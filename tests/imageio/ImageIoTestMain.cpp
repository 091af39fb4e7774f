// wxImage (fixtures, and a second decoder of what was written) needs the
// library initialised and the handlers registered; no display is involved.

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    wxLog::SetLogLevel(wxLOG_FatalError);
    wxInitAllImageHandlers();
    return RUN_ALL_TESTS();
}
