/*
 * Switches the active document view between its modes and runs the shape tools and the shape
 * comment commands. A mode or shape action has one tool number: Execute passes it to SetEditMode,
 * and Update checks the control when the view's edit mode equals it. A single function builds the
 * dependents of modes and shapes from the command id. The shape commands also need permission to
 * change comments, which the mode commands do not ask for.
 */
#include "app/commands/actions/mode_actions.h"

#include <initializer_list>

#include "app/commands/actions/action_helpers.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/view/document_views/document_view.h"

namespace {

constexpr int32_t kPageFlip = 4;
// Changes to comments.
constexpr uint32_t kShapesPermission = 23;

struct Key {
    uint32_t group;
    uint32_t command;
};

// The tools every mode and shape command refreshes.
constexpr Key kTools[] = {{2247, 2411}, {2241, 2300}, {2241, 2336}, {2241, 2378}, {2241, 2417},
                          {2241, 2388}, {2559, 2566}, {2559, 2560}, {2559, 2561}, {2559, 2562},
                          {2559, 2563}, {2559, 2564}, {2225, 2366}, {2239, 2572}};
// The font and text commands, which the modes refresh.
constexpr Key kTextCommands[] = {{2218, 2331}, {2218, 2333}, {2218, 2334}, {2218, 2335},
                                 {2218, 2332}, {2241, 2337}, {2241, 2338}, {2218, 2339},
                                 {2218, 2599}, {2218, 2600}, {2218, 2340}};

void AddAll(Action& action, std::initializer_list<Key> keys) {
    for (const Key& key : keys)
        action.AddDependent(key.group, key.command);
}

// Commands 2382 and 2383 are handled as shapes and any other id as a mode. The shape branch
// returns early, so nothing from the mode part is added to it.
void AddDependentsOf(Action& action, uint32_t command) {
    for (const Key& key : kTools)
        action.AddDependent(key.group, key.command);
    const bool shape = command == 2382 || command == 2383;
    if (shape) {
        AddAll(action, {{2212, 2308},
                        {2212, 2306},
                        {2212, 2307},
                        {2239, 2586},
                        {2213, 57603},
                        {2234, 57643},
                        {2234, 57644},
                        {2248, 2381}});
        // Each shape refreshes the other one: 2382 adds 2383, and 2383 adds 2382.
        action.AddDependent(2248, command == 2382 ? 2383 : 2382);
        AddAll(action, {{2248, 2384}, {2248, 2385}, {2248, 2386}, {2248, 2387}});
        return;
    }
    // The modes: the other two, then the shapes and what each mode touches.
    for (uint32_t mode : {2308u, 2306u, 2307u}) {
        if (mode != command)
            action.AddDependent(2212, mode);
    }
    if (command != 2307)
        action.AddDependent(2239, 2586);
    AddAll(action, {{2248, 2382}, {2248, 2383}});
    if (command != 2307)
        AddAll(action, {{2239, 2380}, {2234, 57637}});
    action.AddDependent(2613, 2614);
    for (const Key& key : kTextCommands)
        action.AddDependent(key.group, key.command);
    action.AddDependent(2241, 2336);
}

// Whether the document lets its comments change, asking for the owner password when not.
bool ShapesAllowed() {
    // Without a permissions object the change is allowed, the opposite of the helpers in the image
    // actions. Passing true is what lets the check ask for the password, so this belongs in
    // Execute.
    DocumentPermissions* permissions = GetActiveDocumentPermissions();
    return permissions == nullptr || permissions->IsAllowed(kShapesPermission, true);
}

// The counterpart for Update: it asks only whether the command is offered, and a missing
// permissions object counts as yes.
bool ShapesSwitchOn() {
    DocumentPermissions* permissions = GetActiveDocumentPermissions();
    return permissions == nullptr || permissions->IsOffered(kShapesPermission);
}

}  // namespace

ModeAction::ModeAction(uint32_t command, int32_t tool) : tool_(tool) {
    AddDependentsOf(*this, command);
}

void ModeAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        Disable();
        return;
    }
    // The page-flip reader leaves only the hand.
    SetEnabled(tool_ == 0 || view->GetViewType() != kPageFlip);
    SetChecked(view->GetEditMode() == tool_);
}

void HandModeAction::Execute(const ActionParams&) {
    if (DocumentView* view = GetActiveDocumentView()) {
        view->SetEditMode(Tool());
        // Sets its own check mark directly, where EditModeAction calls Refresh.
        Check();
    }
}

void CopyModeAction::Execute(const ActionParams&) {
    if (DocumentView* view = GetActiveDocumentView()) {
        view->SetEditMode(Tool());
        Check();
    }
}

void EditModeAction::Execute(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    view->SetEditMode(Tool());
    // The editing commands stand on Edit & Insert.
    if (PDFRibbonBar* ribbon = RibbonBuilder::Instance().GetRibbon()) {
        for (size_t i = 0; i < ribbon->GetTabCount(); ++i) {
            // SelectTab takes a position while the tab is known by its id, so the position is
            // searched for and does not have to be fixed.
            if (ribbon->GetTabId(ribbon->GetTab(i)) == PDFRibbonBar::kEditTab)
                RibbonBuilder::Instance().SelectTab(static_cast<int>(i));
        }
    }
    Refresh(EmptyParams());
}

void ShapeAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    // After a refusal the mode stays as it was, and Refresh still runs so that the controls can
    // show it.
    if (ShapesAllowed())
        view->SetEditMode(Tool());
    Refresh(parameters);
}

void ShapeAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        Disable();
        return;
    }
    // Hidden comments, a missing permission or the page-flip view each disable the shapes on their
    // own. The check mark is set separately, from the mode alone.
    SetEnabled(!view->AreCommentsHidden() && ShapesSwitchOn() && view->GetViewType() != kPageFlip);
    SetChecked(view->GetEditMode() == Tool());
}

void ShapeCommentAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    // One permission check covers both uses of this class, deleting the current shape comment and
    // toggling its popup.
    if (ShapesAllowed()) {
        if (remove_)
            view->GetShapeAnnotations().DeleteCurrent();
        else
            view->ToggleSelectedPopup();
        // Both branches come through here, so the annotation managers are made inactive before the
        // view is refreshed, whichever change was made.
        view->SetAnnotationManagersActive(false);
        view->Refresh();
    }
    Refresh(parameters);
}

void ShapeCommentAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    // Unlike ShapeAction this does not look at the view type, so the page-flip view does not
    // disable it. It sets no check mark, as the command is not a mode.
    SetEnabled(view != nullptr && ShapesSwitchOn() && !view->AreCommentsHidden());
}
