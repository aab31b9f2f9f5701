/*
 * Runs the clipboard, undo, drawing-order and table-copy commands against the active edit view.
 * Each Execute looks the view up afresh, tests it for null and hands it the edit; Update works out
 * from the view's permissions, transformer kind and selection whether the command is offered. The
 * constructors register the commands whose state depends on the edit. The one piece of shared
 * state is the view set for testing, which takes the place of the active one everywhere here.
 */
#include "app/commands/actions/edit_actions.h"

#include "app/commands/actions/action_helpers.h"
#include "app/document/controller/document_permissions.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/edit_view.h"

namespace {

// Permission kinds for Enabled and Allowed, a number space apart from the command ids below.
constexpr uint32_t kCopy = 6;
constexpr uint32_t kCut = 7;
constexpr uint32_t kPaste = 9;
constexpr uint32_t kFront = 14;
constexpr uint32_t kBack = 15;
constexpr uint32_t kFormFilling = 27;
constexpr int32_t kImageFrame = 2;
constexpr int32_t kMultiSelection = 8;
constexpr int32_t kCropFrame = 16;
constexpr int32_t kBitmapClipboard = 1;

// Arguments of AddDependent in their order: kSave is command 57603 of group 2213. Both are plain
// uint32_t, so swapped values would still compile.
struct Key {
    uint32_t group;
    uint32_t command;
};

constexpr Key kSave{2213, 57603};
constexpr Key kUndo{2234, 57643};
constexpr Key kRedo{2234, 57644};
constexpr Key kPasteKey{2234, 57637};
constexpr Key kPopupPaste{2234, 2450};
constexpr Key kCopyKey{2234, 57634};
constexpr Key kCutKey{2234, 57635};
constexpr Key kTable{2234, 2412};
constexpr Key kClipboardToPdf{2221, 2368};
constexpr Key kHeaderRetain{2247, 2574};
constexpr Key kMerge{2218, 2584};
constexpr Key kSplit{2218, 2585};

void Add(Action& action, std::initializer_list<Key> keys) {
    for (const Key& key : keys)
        action.AddDependent(key.group, key.command);
}

// Returns the pointer by reference so that SetEditViewForTesting can assign to it. Null means no
// override. The view is not owned here, so it must be cleared before it is destroyed.
EditView*& TestView() {
    static EditView* view = nullptr;
    return view;
}

// Just reads the switch, which suits Update. A view without a permissions object counts as
// switched off.
bool Enabled(EditView& view, uint32_t kind) {
    DocumentPermissions* permissions = view.GetEditPermissions();
    return permissions != nullptr && permissions->IsEnabled(kind);
}

bool Allowed(EditView& view, uint32_t kind) {
    DocumentPermissions* permissions = view.GetEditPermissions();
    return permissions != nullptr && permissions->IsAllowed(kind, true);
}

// In a multi-selection the clipboard commands are offered while it holds nothing.
bool OfferedForSelection(EditView& view, bool (EditView::*test)()) {
    // This case returns before `test` runs, so the member function passed in decides for the other
    // transformer kinds alone.
    if (view.GetTransformerKind() == kMultiSelection)
        return view.IsMultiSelectionEmpty();
    return (view.*test)();
}

}  // namespace

EditView* GetActiveEditView() {
    if (TestView() != nullptr)
        return TestView();
    return GetActiveDocumentView();
}

// Passing null brings the active document view back.
void SetEditViewForTesting(EditView* view) {
    TestView() = view;
}

// Copy.

CopyAction::CopyAction() {
    Add(*this, {kPasteKey, kPopupPaste, kClipboardToPdf});
}

void CopyAction::Execute(const ActionParams& parameters) {
    EditView* view = GetActiveEditView();
    if (view == nullptr)
        return;
    // Asked again at run time, because the selection may have changed since the last Update.
    if (view->CanCopy())
        view->Copy();
    else
        Refresh(parameters);
}

void CopyAction::Update(const ActionParams&) {
    EditView* view = GetActiveEditView();
    // One of the two kinds is enough: with copying off and form filling on, the selection still
    // decides. Paste and cut need both kinds.
    if (view == nullptr || !(Enabled(*view, kCopy) || Enabled(*view, kFormFilling))) {
        Disable();
        return;
    }
    SetEnabled(OfferedForSelection(*view, &EditView::HasCopyableSelection));
}

// Paste.

PasteAction::PasteAction() {
    Add(*this, {kSave, kUndo, kRedo});
}

void PasteAction::Execute(const ActionParams& parameters) {
    // Disabled without a view.
    EditView* view = GetActiveEditView();
    if (view != nullptr && view->CanPaste())
        view->Paste(false);
    else
        Refresh(parameters);
}

void PasteAction::Update(const ActionParams&) {
    EditView* view = GetActiveEditView();
    if (view == nullptr || !Enabled(*view, kPaste) || !Enabled(*view, kFormFilling)) {
        Disable();
        return;
    }
    // In a multi-selection a bitmap on the clipboard goes on to CanPasteNow; other clipboard
    // contents disable the command here.
    if (view->GetTransformerKind() == kMultiSelection &&
        DocumentView::ClipboardKind() != kBitmapClipboard) {
        Disable();
        return;
    }
    SetEnabled(view->CanPasteNow());
}

// The PasteAction constructor has already registered save, undo and redo; this adds the ordinary
// paste. Update is inherited, so both paste commands are offered under the same conditions.
PopupPasteAction::PopupPasteAction() {
    AddDependent(kPasteKey.group, kPasteKey.command);
}

void PopupPasteAction::Execute(const ActionParams&) {
    EditView* view = GetActiveEditView();
    if (view != nullptr && view->CanPaste())
        view->Paste(true);
}

// Cut.

CutAction::CutAction() {
    // Copy and cut are listed too, since a cut takes away the selection they are offered on.
    Add(*this, {kSave, kUndo, kRedo, kPasteKey, kPopupPaste, kClipboardToPdf, kCopyKey, kCutKey});
}

void CutAction::Execute(const ActionParams& parameters) {
    EditView* view = GetActiveEditView();
    if (view == nullptr)
        return;
    if (view->CanCut()) {
        view->Cut();
        // Comes after the cut, which may have removed the text around the caret.
        view->UpdateCaretPosition();
    } else {
        Refresh(parameters);
    }
}

void CutAction::Update(const ActionParams&) {
    EditView* view = GetActiveEditView();
    if (view == nullptr || !Enabled(*view, kCut) || !Enabled(*view, kFormFilling) ||
        view->GetTransformerKind() == kCropFrame) {
        Disable();
        return;
    }
    SetEnabled(OfferedForSelection(*view, &EditView::HasCuttableSelection));
}

// Undo and redo.

UndoAction::UndoAction() {
    // Undo and redo name each other, since a step of one changes what the other can do.
    Add(*this, {kSave, kRedo, kPasteKey, kCopyKey, kCutKey, kTable, kHeaderRetain, kMerge, kSplit});
}

void UndoAction::Execute(const ActionParams& parameters) {
    EditView* view = GetActiveEditView();
    if (view == nullptr)
        return;
    view->Undo();
    Refresh(parameters);
}

void UndoAction::Update(const ActionParams&) {
    EditView* view = GetActiveEditView();
    SetEnabled(view != nullptr && view->CanUndo());
}

RedoAction::RedoAction() {
    Add(*this, {kSave, kUndo, kPasteKey, kCopyKey, kCutKey, kTable, kHeaderRetain, kMerge, kSplit});
}

void RedoAction::Execute(const ActionParams& parameters) {
    EditView* view = GetActiveEditView();
    if (view == nullptr)
        return;
    view->Redo();
    Refresh(parameters);
}

void RedoAction::Update(const ActionParams&) {
    EditView* view = GetActiveEditView();
    SetEnabled(view != nullptr && view->CanRedo());
}

// The drawing order.

ZOrderAction::ZOrderAction(bool towardsFront, uint32_t other) : towardsFront_(towardsFront) {
    // MoveFrontAction passes 2406 and MoveBackAction 2405 as `other`, so a step in one direction
    // also reaches the command for the opposite one.
    Add(*this, {kSave, kUndo, kRedo});
    AddDependent(2234, other);
}

void ZOrderAction::Update(const ActionParams&) {
    EditView* view = GetActiveEditView();
    // The null test must stay first, as the later terms dereference the view. The direction picks
    // the kind: 14 towards the front, 15 towards the back.
    SetEnabled(view != nullptr && Enabled(*view, towardsFront_ ? kFront : kBack) &&
               view->TransformerHoldsObjects() && view->GetTransformerKind() == kImageFrame &&
               view->CanChangeZOrder(towardsFront_));
}

void MoveFrontAction::Execute(const ActionParams& parameters) {
    EditView* view = GetActiveEditView();
    // A refused permission skips the refresh as well as the edit, as nothing has changed.
    if (view != nullptr && Allowed(*view, kFront)) {
        view->BringToFront();
        Refresh(parameters);
    }
}

void MoveBackAction::Execute(const ActionParams& parameters) {
    // Disabled without a view.
    EditView* view = GetActiveEditView();
    if (view != nullptr && Allowed(*view, kBack)) {
        view->SendToBack();
        Refresh(parameters);
    }
}

// Copy as a table.

CopyTextAsTableAction::CopyTextAsTableAction() {
    Add(*this, {kPasteKey, kPopupPaste, kClipboardToPdf});
}

void CopyTextAsTableAction::Execute(const ActionParams&) {
    // The view asks the copy permission itself.
    if (EditView* view = GetActiveEditView())
        view->CopyTextAsTable();
}

void CopyTextAsTableAction::Update(const ActionParams&) {
    EditView* view = GetActiveEditView();
    // Form filling does not help here, unlike in CopyAction: the copy kind itself must be on.
    if (view == nullptr || !Enabled(*view, kCopy)) {
        Disable();
        return;
    }
    SetEnabled(OfferedForSelection(*view, &EditView::HasTextSelection));
}
