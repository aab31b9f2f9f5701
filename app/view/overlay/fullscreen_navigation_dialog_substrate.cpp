/*
 * Builds the navigation bar from one table of buttons and two page labels of fixed size.
 * CreateControls has to run first: it adds each control under its id, and LayoutControls and the
 * getters find the controls by that id. Sizes come from the table, while positions are reckoned
 * outwards from the bar's centre. Key events of the bar and of its buttons end in RouteKey, which
 * hands a copy to the parent window.
 */
#include "app/view/overlay/fullscreen_navigation_dialog_substrate.h"

#include <wx/stattext.h>

#include "app/commands/buttons/unborder_button.h"
#include "app/view/overlay/overlay_pictures.h"

namespace {

struct ButtonEntry {
    int id;
    uint32_t command;
    // The first of four consecutive picture ids, one for each state of the button: 10352 stands
    // for 10352 to 10355. A new entry needs all four.
    uint32_t firstImage;
    int width;
    int height;
};

// The buttons with their commands, their images (normal, hot, pressed, disabled) and sizes.
constexpr ButtonEntry kButtons[] = {
    {FullscreenNavigationDialogSubstrate::kFirstId, 1935, 10352, 72, 31},
    {FullscreenNavigationDialogSubstrate::kPreviousId, 2313, 10362, 53, 43},
    {FullscreenNavigationDialogSubstrate::kNextId, 2312, 10357, 53, 43},
    {FullscreenNavigationDialogSubstrate::kLastId, 1936, 10367, 72, 31},
};
// A label of 57 x 8 dialog units in the bars' font.
const wxSize kLabelSize(86, 13);

}  // namespace

FullscreenNavigationDialogSubstrate::FullscreenNavigationDialogSubstrate(wxWindow* parent)
    : OverlaySubstrate(parent, kBackgroundId) {}

void FullscreenNavigationDialogSubstrate::CreateControls(wxWindow* host) {
    for (const ButtonEntry& entry : kButtons) {
        auto* button = new UnborderButton(entry.command, OverlayPictures::Load(entry.firstImage),
                                          OverlayPictures::Load(entry.firstImage + 1),
                                          OverlayPictures::Load(entry.firstImage + 2),
                                          OverlayPictures::Load(entry.firstImage + 3));
        button->Create(host, entry.id, wxString(), wxDefaultPosition,
                       wxSize(entry.width, entry.height));
        OverlayPictures::StyleControl(*button);
        AddControl(button);
    }
    for (int id : {kLeftLabelId, kRightLabelId}) {
        // The text is a placeholder until a page number is set. Without autoresize the label keeps
        // its 86 x 13 pixels whatever text follows, so the places given by LayoutControls stay
        // right and the text stays centred.
        auto* label = new wxStaticText(host, id, wxS("XXXXX/XXXXX"), wxDefaultPosition, kLabelSize,
                                       wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        OverlayPictures::StyleControl(*label);
        AddControl(label);
    }
    // A bar that holds no focused control gets its key presses only as the window's hook.
    host->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // RouteKey keeps the type of the event it gets, so a copy of the hook is first turned into
        // a key down. The hook itself is not skipped, which ends the key here: no ordinary key
        // down follows to reach the view a second time.
        wxKeyEvent down(event);
        down.SetEventType(wxEVT_KEY_DOWN);
        RouteKey(down);
    });
    host->Bind(wxEVT_KEY_DOWN, &FullscreenNavigationDialogSubstrate::RouteKey, this);
    host->Bind(wxEVT_KEY_UP, &FullscreenNavigationDialogSubstrate::RouteKey, this);
    host->Bind(wxEVT_CHAR, &FullscreenNavigationDialogSubstrate::RouteKey, this);
    for (const ButtonEntry& entry : kButtons) {
        // This loop has to follow the one that adds the buttons, since it looks each of them up by
        // id.
        wxWindow* button = FindControl(entry.id);
        button->Bind(wxEVT_KEY_DOWN, &FullscreenNavigationDialogSubstrate::RouteKey, this);
        button->Bind(wxEVT_KEY_UP, &FullscreenNavigationDialogSubstrate::RouteKey, this);
        button->Bind(wxEVT_CHAR, &FullscreenNavigationDialogSubstrate::RouteKey, this);
    }
}

void FullscreenNavigationDialogSubstrate::LayoutControls() {
    SetSubstrateSize(wxSize(498, 59));
    for (const ButtonEntry& entry : kButtons) {
        if (UnborderButton* button = GetButton(entry.id); button != nullptr) {
            button->SetButtonStyle(UnborderButton::kStyleFlat, true);
            button->SetSize(wxSize(entry.width, entry.height));
        }
    }
    UnborderButton* first = GetButton(kFirstId);
    UnborderButton* previous = GetButton(kPreviousId);
    UnborderButton* next = GetButton(kNextId);
    UnborderButton* last = GetButton(kLastId);
    // The buttons are placed relative to one another, so if one is missing none is moved.
    if (first == nullptr || previous == nullptr || next == nullptr || last == nullptr)
        return;
    const wxSize size = GetSubstrateSize();
    const int c = size.x / 2;
    auto centred = [&size](wxWindow& control, int x) {
        control.Move(x, (size.y - control.GetSize().y) / 2);
    };
    // The order matters, as each place is read back for the next. With c = 249, previous starts at
    // 249 - 53 = 196 and first at 196 - 72 - 4 = 120; next starts at 249 and last at 249 + 53 + 4
    // = 306. The labels then go to 120 - 86 - 10 = 24 and 306 + 72 + 10 = 388.
    centred(*previous, c - previous->GetSize().x);
    centred(*first, previous->GetPosition().x - first->GetSize().x - 4);
    centred(*next, c);
    centred(*last, c + next->GetSize().x + 4);
    if (wxStaticText* left = GetLabel(kLeftLabelId); left != nullptr)
        centred(*left, first->GetPosition().x - left->GetSize().x - 10);
    if (wxStaticText* right = GetLabel(kRightLabelId); right != nullptr)
        centred(*right, last->GetPosition().x + last->GetSize().x + 10);
}

UnborderButton* FullscreenNavigationDialogSubstrate::GetButton(int id) const {
    return dynamic_cast<UnborderButton*>(FindControl(id));
}

wxStaticText* FullscreenNavigationDialogSubstrate::GetLabel(int id) const {
    return dynamic_cast<wxStaticText*>(FindControl(id));
}

void FullscreenNavigationDialogSubstrate::RouteKey(wxKeyEvent& event) {
    // Enter and Escape never act on an overlay.
    const int key = event.GetKeyCode();
    // Returning without Skip leaves the key marked as handled, so it ends here.
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE)
        return;
    wxWindow* view = GetParent();
    if (view == nullptr)
        return;
    // The copy names the view as its source and carries the view's id, so handlers there see it as
    // a key of their own window.
    wxKeyEvent routed(event);
    routed.SetEventObject(view);
    routed.SetId(view->GetId());
    view->GetEventHandler()->ProcessEvent(routed);
}
