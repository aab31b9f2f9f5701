#pragma once

#include <wx/colour.h>
#include <wx/font.h>

#include <string>

#include "calculator/tape_window/resizable_dialog.h"

class wxStaticText;
class wxTextCtrl;

// The register's paper tape: a resizable window above the keypad with the large display of the
// current entry, the date and time, and the scrolling tape of printed lines. It keeps the keypad
// directly below itself, and its close box closes the keypad.
namespace TillCalc {

inline constexpr int kTapeWindowId = 203;
inline constexpr int kDisplayId = 1021;
inline constexpr int kTapeId = 1033;
inline constexpr int kDateId = 1032;
inline constexpr int kTimeId = 1088;

class TapeWindow final : public ResizableDialog {
public:
    // Made modeless with the keypad as its parent, placed and shown.
    TapeWindow(wxWindow* keypad, PlacementStore& store);

    void AppendTapeLine(const std::string& line);
    // Empties the tape's text.
    void ClearTape();
    // The display's text (an amount formatted by the register).
    void ShowEntry(const std::string& text);
    void ShowClock(const std::string& date, const std::string& time);
    void SetLineHeight(int height) { lineHeight_ = height; }

    // The whole tape, lines ended by "\r\n".
    const std::string& TapeText() const { return tape_; }
    wxTextCtrl* Tape() const { return tapeCtrl_; }
    wxStaticText* Display() const { return display_; }
    wxStaticText* DateLabel() const { return date_; }
    wxStaticText* TimeLabel() const { return time_; }

private:
    void OnLayoutArranged() override;
    void OnClose(wxCloseEvent& event);

    wxWindow* keypad_;
    std::string tape_;
    int lineHeight_ = 24;
    wxFont displayFont_;
    wxFont lineFont_;
    wxStaticText* display_ = nullptr;
    wxTextCtrl* tapeCtrl_ = nullptr;
    wxStaticText* date_ = nullptr;
    wxStaticText* time_ = nullptr;
};

}  // namespace TillCalc
