#pragma once

#include <string>
#include <string_view>

#include <wx/popupwin.h>
#include <wx/timer.h>

#include "app/dialogs/edit_fields/rich_text_reader.h"

// A tip that shows rich text (the RTF the program writes) or, for a text that is not RTF, plain
// text. It is placed at a point or a rectangle of its parent, kept inside the work area of the
// display that holds the point, shown at once or after a delay, and hidden after a duration or
// by a click, which goes on to the window beneath. GUI thread only.
class RtfTipWindow : public wxPopupWindow {
public:
    // Draws a shadow 5 pixels right of and below the tip.
    static constexpr int kShadowStyle = 0x0002;

    RtfTipWindow() = default;
    ~RtfTipWindow() override;
    bool Create(wxWindow* parent);

    // The text to show: rich when it is RTF with at least one character, else plain.
    void SetRtfText(std::string_view text);
    void SetRtfText(std::u16string_view text);
    // Plain text, as a tip without rich text shows it.
    void SetTipText(const wxString& text);
    bool IsRichMode() const noexcept { return rich_; }
    const RichText::Document& GetRichText() const noexcept { return document_; }

    // Shows the tip with its top left at the point of the parent's client area (centred on it
    // horizontally when asked). A delay of 0 shows it at once, else after the delay; a duration
    // other than 0 hides it that long after it showed. False while a show is pending or the tip
    // is already shown.
    bool ShowAt(const wxPoint& point, int style, int delay, int duration, bool centre);
    // Shows the tip over the rectangle of the parent's client area (at its top left, or at the
    // point moved by the offset when `offset` is set), sized to it; an empty rectangle shows at
    // the point.
    bool ShowAt(const wxRect& rectangle, const wxPoint& point, int style, int delay, int duration,
                bool offset);
    void HideTip();

    // The offset from the pointer of a tip shown with `offset`.
    void SetOffset(const wxPoint& offset) { offset_ = offset; }
    // The tip's size for its text.
    wxSize MeasureText();
    // Where a tip of the size goes for the screen point: inside the work area of its display.
    static wxPoint PlaceInWorkArea(const wxPoint& screenPoint, const wxSize& size,
                                   const wxRect& workArea);

private:
    void OnPaint(wxPaintEvent& event);
    void OnClick(wxMouseEvent& event);
    bool Begin(const wxPoint& point, int style, int delay, int duration, bool centre,
               const wxSize& size);
    void ShowNow();
    wxFont FontOf(const RichText::Run& run) const;

    bool rich_ = false;
    RichText::Document document_;
    wxString plain_;
    wxPoint target_;  // Screen point of the pending or shown tip.
    bool centre_ = false;
    int style_ = 0;
    bool pending_ = false;
    wxPoint offset_{0, 20};
    wxSize fixed_;  // The size of a tip shown over a rectangle; none otherwise.
    wxSize shownSize_ = wxDefaultSize;
    wxTimer showTimer_;
    wxTimer hideTimer_;
};
