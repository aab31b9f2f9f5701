// The signature commands of the document view: validation, the signed revision viewed or
// compared with the document, the field's properties and its deletion.
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/annotations/gui_signature_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/commands/actions/file_actions.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/signatures_view.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/docking/pane_manager.h"
#include "app/panes/properties_pane/properties_view.h"
#include "app/shell/frame/file_dialog_manager.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"
#include "common/system/system_helpers.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/structure/file_info.h"
#include "platform/utf8/utf8.h"

namespace {

// The signature commands start from the current widget and do nothing unless it has a signature
// field. Viewing and comparing first write the signed revision to a temporary file; the file goes
// away at the end of the command unless the newly opened document takes over its removal.
// Comparing loads that file as a separate document and sets it against the current one, or against
// a saved copy when there are unsaved changes. Validation and deletion end with the signature
// lists being refreshed.
constexpr char16_t kProgramTitle[] = u"Vorla PDF";
constexpr uint32_t kSaveErrorText = 504;
constexpr uint32_t kErrorReportTitle = 8500;
constexpr uint32_t kCompareTitle = 60449;
constexpr uint32_t kFormDataGroup = 2617;
constexpr uint32_t kFormSetupGroup = 2613;
constexpr int kNoIcon = 0;

// A file of the engine's temporary folder, removed when it goes out of scope unless kept.
class TemporaryFile {
public:
    TemporaryFile() : path_(Core::PDFCore::MakeTempFilePath(u"pdf")) {}
    // The overload with an error code does not throw, so a file that was never written, or that is
    // already gone, ends the scope quietly.
    ~TemporaryFile() {
        if (!kept_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    // A copy would be a second owner of the same path and would remove the file while the first
    // still needs it.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::filesystem::path& Path() const noexcept { return path_; }
    void Keep() noexcept { kept_ = true; }

private:
    std::filesystem::path path_;
    bool kept_ = false;
};

std::u16string PathText(const std::filesystem::path& path) {
    return Platform::Utf8::Decode(path.string());
}

// The search resumes after the inserted value, so a value that contains the key is not expanded
// again and the loop ends. The key must not be empty: an empty key is found at every position.
void ReplaceAll(std::u16string& text, const std::u16string& key, const std::u16string& value) {
    for (size_t at = text.find(key); at != std::u16string::npos;
         at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

// A document of its own for a file, its signatures left unchecked; null when it does not load.
std::unique_ptr<PDFDocument> LoadTemporary(const std::filesystem::path& path) {
    auto document = std::make_unique<PDFDocument>();
    const Core::FileInfoDefaults info{SystemHelpers::GetCurrentUserName(), kProgramTitle, u""};
    try {
        // A load that returns false and one that throws a standard exception both come out as
        // null, so callers have one case to test.
        if (!document->Load(path, info))
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return document;
}

}  // namespace

// Null covers three cases: no current widget, a widget of another kind, and a signature widget
// without a field. Callers may therefore use the field of the result untested.
GUISignatureWidgetAnnotation* DocumentView::CurrentSignatureWidget() {
    auto* widget = dynamic_cast<GUISignatureWidgetAnnotation*>(GetWidgetAnnotations().GetCurrent());
    return widget != nullptr && widget->GetSignatureField() != nullptr ? widget : nullptr;
}

// On failure the partly written file is removed and the user is told here, so the callers just
// return.
bool DocumentView::ExtractSignedRevision(GUISignatureWidgetAnnotation& widget,
                                         const std::filesystem::path& path) {
    if (widget.SaveSignedRevision(path))
        return true;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    Message::Show(kProgramTitle, Localization::LoadText(kSaveErrorText), Message::kOk, kNoIcon,
                  GetMainFrame());
    return false;
}

void DocumentView::ValidateSignature() {
    GUISignatureWidgetAnnotation* widget = CurrentSignatureWidget();
    if (widget == nullptr)
        return;
    widget->ValidateSignature();
    RefreshSignatures();
    Invalidate();
}

void DocumentView::ViewSignedVersion() {
    GUISignatureWidgetAnnotation* widget = CurrentSignatureWidget();
    const std::shared_ptr<DocumentController> controller = GetDocument();
    if (widget == nullptr || controller == nullptr || controller->GetDocument() == nullptr)
        return;
    // Declared ahead of the try block, so that an early return, a failed opening or an exception
    // removes the file.
    TemporaryFile revision;
    if (!ExtractSignedRevision(*widget, revision.Path()))
        return;
    // The title is made from the path of the document in this view, since the revision's own path
    // is only a temporary name.
    const std::u16string title = BuildRevisionTitle(
        widget->GetSignatureField(), PathText(controller->GetDocument()->GetPathName()));
    try {
        const std::shared_ptr<DocumentController> opened =
            FileDialogManager::Instance().OpenAsNewDocument(revision.Path().string(), title, false,
                                                            false);
        if (opened != nullptr && opened->GetDocument() != nullptr) {
            // The opened document is given the file's removal before this scope lets go of it. If
            // the handover throws, the file is still removed here.
            opened->GetDocument()->RemoveFileWhenClosed(revision.Path());
            revision.Keep();
        }
    } catch (const std::exception& error) {
        Message::Show(Localization::LoadText(kErrorReportTitle), std::string(error.what()),
                      Message::kOk, Message::kIconError, GetMainFrame());
    }
}

void DocumentView::CompareSignedVersion() {
    GUISignatureWidgetAnnotation* widget = CurrentSignatureWidget();
    const std::shared_ptr<DocumentController> controller = GetDocument();
    PDFDocument* current = controller != nullptr ? controller->GetDocument() : nullptr;
    if (widget == nullptr || current == nullptr)
        return;
    TemporaryFile revision;
    if (!ExtractSignedRevision(*widget, revision.Path()))
        return;
    const std::u16string revisionTitle =
        BuildRevisionTitle(widget->GetSignatureField(), PathText(current->GetPathName()));
    // Declared after the temporary file and so destroyed before it: the loaded document is gone
    // when its file is removed.
    const std::unique_ptr<PDFDocument> signedVersion = LoadTemporary(revision.Path());
    if (signedVersion == nullptr || !current->IsLoaded() || !current->Authenticate())
        return;
    std::u16string title = Localization::LoadText(kCompareTitle);
    ReplaceAll(title, u"%1%", revisionTitle);
    ReplaceAll(title, u"%2%", PathText(current->GetPathName()));
    // What is being typed into a field belongs to the document being compared.
    GetWidgetAnnotations().SetFocusedWidget(nullptr);
    // Tested only after the focus has left the field, so a change made by that step counts as
    // unsaved too.
    if (!current->IsModified()) {
        RunDocumentComparison(signedVersion.get(), 0, 0, current, 0, 0, title, false);
        return;
    }
    // The unsaved changes are compared as a saved copy shows them.
    TemporaryFile copy;
    // A failed save ends the command without a comparison, and whatever was written goes with the
    // copy's scope.
    if (!controller->Save(copy.Path(), true))
        return;
    const std::unique_ptr<PDFDocument> saved = LoadTemporary(copy.Path());
    if (saved != nullptr)
        RunDocumentComparison(signedVersion.get(), 0, 0, saved.get(), 0, 0, title, false);
}

void DocumentView::ShowSignatureProperties() {
    GUISignatureWidgetAnnotation* widget = CurrentSignatureWidget();
    const std::shared_ptr<DocumentController> controller = GetDocument();
    if (widget == nullptr || controller == nullptr)
        return;
    controller->GetPropertiesView()->ShowAnnotation(widget);
    PaneManager::Instance().ShowPaneById(PaneId::Properties, false);
}

void DocumentView::DeleteSignature() {
    // The kind is tested first, because deleting the current widget would otherwise reach form
    // fields that are not signatures.
    if (CurrentSignatureWidget() == nullptr || !GetWidgetAnnotations().DeleteCurrent())
        return;
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateActions(kFormDataGroup);
    registry.UpdateActions(kFormSetupGroup);
    // The properties view is emptied so that it does not go on showing the deleted annotation.
    if (const std::shared_ptr<DocumentController> controller = GetDocument())
        controller->GetPropertiesView()->ShowAnnotation(nullptr);
    RefreshSignatures();
}

// The pane is refreshed even when the view has no controller; the controller's own signatures view
// follows only when there is one.
void DocumentView::RefreshSignatures() {
    PaneManager::Instance().RefreshSignaturesPane();
    if (const std::shared_ptr<DocumentController> controller = GetDocument())
        controller->GetSignaturesView()->Refresh();
}
