/*
 * Keeps one record per side pane and makes the wxAUI layout manager, the four edge strips and the
 * registry agree on where each pane stands. SetLayoutManager comes first, then InitializePanes
 * builds strips and panes and restores the stored layout. Most later changes of state go through
 * SetState, which alters the wxAUI pane info, refreshes the strips and lays the frame out. Whether
 * a pane is docked or floating is read from wxAUI; the record adds what wxAUI cannot tell, that a
 * hidden pane is auto-hidden rather than closed, and on which edge its tab lies. Pane contents
 * come from the source_ callback and are swapped in by ShowInHost.
 */
#include "app/panes/docking/pane_manager.h"

#include <algorithm>
#include <sstream>

#include <wx/aui/aui.h>
#include <wx/dcmemory.h>
#include <wx/event.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "app/panes/docking/docking_pane_auto_hide_panel.h"
#include "common/localization/localization.h"
#include "common/registry/registry.h"
#include "platform/utf8/utf8.h"

namespace {

wxString Text(const std::u16string& text) {
    std::string utf8;
    Platform::Utf8::Encode(text, utf8);
    return wxString::FromUTF8(utf8);
}

// The name is the pane's key in the saved perspective, and IsSoundPerspective reads the id back
// from the digits after "pane". Changing the format makes layouts already stored fail that check.
wxString PaneName(int paneId) {
    return wxString::Format(wxS("pane%d"), paneId);
}

// The strip's name is also written into the perspective and contains the numeric value of the
// side, so renumbering the sides changes what a stored layout refers to. It must not begin with
// "pane", or IsSoundPerspective would try to read an id from it.
wxString StripName(PaneManager::Side side) {
    return wxString::Format(wxS("autohide%d"), static_cast<int>(side));
}

// The first line of a stored layout: a layout without it is not ours.
constexpr char kLayoutMark[] = "VorlaPanes1";

int DockDirection(PaneManager::Side side) {
    switch (side) {
        case PaneManager::Side::Left:
            return wxAUI_DOCK_LEFT;
        case PaneManager::Side::Right:
            return wxAUI_DOCK_RIGHT;
        case PaneManager::Side::Bottom:
            return wxAUI_DOCK_BOTTOM;
        case PaneManager::Side::Top:
            return wxAUI_DOCK_TOP;
    }
    return wxAUI_DOCK_LEFT;
}

// The inverse of DockDirection for the four edges. Any other direction, such as the centre, counts
// as left, so a caller gets an edge that has a strip.
PaneManager::Side SideOfDirection(int direction) {
    switch (direction) {
        case wxAUI_DOCK_RIGHT:
            return PaneManager::Side::Right;
        case wxAUI_DOCK_BOTTOM:
            return PaneManager::Side::Bottom;
        case wxAUI_DOCK_TOP:
            return PaneManager::Side::Top;
        default:
            return PaneManager::Side::Left;
    }
}

// The pane icons, drawn here: one 16-pixel picture per entry of the icon list.
wxBitmap PaneIconStrip() {
    constexpr int kSize = 16;
    wxBitmap strip(kSize * static_cast<int>(PaneManager::kIconPanes.size()), kSize, 24);
    wxMemoryDC dc(strip);
    // The background must be pure black because SetPaneIcons masks that colour out. The ink is a
    // dark blue, so the outlines stay visible.
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    const wxColour ink(0x15, 0x42, 0x8B);
    const wxColour paper(0xFF, 0xFF, 0xFF);
    const wxColour accent(0xE8, 0xA0, 0x20);
    for (size_t i = 0; i < PaneManager::kIconPanes.size(); ++i) {
        // Each picture occupies its own 16-pixel column: entry 0 starts at x = 0, entry 3 at x =
        // 48. The order of kIconPanes therefore decides which pane gets which picture, and
        // LoadPaneIcons passes the same list along with the strip.
        const int x = static_cast<int>(i) * kSize;
        dc.SetPen(wxPen(ink));
        dc.SetBrush(wxBrush(paper));
        switch (PaneManager::kIconPanes[i]) {
            case PaneId::Properties:  // A list of rows.
                dc.DrawRectangle(x + 2, 2, 12, 12);
                for (int y = 5; y <= 11; y += 3)
                    dc.DrawLine(x + 4, y, x + 12, y);
                break;
            case PaneId::RecentDocuments:  // A clock.
                dc.DrawCircle(x + 8, 8, 6);
                dc.DrawLine(x + 8, 8, x + 8, 4);
                dc.DrawLine(x + 8, 8, x + 11, 8);
                break;
            case PaneId::Attachments:  // A paper clip.
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
                dc.DrawRoundedRectangle(x + 5, 1, 6, 14, 3);
                dc.DrawLine(x + 8, 4, x + 8, 12);
                break;
            case PaneId::Search:  // A magnifier.
                dc.DrawCircle(x + 6, 6, 4);
                dc.SetPen(wxPen(ink, 2));
                dc.DrawLine(x + 9, 9, x + 14, 14);
                break;
            case PaneId::Bookmarks:  // A ribbon marker.
                dc.SetBrush(wxBrush(accent));
                {
                    const wxPoint marker[] = {
                        {x + 4, 1}, {x + 12, 1}, {x + 12, 14}, {x + 8, 10}, {x + 4, 14}};
                    dc.DrawPolygon(5, marker);
                }
                break;
            case PaneId::PagePreview:  // Two pages.
                dc.DrawRectangle(x + 1, 3, 6, 9);
                dc.DrawRectangle(x + 9, 3, 6, 9);
                break;
            case PaneId::Links:  // Two chain links.
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
                dc.DrawRoundedRectangle(x + 1, 5, 8, 6, 3);
                dc.DrawRoundedRectangle(x + 7, 5, 8, 6, 3);
                break;
            case PaneId::Signatures:  // A pen stroke on a line.
                dc.DrawLine(x + 2, 13, x + 14, 13);
                dc.SetPen(wxPen(accent, 2));
                dc.DrawLine(x + 3, 11, x + 12, 3);
                break;
            case PaneId::CommentsList:  // A speech bubble.
                dc.SetBrush(wxBrush(wxColour(0xFF, 0xF1, 0x9A)));
                dc.DrawRoundedRectangle(x + 1, 2, 14, 9, 2);
                dc.DrawLine(x + 4, 11, x + 4, 14);
                break;
            default:  // A form tree.
                dc.DrawRectangle(x + 2, 2, 5, 4);
                dc.DrawRectangle(x + 8, 9, 6, 4);
                dc.DrawLine(x + 4, 6, x + 4, 11);
                dc.DrawLine(x + 4, 11, x + 8, 11);
                break;
        }
    }
    // The bitmap has to be released from the device context before it is returned and cut into
    // pieces.
    dc.SelectObject(wxNullBitmap);
    return strip;
}

// Whether a layout manager's perspective is whole enough to apply: its kind first, then only
// pane entries and dock sizes, and every pane made here named in it.
bool IsSoundPerspective(const std::string& perspective, const std::vector<int>& panes) {
    // The kind mark is 8 characters long, which is why parsing goes on from offset 8. The check
    // runs before LoadPerspective because a rejected text must leave the current layout as it is.
    if (perspective.rfind("layout2|", 0) != 0)
        return false;
    std::istringstream parts(perspective.substr(8));
    std::string part;
    std::vector<int> named;
    while (std::getline(parts, part, '|')) {
        // A perspective ends its entries with a bar, and empty pieces between bars carry nothing,
        // so they are passed over rather than refused.
        if (part.empty())
            continue;
        if (part.rfind("dock_size(", 0) == 0) {
            if (part.find(")=") == std::string::npos)
                return false;
            continue;
        }
        if (part.rfind("name=", 0) != 0)
            return false;
        // Takes the text between "name=" and the first semicolon. For "name=pane5;caption=X" the
        // semicolon is at index 10, so 10 - 5 = 5 characters are taken, giving "pane5", and the
        // digits after the prefix give id 5. A strip's name does not begin with "pane" and passes
        // without being recorded.
        const std::string name = part.substr(5, part.find(';') - 5);
        if (name.rfind("pane", 0) == 0) {
            int id = 0;
            try {
                id = std::stoi(name.substr(4));
            } catch (...) {
                // std::stoi throws when no digits follow the prefix or the number overflows;
                // either makes the whole perspective unsound.
                return false;
            }
            named.push_back(id);
        }
    }
    // Only panes that exist now have to be named. Extra names are accepted, so a layout may
    // mention a pane that was not created this time.
    return std::all_of(panes.begin(), panes.end(), [&](int id) {
        return std::find(named.begin(), named.end(), id) != named.end();
    });
}

}  // namespace

// The table is built once and lives as long as the program, so Pane::definition can point into it.
// Its order is also the order of tabs on a strip, of entries in the pane switcher and of the F6
// focus cycle. RecentDocuments is the one entry that starts docked; the others start as tabs.
const std::vector<PaneManager::Definition>& PaneManager::Definitions() {
    // The hosted viewer's three first: it makes only those.
    static const std::vector<Definition> definitions = {
        {PaneId::Attachments, 60407, Side::Bottom, true, 200, 120},
        {PaneId::Bookmarks, 4603, Side::Left, true, 200, 120},
        {PaneId::PagePreview, 8901, Side::Left, true, 200, 120},
        {PaneId::Properties, 5167, Side::Right, true, 200, 120},
        {PaneId::RecentDocuments, 9717, Side::Left, false, 200, 120},
        {PaneId::Search, 60408, Side::Right, true, 200, 120},
        {PaneId::Signatures, 6062, Side::Left, true, 200, 120},
        {PaneId::Links, 9715, Side::Left, true, 200, 120},
        {PaneId::CommentsList, 9709, Side::Bottom, true, 200, 170},
    };
    return definitions;
}

const PaneManager::Definition* PaneManager::FindDefinition(int paneId) {
    for (const Definition& definition : Definitions()) {
        if (definition.id == paneId)
            return &definition;
    }
    return nullptr;
}

PaneManager& PaneManager::Instance() {
    static PaneManager manager;
    return manager;
}

PaneManager::Pane* PaneManager::Find(int paneId) {
    const auto pane = panes_.find(paneId);
    return pane == panes_.end() ? nullptr : &pane->second;
}

const PaneManager::Pane* PaneManager::Find(int paneId) const {
    const auto pane = panes_.find(paneId);
    return pane == panes_.end() ? nullptr : &pane->second;
}

// Passing the manager already in use changes nothing. A different one, or null, drops the pane
// records, strips and mode flags, so InitializePanes can build afresh. The windows are not
// destroyed here; they belong to their parent frame.
void PaneManager::SetLayoutManager(wxAuiManager* manager) {
    // The panes are windows of the manager's frame: another manager has panes of its own.
    if (manager != manager_) {
        // The search pane is a window of the old frame.
        search_ = nullptr;
        panes_.clear();
        strips_ = {};
        hiddenForFullScreen_ = false;
        hideMode_ = false;
    }
    manager_ = manager;
}

// Lets go only if the given manager is the current one, so a late release by an old frame cannot
// wipe the panes of a frame that has since taken over.
void PaneManager::ReleaseLayoutManager(const wxAuiManager* manager) {
    if (manager_ == manager)
        SetLayoutManager(nullptr);
}

// Builds two nested windows: the container is what wxAUI manages, and the host inside it is what
// views are attached to and what GetPaneWindow returns. The caller must have checked that the
// manager and its frame exist. On success the record is stored under the definition's id.
bool PaneManager::CreatePane(const Definition& definition) {
    wxWindow* frame = manager_->GetManagedWindow();
    auto* container = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxTAB_TRAVERSAL | wxCLIP_CHILDREN | wxNO_BORDER);
    container->SetSizer(new wxBoxSizer(wxVERTICAL));
    auto* host = new wxPanel(container, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL | wxCLIP_CHILDREN | wxNO_BORDER);
    container->GetSizer()->Add(host, 1, wxEXPAND);
    wxAuiPaneInfo info;
    // No close button on the caption: a pane auto-hides by its pin, or closes by command.
    info.Name(PaneName(definition.id))
        .Caption(Text(Localization::LoadText(definition.titleId)))
        .Direction(DockDirection(definition.side))
        .Layer(0)
        .BestSize(definition.width, definition.height)
        .FloatingSize(definition.width + 40, definition.height + 80)
        .CloseButton(false)
        .PinButton(true)
        .Show(!definition.autoHidden);
    if (!manager_->AddPane(container, info)) {
        // wxAUI did not take the container, so it is destroyed here, and the host goes with it as
        // its child. No record has been stored yet.
        container->Destroy();
        return false;
    }
    Pane pane;
    pane.definition = &definition;
    pane.titleId = definition.titleId;
    pane.frame = container;
    pane.host = host;
    pane.side = definition.side;
    pane.state = definition.autoHidden ? State::AutoHidden : State::Docked;
    panes_.emplace(definition.id, std::move(pane));
    return true;
}

// Returns false without a manager or frame, and true at once when panes already exist, in which
// case the hideMode argument has no effect. If a pane cannot be made, the loop stops and the
// stored layout is not applied, but the panes made so far still get their titles and strips.
bool PaneManager::InitializePanes(bool hideMode) {
    if (manager_ == nullptr || manager_->GetManagedWindow() == nullptr)
        return false;
    wxWindow* frame = manager_->GetManagedWindow();
    if (!panes_.empty())
        return true;
    hideMode_ = hideMode;
    // Clipping children keeps the frame from painting over its panes while they are being resized
    // live.
    frame->SetWindowStyleFlag(frame->GetWindowStyleFlag() | wxCLIP_CHILDREN);
    manager_->SetFlags(manager_->GetFlags() | wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_LIVE_RESIZE |
                       wxAUI_MGR_ALLOW_ACTIVE_PANE);
    // The strips lie outside the docked panes, one per edge, shown while they carry tabs.
    for (Side side : {Side::Left, Side::Right, Side::Bottom, Side::Top}) {
        auto* strip = new DockingPaneAutoHidePanel(
            frame, side,
            [this](std::function<void()> action) { SetDeferredAction(std::move(action)); });
        const bool vertical = side == Side::Left || side == Side::Right;
        // Only the thickness is fixed: 24 pixels wide on the left and right, 24 high at the top
        // and bottom. The -1 leaves the length along the edge to the layout.
        const wxSize size = vertical ? wxSize(DockingPaneAutoHidePanel::kThickness, -1)
                                     : wxSize(-1, DockingPaneAutoHidePanel::kThickness);
        manager_->AddPane(strip, wxAuiPaneInfo()
                                     .Name(StripName(side))
                                     .Direction(DockDirection(side))
                                     .Layer(1)
                                     .CaptionVisible(false)
                                     .PaneBorder(false)
                                     .Gripper(false)
                                     .Floatable(false)
                                     .Movable(false)
                                     .Dockable(false)
                                     .Resizable(false)
                                     .MinSize(size)
                                     .BestSize(size)
                                     .Hide());
        strips_[static_cast<size_t>(side)] = strip;
    }
    // On the manager itself: it stands first on its frame's handler chain, and its own table
    // would float the pane before a handler of the frame saw the pin.
    manager_->Bind(wxEVT_AUI_PANE_BUTTON, &PaneManager::OnPaneButton, this);

    bool made = true;
    for (const Definition& definition : Definitions()) {
        // The hosted viewer has the attachments, bookmarks and page-preview panes only.
        if (hideMode && definition.id != PaneId::Attachments &&
            definition.id != PaneId::Bookmarks && definition.id != PaneId::PagePreview)
            continue;
        if (!CreatePane(definition)) {
            made = false;
            break;
        }
    }
    if (made && !hideMode) {
        // The order matters. Loading may leave panes closed, and ReviveClosedPanes then turns
        // those into tabs, so that a pane closed in the last session can still be reached from its
        // edge. The hosted viewer does neither.
        LoadLayout();
        ReviveClosedPanes();
    }
    // Titles and strips are refreshed after loading because a restored perspective brings its own
    // captions and sets which panes are auto-hidden.
    UpdatePaneTitles();
    UpdateStrips();
    Update();
    return made;
}

wxWindow* PaneManager::GetPaneWindow(int paneId) const {
    const Pane* pane = Find(paneId);
    return pane == nullptr ? nullptr : pane->host;
}

int PaneManager::GetPaneWidth(int paneId) const {
    const Definition* definition = FindDefinition(paneId);
    const int width = definition != nullptr ? definition->width : 0;
    const Pane* pane = Find(paneId);
    if (pane == nullptr || pane->host == nullptr)
        return width;
    // The host holds the pane's view wherever the pane stands (docked or slid out); a border
    // on either side.
    constexpr int kBorders = 2;
    // The definition's width is the lower limit. With a definition of 200, a view needing 250
    // gives 250 + 2 = 252, while one needing 150 leaves 200.
    return std::max(width, pane->host->GetEffectiveMinSize().GetWidth() + kBorders);
}

// Adjusts the sizes wxAUI keeps for the pane to the view now in it. For a width of 252 and a
// defined height of 120, the floating size becomes 292 by 200. A pane unknown to the manager is
// left alone.
void PaneManager::FitPaneToContent(int paneId) {
    const Pane* pane = Find(paneId);
    const Definition* definition = FindDefinition(paneId);
    if (manager_ == nullptr || pane == nullptr || definition == nullptr)
        return;
    wxAuiPaneInfo& info = manager_->GetPane(pane->frame);
    if (!info.IsOk())
        return;
    const int width = GetPaneWidth(paneId);
    info.BestSize(width, definition->height).FloatingSize(width + 40, definition->height + 80);
    // A minimum width makes sense only for panes defined for the left or right edge, where width
    // is the dock's depth. The test uses the defined side, not the edge the pane has since been
    // moved to.
    if (definition->side == Side::Left || definition->side == Side::Right)
        info.MinSize(width, -1);
    Update();
}

wxWindow* PaneManager::GetPaneFrame(int paneId) const {
    const Pane* pane = Find(paneId);
    return pane == nullptr ? nullptr : pane->frame;
}

// wxAUI decides for a pane that is shown, so a pane the user has dragged out or docked by hand is
// reported correctly even though the record was not told. The recorded state matters only for a
// hidden pane: auto-hidden if it says so, otherwise closed. An unknown id also counts as closed.
PaneManager::State PaneManager::GetPaneState(int paneId) const {
    const Pane* pane = Find(paneId);
    if (pane == nullptr || manager_ == nullptr)
        return State::Closed;
    const wxAuiPaneInfo& info = manager_->GetPane(pane->frame);
    if (info.IsOk() && info.IsShown())
        return info.IsFloating() ? State::Floating : State::Docked;
    return pane->state == State::AutoHidden ? State::AutoHidden : State::Closed;
}

wxString PaneManager::GetPaneTitle(int paneId) const {
    const Pane* pane = Find(paneId);
    return pane == nullptr ? wxString() : Text(Localization::LoadText(pane->titleId));
}

PaneManager::Side PaneManager::GetPaneSide(int paneId) const {
    const Pane* pane = Find(paneId);
    if (pane == nullptr)
        return Side::Left;
    // For a pane that is not auto-hidden the edge is read from wxAUI, since the user can drag it
    // elsewhere. For an auto-hidden one the record holds the edge its tab lies on.
    if (manager_ != nullptr) {
        const wxAuiPaneInfo& info = manager_->GetPane(pane->frame);
        if (info.IsOk() && pane->state != State::AutoHidden)
            return SideOfDirection(info.dock_direction);
    }
    return pane->side;
}

std::vector<int> PaneManager::GetAutoHiddenPanes(Side side) const {
    std::vector<int> panes;
    // While the panes are hidden for full screen every strip is given an empty list, so strips
    // stay hidden even if UpdateStrips runs in the meantime.
    if (hiddenForFullScreen_)
        return panes;
    for (const Definition& definition : Definitions()) {
        const Pane* pane = Find(definition.id);
        if (pane != nullptr && GetPaneState(definition.id) == State::AutoHidden &&
            pane->side == side)
            panes.push_back(definition.id);
    }
    return panes;
}

DockingPaneAutoHidePanel* PaneManager::GetAutoHidePanel(Side side) const {
    return strips_[static_cast<size_t>(side)];
}

// Gives each strip its current tabs and marks it shown or hidden in the layout. Nothing moves on
// screen until the manager's Update runs, so callers follow this with Update.
void PaneManager::UpdateStrips() {
    if (manager_ == nullptr)
        return;
    for (DockingPaneAutoHidePanel* strip : strips_) {
        if (strip == nullptr)
            continue;
        std::vector<int> panes = GetAutoHiddenPanes(strip->GetSide());
        const bool shown = !panes.empty();
        strip->SetPanes(std::move(panes));
        wxAuiPaneInfo& info = manager_->GetPane(strip);
        if (info.IsOk())
            info.Show(shown);
    }
}

void PaneManager::Update() {
    if (manager_ != nullptr)
        manager_->Update();
}

// Moves a pane to a new state in a fixed order: slide it back, change the wxAUI info, record the
// state, rebuild the strips, lay out. The state is recorded before UpdateStrips because the strips
// are filled from GetPaneState, which consults it for hidden panes.
void PaneManager::SetState(Pane& pane, State state) {
    if (manager_ == nullptr)
        return;
    const int id = pane.definition->id;
    // A slid-out pane is put back before anything else, while pane.side still names the strip that
    // holds it; the cases below may change the side.
    if (DockingPaneAutoHidePanel* strip = GetAutoHidePanel(pane.side);
        strip != nullptr && strip->GetSlidPane() == id)
        strip->Collapse();
    wxAuiPaneInfo& info = manager_->GetPane(pane.frame);
    if (!info.IsOk())
        return;
    switch (state) {
        case State::Docked:
            // A pane leaving its tab docks at the edge where the tab was, which after a restored
            // layout may differ from the direction wxAUI holds for it.
            if (pane.state == State::AutoHidden)
                info.Direction(DockDirection(pane.side));
            info.Dock().Show();
            break;
        case State::Floating:
            info.Float().Show();
            break;
        case State::AutoHidden:
            // The tab lies on the edge the pane docked at.
            if (info.IsShown() && !info.IsFloating())
                pane.side = SideOfDirection(info.dock_direction);
            // Dock clears the floating flag before hiding, so that when the pane is next shown it
            // appears docked.
            info.Dock().Hide();
            break;
        case State::Closed:
            if (info.IsShown() && !info.IsFloating())
                pane.side = SideOfDirection(info.dock_direction);
            info.Hide();
            break;
    }
    pane.state = state;
    UpdateStrips();
    Update();
}

// Brings a pane into view without changing more than needed: an auto-hidden pane slides out and
// stays auto-hidden, a closed one docks, and a docked or floating one stays where it is. The view
// is attached first so that the pane does not open empty.
void PaneManager::ShowPaneById(int paneId, bool focus) {
    Pane* pane = Find(paneId);
    if (pane == nullptr || manager_ == nullptr)
        return;
    AttachView(paneId);
    switch (GetPaneState(paneId)) {
        case State::AutoHidden:
            if (DockingPaneAutoHidePanel* strip = GetAutoHidePanel(pane->side))
                strip->SlideOut(paneId, focus);
            break;
        case State::Closed:
            SetState(*pane, State::Docked);
            break;
        default:
            break;
    }
    if (focus)
        pane->host->SetFocus();
}

// Only a docked or floating pane becomes a tab. A closed pane stays closed, and one already
// auto-hidden is left alone, even if it is slid out.
void PaneManager::HidePaneById(int paneId) {
    Pane* pane = Find(paneId);
    if (pane == nullptr)
        return;
    const State state = GetPaneState(paneId);
    if (state == State::Docked || state == State::Floating)
        SetState(*pane, State::AutoHidden);
}

bool PaneManager::IsPaneAutoHidden(int paneId) const {
    return HasPane(paneId) && GetPaneState(paneId) == State::AutoHidden;
}

bool PaneManager::IsPaneSlidOut(int paneId) const {
    const Pane* pane = Find(paneId);
    if (pane == nullptr || GetPaneState(paneId) != State::AutoHidden)
        return false;
    const DockingPaneAutoHidePanel* strip = GetAutoHidePanel(pane->side);
    return strip != nullptr && strip->GetSlidPane() == paneId;
}

// Slides a pane back only if it is the one its strip currently holds open, so another pane slid
// out on the same edge is not disturbed.
void PaneManager::CollapsePane(int paneId) {
    const Pane* pane = Find(paneId);
    if (pane == nullptr)
        return;
    if (DockingPaneAutoHidePanel* strip = GetAutoHidePanel(pane->side);
        strip != nullptr && strip->GetSlidPane() == paneId)
        strip->Collapse();
}

void PaneManager::DockPane(int paneId) {
    if (Pane* pane = Find(paneId); pane != nullptr && GetPaneState(paneId) != State::Docked)
        SetState(*pane, State::Docked);
}

void PaneManager::ClosePane(int paneId) {
    if (Pane* pane = Find(paneId); pane != nullptr && GetPaneState(paneId) != State::Closed)
        SetState(*pane, State::Closed);
}

void PaneManager::SetPaneVisible(int paneId, bool visible) {
    if (!HasPane(paneId) || manager_ == nullptr)
        return;
    // While printPreview_ is set, a request to show a pane takes the closing path below.
    if (visible && !printPreview_) {
        ShowPaneById(paneId, false);
        // The search pane takes the keyboard for its text.
        if (paneId == PaneId::Search)
            GetPaneWindow(paneId)->SetFocus();
        return;
    }
    // A closed search pane searches no further.
    ClosePane(paneId);
    if (paneId == PaneId::Search)
        StopSearch();
}

// Switches between docked and auto-hidden. An auto-hidden pane gets its view before it docks, and
// a floating pane docks. A docked pane becomes a tab, after which the deferred action runs, and
// with it the relayout of all panes.
void PaneManager::TogglePane(int paneId) {
    Pane* pane = Find(paneId);
    if (pane == nullptr)
        return;
    switch (GetPaneState(paneId)) {
        case State::AutoHidden:
            AttachView(paneId);
            SetState(*pane, State::Docked);
            break;
        case State::Floating:
            SetState(*pane, State::Docked);
            break;
        case State::Docked:
        case State::Closed:
            HidePaneById(paneId);
            RunDeferredAction();
            break;
    }
}

// Anything other than closed counts as open here, so a pane that shows only its tab is closed by
// the first call and opened by the second. IsPaneVisible is stricter.
void PaneManager::TogglePaneOpen(int paneId) {
    if (!HasPane(paneId))
        return;
    if (GetPaneState(paneId) == State::Closed)
        SetPaneVisible(paneId, true);
    else
        SetPaneVisible(paneId, false);
}

bool PaneManager::IsPaneVisible(int paneId) const {
    switch (GetPaneState(paneId)) {
        case State::Docked:
        case State::Floating:
            return true;
        // An auto-hidden pane counts as visible only while it is slid out; its tab alone is not
        // enough.
        case State::AutoHidden:
            return IsPaneSlidOut(paneId);
        case State::Closed:
            return false;
    }
    return false;
}

void PaneManager::ReviveClosedPanes() {
    for (auto& [id, pane] : panes_) {
        if (GetPaneState(id) == State::Closed) {
            // Only the recorded state has to change, since a closed pane is already hidden in
            // wxAUI. Its tab appears on the side stored in the record.
            pane.state = State::AutoHidden;
            if (manager_ != nullptr)
                manager_->GetPane(pane.frame).Hide();
        }
    }
    UpdateStrips();
    Update();
}

// Passes a wheel event to a pane under the pointer and returns true if it did, false if the pane
// is off screen or the pointer lies outside it. The sender of the event, if there is one, must be
// a window, because its coordinates are converted through it; without a sender the position is
// taken as screen coordinates.
bool PaneManager::RouteMouseWheel(int paneId, const wxMouseEvent& event) {
    wxWindow* window = GetPaneWindow(paneId);
    if (window == nullptr || !window->IsShownOnScreen())
        return false;
    const wxPoint screen =
        event.GetEventObject() != nullptr
            ? static_cast<wxWindow*>(event.GetEventObject())->ClientToScreen(event.GetPosition())
            : event.GetPosition();
    if (!window->GetScreenRect().Contains(screen))
        return false;
    // The copy is readdressed to the pane, with the position in the pane's own client coordinates;
    // the original event stays unchanged for the caller.
    wxMouseEvent routed(event);
    routed.SetEventObject(window);
    routed.SetId(window->GetId());
    const wxPoint inside = window->ScreenToClient(screen);
    routed.m_x = inside.x;
    routed.m_y = inside.y;
    window->GetEventHandler()->ProcessEvent(routed);
    return true;
}

void PaneManager::HidePanesForFullScreen(bool hide) {
    // A repeated call with the same value returns here. Without this, a second hide would save the
    // already emptied layout over the one to be restored.
    if (manager_ == nullptr || hide == hiddenForFullScreen_)
        return;
    if (hide) {
        // Slid-out panes go back before the perspective is taken, so that the saved layout
        // describes the panes at rest. The recorded states are not touched; only the wxAUI infos
        // are hidden.
        for (DockingPaneAutoHidePanel* strip : strips_) {
            if (strip != nullptr)
                strip->Collapse();
        }
        fullScreenLayout_ = manager_->SavePerspective().ToStdString(wxConvUTF8);
        for (const auto& [id, pane] : panes_)
            manager_->GetPane(pane.frame).Hide();
        for (DockingPaneAutoHidePanel* strip : strips_) {
            if (strip != nullptr)
                manager_->GetPane(strip).Hide();
        }
        hiddenForFullScreen_ = true;
    } else {
        manager_->LoadPerspective(wxString::FromUTF8(fullScreenLayout_), false);
        // The flag must be cleared before UpdateStrips, because GetAutoHiddenPanes returns nothing
        // while it is set and the strips would come back without tabs.
        hiddenForFullScreen_ = false;
        UpdatePaneTitles();
        UpdateStrips();
    }
    manager_->Update();
}

// Writes three lines: the mark, the auto-hidden panes with their sides, and the wxAUI perspective.
// The second line is needed because a perspective shows an auto-hidden pane merely as hidden, the
// same as a closed one. With no auto-hidden panes it is just "autohide=".
std::string PaneManager::GetLayout() const {
    if (manager_ == nullptr)
        return std::string();
    std::string layout = std::string(kLayoutMark) + "\nautohide=";
    bool first = true;
    for (const Definition& definition : Definitions()) {
        const Pane* pane = Find(definition.id);
        if (pane == nullptr || GetPaneState(definition.id) != State::AutoHidden)
            continue;
        if (!first)
            layout += ',';
        first = false;
        layout +=
            std::to_string(definition.id) + ':' + std::to_string(static_cast<int>(pane->side));
    }
    layout += '\n';
    layout += manager_->SavePerspective().ToStdString(wxConvUTF8);
    return layout;
}

// Parses and checks the whole text before touching any window, so a malformed layout returns false
// with the panes as they were. Only then are slid-out panes put back and the perspective loaded,
// and each pane's record is rebuilt from the result.
bool PaneManager::ApplyLayout(const std::string& layout) {
    if (manager_ == nullptr)
        return false;
    std::istringstream lines(layout);
    std::string mark;
    std::string hidden;
    std::string perspective;
    if (!std::getline(lines, mark) || mark != kLayoutMark || !std::getline(lines, hidden) ||
        hidden.rfind("autohide=", 0) != 0 || !std::getline(lines, perspective))
        return false;
    std::vector<int> ids;
    for (const auto& [id, pane] : panes_)
        ids.push_back(id);
    if (!IsSoundPerspective(perspective, ids))
        return false;
    // The auto-hidden panes and their sides.
    std::map<int, Side> autoHidden;
    // The list begins after the 9 characters of "autohide=". For "autohide=5:1,7:0" the entries
    // are "5:1" and "7:0", giving pane 5 side 1 and pane 7 side 0. An empty list yields no
    // entries. If an id is repeated the last side wins, and an id without a pane is ignored later.
    std::istringstream entries(hidden.substr(9));
    std::string entry;
    while (std::getline(entries, entry, ',')) {
        const size_t colon = entry.find(':');
        int id = 0;
        int side = -1;
        try {
            if (colon == std::string::npos)
                return false;
            id = std::stoi(entry.substr(0, colon));
            side = std::stoi(entry.substr(colon + 1));
        } catch (...) {
            return false;
        }
        // The number becomes a Side that later indexes strips_, so it has to be within 0 to 3.
        if (side < 0 || side > 3)
            return false;
        autoHidden[id] = static_cast<Side>(side);
    }
    for (DockingPaneAutoHidePanel* strip : strips_) {
        if (strip != nullptr)
            strip->Collapse();
    }
    if (!manager_->LoadPerspective(wxString::FromUTF8(perspective), false))
        return false;
    for (auto& [id, pane] : panes_) {
        const wxAuiPaneInfo& info = manager_->GetPane(pane.frame);
        // The perspective takes precedence: a pane it shows is docked or floating even if it is
        // also listed as auto-hidden. A hidden pane is auto-hidden if listed and closed otherwise.
        if (info.IsShown()) {
            pane.state = info.IsFloating() ? State::Floating : State::Docked;
            pane.side = SideOfDirection(info.dock_direction);
        } else if (const auto found = autoHidden.find(id); found != autoHidden.end()) {
            pane.state = State::AutoHidden;
            pane.side = found->second;
        } else {
            pane.state = State::Closed;
            pane.side = SideOfDirection(info.dock_direction);
        }
    }
    // A perspective also holds the captions of its day: the current language's come back.
    UpdatePaneTitles();
    UpdateStrips();
    Update();
    return true;
}

// The hosted viewer has only some of the panes, so it neither writes nor reads the stored layout.
// The test for no panes keeps a call before InitializePanes, or after the manager was released,
// from overwriting the stored layout with an empty one.
void PaneManager::SaveLayout() {
    if (manager_ == nullptr || hideMode_ || panes_.empty())
        return;
    Registry::WriteString(HKEY_CURRENT_USER, kLayoutKey, kLayoutName,
                          Platform::Utf8::Decode(GetLayout()));
}

bool PaneManager::LoadLayout() {
    std::u16string layout;
    if (manager_ == nullptr || hideMode_ ||
        !Registry::ReadString(HKEY_CURRENT_USER, kLayoutKey, kLayoutName, layout) || layout.empty())
        return false;
    std::string utf8;
    Platform::Utf8::Encode(layout, utf8);
    return ApplyLayout(utf8);
}

// The text id is kept in the record, not just the text, so GetPaneTitle loads the title anew in
// the language then in use. The new caption shows after the next Update.
void PaneManager::SetPaneTitle(int paneId, uint32_t textId) {
    Pane* pane = Find(paneId);
    if (pane == nullptr || manager_ == nullptr)
        return;
    pane->titleId = textId;
    wxAuiPaneInfo& info = manager_->GetPane(pane->frame);
    if (info.IsOk())
        info.Caption(Text(Localization::LoadText(textId)));
}

void PaneManager::UpdatePaneTitles() {
    static constexpr std::pair<int, uint32_t> kTitles[] = {
        {PaneId::Properties, 5167},     {PaneId::Attachments, 60407}, {PaneId::Search, 60408},
        {PaneId::Bookmarks, 4603},      {PaneId::PagePreview, 8901},  {PaneId::ContentsTree, 60410},
        {PaneId::Signatures, 6062},     {PaneId::Links, 9715},        {PaneId::CommentsList, 9709},
        {PaneId::RecentDocuments, 9717}};
    // Ids without a pane are skipped by SetPaneTitle, so the table may list more panes than exist.
    // A different title set earlier for a listed pane is replaced.
    for (const auto& [id, text] : kTitles)
        SetPaneTitle(id, text);
    ApplyPaneFonts();
    for (DockingPaneAutoHidePanel* strip : strips_) {
        // Handing a strip its own list makes it take in the tabs again after their titles and font
        // have changed. SetPanes takes the list by value, so it works on a copy.
        if (strip != nullptr)
            strip->SetPanes(strip->GetPanes());
    }
    Update();
}

void PaneManager::ApplyPaneFonts() {
    if (manager_ == nullptr || manager_->GetManagedWindow() == nullptr)
        return;
    const wxString face = Text(Localization::GetUIFontName()).Left(31);
    if (wxAuiDockArt* art = manager_->GetArtProvider()) {
        wxFont caption = manager_->GetManagedWindow()->GetFont();
        if (!caption.IsOk())
            caption = *wxNORMAL_FONT;
        caption.SetWeight(wxFONTWEIGHT_BOLD);
        // A face this system lacks would leave no font at all: the default face stays then.
        wxFont faced = caption;
        if (faced.SetFaceName(face) && faced.IsOk())
            caption = faced;
        art->SetFont(wxAUI_DOCKART_CAPTION_FONT, caption);
    }
    for (DockingPaneAutoHidePanel* strip : strips_) {
        if (strip != nullptr)
            strip->SetTabFontFace(face);
    }
}

// Cuts a row of square pictures into one icon per id. The width must be exactly count times the
// height: a 48 by 16 strip is accepted only with a count of 3. A wrong shape returns false before
// any icon is changed. An id of zero or below, or one without a pane, skips its picture.
bool PaneManager::SetPaneIcons(const wxBitmap& strip, const int* paneIds, int count) {
    if (!strip.IsOk() || count <= 0 || strip.GetHeight() <= 0 ||
        strip.GetWidth() % strip.GetHeight() != 0 || strip.GetWidth() / strip.GetHeight() != count)
        return false;
    const int size = strip.GetHeight();
    for (int i = 0; i < count; ++i) {
        Pane* pane = paneIds[i] > 0 ? Find(paneIds[i]) : nullptr;
        if (pane == nullptr)
            continue;
        wxBitmap image = strip.GetSubBitmap(wxRect(i * size, 0, size, size));
        // Black is the mask colour.
        image.SetMask(new wxMask(image, *wxBLACK));
        // The record owns its icon, and the pointer handed out by GetPaneIcon is valid only until
        // the icons are set again or the records are dropped.
        pane->icon = std::make_unique<wxBitmap>(image);
        if (manager_ != nullptr) {
            wxAuiPaneInfo& info = manager_->GetPane(pane->frame);
            if (info.IsOk())
                info.Icon(image);
        }
    }
    for (DockingPaneAutoHidePanel* strip : strips_) {
        if (strip != nullptr)
            strip->Refresh();
    }
    return true;
}

bool PaneManager::LoadPaneIcons() {
    return SetPaneIcons(PaneIconStrip(), kIconPanes.data(), static_cast<int>(kIconPanes.size()));
}

const wxBitmap* PaneManager::GetPaneIcon(int paneId) const {
    const Pane* pane = Find(paneId);
    return pane == nullptr ? nullptr : pane->icon.get();
}

// The action is not cleared here. The strips register theirs through the sink given to them in
// InitializePanes, and after it has run the pane views are laid out again.
void PaneManager::RunDeferredAction() {
    if (!deferred_)
        return;
    deferred_();
    RelayoutPaneViews();
}

void PaneManager::RelayoutPaneViews() {
    if (manager_ == nullptr)
        return;
    for (const auto& [id, pane] : panes_) {
        pane.frame->Layout();
        pane.host->Layout();
        pane.host->Refresh();
    }
    for (DockingPaneAutoHidePanel* strip : strips_) {
        if (strip != nullptr)
            strip->Refresh();
    }
    Update();
}

// Makes the given window the only one in the host. Null empties the host. Former views are hidden
// and moved to the frame rather than destroyed, so they can be shown again later.
void PaneManager::ShowInHost(wxWindow* host, wxWindow* window) {
    if (host == nullptr)
        return;
    wxWindow* frame = wxGetTopLevelParent(host);
    if (host->GetSizer() == nullptr)
        host->SetSizer(new wxBoxSizer(wxVERTICAL));
    wxSizer* sizer = host->GetSizer();
    // The others wait, hidden, on the frame.
    const wxWindowList children = host->GetChildren();
    for (wxWindow* child : children) {
        if (child == window)
            continue;
        sizer->Detach(child);
        child->Hide();
        if (frame != nullptr && frame != host)
            child->Reparent(frame);
    }
    if (window != nullptr) {
        if (window->GetParent() != host) {
            // The window must leave the sizer of its former parent before it moves; a sizer should
            // not go on managing a window that is no longer its parent's child.
            if (wxSizer* old = window->GetContainingSizer())
                old->Detach(window);
            window->Reparent(host);
        }
        // A window that is already in the host is not added a second time, so showing the same
        // view again is harmless.
        if (sizer->GetItem(window) == nullptr)
            sizer->Add(window, 1, wxEXPAND);
        window->Show();
    }
    host->Layout();
}

wxWindow* PaneManager::GetAttachedWindow(int paneId) const {
    const Pane* pane = Find(paneId);
    if (pane == nullptr)
        return nullptr;
    for (wxWindow* child : pane->host->GetChildren()) {
        // IsShown asks only for the window's own flag, not whether its parents are visible, so the
        // view is found even while the pane itself is hidden or auto-hidden.
        if (child->IsShown())
            return child;
    }
    return nullptr;
}

// Fetches a view only when the host shows none, so opening a pane does not replace what it already
// holds. AttachActiveDocumentViews, in contrast, replaces it.
void PaneManager::AttachView(int paneId) {
    Pane* pane = Find(paneId);
    if (pane == nullptr || GetAttachedWindow(paneId) != nullptr)
        return;
    // The recent-documents and search panes hold their program-wide views from the start.
    if (paneId == PaneId::RecentDocuments || paneId == PaneId::Search || !source_)
        return;
    if (wxWindow* window = source_(paneId, pane->host))
        ShowInHost(pane->host, window);
}

void PaneManager::AttachActiveDocumentViews() {
    for (int id : {PaneId::Attachments, PaneId::Bookmarks, PaneId::PagePreview, PaneId::Signatures,
                   PaneId::Links, PaneId::CommentsList, PaneId::Properties}) {
        Pane* pane = Find(id);
        if (pane == nullptr)
            continue;
        // Without a source, or when the source has no view for this pane, the window is null and
        // ShowInHost empties the pane, so no view of the previous document stays visible.
        wxWindow* window = source_ ? source_(id, pane->host) : nullptr;
        ShowInHost(pane->host, window);
    }
}

void PaneManager::AttachSignaturesView(const std::shared_ptr<StubbedDocumentView>& view) {
    // The view is stored before the source is asked for the pane's window, so that a source
    // consulting it finds the new one.
    signatures_ = view;
    if (Pane* pane = Find(PaneId::Signatures); pane != nullptr && source_)
        ShowInHost(pane->host, source_(PaneId::Signatures, pane->host));
}

void PaneManager::RefreshSignaturesPane() {
    Pane* pane = Find(PaneId::Signatures);
    if (pane == nullptr)
        return;
    // Emptying the host first takes the old view out of the pane, and it stays empty if there is
    // no source to supply another.
    ShowInHost(pane->host, nullptr);
    if (source_)
        ShowInHost(pane->host, source_(PaneId::Signatures, pane->host));
}

void PaneManager::OnPaneButton(wxAuiManagerEvent& event) {
    // The pin of a docked pane's caption auto-hides it rather than floating it.
    wxAuiPaneInfo* info = event.GetPane();
    if (event.GetButton() != wxAUI_BUTTON_PIN || info == nullptr) {
        // Other buttons, and pins of windows that are not among the panes, are skipped so that the
        // manager's own handling still runs.
        event.Skip();
        return;
    }
    for (auto& [id, pane] : panes_) {
        if (pane.frame == info->window) {
            const int paneId = id;
            // The manager is inside its own event: the change waits until it is through.
            pane.frame->CallAfter([paneId] { PaneManager::Instance().HidePaneById(paneId); });
            return;
        }
    }
    event.Skip();
}

// Walks from the window up through its parents until it meets a pane's host, so a control nested
// deep inside a view still leads to its pane. Null means the window with the focus. The result is
// 0 when the window lies in no pane.
int PaneManager::FindPaneOf(const wxWindow* window) const {
    if (window == nullptr)
        window = wxWindow::FindFocus();
    for (const wxWindow* at = window; at != nullptr; at = at->GetParent()) {
        for (const auto& [id, pane] : panes_) {
            if (pane.host == at)
                return id;
        }
    }
    return 0;
}

bool PaneManager::FocusNextPane(bool forward) {
    std::vector<int> shown;
    for (const Definition& definition : Definitions()) {
        if (HasPane(definition.id) && IsPaneVisible(definition.id))
            shown.push_back(definition.id);
    }
    if (shown.empty())
        return false;
    const int current = FindPaneOf(nullptr);
    auto at = std::find(shown.begin(), shown.end(), current);
    int next = 0;
    // When the focus is outside the shown panes, going forward starts at the first and going
    // backward at the last. Otherwise the cycle wraps: with panes A, B and C shown, forward from C
    // gives A and backward from A gives C.
    if (at == shown.end())
        next = forward ? shown.front() : shown.back();
    else if (forward)
        next = std::next(at) == shown.end() ? shown.front() : *std::next(at);
    else
        next = at == shown.begin() ? shown.back() : *std::prev(at);
    wxWindow* host = GetPaneWindow(next);
    wxWindow* target = host->GetChildren().empty() ? host : host->GetChildren().front();
    // The focus goes to the view being shown. If no child is shown the first child is used, and an
    // empty host takes the focus itself.
    for (wxWindow* child : host->GetChildren()) {
        if (child->IsShown()) {
            target = child;
            break;
        }
    }
    target->SetFocus();
    return true;
}

// Handles Alt+F7 for the switcher, Alt+F6 and Alt+Shift+F6 for moving between panes, and Alt+minus
// for the menu of the focused pane. True means the key was used up, even if a menu was dismissed
// without a choice. With Control held, or before there are panes, the key is left to others.
bool PaneManager::HandlePaneKey(int keyCode, bool alt, bool shift, bool control) {
    if (manager_ == nullptr || !alt || control || panes_.empty())
        return false;
    wxWindow* frame = manager_->GetManagedWindow();
    if (keyCode == WXK_F7 && !shift) {
        // The switcher: every pane by title; the chosen one shows with the focus.
        wxMenu menu;
        for (const Definition& definition : Definitions()) {
            // Menu ids are the pane ids shifted by 10000. A dismissed menu returns wxID_NONE,
            // which is negative, so the test for more than 10000 below separates it from a choice.
            if (HasPane(definition.id))
                menu.Append(10000 + definition.id, GetPaneTitle(definition.id));
        }
        const int chosen = frame->GetPopupMenuSelectionFromUser(menu);
        if (chosen > 10000)
            ShowPaneById(chosen - 10000, true);
        return true;
    }
    if (keyCode == WXK_F6) {
        FocusNextPane(!shift);
        return true;
    }
    if (keyCode == '-' || keyCode == WXK_SUBTRACT || keyCode == WXK_NUMPAD_SUBTRACT) {
        // The pane is determined before the menu opens, so the choice applies to the one that had
        // the focus when the key was pressed. With the focus outside the panes the id is 0, and
        // the key is used up without a menu.
        const int pane = FindPaneOf(nullptr);
        const State state = GetPaneState(pane);
        if (pane == 0 || state == State::Closed || state == State::AutoHidden)
            return true;
        // Numbering starts at 1, so no command has the id 0. The entry for the state the pane is
        // already in is disabled.
        enum { kDock = 1, kAutoHide, kFloat };
        wxMenu menu;
        menu.Append(kDock, Text(Localization::LoadText(kDockText)))->Enable(state != State::Docked);
        menu.Append(kAutoHide, Text(Localization::LoadText(kAutoHideText)));
        menu.Append(kFloat, Text(Localization::LoadText(kFloatText)))
            ->Enable(state != State::Floating);
        switch (frame->GetPopupMenuSelectionFromUser(menu)) {
            case kDock:
                DockPane(pane);
                break;
            case kAutoHide:
                HidePaneById(pane);
                break;
            case kFloat:
                if (Pane* found = Find(pane))
                    SetState(*found, State::Floating);
                break;
            default:
                break;
        }
        return true;
    }
    return false;
}
