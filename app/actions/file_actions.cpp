/*
 * Implements the File commands as pairs of Execute, which does the work, and Update, which sets
 * the enabled state. They look up the application, view or document they act on afresh at each
 * call and keep no pointer between calls. The constructors of the saving and sending commands
 * name, by group and command number, the other commands that depend on them.
 */
#include "app/actions/file_actions.h"

#include "app/actions/action_helpers.h"
#include "app/document/pdf_document.h"
#include "app/document_controller/document_controller.h"
#include "app/shell/application.h"
#include "app/shell/file_dialog_manager.h"
#include "app/view/document_view.h"

namespace {

constexpr uint32_t kFileGroup = 2213;
constexpr uint32_t kEditGroup = 2234;
constexpr uint32_t kSave = 57603;
constexpr uint32_t kUndo = 57643;
constexpr uint32_t kRedo = 57644;
// Edit modes in which the document's pages are being cut: no save meanwhile.
constexpr int32_t kClippingMode = 18;
constexpr int32_t kCropMode = 20;
constexpr uint32_t kPrintKind = 1;

bool IsHideMode() {
    // Without an Application object the answer is false, so hide mode bars nothing then.
    const Application* application = GetApplication();
    return application != nullptr && application->hideMode;
}

// The document of the active view; null without one.
PDFDocument* ActiveDocument() {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        return nullptr;
    }
    // The shared pointer ends with this function and the raw document pointer returned keeps
    // nothing alive, so callers use it at once and do not store it.
    const std::shared_ptr<DocumentController> controller = view->GetDocument();
    return controller ? controller->GetDocument() : nullptr;
}

// Takes null as not loaded, so callers test this first and may then use the pointer.
bool IsLoaded(const PDFDocument* document) {
    return document != nullptr && document->IsLoaded();
}

bool IsCutting() {
    const DocumentView* view = GetActiveDocumentView();
    return view != nullptr &&
           (view->GetEditMode() == kClippingMode || view->GetEditMode() == kCropMode);
}

}  // namespace

void NewFileAction::Execute(const ActionParams&) {
    if (Application* application = GetApplication())
        application->NewBlankDocument();
}

void NewFileAction::Update(const ActionParams&) {
    SetEnabled(!IsHideMode());
}

void NewFileFromTemplateAction::Execute(const ActionParams&) {
    if (Application* application = GetApplication())
        application->NewFormFromTemplate();
}

void NewFileFromTemplateAction::Update(const ActionParams&) {
    Enable();
}

void OpenFileAction::Execute(const ActionParams&) {
    FileDialogManager::Instance().BrowseAndOpen(FileDialogManager::OpenFilters());
}

void OpenFileAction::Update(const ActionParams&) {
    SetEnabled(HasMainFrame() && !IsHideMode());
}

void CloseFileAction::Execute(const ActionParams&) {
    PDFDocument* document = ActiveDocument();
    // Update asks only for a view, so a view whose document is absent or not loaded gets this far
    // and is stopped here.
    if (IsLoaded(document)) {
        document->RunClose();
    }
}

void CloseFileAction::Update(const ActionParams&) {
    SetEnabled(HasActiveDocumentView() && !IsHideMode());
}

SaveFileAction::SaveFileAction() {
    AddDependent(kEditGroup, kUndo);
    AddDependent(kEditGroup, kRedo);
}

void SaveFileAction::Execute(const ActionParams&) {
    PDFDocument* document = ActiveDocument();
    // An unmodified document is left alone, yet the Refresh below runs in either case.
    if (IsLoaded(document) && document->IsModified()) {
        document->RunSave();
    }
    Refresh(ActionParams());
}

void SaveFileAction::Update(const ActionParams&) {
    const PDFDocument* document = ActiveDocument();
    // IsLoaded stands first because the next test dereferences the document.
    SetEnabled(IsLoaded(document) && document->IsModified() && !IsCutting() && !IsHideMode());
}

SaveFileAsAction::SaveFileAsAction() {
    AddDependent(kFileGroup, kSave);
    AddDependent(kEditGroup, kUndo);
    AddDependent(kEditGroup, kRedo);
}

void SaveFileAsAction::Execute(const ActionParams&) {
    PDFDocument* document = ActiveDocument();
    if (IsLoaded(document)) {
        document->RunSaveAs();
    }
}

void SaveFileAsAction::Update(const ActionParams&) {
    // Needs no changes in the document and, unlike Save, does not look at the hide mode.
    SetEnabled(HasActiveDocumentView() && !IsCutting());
}

SendFileAction::SendFileAction() {
    AddDependent(kFileGroup, kSave);
    AddDependent(kEditGroup, kUndo);
    AddDependent(kEditGroup, kRedo);
}

void SendFileAction::Execute(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        return;
    }
    if (const std::shared_ptr<DocumentController> controller = view->GetDocument()) {
        controller->Send({}, {}, {}, {}, {});
    }
}

void SendFileAction::Update(const ActionParams&) {
    SetEnabled(HasActiveDocumentView());
}

void PrintFileAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    const std::shared_ptr<DocumentController> controller = view ? view->GetDocument() : nullptr;
    // Permission is asked for here as well as in Update, so printing stays barred even when
    // Execute is reached without a fresh Update.
    if (controller && controller->GetPermissions().IsAllowed(kPrintKind, true)) {
        controller->Print();
    }
    Refresh(parameters);
}

void PrintFileAction::Update(const ActionParams&) {
    const DocumentPermissions* permissions = GetActiveDocumentPermissions();
    // The null test must come before IsEnabled, which uses the pointer.
    SetEnabled(HasActiveDocumentView() && permissions != nullptr &&
               permissions->IsEnabled(kPrintKind));
}

void PrintOptionsAction::Execute(const ActionParams&) {
    if (Application* application = GetApplication()) {
        application->OnFilePrintSetup();
    }
}

void PrintOptionsAction::Update(const ActionParams&) {
    SetEnabled(HasMainFrame());
}
