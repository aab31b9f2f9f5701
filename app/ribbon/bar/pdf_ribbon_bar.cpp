/*
 * Builds the ribbon's tabs, records its groups and binds both to the actions of their ids. The
 * pages and panels are windows owned by their parents; the maps here are keyed by their pointers
 * and hold the ids and the bound controls, so a group's entries have to go before its window does.
 * Lookups, the context menu and Describe read this state, and a page change runs from the page
 * through its id to a mode command in the registry.
 */
#include "app/ribbon/bar/pdf_ribbon_bar.h"

#include <wx/menu.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>

#include "app/commands/actions/action_registry.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/ribbon/bar/control_texts.h"
#include "app/ribbon/bar/ribbon_layout.h"
#include "app/ribbon/bar/tab_group_controls.h"
#include "common/localization/localization.h"

PDFRibbonBar::PDFRibbonBar(wxWindow* parent)
    : wxRibbonBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                  wxRIBBON_BAR_SHOW_PAGE_LABELS | wxRIBBON_BAR_SHOW_PANEL_EXT_BUTTONS |
                      wxRIBBON_BAR_SHOW_TOGGLE_BUTTON) {
    Bind(wxEVT_RIBBONBAR_PAGE_CHANGED, &PDFRibbonBar::OnPageChanged, this);
}

PDFRibbonBar::~PDFRibbonBar() {
    // The controls let their actions go before the windows they stand on are destroyed.
    groupControls_.clear();
    tabControls_.clear();
    controls_.clear();
}

wxRibbonPage* PDFRibbonBar::AddActionTab(uint32_t id) {
    auto* page =
        new KeptToolkitAttributes<wxRibbonPage>(this, static_cast<wxWindowID>(id), wxString());
    tabs_.push_back(page);
    tabIds_[page] = id;
    // Without an action in the registry the tab still exists and can be found by its id, but it
    // has no TabControl.
    if (ActionSlot* slot = ActionRegistry::Instance().Find(id); slot != nullptr && slot->action) {
        auto tab =
            std::make_unique<TabControl>(RibbonLayout::Control{id}, slot->action, this, page);
        tab->Create();
        tabControls_[page] = std::move(tab);
    }
    // The cast selects the overload that takes an index; a plain 0 would also convert to a null
    // page pointer and be ambiguous.
    if (GetActivePage() == wxNOT_FOUND && !tabs_.empty())
        SetActivePage(static_cast<size_t>(0));
    return page;
}

wxRibbonPage* PDFRibbonBar::FindTab(uint32_t id) const {
    for (wxRibbonPage* page : tabs_) {
        if (GetTabId(page) == id)
            return page;
    }
    return nullptr;
}

wxRect PDFRibbonBar::GetTabRect(const wxRibbonPage* tab) const {
    // The label rectangles are kept in the base class's own page list, so that list is searched
    // and not tabs_.
    for (size_t i = 0; i < m_pages.GetCount(); ++i) {
        if (m_pages.Item(i).page == tab)
            return m_pages.Item(i).shown ? m_pages.Item(i).rect : wxRect();
    }
    return wxRect();
}

uint32_t PDFRibbonBar::GetTabId(const wxRibbonPage* page) const {
    // A page that was not added through AddActionTab, or a null one, gives 0.
    const auto found = tabIds_.find(page);
    return found == tabIds_.end() ? 0 : found->second;
}

uint32_t PDFRibbonBar::GetSelectedTabId() const {
    const int active = GetActivePage();
    if (active == wxNOT_FOUND)
        return 0;
    // GetPage is not const in wxRibbonBar; the cast only reads.
    auto* self = const_cast<PDFRibbonBar*>(this);
    return GetTabId(self->GetPage(active));
}

// Searches one tab because group ids repeat between tabs: 2212 (Modes) stands on View and on
// Review, each with a panel of its own.
wxRibbonPanel* PDFRibbonBar::FindGroup(wxRibbonPage* tab, uint32_t id) const {
    for (wxRibbonPanel* group : GetGroups(tab)) {
        if (GetGroupId(group) == id)
            return group;
    }
    return nullptr;
}

uint32_t PDFRibbonBar::GetGroupId(const wxRibbonPanel* group) const {
    const auto found = groupIds_.find(group);
    return found == groupIds_.end() ? 0 : found->second;
}

std::vector<wxRibbonPanel*> PDFRibbonBar::GetGroups(wxRibbonPage* tab) const {
    std::vector<wxRibbonPanel*> groups;
    if (tab == nullptr)
        return groups;
    for (wxWindow* child : tab->GetChildren()) {
        // Follows the page's child order and leaves out panels without a record, so a group
        // appears only after AddGroupRecord.
        if (auto* panel = wxDynamicCast(child, wxRibbonPanel); panel && groupIds_.count(panel))
            groups.push_back(panel);
    }
    return groups;
}

std::vector<std::unique_ptr<RibbonControl>>& PDFRibbonBar::ControlsOf(wxRibbonPanel* group) {
    // Creates an empty list on the first call for a group. The reference stays valid while other
    // groups come and go, until RemoveGroup erases this entry.
    return controls_[group];
}

void PDFRibbonBar::AddGroupRecord(wxRibbonPanel* group, uint32_t id) {
    groupIds_[group] = id;
    if (ActionSlot* slot = ActionRegistry::Instance().Find(id); slot != nullptr && slot->action) {
        auto control =
            std::make_unique<GroupControl>(RibbonLayout::Control{id}, slot->action, this, group);
        control->Create();
        groupControls_[group] = std::move(control);
    }
}

TabControl* PDFRibbonBar::GetTabControl(const wxRibbonPage* tab) const {
    const auto found = tabControls_.find(tab);
    return found == tabControls_.end() ? nullptr : found->second.get();
}

GroupControl* PDFRibbonBar::GetGroupControl(const wxRibbonPanel* group) const {
    const auto found = groupControls_.find(group);
    return found == groupControls_.end() ? nullptr : found->second.get();
}

void PDFRibbonBar::RemoveGroup(wxRibbonPanel* group) {
    // The controls go while their panel still exists. Entries left behind would be keyed by a dead
    // pointer, and a later panel at the same address would inherit them. The group must not be
    // null.
    groupControls_.erase(group);
    controls_.erase(group);
    groupIds_.erase(group);
    group->Destroy();
}

// Edit & Insert (2203) gives 2308 and View (2211) gives 2306, while Options (2208) gives 0 and
// leaves the mode as it is.
uint32_t PDFRibbonBar::ModeOfTab(uint32_t tab) {
    if (tab == kEditTab)
        return 2308;
    return RibbonLayout::IsViewModeTab(tab) ? 2306 : 0;
}

void PDFRibbonBar::OnPageChanged(wxRibbonBarEvent& event) {
    event.Skip();
    const uint32_t mode = ModeOfTab(GetTabId(event.GetPage()));
    // Runs on each change to such a tab, even when the mode stays the same: going from Secure &
    // Sign to View executes 2306 again.
    if (mode != 0)
        ActionRegistry::Instance().ExecuteAction(mode);
}

std::unique_ptr<wxMenu> PDFRibbonBar::CreateContextMenu() const {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(9607, ToWxString(Localization::LoadTextCaption(9607)));
    // The item is greyed with its action; without an action it keeps the menu's default, enabled.
    if (ActionSlot* slot = ActionRegistry::Instance().Find(9607); slot && slot->action)
        menu->Enable(9607, slot->action->IsEnabled());
    menu->AppendSeparator();
    // The quick access row lies above the ribbon (in its tab row) or below it.
    if (quickAccessBelow_)
        menu->Append(9610, ToWxString(Localization::LoadText(9616)));
    else
        menu->Append(9608, ToWxString(Localization::LoadText(9615)));
    menu->AppendSeparator();
    // The item's id and its text's id differ here, as they do for the two quick access items
    // above: 9612 shows text 9618.
    menu->AppendCheckItem(9612, ToWxString(Localization::LoadText(9618)));
    // Ticked while the panels are hidden, that is, while the ribbon is minimized.
    menu->Check(9612, !ArePanelsShown());
    return menu;
}

std::vector<PDFRibbonBar::Node> PDFRibbonBar::Describe() const {
    std::vector<Node> tabs;
    for (wxRibbonPage* page : tabs_) {
        Node tab{GetTabId(page), page->GetLabel(), {}};
        for (wxRibbonPanel* panel : GetGroups(page)) {
            Node group{GetGroupId(panel), panel->GetLabel(), {}};
            const auto found = controls_.find(panel);
            // Looked up with find, since ControlsOf would add an entry; a group without controls
            // is still listed, with no children.
            if (found != controls_.end()) {
                for (const auto& control : found->second) {
                    // Controls that live in a button's popup are left out, so a split button
                    // counts once, without its choices.
                    if (control->inPopup)
                        continue;
                    group.children.push_back(Node{control->Id(), control->caption, {}});
                }
            }
            tab.children.push_back(std::move(group));
        }
        tabs.push_back(std::move(tab));
    }
    return tabs;
}
