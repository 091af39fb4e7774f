#include "core/files/DataFolders.h"
#include "core/view/AboutLinks.h"
#include "gui/frame/FrameMain_cls.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace
{

const char kAboutPage[] = "Resource/about.htm";

}  // namespace

void FrameMain_cls::OnAbout(wxCommandEvent&)
{
    wxDialog dialog(this, wxID_ANY, _("About"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* html = new wxHtmlWindow(&dialog, wxID_ANY, wxDefaultPosition, wxSize(420, 380), wxHW_SCROLLBAR_NEVER,
                                  "htmlWindow");
    html->SetBorders(0);
    const wxString aboutPage = DataPath(kAboutPage);
    html->LoadPage(aboutPage);
    // Not followed inside the window, which is sized for the page and has
    // no scroll bars: the desktop opens the link.
    html->Bind(wxEVT_HTML_LINK_CLICKED, [aboutPage](wxHtmlLinkEvent& event) {
        wxFileName pageFolder = wxFileName::DirName(wxFileName(aboutPage).GetPath());
        pageFolder.MakeAbsolute();
        const wxString target = AboutLinkTarget(event.GetLinkInfo().GetHref(), pageFolder.GetPath());
        if (IsWebAddress(target))
            wxLaunchDefaultBrowser(target);
        else if (wxFileName::FileExists(target))
            wxLaunchDefaultApplication(target);
    });
    // The page's own size becomes the window's minimum in the sizer, so the
    // dialog shows all of it without scroll bars.
    if (const wxHtmlContainerCell* page = html->GetInternalRepresentation())
        html->SetInitialSize(wxSize(page->GetWidth(), page->GetHeight()));
    sizer->Add(html, 1, wxALL, 10);
    auto* ok = new wxButton(&dialog, wxID_OK, "OK", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    ok->SetDefault();
    sizer->Add(ok, 0, wxALL | wxALIGN_RIGHT, 15);
    dialog.SetSizerAndFit(sizer);
    dialog.ShowModal();
}
