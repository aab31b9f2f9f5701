/*
 * A progress bar that paints itself with text across it, either filled up to a position or as a
 * marquee block that a timer moves to and fro. Setters store their value and most of them call
 * Redraw, which repaints at once when the window is on screen. OnPaint then has Draw split the
 * inside into the parts before, under and after the bar, lay the bar picture, and write the text
 * in a colour for each part. The marquee moves through SetPos as well, with a limit above the
 * range's own.
 */
#include "app/dialogs/progress_dialog/text_progress_ctrl.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>
#include <wx/settings.h>

#include <algorithm>
#include <string>

#include "common/resources/resource_helpers.h"

namespace {

// Every marquee moves the same way at a time: the direction is the program's, not the bar's.
int marqueeDirection = 1;

// The lower limit goes in the low 16 bits and the upper in the high 16: 0 and 100 give 100 * 65536
// = 6553600. The mask keeps a negative lower limit from spilling into the upper half.
uint32_t Packed(int low, int high) {
    return (static_cast<uint32_t>(high) << 16) | (static_cast<uint32_t>(low) & 0xFFFFu);
}

uint32_t SystemColour(wxSystemColour which) {
    return CTextProgressCtrl::FromColour(wxSystemSettings::GetColour(which));
}

}  // namespace

CTextProgressCtrl::CTextProgressCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                     const wxSize& size, long barStyle)
    : wxWindow(parent, id, position, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      barStyle_(barStyle & (kVertical | kMarquee)),
      timer_(this, kMarqueeTimer) {
    // Nothing is erased: the paint covers every pixel from its buffer.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CTextProgressCtrl::OnPaint, this);
    Bind(wxEVT_TIMER, &CTextProgressCtrl::OnTimer, this);
}

CTextProgressCtrl::~CTextProgressCtrl() {
    // No tick may reach the window once it is being taken apart.
    timer_.Stop();
}

// Red is in the lowest byte, then green, then blue: 0x0000FF is pure red and 0xFF0000 pure blue.
// FromColour packs the same way and leaves alpha out.
wxColour CTextProgressCtrl::ToColour(uint32_t colorref) {
    return wxColour(static_cast<unsigned char>(colorref & 0xFF),
                    static_cast<unsigned char>((colorref >> 8) & 0xFF),
                    static_cast<unsigned char>((colorref >> 16) & 0xFF));
}

uint32_t CTextProgressCtrl::FromColour(const wxColour& colour) {
    return static_cast<uint32_t>(colour.Red()) | static_cast<uint32_t>(colour.Green()) << 8 |
           static_cast<uint32_t>(colour.Blue()) << 16;
}

void CTextProgressCtrl::Redraw() {
    Refresh(false);
    // At once, as a bar that changes on every page must show each step. (The window's own
    // repaint: a derived bar's Update reads its model.)
    if (IsShownOnScreen())
        wxWindow::Update();
}

int CTextProgressCtrl::GetUpperLimit() const noexcept {
    if (!IsMarquee())
        return max_;
    // The block runs out of the bar: its own length beyond the upper end.
    return static_cast<int>((static_cast<double>(marqueeSize_ + 100) * max_ + 0.5) / 100.0);
}

int CTextProgressCtrl::SetPos(int position) {
    const int previous = pos_;
    // The upper limit is applied last and so wins if the two conflict. In a marquee it lies above
    // max_.
    pos_ = std::max(position, min_);
    pos_ = std::min(pos_, GetUpperLimit());
    Redraw();
    return previous;
}

int CTextProgressCtrl::SetStep(int step) {
    const int previous = step_;
    step_ = step;
    return previous;
}

// Wraps round by the overshoot instead of stopping at an end. In a range of 0 to 100, position 95
// with step 10 gives 105 and goes to 5; position 3 with step -10 gives -7 and goes to 93.
int CTextProgressCtrl::StepIt() {
    const int next = pos_ + step_;
    if (next < min_)
        return SetPos(max_ - (min_ - next));
    if (next > max_)
        return SetPos(min_ + (next - max_));
    return SetPos(next);
}

// Stores the limits without a repaint, so they show at the next one. The old pair comes back
// packed and fits SetRange16, as long as both limits lie within 0 to 65535.
uint32_t CTextProgressCtrl::SetRange(int lower, int upper) {
    const uint32_t previous = Packed(min_, max_);
    min_ = lower;
    max_ = upper;
    return previous;
}

uint32_t CTextProgressCtrl::SetRange16(uint32_t packed) {
    // Both halves are read as unsigned: 0x00640000 means 0 to 100, and a negative limit cannot be
    // passed this way.
    return SetRange(static_cast<int>(packed & 0xFFFFu), static_cast<int>(packed >> 16));
}

uint32_t CTextProgressCtrl::SetBarColour(uint32_t colour) {
    // Returns the stored value, which may be kSystemColour itself, so passing it back restores a
    // colour that follows the system.
    const uint32_t previous = barColour_;
    barColour_ = colour;
    Redraw();
    return previous;
}

uint32_t CTextProgressCtrl::GetBarColour() const {
    // The system colour is looked up at each call and not stored, so a change of theme is picked
    // up. The other colour getters work the same way.
    return barColour_ == kSystemColour ? SystemColour(wxSYS_COLOUR_HIGHLIGHT) : barColour_;
}

uint32_t CTextProgressCtrl::SetBkColour(uint32_t colour) {
    const uint32_t previous = bkColour_;
    bkColour_ = colour;
    Redraw();
    return previous;
}

uint32_t CTextProgressCtrl::GetBkColour() const {
    return bkColour_ == kSystemColour ? SystemColour(wxSYS_COLOUR_BTNFACE) : bkColour_;
}

uint32_t CTextProgressCtrl::SetTextColour(uint32_t colour) {
    const uint32_t previous = textColour_;
    textColour_ = colour;
    Redraw();
    return previous;
}

uint32_t CTextProgressCtrl::GetTextColour() const {
    return textColour_ == kSystemColour ? SystemColour(wxSYS_COLOUR_WINDOWTEXT) : textColour_;
}

// Despite the name, this is the colour of the text where it lies over the bar. Draw uses it for
// the bar's part, and no background is painted behind the text.
uint32_t CTextProgressCtrl::SetTextBkColour(uint32_t colour) {
    const uint32_t previous = textOnBarColour_;
    textOnBarColour_ = colour;
    Redraw();
    return previous;
}

uint32_t CTextProgressCtrl::GetTextBkColour() const {
    return textOnBarColour_ == kSystemColour ? SystemColour(wxSYS_COLOUR_WINDOW) : textOnBarColour_;
}

void CTextProgressCtrl::SetTextOnBarColour(const wxColour& colour) {
    // An invalid colour brings back the system's own.
    SetTextBkColour(colour.IsOk() ? FromColour(colour) : kSystemColour);
}

wxColour CTextProgressCtrl::GetTextOnBarColour() const {
    return ToColour(GetTextBkColour());
}

// Nonzero makes the base class draw the percentage, and 0 the text given to SetText.
int CTextProgressCtrl::SetShowText(int show) {
    const int previous = showText_;
    showText_ = show;
    Redraw();
    return previous;
}

int CTextProgressCtrl::SetTextAlign(int align) {
    const int previous = textAlign_;
    textAlign_ = align;
    Redraw();
    return previous;
}

void CTextProgressCtrl::SetText(const wxString& text) {
    // An equal text costs no repaint and is not counted in textChanges_.
    if (text == text_)
        return;
    text_ = text;
    ++textChanges_;
    Redraw();
}

bool CTextProgressCtrl::SetMarquee(bool on, int period) {
    // Switches from the percentage to the plain text, and turning the marquee off does not switch
    // back.
    showText_ = 0;
    if (on) {
        barStyle_ |= kMarquee;
        // A period of 0 or less becomes one millisecond.
        timer_.Start(std::max(period, 1));
    } else {
        timer_.Stop();
        barStyle_ &= ~kMarquee;
    }
    Redraw();
    return on;
}

void CTextProgressCtrl::SetMarqueeSize(int percent) {
    marqueeSize_ = percent;
    Redraw();
}

// Moves by one position a tick and turns at the ends: at a limit of 130 the direction flips and
// the next position is 129. As the direction is shared, one bar reaching its end turns the others
// round too.
void CTextProgressCtrl::MarqueeStep() {
    const int p = GetPos();
    if (marqueeDirection > 0 && p >= GetUpperLimit())
        marqueeDirection = -1;
    else if (marqueeDirection < 0 && p <= min_)
        marqueeDirection = 1;
    SetPos(p + marqueeDirection);
}

void CTextProgressCtrl::OnTimer(wxTimerEvent& event) {
    if (event.GetId() == kMarqueeTimer)
        MarqueeStep();
}

wxString CTextProgressCtrl::GetDrawnText() const {
    if (showText_ == 0)
        return text_;
    const double fraction =
        max_ > min_ ? static_cast<double>(pos_ - min_) / static_cast<double>(max_ - min_) : 0.0;
    // Rounded to the nearest: position 2 in a range of 0 to 3 gives 66.67 + 0.5, drawn as 67%. An
    // empty range gives 0%.
    return wxString::Format("%d%%", static_cast<int>(fraction * 100.0 + 0.5));
}

const wxBitmap& CTextProgressCtrl::BarPicture() {
    const wxSize dpi = GetDPI().x > 0 ? GetDPI() : wxSize(96, 96);
    const wxSize size(dpi.x * 3 / 96, dpi.y * 21 / 96);
    // Scaled once for each size: 3 x 21 pixels at 96 dpi, 6 x 42 at 192. Only a valid picture
    // counts as cached, so after a failed load the next paint tries again.
    if (barPictureFor_ == size && barPicture_.IsOk())
        return barPicture_;
    barPictureFor_ = size;
    barPicture_ = wxBitmap();
    uint32_t length = 0;
    const void* data = ResourceHelpers::LoadResource(u"4500", u"PNG", length);
    if (data == nullptr || size.x <= 0 || size.y <= 0)
        return barPicture_;
    // Without a PNG handler the toolkit logs a warning, which comes up as a modal message box
    // at the next idle time, in front of whatever window was running.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);  // the toolkit owns its handlers
    wxMemoryInputStream stream(data, length);
    wxImage picture(stream, wxBITMAP_TYPE_PNG);
    if (picture.IsOk())
        barPicture_ = wxBitmap(picture.Scale(size.x, size.y, wxIMAGE_QUALITY_NEAREST));
    return barPicture_;
}

void CTextProgressCtrl::Draw(wxDC& dc, const wxSize& size) {
    // The parent's background where the bar does not cover it.
    const wxWindow* parent = GetParent();
    const wxColour fill = parent != nullptr ? parent->GetBackgroundColour()
                                            : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());

    const wxFont font = GetFont().IsOk() || parent == nullptr ? GetFont() : parent->GetFont();
    dc.SetFont(font);

    // The flat sunken edge, two pixels, which the inside lies within.
    wxRect rc(wxPoint(0, 0), size);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawRectangle(rc);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(rc.Deflate(1));
    rc.Deflate(2);

    // Needs min_ < max_, which OnPaint makes sure of before it calls Draw. In a marquee the value
    // can go above 1.
    const double fraction = static_cast<double>(pos_ - min_) / static_cast<double>(max_ - min_);
    wxRect before = rc;
    wxRect bar = rc;
    wxRect after = rc;
    bool drawBefore = true;
    bool drawAfter = true;
    const bool vertical = (barStyle_ & kVertical) != 0;
    const int left = rc.GetLeft();
    // One past the last pixel, unlike wxRect's own GetRight, so that widths are plain differences
    // and neighbouring parts share an edge without overlapping.
    const int right = rc.GetLeft() + rc.GetWidth();
    const int top = rc.GetTop();
    const int bottom = rc.GetTop() + rc.GetHeight();
    auto setSpan = [](wxRect& r, int from, int to, bool horizontal) {
        if (horizontal) {
            r.SetLeft(from);
            // A span that would end before it starts becomes empty instead of negative.
            r.SetWidth(std::max(to - from, 0));
        } else {
            r.SetTop(from);
            r.SetHeight(std::max(to - from, 0));
        }
    };
    if (!IsMarquee()) {
        drawBefore = false;
        if (!vertical) {
            // With left 2, right 202 and a fraction of 0.25, the bar covers 2 to 52 and the rest
            // 52 to 202.
            const int end = left + static_cast<int>((right - left) * fraction);
            setSpan(bar, left, end, true);
            setSpan(after, end, right, true);
        } else {
            // A vertical bar grows from the bottom up, so a larger fraction moves its upper edge
            // towards the top.
            const int edge = bottom - static_cast<int>(fraction * (bottom - top));
            setSpan(bar, edge, bottom, false);
            setSpan(after, top, edge, false);
        }
    } else {
        const int length = vertical ? rc.GetHeight() : rc.GetWidth();
        // The block's length, rounded: 30 percent of 200 pixels is (6000 + 50) / 100 = 60.
        const int block = (length * marqueeSize_ + 50) / 100;
        if (!vertical) {
            const int end = left + static_cast<int>(rc.GetWidth() * fraction);
            // The position marks the block's leading end, and the block trails behind it. With
            // left 2, width 200 and a block of 60, a fraction of 0.1 gives end 22 and start -38,
            // so the bar is cut to 2 to 22. At 1.3 the end is 262 and the start 202, the right
            // edge, so the block has left the bar.
            const int start = end - block;
            int barLeft = left;
            int barRight = right;
            if (start > left) {
                setSpan(before, left, start, true);
                barLeft = start;
            } else {
                drawBefore = false;
            }
            if (end < right) {
                setSpan(after, end, right, true);
                barRight = end;
            } else {
                drawAfter = false;
            }
            setSpan(bar, barLeft, barRight, true);
        } else {
            const int edge = bottom - static_cast<int>(fraction * rc.GetHeight());
            // The same turned upright: the block hangs below its leading edge, and the part behind
            // it lies towards the bottom.
            const int blockBottom = edge + block;
            int barTop = top;
            int barBottom = bottom;
            if (blockBottom < bottom) {
                setSpan(before, blockBottom, bottom, false);
                barBottom = blockBottom;
            } else {
                drawBefore = false;
            }
            if (edge > top) {
                setSpan(after, top, edge, false);
                barTop = edge;
            } else {
                drawAfter = false;
            }
            setSpan(bar, barTop, barBottom, false);
        }
    }

    // One copy of the picture per column of the bar, each three columns wide (they overlap).
    const wxBitmap& picture = BarPicture();
    if (picture.IsOk()) {
        const wxSize dpi = GetDPI().x > 0 ? GetDPI() : wxSize(96, 96);
        const int barLeft = vertical ? left : bar.GetLeft();
        const int barRight = vertical ? right : bar.GetLeft() + bar.GetWidth();
        for (int c = barLeft; c < barRight; ++c)
            dc.DrawBitmap(picture, (c - 1) * dpi.x / 96, dpi.y / 96, true);
    }

    const wxString text = GetDrawnText();
    if (text.empty())
        return;
    wxCoord cx = 0;
    wxCoord cy = 0;
    dc.GetTextExtent(text, &cx, &cy);
    int x = 0;
    int y = 0;
    if (!vertical) {
        x = textAlign_ == kAlignLeft    ? left + 2
            : textAlign_ == kAlignRight ? right - cx - 3
                                        : left + (right - cx - left) / 2;
        y = top + (bottom - cy - top) / 2;
    } else {
        // The text is turned by 90 degrees and reads upwards, so its height cy is centred across
        // the width, and y is the lower end where it begins. Left alignment therefore means the
        // bottom and right the top.
        x = left + (right - cy - left) / 2;
        y = textAlign_ == kAlignLeft    ? bottom - 3
            : textAlign_ == kAlignRight ? top + cx + 2
                                        : top + cx + (bottom - cx - top) / 2;
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Draws the whole text at the same place each time, clipped to one part, so a letter that
    // straddles the bar's edge changes colour partway through.
    auto pass = [&](const wxRect& region, uint32_t colour) {
        const wxRect clip = region.Intersect(rc);
        if (clip.IsEmpty())
            return;
        dc.SetClippingRegion(clip);
        dc.SetTextForeground(ToColour(colour));
        if (vertical)
            dc.DrawRotatedText(text, x, y, 90.0);
        else
            dc.DrawText(text, x, y);
        // Clipping regions add up by intersection, so without this the next part would be cut
        // against the last one and show nothing.
        dc.DestroyClippingRegion();
    };
    if (drawBefore)
        pass(before, GetTextColour());
    pass(bar, GetTextBkColour());
    if (drawAfter)
        pass(after, GetTextColour());
}

void CTextProgressCtrl::OnPaint(wxPaintEvent&) {
    // An empty or inverted range paints nothing; the paint is still taken.
    if (min_ >= max_) {
        // A paint handler has to create a paint DC even if it draws nothing, or on some platforms
        // the area stays invalid and paint events keep coming.
        wxPaintDC dc(this);
        return;
    }
    ++paints_;
    // Draw works on a bitmap in memory that reaches the screen when the DC goes out of scope, so
    // the half-drawn steps never flicker.
    wxBufferedPaintDC dc(this);
    Draw(dc, GetClientSize());
}
