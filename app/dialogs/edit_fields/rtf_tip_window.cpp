#include "app/dialogs/edit_fields/rtf_tip_window.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>

#include "app/dialogs/edit_fields/click_relay.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/strings/string_helpers.h"

namespace {

constexpr int kMargin = 2;
constexpr int kShadow = 5;
// Tab stops every half inch at 96 pixels per inch, as rich text has them by default.
constexpr int kTabStop = 48;

// The face and style of a font named as documents name them ("Helvetica-BoldOblique",
// "Arial,Bold"): the family before the separator, bold and italic from the part after it.
struct FaceStyle {
    wxString family;
    bool bold = false;
    bool italic = false;
};

FaceStyle SplitFace(const std::string& face) {
    FaceStyle style;
    const size_t separator = face.find_first_of("-,");
    style.family = wxString::FromUTF8(face.substr(0, separator));
    if (separator != std::string::npos) {
        const std::string suffix = face.substr(separator + 1);
        style.bold = suffix.find("Bold") != std::string::npos ||
                     suffix.find("Black") != std::string::npos ||
                     suffix.find("Heavy") != std::string::npos;
        style.italic = suffix.find("Italic") != std::string::npos ||
                       suffix.find("Oblique") != std::string::npos;
    }
    return style;
}

// Walks the pieces of a run between its tabs: each piece with the x it starts at; a tab moves
// x to the next tab stop. The x after the run.
template <typename Piece>
int WalkRun(wxDC& dc, const std::u16string& text, int x, Piece&& piece) {
    std::u16string part;
    auto flush = [&] {
        if (part.empty())
            return;
        const wxString shown = ToWxString(part);
        piece(shown, x);
        x += dc.GetTextExtent(shown).x;
        part.clear();
    };
    for (char16_t c : text) {
        if (c == u'\t') {
            flush();
            x = (x / kTabStop + 1) * kTabStop;
        } else {
            part.push_back(c);
        }
    }
    flush();
    return x;
}

}  // namespace

RtfTipWindow::~RtfTipWindow() {
    if (HasCapture())
        ReleaseMouse();
}

bool RtfTipWindow::Create(wxWindow* parent) {
    // The tip draws its own frame.
    if (!wxPopupWindow::Create(parent, wxBORDER_NONE))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(wxEVT_PAINT, &RtfTipWindow::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        Refresh();
    });
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
          wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP}) {
        Bind(type, &RtfTipWindow::OnClick, this);
    }
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { HideTip(); });
    showTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        pending_ = false;
        ShowNow();
    });
    hideTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { HideTip(); });
    return true;
}

void RtfTipWindow::SetRtfText(std::string_view text) {
    RichText::Document document = RichText::Read(text);
    if (document.characters > 0) {
        document_ = std::move(document);
        plain_.clear();
        rich_ = true;
    } else {
        SetTipText(ToWxString(StringHelpers::ToWide(text)));
    }
    Refresh();
}

void RtfTipWindow::SetRtfText(std::u16string_view text) {
    SetRtfText(StringHelpers::ToNarrow(text));
}

void RtfTipWindow::SetTipText(const wxString& text) {
    plain_ = text;
    document_ = {};
    rich_ = false;
}

wxFont RtfTipWindow::FontOf(const RichText::Run& run) const {
    wxFont font = GetFont();
    if (!run.face.empty()) {
        const FaceStyle face = SplitFace(run.face);
        font.SetFaceName(face.family);
        if (face.bold)
            font.SetWeight(wxFONTWEIGHT_BOLD);
        if (face.italic)
            font.SetStyle(wxFONTSTYLE_ITALIC);
    }
    if (run.bold)
        font.SetWeight(wxFONTWEIGHT_BOLD);
    if (run.italic)
        font.SetStyle(wxFONTSTYLE_ITALIC);
    font.SetUnderlined(run.underline);
    if (run.halfPoints > 0)
        font.SetFractionalPointSize(run.halfPoints / 2.0);
    return font;
}

wxSize RtfTipWindow::MeasureText() {
    wxClientDC dc(this);
    int width = 0;
    int height = 0;
    dc.SetFont(GetFont());
    const int emptyLine = dc.GetCharHeight();
    if (rich_) {
        for (const RichText::Line& line : document_.lines) {
            int x = 0;
            int lineHeight = line.empty() ? emptyLine : 0;
            for (const RichText::Run& run : line) {
                dc.SetFont(FontOf(run));
                x = WalkRun(dc, run.text, x, [](const wxString&, int) {});
                lineHeight = std::max(lineHeight, dc.GetCharHeight());
            }
            width = std::max(width, x);
            height += lineHeight;
        }
    } else {
        wxStringTokenizer lines(plain_, wxS("\n"), wxTOKEN_RET_EMPTY_ALL);
        while (lines.HasMoreTokens()) {
            const wxString line = lines.GetNextToken();
            width = std::max(width, dc.GetTextExtent(line).x);
            height += emptyLine;
        }
    }
    // Room for the border and the margins on each side.
    return wxSize(width + 2 * kMargin + 2, height + 2 * kMargin + 2);
}

wxPoint RtfTipWindow::PlaceInWorkArea(const wxPoint& screenPoint, const wxSize& size,
                                      const wxRect& workArea) {
    wxPoint place = screenPoint;
    if (place.x < workArea.GetLeft())
        place.x = workArea.GetLeft();
    if (place.x + size.x > workArea.GetRight() + 1)
        place.x = workArea.GetRight() + 1 - size.x;
    if (place.y + size.y > workArea.GetBottom() + 1)
        place.y = workArea.GetBottom() + 1 - size.y;
    return place;
}

bool RtfTipWindow::ShowAt(const wxPoint& point, int style, int delay, int duration, bool centre) {
    return Begin(point, style, delay, duration, centre, wxDefaultSize);
}

bool RtfTipWindow::ShowAt(const wxRect& rectangle, const wxPoint& point, int style, int delay,
                          int duration, bool offset) {
    if (rectangle.IsEmpty())
        return Begin(point, style, delay, duration, false, wxDefaultSize);
    const wxPoint place = offset ? point + offset_ : rectangle.GetTopLeft();
    return Begin(place, style, delay, duration, false, rectangle.GetSize());
}

bool RtfTipWindow::Begin(const wxPoint& point, int style, int delay, int duration, bool centre,
                         const wxSize& size) {
    if (pending_ || IsShown())
        return false;
    target_ = GetParent() != nullptr ? GetParent()->ClientToScreen(point) : point;
    centre_ = centre;
    style_ = style;
    fixed_ = size;
    if (delay <= 0) {
        ShowNow();
    } else {
        pending_ = true;
        showTimer_.StartOnce(delay);
    }
    if (duration > 0)
        hideTimer_.StartOnce(std::max(0, delay) + duration);
    return true;
}

void RtfTipWindow::ShowNow() {
    wxSize size = fixed_.IsFullySpecified() ? fixed_ : MeasureText();
    if (style_ & kShadowStyle)
        size += wxSize(kShadow, kShadow);
    wxPoint place = target_;
    if (centre_)
        place.x -= size.x / 2;
    int display = wxDisplay::GetFromPoint(target_);
    if (display == wxNOT_FOUND)
        display = 0;
    place = PlaceInWorkArea(place, size, wxDisplay(static_cast<unsigned>(display)).GetClientArea());
    shownSize_ = size;
    // Placed and sized once it is shown: the toolkit keeps the size a hidden tip had before.
    if (!IsShown())
        Show();
    SetSize(place.x, place.y, size.x, size.y);
    Raise();
    Refresh();
    if (!HasCapture())
        CaptureMouse();
}

void RtfTipWindow::HideTip() {
    showTimer_.Stop();
    hideTimer_.Stop();
    pending_ = false;
    if (HasCapture())
        ReleaseMouse();
    if (IsShown())
        Hide();
}

void RtfTipWindow::OnClick(wxMouseEvent& event) {
    // The tip holds the mouse while it shows: the press that hides it belongs to the window
    // beneath, as the release that follows does.
    HideTip();
    RelayClickBeneath(*this, event);
}

void RtfTipWindow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // The size the tip was given: the toolkit may tell of it only after the first paint.
    const wxSize client = shownSize_.IsFullySpecified() ? shownSize_ : GetClientSize();
    const bool shadow = (style_ & kShadowStyle) != 0;
    const wxRect tip(0, 0, client.x - (shadow ? kShadow : 0), client.y - (shadow ? kShadow : 0));
    dc.SetBackground(wxBrush(GetParent() != nullptr ? GetParent()->GetBackgroundColour()
                                                    : GetBackgroundColour()));
    dc.Clear();
    if (shadow) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(128, 128, 128)));
        dc.DrawRectangle(tip.GetPosition() + wxPoint(kShadow, kShadow), tip.GetSize());
    }
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT)));
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(tip);
    dc.SetClippingRegion(tip.Deflate(1, 1));
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT);
    int y = 1 + kMargin;
    dc.SetFont(GetFont());
    const int emptyLine = dc.GetCharHeight();
    if (!rich_) {
        dc.SetTextForeground(text);
        wxStringTokenizer lines(plain_, wxS("\n"), wxTOKEN_RET_EMPTY_ALL);
        while (lines.HasMoreTokens()) {
            dc.DrawText(lines.GetNextToken(), 1 + kMargin, y);
            y += emptyLine;
        }
        return;
    }
    for (const RichText::Line& line : document_.lines) {
        // Runs of one line share its baseline.
        int lineHeight = line.empty() ? emptyLine : 0;
        int ascent = 0;
        for (const RichText::Run& run : line) {
            dc.SetFont(FontOf(run));
            const wxFontMetrics metrics = dc.GetFontMetrics();
            lineHeight = std::max(lineHeight, metrics.height);
            ascent = std::max(ascent, metrics.ascent);
        }
        int x = 0;
        for (const RichText::Run& run : line) {
            dc.SetFont(FontOf(run));
            dc.SetTextForeground(run.hasColour
                                     ? wxColour((run.colour >> 16) & 0xFF, (run.colour >> 8) & 0xFF,
                                                run.colour & 0xFF)
                                     : text);
            const int baseline = ascent - dc.GetFontMetrics().ascent;
            x = WalkRun(dc, run.text, x, [&](const wxString& piece, int at) {
                dc.DrawText(piece, 1 + kMargin + at, y + baseline);
            });
        }
        y += lineHeight;
    }
}
