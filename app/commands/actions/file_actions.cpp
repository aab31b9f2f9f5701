/*
 * Runs the file commands, from making, opening, saving and closing a document to printing,
 * importing, converting, combining and comparing. Execute looks up the view, controller or main
 * frame it needs at run time, ends quietly without it, and passes the work to the document or a
 * modal dialog. Save and Save As share one order: commit the focused form field, commit the
 * pending tab order, write the file, then bring the panes up to date. Open and the import commands
 * differ in the filter table they hand to the same file dialog. Comparison lives in a free
 * function that takes its documents and page ranges as arguments.
 */
#include "app/commands/actions/file_actions.h"

#include <wx/filedlg.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/batch_dialog.h"
#include "app/dialogs/command_dialogs/combine_files_dialog.h"
#include "app/dialogs/compare/compare_documents_dialog.h"
#include "app/dialogs/compare/compare_manager.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/dialogs/worker_progress/progress_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/keyboard_place.h"
#include "app/document/controller/pane_views.h"
#include "app/document/controller/signatures_view.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/docking/pane_manager.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/file_dialog_manager.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/document_view.h"
#include "common/filter_builder/filter_builder.h"
#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "common/strings/native_path.h"
#include "common/sync/event.h"
#include "common/system/system_helpers.h"
#include "engine/forms/acro_form.h"
#include "platform/utf8/utf8.h"

namespace {

// These must stay equal to the Key table in edit_actions.cpp, which names the same commands, such
// as undo as 2234 and 57643.
constexpr uint32_t kFileGroup = 2213;
constexpr uint32_t kEditGroup = 2234;
constexpr uint32_t kSave = 57603;
constexpr uint32_t kUndo = 57643;
constexpr uint32_t kRedo = 57644;
// A text id for LoadText, not a command to run.
constexpr uint32_t kCombineResultTitle = 2667;
// Edit modes in which the document's pages are being cut: no save meanwhile.
constexpr int32_t kClippingMode = 18;
constexpr int32_t kCropMode = 20;
constexpr uint32_t kPrintKind = 1;

// Without an application the answer is false, so hide mode then disables nothing.
bool IsHideMode() {
    const Application* application = GetApplication();
    return application != nullptr && application->hideMode;
}

// The document of the active view; null without one.
PDFDocument* ActiveDocument() {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        return nullptr;
    }
    // The shared pointer ends with this function, so the raw pointer returned does not keep the
    // document alive. Use it at once and do not store it.
    const std::shared_ptr<DocumentController> controller = view->GetDocument();
    return controller ? controller->GetDocument() : nullptr;
}

// Accepts null, so the result of ActiveDocument can be passed straight in, and a true answer also
// proves the pointer usable.
bool IsLoaded(const PDFDocument* document) {
    return document != nullptr && document->IsLoaded();
}

bool IsCutting() {
    const DocumentView* view = GetActiveDocumentView();
    return view != nullptr &&
           (view->GetEditMode() == kClippingMode || view->GetEditMode() == kCropMode);
}

}  // namespace

namespace {

constexpr uint32_t kCreateGroup = 2221;
constexpr uint32_t kCompareCommand = 2418;
// Permission kinds, for CanConvert and the permission check at run time.
constexpr uint32_t kWordKind = 17;
constexpr uint32_t kHtmlKind = 18;
constexpr uint32_t kExportImagesKind = 19;
constexpr uint32_t kExcelKind = 20;
// Zoom mode and layout kind of the comparison report: fit width, facing continuous.
constexpr int32_t kFitWidth = 2;
constexpr int32_t kFacingContinuous = 3;

// UI texts of the filter descriptions.
constexpr uint32_t kPdfFiles = 17;
// Text ids overlap the permission kinds in value: 18 is kHtmlKind to the permissions and
// kWordDocument to Text. Both are uint32_t, so a mix-up would compile.
constexpr uint32_t kWordDocument = 18;
constexpr uint32_t kExcelWorkbook = 19;
constexpr uint32_t kPowerPointPresentation = 20;
constexpr uint32_t kTextFiles = 21;
constexpr uint32_t kAllSupported = 22;
constexpr uint32_t kAllFiles = 30;
constexpr uint32_t kZadFiles = 514;
constexpr uint32_t kBitmapImage = 616;
constexpr uint32_t kJpegImage = 617;
constexpr uint32_t kGifImage = 618;
constexpr uint32_t kPngImage = 619;
// Doubles as a text id: the export dialog loads its caption by this number, as the comparison's
// progress window does with kCompareCommand.
constexpr uint32_t kExportCommand = 2372;

constexpr char16_t kProgramTitle[] = u"Vorla PDF";

using Common::FilterBuilder;

std::u16string Text(uint32_t id) {
    return Localization::LoadText(id);
}

// Hands out the shared pointer, so the controller stays alive while the caller holds it. Null
// without a view.
std::shared_ptr<DocumentController> ActiveController() {
    DocumentView* view = GetActiveDocumentView();
    return view != nullptr ? view->GetDocument() : nullptr;
}

// A view whose document may take the operation, and not a ZAD document.
bool CanConvert(uint32_t kind) {
    const DocumentPermissions* permissions = GetActiveDocumentPermissions();
    // The permissions pointer is tested before IsEnabled is called on it, so the order of these
    // terms matters.
    return HasActiveDocumentView() && permissions != nullptr && permissions->IsEnabled(kind) &&
           !IsActiveDocumentZad();
}

void OpenWithDialog(const FilterBuilder::FilterTable& filters) {
    FileDialogManager::Instance().OpenWithDialog(filters);
}

// The view's form field loses the focus, which commits what is being typed into it.
void CommitFocusedField(DocumentView& view) {
    view.GetWidgetAnnotations().SetFocusedWidget(nullptr);
}

// A pending change of the fields' tab order becomes one undoable edit.
void CommitTabOrder(DocumentView& view) {
    view.CommitTabOrder();
}

// After a save: the properties pane shows nothing, and the signatures pane shows the active
// document's signatures again.
void RefreshPanesAfterSave(DocumentView& view) {
    if (const std::shared_ptr<DocumentController> controller = view.GetDocument()) {
        controller->GetPropertiesView()->ShowAnnotation(nullptr);
        // A field signed by the save is checked in the file it now lies in.
        if (PDFDocument* document = controller->GetDocument())
            if (const std::shared_ptr<Core::AcroForm> form = document->GetAcroForm())
                form->ValidateSignatures();
        // Follows the validation above, so the refreshed pane shows its results. The view is
        // attached before it is refreshed, which makes the pane show this document's list even if
        // it held another one.
        const std::shared_ptr<SignaturesView> signatures = controller->GetSignaturesView();
        PaneManager::Instance().AttachSignaturesView(signatures);
        signatures->Refresh();
    }
}

// The documents that can be compared: loaded and not opened from a ZAD file, in the order they
// were made.
std::vector<PDFDocument*> CompareCandidates() {
    std::vector<PDFDocument*> candidates;
    if (const Application* application = GetApplication()) {
        for (const auto& [document, controller] : application->GetOpenDocuments()) {
            // Keys of the open-document map may be null, so that test comes first.
            if (document != nullptr && document->IsLoaded() && !document->zadDocument)
                candidates.push_back(document);
        }
    }
    // The map's own order says nothing about age, so the serial numbers decide: documents numbered
    // 7, 3 and 5 come out as 3, 5, 7.
    std::sort(candidates.begin(), candidates.end(), [](const PDFDocument* a, const PDFDocument* b) {
        return a->GetSerialNumber() < b->GetSerialNumber();
    });
    return candidates;
}

}  // namespace

void NewFileAction::Execute(const ActionParams&) {
    if (Application* application = GetApplication())
        application->NewBlankDocument();
}

void NewFileAction::Update(const ActionParams&) {
    // Needs no open document and no main frame; hide mode alone turns it off.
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
    OpenWithDialog({{FilterBuilder::kPdf, Text(kPdfFiles)},
                    {FilterBuilder::kZad, Text(kZadFiles)},
                    {FilterBuilder::kAllFiles, Text(kAllFiles)}});
}

void OpenFileAction::Update(const ActionParams&) {
    SetEnabled(HasMainFrame() && !IsHideMode());
}

void CloseFileAction::Execute(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        return;
    }
    // Must come before the close, so that a value still being typed counts as a change of the
    // document when RunClose runs.
    CommitFocusedField(*view);
    PDFDocument* document = ActiveDocument();
    if (IsLoaded(document)) {
        // Keep this the last step: closing may end the life of both the document and its view, so
        // neither pointer may be used afterwards.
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

void SaveFileAction::BeforeExecute(const ActionParams& parameters) {
    // A field being typed into is committed before the state is taken: its value is a change
    // of the document like any other, and Ctrl+S in the field saves it. Typing goes on there.
    DocumentView* view = GetActiveDocumentView();
    // Taken before the commit below, which moves the focus off the field; afterwards the place
    // where the user was typing could no longer be read. AfterExecute gives it back.
    keys_ = KeyboardPlace::Here(view);
    if (view != nullptr)
        CommitFocusedField(*view);
    // Runs after the commit so that the new value counts in IsModified. If the typed text is the
    // sole change, Save was disabled until now and would stay so without this call.
    Update(parameters);
}

void SaveFileAction::Execute(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        return;
    }
    // Repeats the commit of BeforeExecute, which covers a call that reaches Execute directly.
    CommitFocusedField(*view);
    PDFDocument* document = ActiveDocument();
    // An unmodified document is not written, yet the panes and the command states below are still
    // refreshed.
    if (IsLoaded(document) && document->IsModified()) {
        PaneManager::Instance().ClearSearchHit();
        // Comes before the write, so the new tab order is part of the saved file.
        CommitTabOrder(*view);
        document->DoFileSave();
    }
    RefreshPanesAfterSave(*view);
    Refresh(ActionParams());
}

void SaveFileAction::AfterExecute(const ActionParams& parameters) {
    Action::AfterExecute(parameters);
    // The exchange empties keys_ while reading it, so a place is given back once. A later call
    // without a new BeforeExecute finds nothing and leaves the focus alone.
    if (const std::optional<KeyboardPlace> keys = std::exchange(keys_, std::nullopt))
        keys->GiveBack();
}

void SaveFileAction::Update(const ActionParams&) {
    const PDFDocument* document = ActiveDocument();
    // All four conditions must hold: a modified document in edit mode 18 or 20 cannot be saved
    // until that mode ends. IsLoaded also guards the IsModified call against null.
    SetEnabled(IsLoaded(document) && document->IsModified() && !IsCutting() && !IsHideMode());
}

SaveFileAsAction::SaveFileAsAction() {
    AddDependent(kFileGroup, kSave);
    AddDependent(kEditGroup, kUndo);
    AddDependent(kEditGroup, kRedo);
}

void SaveFileAsAction::Execute(const ActionParams&) {
    PaneManager::Instance().ClearSearchHit();
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        return;
    }
    CommitFocusedField(*view);
    PDFDocument* document = ActiveDocument();
    // No IsModified test here or in Update: an unchanged document can be saved under another name
    // too.
    if (IsLoaded(document)) {
        CommitTabOrder(*view);
        document->RunSaveAs(true);
    }
    RefreshPanesAfterSave(*view);
}

void SaveFileAsAction::Update(const ActionParams&) {
    // Blocked while pages are being cut, like Save, but hide mode plays no part.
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
    // The controller is tested first because it is null without a view. A refusal skips the
    // printing, while the refresh below runs either way.
    if (controller && controller->GetPermissions().IsAllowed(kPrintKind, true)) {
        controller->Print();
    }
    Refresh(parameters);
}

void PrintFileAction::Update(const ActionParams&) {
    const DocumentPermissions* permissions = GetActiveDocumentPermissions();
    SetEnabled(HasActiveDocumentView() && permissions != nullptr &&
               permissions->IsEnabled(kPrintKind));
}

void PrintOptionsAction::Execute(const ActionParams&) {
    if (Application* application = GetApplication()) {
        application->OnFilePrintSetup();
    }
}

void PrintOptionsAction::Update(const ActionParams&) {
    // Printer setup belongs to the application, so no open document is needed.
    SetEnabled(HasMainFrame());
}

void ImportAction::Execute(const ActionParams&) {
    FilterBuilder::FilterTable filters = {{FilterBuilder::kAllSupported, Text(kAllSupported)}};
    // Office types are offered just where their program is installed. With Word alone the table
    // ends up with seven entries: all supported, Word, four image types and text.
    if (MainFrame::IsWordInstalled()) {
        filters[FilterBuilder::kWord] = Text(kWordDocument);
    }
    if (MainFrame::IsExcelInstalled()) {
        filters[FilterBuilder::kExcel] = Text(kExcelWorkbook);
    }
    if (MainFrame::IsPowerPointInstalled()) {
        filters[FilterBuilder::kPowerPoint] = Text(kPowerPointPresentation);
    }
    filters[FilterBuilder::kPng] = Text(kPngImage);
    filters[FilterBuilder::kJpeg] = Text(kJpegImage);
    filters[FilterBuilder::kGif] = Text(kGifImage);
    filters[FilterBuilder::kBitmap] = Text(kBitmapImage);
    filters[FilterBuilder::kText] = Text(kTextFiles);
    OpenWithDialog(filters);
}

void ImportAction::Update(const ActionParams&) {
    SetEnabled(HasMainFrame());
    SetVisible(HasMainFrame());
}

void ImportWordAction::Execute(const ActionParams&) {
    OpenWithDialog({{FilterBuilder::kWord, u"MS Word Document (*.doc;*.docx;)"}});
}

void ImportWordAction::Update(const ActionParams&) {
    // Without Word the command is hidden as well as disabled. The Excel and PowerPoint imports
    // follow the same rule with their own programs.
    const bool offered = HasMainFrame() && MainFrame::IsWordInstalled();
    SetEnabled(offered);
    SetVisible(offered);
}

void ImportExcelAction::Execute(const ActionParams&) {
    OpenWithDialog({{FilterBuilder::kExcel, u"MS Excel Workbook (*.xls;*.xlsx;)"}});
}

void ImportExcelAction::Update(const ActionParams&) {
    const bool offered = HasMainFrame() && MainFrame::IsExcelInstalled();
    SetEnabled(offered);
    SetVisible(offered);
}

void ImportPowerpointAction::Execute(const ActionParams&) {
    if (HasMainFrame()) {
        OpenWithDialog(
            {{FilterBuilder::kPowerPoint, u"MS PowerPoint Presentation (*.ppt;*.pptx;)"}});
    }
}

void ImportPowerpointAction::Update(const ActionParams&) {
    const bool offered = HasMainFrame() && MainFrame::IsPowerPointInstalled();
    SetEnabled(offered);
    SetVisible(offered);
}

ImportClipboardToPDF::ImportClipboardToPDF() {
    AddDependent(kFileGroup, kSave);
}

void ImportClipboardToPDF::Execute(const ActionParams&) {
    Application* application = GetApplication();
    if (application == nullptr) {
        return;
    }
    const std::shared_ptr<DocumentController> controller = application->NewBlankDocument();
    // Either may be missing when no blank document could be made; the clipboard content is then
    // not imported.
    if (!controller || controller->GetDocument() == nullptr) {
        return;
    }
    // Made from other content, as a converted file is: it asks to be saved.
    controller->GetDocument()->forcedModified = true;
    // The view is looked up after the new document is made and relies on that document's view
    // being the active one by now. A view taken earlier would put the clipboard content into the
    // document the user came from.
    if (DocumentView* view = GetActiveDocumentView()) {
        view->ImportClipboard();
    }
}

void ImportClipboardToPDF::Update(const ActionParams&) {
    SetEnabled(HasMainFrame() && DocumentView::ClipboardHasContent());
}

void CombineAction::Execute(const ActionParams&) {
    CombineFilesDialog dialog(GetMainFrame());
    dialog.SetOpenDocuments([] {
        // The open documents in the order they were made.
        std::vector<PDFDocument*> documents;
        // Gathered when the dialog calls this function, so the list shows what is open at that
        // moment. Documents from ZAD files are kept here, while CompareCandidates leaves them out.
        if (const Application* application = GetApplication())
            for (const auto& [document, controller] : application->GetOpenDocuments())
                if (document != nullptr && document->IsLoaded())
                    documents.push_back(document);
        std::sort(documents.begin(), documents.end(),
                  [](const PDFDocument* a, const PDFDocument* b) {
                      return a->GetSerialNumber() < b->GetSerialNumber();
                  });
        return documents;
    });
    dialog.SetResultOpener([](const std::filesystem::path& path) {
        // Stops a failed opening from passing through the dialog's own code. File system errors
        // are caught too, since std::filesystem::filesystem_error derives from std::runtime_error.
        try {
            // New content of its own: numbered, untitled on disk, it asks to be saved.
            FileDialogManager::Instance().OpenAsNewDocument(
                path.string(), Localization::LoadText(kCombineResultTitle), true, true);
        } catch (const std::runtime_error& error) {
            Message::ShowError(std::string(error.what()));
        }
    });
    dialog.DoModal();
}

void CombineAction::Update(const ActionParams&) {
    SetEnabled(HasMainFrame());
}

void BatchProcessAction::Execute(const ActionParams&) {
    MainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    BatchDialog dialog(frame);
    // Leaving here on cancel means that no event or progress window is made and no files are
    // opened.
    if (dialog.ShowModal() != Message::kOk) {
        return;
    }
    // Manual reset, not set: the progress window sets it once it is up.
    Event start(true);
    // Declared after the dialog and the event it is given pointers to, so it is destroyed before
    // them. Keep this order.
    ProgressDialog progress(&dialog, &start, true, frame);
    // The progress window is shown just for a run that has started. ShowModal blocks until the
    // window closes, so the files are opened after that.
    if (dialog.StartRun(&start, &progress)) {
        progress.ShowModal();
    }
    dialog.OpenCreatedFiles([](const std::u16string& path) {
        std::string narrow;
        // The dialog reports UTF-16 paths, while OpenAnyFile takes a narrow string, here in UTF-8.
        Platform::Utf8::Encode(path, narrow);
        FileDialogManager::Instance().OpenAnyFile(narrow);
    });
}

void BatchProcessAction::Update(const ActionParams&) {
    Enable();
}

// One body serves Word, Excel and HTML: the constructors below supply the permission kind and the
// PDFDocument member function that converter_ points to. The page passed on is the current one
// less one, so with page 5 current the converter receives 4.
void ConvertAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    const std::shared_ptr<DocumentController> controller = ActiveController();
    if (view != nullptr && controller && controller->GetPermissions().IsAllowed(kind_, true)) {
        PDFDocument* document = controller->GetDocument();
        if (IsLoaded(document)) {
            (document->*converter_)({}, view->GetCurrentPage() - 1);
        }
    }
    Refresh(parameters);
}

void ConvertAction::Update(const ActionParams&) {
    SetEnabled(CanConvert(kind_));
}

ConvertToMSWordAction::ConvertToMSWordAction()
    : ConvertAction(kWordKind, &PDFDocument::ConvertToWord) {}

ConvertToMSExcelAction::ConvertToMSExcelAction()
    : ConvertAction(kExcelKind, &PDFDocument::ConvertToExcel) {}

ConvertToHtmlAction::ConvertToHtmlAction()
    : ConvertAction(kHtmlKind, &PDFDocument::ConvertToHtml) {}

void ExportImageAction::Execute(const ActionParams& parameters) {
    const std::shared_ptr<DocumentController> controller = ActiveController();
    PDFDocument* document = controller ? controller->GetDocument() : nullptr;
    // The controller is tested before its permissions are used, and IsLoaded covers a null
    // document. A refusal still refreshes the command before leaving.
    if (!controller || !controller->GetPermissions().IsAllowed(kExportImagesKind, true) ||
        !IsLoaded(document)) {
        Refresh(parameters);
        return;
    }
    const std::filesystem::path file = document->GetPathName();
    // The suggested name comes from the file: report.pdf gives the stem "report" and the
    // suggestion "report Copy". A document without a path has an empty stem and uses its title
    // instead.
    std::u16string stem = Platform::Utf8::Decode(file.stem().string());
    if (stem.empty()) {
        stem = document->GetTitle();
    }
    const FilterBuilder::FilterTable filters = PDFDocument::ImageTypes();
    wxFileDialog dialog(
        GetMainFrame(), ToWxString(Localization::LoadTextCaption(kExportCommand)),
        file.has_parent_path() ? wxString::FromUTF8(file.parent_path().string()) : wxString(),
        ToWxString(stem + u" Copy"),
        FileDialogManager::ToWildcard(FileDialogManager::FromFilterTable(filters, false)),
        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_OK) {
        // The dialog lists the types in key order.
        std::vector<uint32_t> keys;
        // The dialog reports the chosen type as a position, so the keys are copied into a vector
        // to be looked up by it: index 1 means the second key of the table.
        for (const auto& entry : filters) {
            keys.push_back(entry.first);
        }
        const int index = dialog.GetFilterIndex();
        // The sign is tested before the cast, since -1 as size_t would be a huge number. An index
        // outside the list falls back to PNG.
        const uint32_t key = index >= 0 && static_cast<size_t>(index) < keys.size()
                                 ? keys[static_cast<size_t>(index)]
                                 : FilterBuilder::kPng;
        std::filesystem::path target(dialog.GetPath().utf8_string());
        // The chosen type decides the extension, whatever name was typed, and this must be settled
        // before the images are written to the path.
        PDFDocument::SetExtensionForType(target, key, filters);
        document->SaveAsImages(target, key);
    }
    Refresh(parameters);
}

void ExportImageAction::Update(const ActionParams&) {
    SetEnabled(CanConvert(kExportImagesKind));
}

void CompareDocumentsAction::Execute(const ActionParams&) {
    MainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    CompareDocumentsDialog dialog(CompareCandidates(), SystemHelpers::GetCurrentUserName(),
                                  kProgramTitle, frame);
    if (dialog.ShowModal() != Message::kOk) {
        return;
    }
    // The dialog keeps the documents it opened until the comparison has ended.
    const CompareDocumentsDialog::Selection& chosen = dialog.GetSelection();
    // The older document goes first and the newer second. The empty title lets the report use the
    // one the manager makes.
    RunDocumentComparison(chosen.older, chosen.olderFirst, chosen.olderLast, chosen.newer,
                          chosen.newerFirst, chosen.newerLast, {});
}

void CompareDocumentsAction::Update(const ActionParams&) {
    SetEnabled(HasMainFrame());
}

// Loads the blank template as the report, starts the comparison, runs it under a progress window
// and opens the result as a new document. A missing template, a null document, or a failed load or
// start ends it silently; a run that does not finish is cleaned up and may bring the dialog back.
void RunDocumentComparison(PDFDocument* first, int32_t firstPage, int32_t lastPage,
                           PDFDocument* second, int32_t secondFirstPage, int32_t secondLastPage,
                           const std::u16string& title, bool chooseAgain) {
    const std::u16string blank = Application::GetTemplatePath(u"Empty");
    if (blank.empty() || first == nullptr || second == nullptr) {
        return;
    }
    const Core::FileInfoDefaults info{SystemHelpers::GetCurrentUserName(), kProgramTitle, u""};
    // Declared outside the block because it is read after it. The block's end destroys the
    // progress window, the manager and the report, so all three are gone before the compare
    // command may run again.
    bool finished = false;
    {
        auto report = std::make_unique<PDFDocument>();
        if (!report->Load(StringHelpers::ToNativePath(blank), info)) {
            return;
        }
        // The manager works on the report by reference, so the report must exist before it and may
        // not be released while the comparison runs.
        CompareManager manager(*report, info);
        Event start(true);
        ProgressDialog progress(&manager.GetThread(), &start, true, GetMainFrame());
        progress.SetTitle(ToWxString(Localization::LoadTextCaption(kCompareCommand)));
        // Needs the event and the progress window to exist already, as the event is what both
        // sides share. Returning here skips the offer to choose again.
        if (!manager.Start(&start, first, firstPage, lastPage, second, secondFirstPage,
                           secondLastPage)) {
            return;
        }
        finished = manager.Run(progress);
        if (finished) {
            // Path and title are copied out of the manager before the report it was built on is
            // released. The file at this path is what gets opened, not the document in memory.
            const std::filesystem::path path = manager.GetReportPath();
            const std::u16string shown = title.empty() ? manager.GetTitle() : title;
            // The report is new content of its own: untitled on disk, it asks to be saved.
            report.reset();
            FileDialogManager::Instance().OpenAsNewDocument(path.string(), shown, true, false);
            // Relies on the report's view having become the active one when it was opened. Zoom
            // and layout are set on that view, so the compared documents keep theirs.
            if (DocumentView* view = GetActiveDocumentView()) {
                view->SetZoomModeAndView(kFitWidth, kFacingContinuous);
            }
        } else {
            manager.CleanUp();
        }
    }
    // Reached with `finished` false just when the run was started and did not complete. A caller
    // that brought its own documents can pass false for chooseAgain to keep the dialog away.
    if (!finished && chooseAgain) {
        // The dialog comes back, so the user may choose again.
        ActionRegistry::Instance().ExecuteAction(kCompareCommand);
    }
}
