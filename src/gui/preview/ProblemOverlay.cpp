#include "gui/preview/ProblemOverlay.h"

#include "gui/preview/ShowBitmap_cls.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/pen.h>

#include <algorithm>
#include <vector>

wxString ProblemKindLabel(ProblemBit kind)
{
    switch (kind)
    {
    case kProblemError:
        return _("error");
    case kProblemNaN:
        return _("NaN");
    case kProblemInfinite:
        return _("infinite");
    case kProblemNotNumber:
        return _("not a number");
    case kProblemWrapped:
        return _("wrapped");
    }
    return wxString();
}

namespace
{

// At most four digits and a unit, so that every kind at once still fits the
// bar; --verbose has the exact counts.
wxString ShortCount(uint64_t n)
{
    if (n < 10000)
        return wxString::Format("%llu", static_cast<unsigned long long>(n));
    if (n < 10000000)
        return wxString::Format("%lluk", static_cast<unsigned long long>(n / 1000));
    return wxString::Format("%lluM", static_cast<unsigned long long>(n / 1000000));
}

}  // namespace

wxString ProblemCountsText(const ProblemCounts& counts)
{
    wxString text = wxString::Format(_("wrapped: %llu"), static_cast<unsigned long long>(counts.wrapped));
    for (ProblemBit kind : kProblemKinds)
        if (kind != kProblemWrapped && counts.Of(kind) != 0)
            text += ", " + ProblemKindLabel(kind) + ": " + ShortCount(counts.Of(kind));
    return text;
}

ProblemOverlay::ProblemOverlay(ShowBitmap_cls& bitmapView) : view(bitmapView)
{
    view.paintMarks = [this](wxDC& dc) { Paint(dc); };
}

ProblemOverlay::~ProblemOverlay()
{
    view.paintMarks = nullptr;
}

void ProblemOverlay::SetProblems(ProblemMap newMap, const ProblemCounts& newCounts)
{
    map = std::move(newMap);
    counts = newCounts;
    marksKey[0] = -1;
    if (shown)
        view.Refresh(false);
}

void ProblemOverlay::Show(bool on)
{
    if (on == shown)
        return;
    shown = on;
    view.Refresh(false);
}

const wxBitmap& ProblemOverlay::Marks()
{
    const PreviewLayout& l = view.layout;
    const int32_t key[6] = {l.srcX, l.srcY, l.srcWidth, l.srcHeight, l.dstWidth, l.dstHeight};
    if (std::equal(std::begin(key), std::end(key), std::begin(marksKey)))
        return marks;
    std::copy(std::begin(key), std::end(key), std::begin(marksKey));
    const int32_t dw = l.dstWidth;
    const int32_t dh = l.dstHeight;
    // Each screen column and row stands for the image's [first, end).
    auto spans = [](int32_t src, int32_t srcSize, int32_t dstSize, std::vector<int32_t>& first,
                    std::vector<int32_t>& end) {
        first.resize(dstSize);
        end.resize(dstSize);
        for (int32_t d = 0; d < dstSize; ++d)
        {
            const int64_t a = int64_t(d) * srcSize / dstSize;
            const int64_t b = (int64_t(d + 1) * srcSize + dstSize - 1) / dstSize;
            first[d] = src + int32_t(a);
            end[d] = src + int32_t(std::max(b, a + 1));
        }
    };
    std::vector<int32_t> x0, x1, y0, y1;
    spans(l.srcX, l.srcWidth, dw, x0, x1);
    spans(l.srcY, l.srcHeight, dh, y0, y1);
    wxImage picture(dw, dh, true);
    picture.InitAlpha();
    unsigned char* rgb = picture.GetData();
    unsigned char* alpha = picture.GetAlpha();
    std::fill(alpha, alpha + size_t(dw) * size_t(dh), 0);
    std::vector<uint8_t> row(size_t(std::max(0, l.srcWidth)));
    for (int32_t dy = 0; dy < dh; ++dy)
    {
        // The image rows this screen row covers, folded into one.
        std::fill(row.begin(), row.end(), 0);
        bool any = false;
        for (int32_t y = y0[dy]; y < y1[dy]; ++y)
            for (int32_t x = 0; x < l.srcWidth; ++x)
            {
                const uint8_t bits = map.At(l.srcX + x, y);
                row[size_t(x)] |= bits;
                any = any || bits != 0;
            }
        if (!any)
            continue;
        for (int32_t dx = 0; dx < dw; ++dx)
        {
            uint8_t bits = 0;
            for (int32_t x = x0[dx]; x < x1[dx]; ++x)
                bits |= row[size_t(x - l.srcX)];
            if (bits == 0)
                continue;
            const ProblemColour c = ColourOfProblem(ShownProblem(bits));
            const size_t i = size_t(dy) * size_t(dw) + size_t(dx);
            rgb[i * 3] = c.r;
            rgb[i * 3 + 1] = c.g;
            rgb[i * 3 + 2] = c.b;
            alpha[i] = 255;
        }
    }
    marks = wxBitmap(picture);
    return marks;
}

void ProblemOverlay::Paint(wxDC& dc)
{
    if (!shown)
        return;
    const PreviewLayout& l = view.layout;
    if (!map.Empty() && view.image != nullptr && map.Width() == view.image->GetWidth()
        && map.Height() == view.image->GetHeight() && l.dstWidth > 0 && l.dstHeight > 0)
        dc.DrawBitmap(Marks(), l.drawX, l.drawY, true);
    PaintLegend(dc);
}

void ProblemOverlay::PaintLegend(wxDC& dc)
{
    std::vector<ProblemBit> kinds;
    for (ProblemBit kind : kProblemKinds)
        if (counts.Of(kind) != 0)
            kinds.push_back(kind);
    std::vector<wxString> lines;
    for (ProblemBit kind : kinds)
        lines.push_back(ProblemKindLabel(kind));
    if (lines.empty())
        lines.push_back(_("No problem pixels"));
    dc.SetFont(view.GetFont());
    const int lineHeight = dc.GetCharHeight() + 2;
    const int swatch = lineHeight - 4;
    int textWidth = 0;
    for (const wxString& line : lines)
        textWidth = std::max(textWidth, dc.GetTextExtent(line).x);
    const int pad = 4;
    const int left = kinds.empty() ? pad : pad + swatch + pad;
    const int width = left + textWidth + pad;
    const int height = pad + int(lines.size()) * lineHeight + pad - 2;
    const int x = 6;
    const int y = 6;
    dc.SetPen(wxPen(*wxWHITE, 1));
    dc.SetBrush(wxBrush(wxColour(0, 0, 0), wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(x, y, width, height);
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const int top = y + pad + int(i) * lineHeight;
        if (!kinds.empty())
        {
            const ProblemColour c = ColourOfProblem(kinds[i]);
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxColour(c.r, c.g, c.b), wxBRUSHSTYLE_SOLID));
            dc.DrawRectangle(x + pad, top + 1, swatch, swatch);
        }
        dc.DrawText(lines[i], x + left, top);
    }
}
