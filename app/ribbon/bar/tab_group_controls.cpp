/*
 * Keeps ribbon tabs and groups shown or hidden in step with the actions bound to them, and pops up
 * a group's option menu. A page or panel is touched when its shown state differs from the
 * control's, and the bar or page is then laid out again. A group also works out its own visibility
 * from the actions of the controls on its panel.
 */
#include "app/ribbon/bar/tab_group_controls.h"

#include <wx/ribbon/page.h>

#include "app/commands/actions/action.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"

TabControl::TabControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
                       PDFRibbonBar* ribbon, wxRibbonPage* page)
    : RibbonControl(std::move(layout), std::move(action)), ribbon_(ribbon), page_(page) {}

std::unique_ptr<RibbonControl> TabControl::Clone() const {
    // The copy is given no action, ribbon or page, so ApplyVisible on it returns at once.
    return CloneAs<TabControl>(*this, Layout(), nullptr);
}

void TabControl::ApplyVisible() {
    if (ribbon_ == nullptr || page_ == nullptr)
        return;
    for (size_t i = 0; i < ribbon_->GetPageCount(); ++i) {
        if (ribbon_->GetPage(i) != page_)
            continue;
        if (ribbon_->IsPageShown(i) != IsVisible()) {
            ribbon_->ShowPage(i, IsVisible());
            ribbon_->Realize();
        }
        return;
    }
}

wxPoint GroupOption::PopupPosition(const wxRect& option, const wxRect& mainWindow) {
    // GetRight and GetBottom are the last pixels inside the rectangle, hence the + 1: an option at
    // (10, 20) sized 30 × 15 in a window at (100, 50) gives (148, 85).
    return wxPoint(mainWindow.GetLeft() + option.GetRight() + 1 + 8,
                   mainWindow.GetTop() + option.GetBottom() + 1);
}

int GroupOption::Execute(wxWindow* mainWindow, const wxRect& option) {
    if (mainWindow == nullptr || menu_->GetMenuItemCount() == 0)
        return wxID_NONE;
    const wxPoint screen = PopupPosition(option, mainWindow->GetScreenRect());
    return mainWindow->GetPopupMenuSelectionFromUser(*menu_, mainWindow->ScreenToClient(screen));
}

GroupControl::GroupControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
                           PDFRibbonBar* ribbon, wxRibbonPanel* panel)
    : RibbonControl(std::move(layout), std::move(action)), ribbon_(ribbon), panel_(panel) {}

void GroupControl::Create() {
    Bind();
    CreateOptionButton();
}

std::unique_ptr<RibbonControl> GroupControl::Clone() const {
    return CloneAs<GroupControl>(*this, Layout(), nullptr);
}

void GroupControl::CreateOptionButton() {
    // The new menu is empty, so Execute returns wxID_NONE until items are added. A pointer taken
    // earlier from GetOptionButton dangles after this.
    option_ = std::make_unique<GroupOption>();
}

void GroupControl::ApplyVisible() {
    if (panel_ == nullptr || panel_->IsShown() == IsVisible())
        return;
    panel_->Show(IsVisible());
    // The tab lays its groups out again without the hidden one.
    if (auto* page = wxDynamicCast(panel_->GetParent(), wxRibbonPage)) {
        page->Realize();
        page->Refresh();
    }
}

void GroupControl::ApplyValue(const ActionParams&) {
    if (ribbon_ == nullptr || panel_ == nullptr)
        return;
    for (const auto& control : ribbon_->ControlsOf(panel_)) {
        if (control->inPopup)
            continue;
        // A control without an action cannot keep its group shown; the first visible action
        // settles the answer.
        const std::shared_ptr<Action>& action = control->GetAction();
        if (action && action->IsVisible()) {
            Show();
            return;
        }
    }
    Hide();
}
