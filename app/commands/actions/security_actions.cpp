/*
 * Runs the document security dialogs, the signature-field tool and the operations on signatures,
 * all against the document view active at the time of the call. Each constructor with a table
 * hands AddAll the group and command pairs that depend on the action. Update decides whether a
 * command is enabled, and Execute checks the view again before it touches it. Where modifying
 * matters, Update asks IsActiveOperationEnabled and Execute asks IsActiveOperationAllowed, both
 * with kModify.
 */
#include "app/commands/actions/security_actions.h"

#include "app/commands/actions/action_helpers.h"
#include "app/dialogs/command_dialogs/security_settings_dialog.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/document_view.h"

namespace {

constexpr uint32_t kModify = 8;
constexpr int32_t kSignatureMode = 10;
constexpr int32_t kEditMode = 3;
constexpr int32_t kPageFlip = 4;

struct Key {
    uint32_t group;
    uint32_t command;
};

constexpr Key kSaveUndoRedo[] = {{2213, 57603}, {2234, 57643}, {2234, 57644}};
// What the signature tool's change of mode touches: the modes, the snapshot, the annotation
// and form-field tools, clipping and crop, save, undo, redo and the shapes.
constexpr Key kToolDependents[] = {
    {2212, 2308},  {2212, 2306},  {2212, 2307}, {2247, 2411}, {2241, 2300}, {2241, 2336},
    {2241, 2378},  {2241, 2417},  {2241, 2388}, {2559, 2566}, {2559, 2560}, {2559, 2561},
    {2559, 2562},  {2559, 2563},  {2559, 2564}, {2239, 2572}, {2239, 2586}, {2213, 57603},
    {2234, 57643}, {2234, 57644}, {2248, 2382}, {2248, 2383}};

// Taking the array by reference lets the compiler deduce N, so the tables can differ in length and
// no count has to be kept in step with them.
template <size_t N>
void AddAll(Action& action, const Key (&keys)[N]) {
    for (const Key& key : keys)
        action.AddDependent(key.group, key.command);
}

// Owner access, asked for when the owner password is not known yet.
bool AuthenticateOwner(PDFDocument& document) {
    return document.AskOwnerPassword(u"");
}

}  // namespace

SecurityAction::SecurityAction() {
    AddAll(*this, kSaveUndoRedo);
    AddDependent(2225, 2366);
}

void SecurityAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    PDFDocument* document = view != nullptr ? GetLoadedDocument(*view) : nullptr;
    if (document == nullptr)
        return;
    // The permission comes first because && stops at a failure: without it the owner password is
    // never asked for. If either check fails, no dialog opens and Refresh runs instead.
    if (IsActiveOperationAllowed(kModify) && AuthenticateOwner(*document)) {
        UserPasswordDialog(document, GetMainFrame()).ShowModal();
        return;
    }
    Refresh(parameters);
}

void SecurityAction::Update(const ActionParams&) {
    SetEnabled(HasActiveDocumentView() && IsActiveOperationEnabled(kModify));
}

PermissionAction::PermissionAction() {
    AddAll(*this, kSaveUndoRedo);
}

void PermissionAction::Execute(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    PDFDocument* document = view != nullptr ? GetLoadedDocument(*view) : nullptr;
    // kModify plays no part here, unlike in SecurityAction: once a document is loaded, the owner
    // check alone decides whether the dialog opens.
    if (document != nullptr && AuthenticateOwner(*document))
        OwnerPasswordDialog(document, GetMainFrame()).ShowModal();
}

void PermissionAction::Update(const ActionParams&) {
    SetEnabled(HasActiveDocumentView());
}

SignatureAction::SignatureAction() {
    AddAll(*this, kToolDependents);
}

void SignatureAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view != nullptr && IsActiveOperationAllowed(kModify)) {
        // The command works as a toggle on the view's own mode: in mode 10 it sets mode 3, and
        // from any other mode it selects the tool for mode 10. No flag is kept here, so a mode
        // changed elsewhere cannot get out of step.
        if (view->GetEditMode() == kSignatureMode)
            view->SetEditMode(kEditMode);
        else
            view->SelectTool(true, kSignatureMode);
    }
    Refresh(parameters);
}

void SignatureAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        // Leaves early because the lines below dereference the view.
        Disable();
        return;
    }
    SetEnabled(IsActiveOperationEnabled(kModify) && view->GetViewType() != kPageFlip);
    SetChecked(view->GetEditMode() == kSignatureMode);
}

void SignatureOperationAction::Execute(const ActionParams&) {
    // operation_ is a pointer to a member function of DocumentView, fixed by the subclass
    // constructor, so a new operation without arguments needs only a subclass that passes its
    // method.
    if (DocumentView* view = GetActiveDocumentView())
        (view->*operation_)();
}

void SignatureOperationAction::Update(const ActionParams&) {
    SetEnabled(HasActiveDocumentView());
}

ValidateSignatureAction::ValidateSignatureAction()
    : SignatureOperationAction(&DocumentView::ValidateSignature) {}

ViewSignedVersionAction::ViewSignedVersionAction()
    : SignatureOperationAction(&DocumentView::ViewSignedVersion) {}

CompareSignedVersionAction::CompareSignedVersionAction()
    : SignatureOperationAction(&DocumentView::CompareSignedVersion) {}

void CompareSignedVersionAction::Update(const ActionParams& parameters) {
    // The base sets the enabled state and Show then deals with visibility alone, so without a view
    // the command is shown but disabled.
    SignatureOperationAction::Update(parameters);
    Show();
}

ShowSignaturePropertiesAction::ShowSignaturePropertiesAction()
    : SignatureOperationAction(&DocumentView::ShowSignatureProperties) {}

DeleteSignatureAction::DeleteSignatureAction() {
    AddAll(*this, kSaveUndoRedo);
}

void DeleteSignatureAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view != nullptr && IsActiveOperationAllowed(kModify))
        view->DeleteSignature();
    // Reached also when there was no view or no permission, so Refresh runs whether or not
    // DeleteSignature was called.
    Refresh(parameters);
}

void DeleteSignatureAction::Update(const ActionParams&) {
    SetEnabled(HasActiveDocumentView() && IsActiveOperationEnabled(kModify));
}
