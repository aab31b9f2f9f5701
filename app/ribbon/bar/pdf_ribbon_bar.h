#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <wx/ribbon/bar.h>

#include "app/ribbon/bar/ribbon_controls.h"

class GroupControl;
class QuickAccessBar;
class TabControl;
class wxMenu;
class wxRibbonPage;
class wxRibbonPanel;

// The program's ribbon: a page per tab, a panel per group, and the action-bound controls of
// each group, which it owns. Selecting a document tab switches the view's mode: Edit & Insert
// to the Edit mode, the other document tabs to the View mode.
class PDFRibbonBar : public wxRibbonBar {
public:
    static constexpr uint32_t kEditTab = 2203;
    static constexpr int kTabControlId = 9604;

    explicit PDFRibbonBar(wxWindow* parent);
    ~PDFRibbonBar() override;

    // A tab at the end, with an empty caption.
    wxRibbonPage* AddActionTab(uint32_t id);
    wxRibbonPage* FindTab(uint32_t id) const;
    uint32_t GetTabId(const wxRibbonPage* page) const;
    // 0 when no tab is selected.
    uint32_t GetSelectedTabId() const;
    bool IsEditTabSelected() const { return GetSelectedTabId() == kEditTab; }
    size_t GetTabCount() const noexcept { return tabs_.size(); }
    wxRibbonPage* GetTab(size_t index) const {
        return index < tabs_.size() ? tabs_[index] : nullptr;
    }
    // Where the tab's label stands in the tab row (in the bar's client area); empty for a tab
    // that is not shown.
    wxRect GetTabRect(const wxRibbonPage* tab) const;

    // The group of that id on the tab; null when there is none.
    wxRibbonPanel* FindGroup(wxRibbonPage* tab, uint32_t id) const;
    uint32_t GetGroupId(const wxRibbonPanel* group) const;
    std::vector<wxRibbonPanel*> GetGroups(wxRibbonPage* tab) const;
    // The group's controls in order; the group owns them.
    std::vector<std::unique_ptr<RibbonControl>>& ControlsOf(wxRibbonPanel* group);
    // Records the group and binds it to its group action (when the registry has one).
    void AddGroupRecord(wxRibbonPanel* group, uint32_t id);
    void RemoveGroup(wxRibbonPanel* group);
    // The bound controls of a tab and a group; null when the registry has no action of the id.
    TabControl* GetTabControl(const wxRibbonPage* tab) const;
    GroupControl* GetGroupControl(const wxRibbonPanel* group) const;

    // The mode that selecting the tab switches to: 2308 (Edit), 2306 (View) or none (0).
    static uint32_t ModeOfTab(uint32_t tab);

    // The ribbon's own context menu: Modify Custom Tab, the place of the quick access row and
    // Minimize the Ribbon.
    std::unique_ptr<wxMenu> CreateContextMenu() const;

    QuickAccessBar* GetQuickAccess() const noexcept { return quickAccess_; }
    void SetQuickAccess(QuickAccessBar* bar) { quickAccess_ = bar; }
    bool IsQuickAccessBelow() const noexcept { return quickAccessBelow_; }
    void SetQuickAccessBelow(bool below) { quickAccessBelow_ = below; }

    // What the bar shows, for the tests: tabs, their groups and the groups' controls.
    struct Node {
        uint32_t id = 0;
        wxString caption;
        std::vector<Node> children;
    };
    std::vector<Node> Describe() const;

private:
    void OnPageChanged(wxRibbonBarEvent& event);

    std::vector<wxRibbonPage*> tabs_;
    std::map<const wxRibbonPage*, uint32_t> tabIds_;
    std::map<const wxRibbonPanel*, uint32_t> groupIds_;
    std::map<const wxRibbonPanel*, std::vector<std::unique_ptr<RibbonControl>>> controls_;
    std::map<const wxRibbonPage*, std::unique_ptr<TabControl>> tabControls_;
    std::map<const wxRibbonPanel*, std::unique_ptr<GroupControl>> groupControls_;
    QuickAccessBar* quickAccess_ = nullptr;
    bool quickAccessBelow_ = false;
};
