#pragma once

#include <wx/colour.h>
#include <wx/timer.h>
#include <wx/window.h>

// A progress bar that paints itself: the bar, and its text followed by the percentage. Range 0
// to 100. As a marquee a block moves to and fro instead, without a percentage.
class CTextProgressCtrl : public wxWindow {
public:
    CTextProgressCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    // Keeps the position within the range and repaints; the previous position.
    int SetPos(int position);
    int GetPos() const { return position_; }
    void SetRange(int lower, int upper);

    // The text drawn before the percentage.
    void SetText(const wxString& text);
    const wxString& GetText() const { return text_; }
    // How often the text was set to a new value.
    int GetTextChanges() const { return textChanges_; }

    // The colour of the text over the filled part of the bar; the system's highlight text
    // colour until set.
    void SetTextOnBarColour(const wxColour& colour);
    wxColour GetTextOnBarColour() const;

    // The marquee on or off, moving every `period` milliseconds.
    void SetMarquee(bool on, int period);
    bool IsMarquee() const { return marquee_; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);

    int lower_ = 0;
    int upper_ = 100;
    int position_ = 0;
    wxString text_;
    int textChanges_ = 0;
    wxColour textOnBar_;  // Invalid: the system colour.
    bool marquee_ = false;
    int marqueeAt_ = 0;
    int marqueeStep_ = 4;
    wxTimer timer_;
};
