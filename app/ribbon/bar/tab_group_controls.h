#pragma once

#include <memory>
#include <optional>

#include <wx/menu.h>
#include <wx/ribbon/panel.h>

#include "app/ribbon/bar/ribbon_controls.h"

class PDFRibbonBar;
class wxRibbonPage;

// A tab of the ribbon bound to its tab action: it shows and hides with the action and nothing
// else; it runs nothing.
class TabControl : public RibbonControl {
public:
    TabControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
               PDFRibbonBar* ribbon = nullptr, wxRibbonPage* page = nullptr);
    wxRibbonPage* Page() const noexcept { return page_; }
    void Create() { Bind(); }
    void Execute() override {}
    std::unique_ptr<RibbonControl> Clone() const override;

private:
    void ApplyVisible() override;

    PDFRibbonBar* ribbon_;
    wxRibbonPage* page_;
};

// Every measuring context made on a ribbon window asks for its font and colours, and without
// colours of its own the toolkit looks them up in its style each time: looked up once.
template <class Window>
class KeptToolkitAttributes : public Window {
public:
    using Window::Window;
    wxVisualAttributes GetDefaultAttributes() const override {
        if (!defaults_)
            defaults_ = Window::GetDefaultAttributes();
        return *defaults_;
    }

private:
    mutable std::optional<wxVisualAttributes> defaults_;
};

// The panel of a group: a hidden one takes no room on its tab.
class GroupPanel : public KeptToolkitAttributes<wxRibbonPanel> {
public:
    GroupPanel(wxWindow* parent, wxWindowID id, long style)
        : KeptToolkitAttributes(parent, id, wxString(), wxNullBitmap, wxDefaultPosition,
                                wxDefaultSize, style) {}
    wxSize GetMinSize() const override {
        return IsShown() ? wxRibbonPanel::GetMinSize() : wxSize(0, 0);
    }
};

// The small option button at the corner of a group: it owns a menu of its own and shows it
// beside the group.
class GroupOption {
public:
    GroupOption() : menu_(std::make_unique<wxMenu>()) {}
    wxMenu& Menu() noexcept { return *menu_; }
    // Where the menu shows for the option's rectangle (in its bar) and the main window's
    // rectangle on the screen: 8 pixels right of the option's right edge, level with its bottom,
    // both counted from the main window's top left.
    static wxPoint PopupPosition(const wxRect& option, const wxRect& mainWindow);
    // Shows the menu over the main window; the menu id chosen, or wxID_NONE.
    int Execute(wxWindow* mainWindow, const wxRect& option);

private:
    std::unique_ptr<wxMenu> menu_;
};

// A group of a tab bound to its group action: it shows while one of its action-bound controls
// is visible, and hides when none is, whenever its action pushes a value.
class GroupControl : public RibbonControl {
public:
    GroupControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
                 PDFRibbonBar* ribbon = nullptr, wxRibbonPanel* panel = nullptr);
    wxRibbonPanel* Panel() const noexcept { return panel_; }
    void Create();
    void Execute() override {}
    std::unique_ptr<RibbonControl> Clone() const override;

    // A new option button in place of the one before.
    void CreateOptionButton();
    GroupOption* GetOptionButton() const noexcept { return option_.get(); }

private:
    void ApplyVisible() override;
    void ApplyValue(const ActionParams& parameters) override;

    PDFRibbonBar* ribbon_;
    wxRibbonPanel* panel_;
    std::unique_ptr<GroupOption> option_;
};
