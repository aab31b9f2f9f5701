#include "calculator/tape_window/tape_window.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

namespace TillCalc {
namespace {

// The fonts of the template and of the display: faces as the register names them; fontconfig
// gives Arial's metric twin.
wxFont TemplateFont() {
    return wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS).FaceName("MS Sans Serif"));
}

wxFont ArialFont(int pixelHeight) {
    return wxFont(wxFontInfo(wxSize(0, pixelHeight))
                      .Family(wxFONTFAMILY_ROMAN)
                      .FaceName("Arial")
                      .Weight(600));
}

}  // namespace

TapeWindow::TapeWindow(wxWindow* keypad, PlacementStore& store)
    : ResizableDialog(keypad, kTapeWindowId, "TillDesk",
                      wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                          wxRESIZE_BORDER | wxCLOSE_BOX,
                      store),
      keypad_(keypad) {
    SetFont(TemplateFont());
    SetClientSize(ConvertDialogToPixels(wxSize(260, 126)));
    auto place = [&](wxWindow* control, int x, int y, int w, int h) {
        control->SetSize(
            wxRect(ConvertDialogToPixels(wxPoint(x, y)), ConvertDialogToPixels(wxSize(w, h))));
    };
    display_ = new wxStaticText(this, kDisplayId, "", wxDefaultPosition, wxDefaultSize,
                                wxALIGN_RIGHT | wxST_NO_AUTORESIZE | wxBORDER_STATIC);
    place(display_, 73, 6, 186, 27);
    tapeCtrl_ = new wxTextCtrl(this, kTapeId, "", wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_RIGHT | wxVSCROLL | wxBORDER_SIMPLE);
    place(tapeCtrl_, 0, 37, 259, 89);
    date_ = new wxStaticText(this, kDateId, "dd");
    date_->Move(ConvertDialogToPixels(wxPoint(8, 5)));
    time_ = new wxStaticText(this, kTimeId, "");
    time_->Move(ConvertDialogToPixels(wxPoint(8, 22)));

    // The default placement's size follows the keypad's.
    if (keypad_ != nullptr) {
        wxRect pad = keypad_->GetRect();
        SetPlacementSize(wxSize(pad.GetWidth() - 50, pad.GetHeight()));
    }
    AddAnchor(tapeCtrl_, kTopLeft, kBottomRight);
    AddAnchor(display_, kTopLeft, kTopRight);
    SwitchOffMinimumSize();
    FinishInitialisation();
    EnableSaveRestore("RollPad", "Window");

    // The fonts live as long as the window, which holds them.
    displayFont_ = ArialFont(45);
    lineFont_ = ArialFont(24);
    display_->SetFont(displayFont_);
    display_->SetBackgroundColour(wxColour(192, 231, 194));
    tapeCtrl_->SetFont(lineFont_);
    tapeCtrl_->SetBackgroundColour(wxColour(255, 255, 202));
    date_->SetFont(lineFont_);
    time_->SetFont(lineFont_);
    Bind(wxEVT_CLOSE_WINDOW, &TapeWindow::OnClose, this);

    ShowPlaced();
    tape_.clear();
    tapeCtrl_->ChangeValue("");
}

void TapeWindow::AppendTapeLine(const std::string& line) {
    // The control shows every line but the end of the last, with the caret after it, so that
    // the view follows the newest line.
    if (!tape_.empty())
        tapeCtrl_->AppendText("\n");
    tape_ += line + "\r\n";
    tapeCtrl_->AppendText(wxString::FromUTF8(line));
    tapeCtrl_->SetInsertionPointEnd();
    tapeCtrl_->ShowPosition(tapeCtrl_->GetLastPosition());
}

void TapeWindow::ClearTape() {
    tape_.clear();
    tapeCtrl_->ChangeValue("");
}

void TapeWindow::ShowEntry(const std::string& text) {
    display_->SetLabel(wxString::FromUTF8(text));
}

void TapeWindow::ShowClock(const std::string& date, const std::string& time) {
    for (auto [label, text] : {std::pair{date_, &date}, std::pair{time_, &time}}) {
        label->SetLabel(wxString::FromUTF8(*text));
        // The size its text needs in its font: a label set before the window showed keeps the
        // size the toolkit reckoned then, too narrow, and the same text set again (the date,
        // all day) does not change it.
        label->InvalidateBestSize();
        label->SetSize(label->GetBestSize());
    }
}

void TapeWindow::OnLayoutArranged() {
    if (keypad_ == nullptr)
        return;
    // The keypad lies directly below, centred; its size stays.
    wxRect tape = GetRect();
    wxRect pad = keypad_->GetRect();
    int x = tape.GetLeft() - (pad.GetWidth() - tape.GetWidth()) / 2;
    int y = tape.GetTop() + tape.GetHeight();
    if (pad.GetPosition() != wxPoint(x, y))
        keypad_->Move(x, y);
}

void TapeWindow::OnClose(wxCloseEvent& event) {
    // The keypad decides: closing it ends the program and takes this window with it.
    if (keypad_ != nullptr) {
        keypad_->Close();
        return;
    }
    event.Skip();
}

}  // namespace TillCalc
