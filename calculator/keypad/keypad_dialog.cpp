/*
 * Connects the keys and the keyboard to the register engine and shows what the engine reports. A
 * click goes by key id through PressKey to an engine call or a dialog, while typed digits and
 * Enter reach the engine from OnCharHook. The engine answers through the RegisterOutputs
 * overrides, which pass its text to the tape, the subtotal field or a message box. A timer sets
 * the clock every second. tape_ is null until late in the constructor and again during teardown,
 * so the tape overrides and Tick check it first.
 */
#include "calculator/keypad/keypad_dialog.h"

#include <wx/bmpbuttn.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "calculator/keypad/clerk_logon_dialog.h"
#include "calculator/keypad/dialog_units.h"
#include "calculator/keypad/keypad_keys.h"
#include "calculator/keypad/password_field.h"
#include "calculator/keypad/settings_dialog.h"
#include "calculator/keypad/settings_password_dialog.h"

namespace TillCalc {
namespace {

constexpr int kAboutCommand = 16;

// The characters pass through unsigned char because std::tolower is undefined for negative values,
// which a plain char can hold.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A picture of the art folder by its resource name, matched without regard to case.
wxBitmap LoadPicture(const std::filesystem::path& folder, const std::string& name) {
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception. The caller then gets an invalid bitmap and has to test it with IsOk.
    std::error_code ec;
    std::string wanted = Lower(name) + ".png";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (Lower(entry.path().filename().string()) != wanted)
            continue;
        wxImage image;
        // A matching file that does not load does not end the search, as another whose name
        // differs only in case may still serve.
        if (image.LoadFile(entry.path().string(), wxBITMAP_TYPE_PNG))
            return wxBitmap(image);
    }
    return wxBitmap();
}

}  // namespace

// Members are initialised in the order the header declares them, so services_ is filled before
// engine_ reads its folder. The parameter has been moved from by then; the body must use
// services_.
KeypadDialog::KeypadDialog(KeypadServices services)
    : wxDialog(nullptr, 102, kKeypadTitle, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      services_(std::move(services)),
      measurer_(this),
      engine_(*this, measurer_, services_.folder) {
    // Handlers are shared by the whole process, so a second keypad must not add another. This has
    // to come before the first LoadPicture, which needs PNG support.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    // Sets the window's font, on which the dialog unit conversions in CreateKeys depend, so it
    // must come before that call.
    DialogUnits units(this, wxSize(325, 124));
    SetBackgroundColour(wxColour(204, 204, 199));
    CreateKeys();
    subtotal_ = new wxStaticText(this, kSubtotalId, "", wxDefaultPosition, wxDefaultSize,
                                 wxST_NO_AUTORESIZE | wxBORDER_SUNKEN);
    units.Place(subtotal_, 81, 1, 100, 19);
    auto* picture1089 = new wxStaticBitmap(this, kPicture1089, wxBitmap());
    units.Place(picture1089, 1, 1, 15, 13);
    auto* picture1020 =
        new wxStaticBitmap(this, kPicture1020, LoadPicture(services_.artFolder, "137"));
    units.Place(picture1020, 0, 2, 80, 22);

    // The window's icon; the about box is on the context menu.
    wxBitmap icon = LoadPicture(services_.artFolder, "128");
    if (icon.IsOk()) {
        wxIcon windowIcon;
        windowIcon.CopyFromBitmap(icon);
        SetIcon(windowIcon);
    }
    Bind(wxEVT_CONTEXT_MENU, &KeypadDialog::OnContextMenu, this);

    // subtotal_ has to exist by now, because ShowSubtotal uses it unchecked. Tape output is still
    // dropped here, as tape_ is null.
    engine_.Reset();
    engine_.LoadSettingsFile();
    clock_.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    clock_.Start(1000);

    // A store passed in by the caller is used by reference and must outlive the tape window;
    // without one, profile_ serves.
    tape_ = new TapeWindow(this, services_.placement != nullptr ? *services_.placement : profile_);
    ShowEntry(engine_.Lines().Amount(0));
    // Sets the clock at once; the timer's first tick comes only after a second.
    Tick();

    subtotalFont_ =
        wxFont(wxFontInfo(wxSize(0, 24)).Family(wxFONTFAMILY_ROMAN).FaceName("Arial").Weight(600));
    subtotal_->SetFont(subtotalFont_);
    subtotal_->SetBackgroundColour(wxColour(192, 231, 194));
    tape_->SetLineHeight(24);
    // Printed only now that the tape window exists, since AppendTapeLine would have dropped the
    // line before.
    engine_.PrintClerkLine();
    SetTitle(kKeypadTitle);

    Bind(wxEVT_CHAR_HOOK, &KeypadDialog::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &KeypadDialog::OnClose, this);
}

KeypadDialog::~KeypadDialog() {
    clock_.Stop();
    // The tape window writes its placement into profile_ as it goes; the base class would
    // destroy it only after this class's members, the store among them, are gone.
    tape_ = nullptr;
    DestroyChildren();
}

// Makes one button for each entry of the key table and sends its click to PressKey. The pointers
// in keys_ do not own the buttons; as child windows they are destroyed with the dialog.
void KeypadDialog::CreateKeys() {
    for (const KeypadKey& key : KeypadKeys()) {
        wxBitmap up = LoadPicture(services_.artFolder, key.up);
        wxBitmap down = LoadPicture(services_.artFolder, key.down);
        wxWindow* control = nullptr;
        if (up.IsOk()) {
            auto* button = new wxBitmapButton(this, key.id, up, wxDefaultPosition, wxDefaultSize,
                                              wxBORDER_NONE);
            if (down.IsOk())
                button->SetBitmapPressed(down);
            control = button;
        } else {
            // Without its pictures a key still works, with its caption as text.
            control = new wxButton(this, key.id, key.caption);
        }
        control->SetToolTip(wxString(key.caption).Left(40));
        // The table gives places in dialog units, so the keys scale with the window's font and a
        // picture's own pixel size does not decide the key's size.
        control->SetSize(wxRect(ConvertDialogToPixels(wxPoint(key.x, key.y)),
                                ConvertDialogToPixels(wxSize(key.width, key.height))));
        // The handler captures a copy of the id, as it runs long after this loop has ended.
        int id = key.id;
        control->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { PressKey(id); });
        keys_[key.id] = control;
    }
}

// An id without a key gives an empty rectangle. GetRect is relative to the dialog, hence the
// conversion to screen coordinates.
wxRect KeypadDialog::KeyRect(int id) const {
    auto it = keys_.find(id);
    if (it == keys_.end())
        return {};
    wxRect rect = it->second->GetRect();
    rect.SetPosition(ClientToScreen(rect.GetPosition()));
    return rect;
}

// Ids missing from the key table are ignored. The table entry supplies both the action and its
// value, such as the digit or the department number, so a new key of an existing action needs no
// change here.
void KeypadDialog::PressKey(int id) {
    const KeypadKey* key = FindKeypadKey(id);
    if (key == nullptr)
        return;
    switch (key->action) {
        case KeyAction::Digit:
            engine_.Digit(key->value);
            break;
        case KeyAction::DoubleZero:
            engine_.DoubleZero();
            break;
        case KeyAction::Department:
            engine_.Department(key->value);
            break;
        case KeyAction::Plu:
            engine_.Plu();
            break;
        case KeyAction::Quantity:
            engine_.Quantity();
            break;
        case KeyAction::RefundMinus:
            engine_.RefundMinus();
            break;
        case KeyAction::Void:
            engine_.Void();
            break;
        case KeyAction::Discount:
            engine_.Discount();
            break;
        case KeyAction::TaxShift:
            engine_.TaxShift();
            break;
        case KeyAction::Subtotal:
            engine_.Subtotal();
            break;
        case KeyAction::ReceivedOnAccount:
            engine_.ReceivedOnAccount();
            break;
        case KeyAction::PaidOut:
            engine_.PaidOut();
            break;
        case KeyAction::Total:
            engine_.Total();
            break;
        case KeyAction::Check:
            engine_.Tender(TenderKind::Check);
            break;
        case KeyAction::Charge:
            engine_.Tender(TenderKind::Charge);
            break;
        case KeyAction::ClearEntry:
            engine_.ClearEntry();
            break;
        case KeyAction::ClearTransaction:
            engine_.ClearTransaction();
            break;
        case KeyAction::Feed:
            engine_.Feed();
            break;
        case KeyAction::Clerk:
            LogOnClerk();
            break;
        case KeyAction::Setting:
            OpenSettings();
            break;
    }
}

// The settings open only after the password dialog ends with OK; cancelling it changes nothing.
void KeypadDialog::OpenSettings() {
    SettingsPasswordDialog password(this, engine_.Settings().managerPassword, services_.masterCode);
    if (password.ShowModal() != wxID_OK)
        return;
    SettingsDialog settings(this, engine_);
    settings.ShowModal();
}

// Cancelling leaves the present clerk logged on and prints nothing.
void KeypadDialog::LogOnClerk() {
    ClerkLogonDialog logon(this, engine_.Settings());
    if (logon.ShowModal() == wxID_OK)
        engine_.LogOnClerk(logon.Clerk());
}

// The date mode is read anew on each tick, so a changed setting shows within about a second. The
// engine gets the time even while there is no tape window.
void KeypadDialog::Tick() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string time = ClockTimeText(local);
    std::string date = ClockDateText(local, engine_.Settings().dateMode);
    engine_.SetClock(time, date);
    if (tape_ != nullptr)
        tape_->ShowClock(date, time);
}

void KeypadDialog::AppendTapeLine(const std::string& line) {
    if (tape_ != nullptr)
        tape_->AppendTapeLine(line);
}

void KeypadDialog::ClearTape() {
    if (tape_ != nullptr)
        tape_->ClearTape();
}

void KeypadDialog::ShowEntry(const std::string& text) {
    if (tape_ != nullptr)
        tape_->ShowEntry(text);
}

void KeypadDialog::ShowSubtotal(const std::string& text) {
    subtotal_->SetLabel(wxString::FromUTF8(text));
}

// The sound is optional, and calling an empty std::function would throw. The callback returns only
// when the sound has ended, so the keypad waits for it.
void KeypadDialog::ErrorSound() {
    if (services_.errorSound)
        services_.errorSound();
}

void KeypadDialog::ShowMessage(const std::string& text) {
    ShowOkMessage(this, text);
}

// Sees keys before the focused control does, so typing works whichever key button was clicked
// last.
void KeypadDialog::OnCharHook(wxKeyEvent& event) {
    int code = event.GetKeyCode();
    if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) {
        // Enter totals; it is not passed on, or a focused key would be pressed as well.
        engine_.Total();
        return;
    }
    // Digits with Ctrl or Alt held are left alone as possible shortcuts. The subtraction turns the
    // key code into the digit's value: '7' - '0' is 7.
    if (code >= '0' && code <= '9' && !event.HasModifiers())
        engine_.Digit(code - '0');
    else if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9)
        engine_.Digit(code - WXK_NUMPAD0);
    // Every key except Enter goes on to normal handling, the digits just entered included.
    event.Skip();
}

void KeypadDialog::OnClose(wxCloseEvent& event) {
    // A file that cannot take the totals keeps the window, so that they are not lost.
    if (!engine_.SaveTotalsOnClose() && event.CanVeto()) {
        // Reached only when the close can be refused; a forced close goes on even if saving
        // failed.
        event.Veto();
        return;
    }
    // Destroy may delete the dialog only later, once pending events are handled. Until then no
    // tick may come, and late engine output must find tape_ null.
    clock_.Stop();
    tape_ = nullptr;
    Destroy();
}

void KeypadDialog::OnContextMenu(wxContextMenuEvent&) {
    wxMenu menu;
    menu.Append(kAboutCommand, "&About TillCalc...");
    // The call waits for the choice and returns its id, so the menu needs no command handler; a
    // dismissed menu returns another id and nothing happens.
    if (GetPopupMenuSelectionFromUser(menu) == kAboutCommand) {
        wxMessageDialog about(this,
                              "TillCalc\n\nA cash register on the desktop: sales, taxes, "
                              "tender and reports on a paper tape.",
                              "About TillCalc", wxOK);
        about.ShowModal();
    }
}

}  // namespace TillCalc
