#pragma once

#include <cstdint>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/timer.h>
#include <wx/window.h>

class wxDC;

// A progress bar that paints everything itself, double-buffered over its parent's background:
// a sunken edge, the bar as a run of copies of the bar picture, and a text over it, either the
// percentage or the window text. A text crossing the bar's edge changes colour exactly there.
// As a marquee a block of marqueeSize percent runs to and fro, out past the right edge and back.
// Colours are COLORREF values (0x00BBGGRR); kSystemColour stands for the desktop's colour.
class CTextProgressCtrl : public wxWindow {
public:
    static constexpr uint32_t kSystemColour = 0xff000000;
    // Style flags.
    static constexpr long kVertical = 0x04;
    static constexpr long kMarquee = 0x08;
    // Text alignment along the bar.
    static constexpr int kAlignLeft = 0;
    static constexpr int kAlignCentre = 1;
    static constexpr int kAlignRight = 2;
    // The bar picture of the program's resources, one column at 96 dpi.
    static constexpr uint32_t kBarPicture = 4500;
    static constexpr int kMarqueeTimer = 1;

    CTextProgressCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                      long barStyle = 0);
    ~CTextProgressCtrl() override;

    // The position, clamped to the range (in marquee style to the limit past the upper end);
    // each returns the previous position.
    int SetPos(int position);
    int GetPos() const noexcept { return pos_; }
    int DeltaPos(int delta) { return SetPos(pos_ + delta); }
    // The previous step.
    int SetStep(int step);
    int GetStep() const noexcept { return step_; }
    // Moves by the step; a move out of the range wraps round to the other end with the excess.
    int StepIt();
    // The range; the previous one packed as the old maximum in the high word and the old minimum
    // in the low word. The range never repaints.
    uint32_t SetRange(int lower, int upper);
    // Low word the minimum, high word the maximum, both unsigned 16-bit.
    uint32_t SetRange16(uint32_t packed);
    int GetRangeLimit(bool low) const noexcept { return low ? min_ : max_; }
    void GetRange(int& lower, int& upper) const noexcept {
        lower = min_;
        upper = max_;
    }
    // The highest position SetPos allows now.
    int GetUpperLimit() const noexcept;

    // Each setter stores, repaints and returns the previous stored value; the getters resolve
    // kSystemColour to the desktop's colour.
    uint32_t SetBarColour(uint32_t colour);
    uint32_t GetBarColour() const;
    uint32_t SetBkColour(uint32_t colour);
    uint32_t GetBkColour() const;
    uint32_t SetTextColour(uint32_t colour);
    uint32_t GetTextColour() const;
    uint32_t SetTextBkColour(uint32_t colour);
    uint32_t GetTextBkColour() const;
    void SetTextOnBarColour(const wxColour& colour);
    wxColour GetTextOnBarColour() const;

    // Non-zero: the percentage is drawn; 0: the window text.
    int SetShowText(int show);
    int GetShowText() const noexcept { return showText_; }
    int SetTextAlign(int align);
    int GetTextAlign() const noexcept { return textAlign_; }

    // The window text.
    void SetText(const wxString& text);
    const wxString& GetText() const { return text_; }
    // How often the text was set to a new value.
    int GetTextChanges() const { return textChanges_; }

    // On: the marquee style, moved every `period` milliseconds; the window text is shown from
    // then on. Off: the timer stops. Returns `on`.
    bool SetMarquee(bool on, int period);
    bool IsMarquee() const noexcept { return (barStyle_ & kMarquee) != 0; }
    void SetMarqueeSize(int percent);
    int GetMarqueeSize() const noexcept { return marqueeSize_; }
    long GetBarStyle() const noexcept { return barStyle_; }
    // One tick of the marquee timer: the block moves one step in the direction all marquees
    // share, turning at the limit and at the minimum.
    void MarqueeStep();

    // The text the next paint draws.
    virtual wxString GetDrawnText() const;
    // Draws the whole control into the DC over a filled background (what a paint shows).
    void Draw(wxDC& dc, const wxSize& size);

    // Paints since creation (tests watch that a batch of changes paints once).
    int GetPaints() const noexcept { return paints_; }

    static wxColour ToColour(uint32_t colorref);
    static uint32_t FromColour(const wxColour& colour);

private:
    void Redraw();
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    const wxBitmap& BarPicture();

    int showText_ = 1;
    uint32_t barColour_ = kSystemColour;
    uint32_t bkColour_ = kSystemColour;
    uint32_t textColour_ = kSystemColour;
    uint32_t textOnBarColour_ = kSystemColour;
    int textAlign_ = kAlignCentre;
    int pos_ = 0;
    int step_ = 10;
    int min_ = 0;
    int max_ = 100;
    int marqueeSize_ = 20;
    long barStyle_;
    wxString text_;
    int textChanges_ = 0;
    int paints_ = 0;
    wxTimer timer_;
    wxBitmap barPicture_;
    wxSize barPictureFor_;
};
