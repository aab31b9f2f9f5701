#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <filesystem>
#include <functional>
#include <map>

#include "calculator/engine/register_engine.h"
#include "calculator/tape_window/placement_store.h"
#include "calculator/tape_window/tape_window.h"
#include "calculator/tape_window/window_text_measurer.h"

class wxStaticText;

// The keypad: the register's keys as pictures, the subtotal field and the clock; it owns the
// register and the tape window above it, and writes the totals back when it closes.
namespace TillCalc {

struct KeypadServices {
    std::filesystem::path folder;     // Holds "initialSetting.dat".
    std::filesystem::path artFolder;  // The keys' pictures, icon 128, picture 137.
    PlacementStore* placement = nullptr;
    std::function<void()> errorSound;     // Returns when the sound has ended.
    std::function<bool(int)> masterCode;  // Whether a password is the master access code.
};

inline constexpr const char* kKeypadTitle = "TillDesk (Point of Sale)";

class KeypadDialog final : public wxDialog, private RegisterOutputs {
public:
    explicit KeypadDialog(KeypadServices services);
    ~KeypadDialog() override;

    RegisterEngine& Engine() { return engine_; }
    TapeWindow* Tape() const { return tape_; }
    wxStaticText* SubtotalField() const { return subtotal_; }
    // The key's place on the screen, for a test's click.
    wxRect KeyRect(int id) const;

    // What a key does, as its click.
    void PressKey(int id);

private:
    // The register's outputs.
    void AppendTapeLine(const std::string& line) override;
    void ClearTape() override;
    void ShowEntry(const std::string& text) override;
    void ShowSubtotal(const std::string& text) override;
    void ErrorSound() override;
    void ShowMessage(const std::string& text) override;

    void CreateKeys();
    void Tick();
    void OpenSettings();
    void LogOnClerk();
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    KeypadServices services_;
    ProfilePlacementStore profile_;  // When the services name no placement store.
    WindowTextMeasurer measurer_;
    RegisterEngine engine_;
    TapeWindow* tape_ = nullptr;
    wxStaticText* subtotal_ = nullptr;
    std::map<int, wxWindow*> keys_;
    wxTimer clock_;
    wxFont subtotalFont_;
};

}  // namespace TillCalc
