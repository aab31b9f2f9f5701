/*
 * Drives the main frame's docking panes through a wxAuiManager that the frame hands in. The panes_
 * map ties a pane id to its window and caption id, and that window is the key to the pane's state
 * in the manager. SetLayoutManager has to come before CreatePanes, which does nothing without a
 * manager. Layouts travel as perspective strings: through the registry between runs, and through
 * fullScreenLayout_ while full screen hides the panes.
 */
#include "app/panes/pane_manager.h"

#include <wx/aui/framemanager.h>
#include <wx/event.h>
#include <wx/panel.h>

#include "Common/registry/registry.h"
#include "Common/strings/utf8.h"
#include "app/localization/localization.h"

namespace {

wxString Text(const std::u16string& text) {
    std::string utf8;
    Common::Utf8::Encode(text, utf8);
    return wxString::FromUTF8(utf8);
}

// Perspective strings identify panes by this name, so a changed format would no longer match
// stored layouts. Id 5 gives "pane5".
wxString PaneName(int paneId) {
    return wxString::Format(wxS("pane%d"), paneId);
}

}  // namespace

PaneManager& PaneManager::Instance() {
    static PaneManager manager;
    return manager;
}

void PaneManager::SetLayoutManager(wxAuiManager* manager) {
    // The panes are windows of the manager's frame: another manager has panes of its own.
    if (manager != manager_) {
        // The search pane is a window of the old frame.
        search_ = nullptr;
        panes_.clear();
        // A flag left set would make the new manager's first full-screen hide return early.
        hiddenForFullScreen_ = false;
    }
    manager_ = manager;
}

void PaneManager::ReleaseLayoutManager(const wxAuiManager* manager) {
    if (manager_ == manager)
        SetLayoutManager(nullptr);
}

void PaneManager::CreatePanes() {
    if (manager_ == nullptr || manager_->GetManagedWindow() == nullptr)
        return;
    struct Definition {
        int id;
        uint32_t captionId;
    };
    // The search and bookmark panes stay empty until their views come.
    for (const Definition& definition : {Definition{kSearch, 60408}, Definition{kBookmarks, 4603},
                                         Definition{kPagePreview, 8901}}) {
        // A repeated call makes no second window for an id, but still applies the stored layout
        // again.
        if (panes_.count(definition.id) != 0)
            continue;
        // The managed window is the parent and destroys the panel; panes_ keeps just a plain
        // pointer.
        auto* window = new wxPanel(manager_->GetManagedWindow(), wxID_ANY);
        wxAuiPaneInfo info;
        info.Name(PaneName(definition.id))
            .Caption(Text(Localization::LoadText(definition.captionId)))
            .Left()
            .BestSize(200, 120)
            .Hide();
        // The search pane stands at the right edge, tall enough for its results.
        if (definition.id == kSearch)
            info.Right().BestSize(280, 480).MinSize(200, 300);
        manager_->AddPane(window, info);
        panes_[definition.id] = Pane{definition.captionId, window};
    }
    // Comes after the panes are added, since a perspective can only place panes the manager knows.
    LoadLayout();
    // Needed even after LoadLayout, which returns before any update when nothing is stored.
    manager_->Update();
}

wxWindow* PaneManager::GetPaneWindow(int paneId) const {
    const auto pane = panes_.find(paneId);
    return pane == panes_.end() ? nullptr : pane->second.window;
}

void PaneManager::SetPaneVisible(int paneId, bool visible) {
    wxWindow* window = GetPaneWindow(paneId);
    if (manager_ == nullptr || window == nullptr)
        return;
    // A hidden search pane searches no further.
    if (!visible && paneId == kSearch)
        StopSearch();
    manager_->GetPane(window).Show(visible);
    manager_->Update();
}

void PaneManager::TogglePane(int paneId) {
    SetPaneVisible(paneId, !IsPaneVisible(paneId));
}

bool PaneManager::IsPaneVisible(int paneId) const {
    wxWindow* window = GetPaneWindow(paneId);
    return manager_ != nullptr && window != nullptr && manager_->GetPane(window).IsShown();
}

bool PaneManager::RouteMouseWheel(int paneId, const wxMouseEvent& event) {
    wxWindow* window = GetPaneWindow(paneId);
    if (window == nullptr || !window->IsShownOnScreen())
        return false;
    // A mouse position is relative to the window that raised the event; without one it is taken as
    // a screen position.
    const wxPoint screen =
        event.GetEventObject() != nullptr
            ? static_cast<wxWindow*>(event.GetEventObject())->ClientToScreen(event.GetPosition())
            : event.GetPosition();
    if (!window->GetScreenRect().Contains(screen))
        return false;
    // The given event is const, so a copy carries the new target and position. For a client area
    // starting at (100, 200), screen point (130, 250) becomes (30, 50).
    wxMouseEvent routed(event);
    routed.SetEventObject(window);
    routed.SetId(window->GetId());
    const wxPoint inside = window->ScreenToClient(screen);
    routed.m_x = inside.x;
    routed.m_y = inside.y;
    window->GetEventHandler()->ProcessEvent(routed);
    // True means delivered, whether or not a handler used the event.
    return true;
}

void PaneManager::HidePanesForFullScreen(bool hide) {
    // A second hide must stop here, or it would overwrite the kept layout with one where every
    // pane is hidden.
    if (manager_ == nullptr || hide == hiddenForFullScreen_)
        return;
    if (hide) {
        fullScreenLayout_ = manager_->SavePerspective().ToStdString(wxConvUTF8);
        for (const auto& [id, pane] : panes_)
            manager_->GetPane(pane.window).Hide();
    } else {
        manager_->LoadPerspective(wxString::FromUTF8(fullScreenLayout_), false);
        // The kept layout brings back its old captions, so they are loaded again.
        RefreshTexts();
    }
    hiddenForFullScreen_ = hide;
    manager_->Update();
}

void PaneManager::SaveLayout() {
    if (manager_ == nullptr)
        return;
    const std::string layout = manager_->SavePerspective().ToStdString(wxConvUTF8);
    Registry::WriteString(HKEY_CURRENT_USER, kLayoutKey, kLayoutName, Common::Utf8::Decode(layout));
}

bool PaneManager::LoadLayout() {
    std::u16string layout;
    if (manager_ == nullptr ||
        !Registry::ReadString(HKEY_CURRENT_USER, kLayoutKey, kLayoutName, layout) || layout.empty())
        return false;
    // A perspective also holds the captions of its day: the current language's come back after.
    const bool loaded = manager_->LoadPerspective(Text(layout), false);
    RefreshTexts();
    // False also when the manager rejects the stored string.
    return loaded;
}

void PaneManager::RefreshTexts() {
    if (manager_ == nullptr)
        return;
    for (const auto& [id, pane] : panes_)
        manager_->GetPane(pane.window).Caption(Text(Localization::LoadText(pane.captionId)));
    manager_->Update();
}
