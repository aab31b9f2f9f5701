/*
 * Carries one open document from loading to saving, printing, mailing and scripting, and joins it
 * to its views and panes. Open loads the file, attaches permissions and the form's messages, then
 * has the scripts set up, the initial view applied and the panes filled, in that order. Save and
 * InsertPages hand their work to RunBehindProgress, which may run it on a worker thread behind a
 * modal window, and bring the views and history up to date afterwards. Messages go through the
 * replaceable prompts_ functions. The free functions at the end find the controller through one
 * shared pointer to the active view.
 */
#include "app/document/controller/document_controller.h"

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/commands/actions/action_registry.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/progress_dialog/progress_dialog.h"
#include "app/document/controller/keyboard_place.h"
#include "app/document/controller/pane_views.h"
#include "app/document/controller/signatures_view.h"
#include "app/document/model/document_helpers.h"
#include "app/document/model/document_save_job.h"
#include "app/document/model/pdf_document.h"
#include "app/document/page_actions/delete_page_action.h"
#include "app/document/progress_jobs/insert_pages_job.h"
#include "app/document/progress_jobs/save_job.h"
#include "app/panes/tree_view/tree_view.h"
#include "app/print/print_manager.h"
#include "app/scripting/runtime/document_script_context.h"
#include "app/scripting/runtime/field_events.h"
#include "app/scripting/runtime/script_engine.h"
#include "app/view/document_views/base_document_view.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "common/observer/thread_launcher.h"
#include "common/strings/string_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/filespec/pdf_file_specification.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_size_action.h"
#include "engine/document/model/save_result.h"
#include "engine/document/structure/pdf_action_kinds.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/acro_form.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "platform/mail/xdg_email.h"
#include "platform/utf8/utf8.h"

namespace {

// Numbers of localized texts. They are passed to Localization::LoadText, except kInsertCommand,
// which goes to LoadTextCaption.
constexpr uint32_t kCorruptFile = 60440;
constexpr uint32_t kFileNotFound = 65542;
constexpr uint32_t kSaveLossesQuestion = 515;
constexpr uint32_t kOpenError = 500;
constexpr uint32_t kTrustConnect = 60411;
constexpr uint32_t kTrustQuestion = 60412;
constexpr uint32_t kSavingCaption = 459;
constexpr uint32_t kInsertCommand = 2375;
constexpr uint32_t kPrintError = 5168;
constexpr uint32_t kSaveBeforeSending = 245;
constexpr uint32_t kMailError = 512;

// The file name's text from its last "." on, lower-cased in ASCII; empty without a dot.
std::string Extension(const std::filesystem::path& path) {
    // Searching the name by hand also counts a leading dot: a file called just ".zad" yields
    // ".zad", where std::filesystem's extension() would yield nothing. "a.b.PDF" yields ".pdf".
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
        // Bytes outside A to Z pass unchanged, so multi-byte UTF-8 characters in a name are not
        // broken.
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return extension;
}

std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

}  // namespace

DocumentController::DocumentController(PDFDocument* document)
    : mainWindow_(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr) {
    // The default prompts show message boxes. Several of them capture this for mainWindow_, so a
    // copy of them must not be called after the controller is gone. They can be empty functions
    // too, and the callers test for that before use.
    prompts_.showError = [](const std::u16string& text) { Message::ShowError(text); };
    prompts_.askOkCancel = [this](const std::u16string& text) {
        Message::ButtonList buttons;
        buttons.Add(Message::kOk).Add(Message::kCancel);
        return Message::Show(u"Vorla PDF", text, buttons, Message::kIconWarning, mainWindow_);
    };
    prompts_.showSaveError = [this](const std::u16string& text) {
        Message::Show(u"Vorla PDF", text, Message::kOk, Message::kIconError, mainWindow_);
    };
    prompts_.showPrintError = [this](const std::u16string& text) {
        Message::Show(u"Vorla PDF", text, Message::kOk, Message::kIconError, mainWindow_);
    };
    prompts_.askYesNo = [this](const std::u16string& text) {
        Message::ButtonList buttons;
        buttons.Add(Message::kYes).Add(Message::kNo);
        return Message::Show(u"Vorla PDF", text, buttons, Message::kIconWarning, mainWindow_) ==
               Message::kYes;
    };
    // No shared pointer owns the controller yet, so weak_from_this() is still empty inside this
    // call. A bookmark controller that can reach its owner comes from a later SetDocument.
    SetDocument(document);
}

DocumentController::~DocumentController() {
    // The scripts' context goes first: nothing of it may reach the controller afterwards.
    scriptContext_.reset();
    // Both are plain pointers that are let go here without deleting what they point to.
    document_ = nullptr;
    view_ = nullptr;
    bookmarks_.reset();
}

// May be called repeatedly for the same document: each call with a document takes its first view
// again and replaces the bookmark controller.
void DocumentController::SetDocument(PDFDocument* document) {
    document_ = document;
    if (document == nullptr) {
        return;
    }
    view_ = document->GetFirstDocumentView();
    // The bookmark controller needs the controller's own shared reference, which exists only
    // once a shared pointer owns the controller.
    bookmarks_ = std::make_shared<BookmarkController>(weak_from_this());
    // The pane holds its controller weakly: once the document is open (the open list sets the
    // document again after loading), the earlier controller has gone with this replacement, and
    // the tree would answer no click, key or menu until the window was next activated.
    if (document->IsLoaded()) {
        GetBookmarksPaneView()->SetBookmarkController(bookmarks_);
    }
}

void DocumentController::ShowError(const std::u16string& text) const {
    // With no handler set the error is dropped silently, which lets the controller run without
    // message boxes.
    if (prompts_.showError) {
        prompts_.showError(text);
    }
}

bool DocumentController::Open(const std::filesystem::path& path,
                              const Core::FileInfoDefaults& defaults, bool addToRecent) {
    // One controller loads its document once; a second Open is refused without a message and
    // leaves the loaded document as it is.
    if (document_ == nullptr || document_->IsLoaded()) {
        return false;
    }
    try {
        document_->Load(path, defaults);
    } catch (const std::exception& error) {
        // A file that is not there (or lies under a folder that is not) is no corrupt file.
        std::error_code ignored;
        // The error_code overload reports trouble through its argument instead of throwing from
        // inside the handler. The missing file is tested first, so it wins even when the engine
        // raised the exception; other engine errors count as a corrupt file, and the rest get the
        // general text.
        const bool missing = !std::filesystem::exists(path, ignored);
        const bool engine = dynamic_cast<const Core::CCore_Exception*>(&error) != nullptr;
        ShowError(Localization::LoadText(missing  ? kFileNotFound
                                         : engine ? kCorruptFile
                                                  : kOpenError));
        return document_->IsLoaded();
    }
    // Load can also return without an exception and without a loaded document; that ends the open
    // quietly.
    if (!document_->IsLoaded()) {
        return false;
    }
    if (addToRecent) {
        // The picture is kept for the pane whether or not the pane is made yet.
        document_->UpdateRecentThumbnail(path, false);
        if (RecentDocumentsView* recent = PaneManager::Instance().GetRecentDocumentsView()) {
            recent->OnDocumentOpened(path);
        }
    }
    permissions_.Attach(document_->GetFile().GetCryptSystem());
    // What the form tells the user (a required field left empty at an export) comes in the
    // program's message box over the main window.
    if (const std::shared_ptr<Core::AcroForm> form = document_->GetAcroForm()) {
        // Captures nothing and looks the top window up at each call, so the form may keep this
        // handler longer than the controller lives.
        form->SetMessageHandler([](std::u16string_view title, std::u16string_view text) {
            wxWindow* main = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
            Message::Show(std::u16string(title), std::u16string(text), Message::kOk,
                          Message::kIconInformation, main);
        });
    }
    // Extension lower-cases its result, so "PLAN.ZAD" sets the flag as well. It is set before
    // OnDocumentReady, so the scripts and panes started there already find it; IsActiveDocumentZad
    // reads it later.
    if (Extension(path) == ".zad") {
        document_->zadDocument = true;
    }
    OnDocumentReady();
    return document_->IsLoaded();
}

// Writes the document to target, or to its present path when target is empty, and tells whether
// that succeeded. With copy set the document keeps its own path and modified state; otherwise
// AdoptSavedPath moves it to the saved file.
bool DocumentController::Save(const std::filesystem::path& target, bool copy) {
    if (document_ == nullptr || !document_->IsLoaded()) {
        return false;
    }
    // The keyboard goes back where the save found it: a note's pop-up is a window of its own,
    // which the main window, active again after the progress window, would leave without keys.
    const KeyboardPlace keys = KeyboardPlace::Here();
    // Has to come before the job: once the worker writes the document, no view should still have
    // an edit open on it.
    ForEachView([](BaseDocumentView& view) { view.EndEditing(); });
    const std::filesystem::path path = target.empty() ? document_->GetFilePath() : target;
    std::u16string caption = Localization::LoadText(kSavingCaption);
    // Puts the bare file name in place of the marker: a caption "Saving %s" for /tmp/a.pdf becomes
    // "Saving a.pdf". A translation without the marker is shown as it stands.
    if (const size_t at = caption.find(u"%s"); at != std::u16string::npos) {
        caption.replace(at, 2, Platform::Utf8::Decode(path.filename().string()));
    }
    ObserverGUI::SaveJob context;
    if (auto* view = dynamic_cast<DocumentView*>(view_)) {
        view->SetAnnotationManagersActive(true);
    }
    // Read before the job runs, because afterwards the document's path can already be the new one,
    // and AdoptSavedPath needs both.
    const std::filesystem::path oldPath = document_->GetFilePath();
    // A copy that writes a page clears the history, and with it the mark that told the
    // document apart from its file: the document stays modified on its own flag.
    const bool wasModified = document_->IsModified();
    // The same context is the job's progress and, below, both the model and the future of the
    // progress window, so a cancel there reaches the job.
    DocumentSaveJob job(*document_, context, PDFDocument::GetServices().hideMode);
    if (saver_) {
        job.SetSaver(saver_);
    }
    bool saved = false;
    // Objects of the file that cannot be read are lost only when the user agrees: a first save
    // that meets them writes nothing, and the question names them.
    context.SetLossesAllowed(false);
    // The lambda works on locals by reference. That holds because RunBehindProgress does not
    // return before the work has ended.
    RunBehindProgress(context, context, caption, [&] { job.Run(path, saved, copy); });
    // A second run follows only if the first wrote nothing because of losses and the user accepted
    // them. It uses the same job and context, now with losses allowed.
    if (!saved && AgreesToSaveLosses(job.GetResult())) {
        context.SetLossesAllowed(true);
        RunBehindProgress(context, context, caption, [&] { job.Run(path, saved, copy); });
    }
    // A save that failed goes to the second branch like a copy does, so a document with unsaved
    // changes still counts as modified afterwards. One that was unmodified before keeps whatever
    // state the job left.
    if (saved && !copy) {
        AdoptSavedPath(oldPath);
    } else if (wasModified) {
        document_->SetModifiedFlag(true);
    }
    // The crypt system is fetched from the file again, so that permissions_ does not stay on one
    // obtained before the job ran.
    permissions_.Attach(document_->GetFile().GetCryptSystem());
    ForEachView([](BaseDocumentView& view) { view.Relayout(); });
    ActionRegistry::Instance().UpdateAll();
    RefreshPanes();
    // Comes after the relayout and the pane refresh, so that those steps cannot move the keyboard
    // focus away again.
    keys.GiveBack();
    // The worker is joined and its window closed: the messages come over the main window now.
    DocumentSaveJob::Reporting reporting;
    reporting.showError = prompts_.showSaveError;
    reporting.closeDocument = [weak = weak_from_this()] {
        // Closed after the command that saved has returned: the close takes the controller.
        const auto close = [weak] {
            // The weak reference may have run out by the time the queued call comes, for example
            // when the document was closed in between; then nothing is left to do.
            if (const std::shared_ptr<DocumentController> controller = weak.lock()) {
                if (PDFDocument* document = controller->GetDocument()) {
                    document->RunClose();
                }
            }
        };
        if (wxTheApp != nullptr) {
            wxTheApp->CallAfter(close);
        } else {
            close();
        }
    };
    // Runs after failed saves as well: the job itself decides from its result what to tell the
    // user or whether to close.
    job.Report(reporting);
    return saved;
}

bool DocumentController::AgreesToSaveLosses(Core::SaveResult result) const {
    const std::vector<std::string>& losses = document_->GetSaveLosses();
    // A cancel by the user gives the same result but lists no losses, so it raises no question.
    // Without a prompt the answer is no, and nothing of the file is given up.
    if (result != Core::kSaveCancelled || losses.empty() || !prompts_.askYesNo) {
        return false;
    }
    // A long list is cut short: the box stays on the screen.
    constexpr size_t kShown = 10;
    std::u16string list;
    for (size_t i = 0; i < losses.size() && i < kShown; ++i) {
        list += (i == 0 ? u"" : u"\n") + Platform::Utf8::Decode(losses[i]);
    }
    // With twelve losses the question shows the first ten, one to a line, and then a line with
    // "...". Exactly ten are shown without it.
    if (losses.size() > kShown) {
        list += u"\n...";
    }
    std::u16string question = Localization::LoadText(kSaveLossesQuestion);
    // The list takes the place of the first "%1%", which is three characters long; a text without
    // the marker is asked without the list.
    if (const size_t at = question.find(u"%1%"); at != std::u16string::npos) {
        question.replace(at, 3, list);
    }
    return prompts_.askYesNo(question);
}

void DocumentController::AdoptSavedPath(const std::filesystem::path& oldPath) {
    const std::filesystem::path newPath = document_->GetFilePath();
    // Must be read before SetPathName below gives the document a name; afterwards a document saved
    // for the first time could not be told from one that had a path.
    const bool unnamed = document_->GetPathName().empty();
    const PDFDocument::Services& services = PDFDocument::GetServices();
    // A hosted viewer's document keeps its path and title: the host named it.
    if (!services.hideMode) {
        document_->SetPathName(newPath);
    }
    // Three separate marks record changes: the document's flag, forcedModified and the saved point
    // of the undo history. They are reset together so that none of them still reports the document
    // as changed.
    document_->SetModifiedFlag(false);
    document_->forcedModified = false;
    document_->GetUndoHistory().MarkSaved();
    if (!unnamed) {
        document_->UpdateRecentThumbnail(oldPath, false);
    }
    document_->UpdateRecentThumbnail(newPath, true);
    // The old path is listed only if there was one, the document was named by it and no host runs
    // the viewer. Saving a.pdf as b.pdf lists a.pdf among the recent files and b.pdf as the open
    // one.
    const bool listOldPath = !oldPath.empty() && !unnamed && !services.hideMode;
    if (listOldPath && services.addToRecentFiles) {
        services.addToRecentFiles(oldPath);
    }
    if (RecentDocumentsView* recent = PaneManager::Instance().GetRecentDocumentsView()) {
        // In a plain save both paths are equal, so closing has to be reported before opening: the
        // other way round the file would end up listed as closed.
        if (listOldPath) {
            recent->OnDocumentClosed(oldPath);
        }
        recent->OnDocumentOpened(newPath);
    }
}

void DocumentController::RunBehindProgress(ObserverGUI::ProgressModel& progress,
                                           ObserverGUI::Future& future, const std::u16string& title,
                                           const std::function<void()>& work) {
    // Without a progress window the work runs right here on the calling thread, and an exception
    // from it reaches the caller.
    if (!progressWindowShown_ || wxTheApp == nullptr) {
        work();
        return;
    }
    ObserverGUI::Controls::ProgressDialog dialog(&progress, &future, mainWindow_);
    dialog.SetTitle(title);
    ObserverGUI::ThreadLauncher launcher(work);
    // The thread is started by the dialog's own signal rather than here, so the work does not
    // begin before the dialog runs. ShowModal then keeps the user interface answering while the
    // caller waits.
    boost::signals2::scoped_connection started = dialog.RunJob([&launcher] { launcher(); });
    dialog.ShowModal();
    // Disconnected first, so the dialog can no longer start the launcher. The join is needed
    // because the window may close a little before the work function returns, and that function
    // uses the caller's locals.
    started.disconnect();
    launcher.Join();
}

// Inserts the pages behind the 0-based page position, or in front of the first page for -1. The
// insertion, with its size changes, is recorded as a single undo step.
void DocumentController::InsertPages(Core::Document& source, int32_t position,
                                     const std::vector<uint32_t>& pages, bool matchSize) {
    if (document_ == nullptr || !document_->IsLoaded()) {
        return;
    }
    if (view_ != nullptr) {
        view_->EndEditing();
    }
    // The number inserted is measured rather than taken from the request: if an exception stops
    // the job after two of five pages, the undo step covers those two.
    const int32_t before = document_->GetPageCount();
    ObserverGUI::InsertPagesJob job(static_cast<int64_t>(pages.size()));
    auto insert = [&] {
        // Caught inside the lambda because it may run on the worker thread, from which an
        // exception does not reach the calling thread by itself.
        try {
            document_->InsertPages(source, position, pages, job);
        } catch (const std::exception& error) {
            Logger::Instance().WriteLine(u"pages not inserted: " +
                                         Platform::Utf8::Decode(error.what()));
        }
        // After an exception the job may not have reported its end; finishing it here lets a
        // progress window that waits for it close.
        if (!job.IsDone()) {
            job.Finish();
        }
    };
    RunBehindProgress(job, job, Localization::LoadTextCaption(kInsertCommand) + u"...", insert);
    // What went in is taken out again by one undo, in one step with the size changes.
    const int32_t count = document_->GetPageCount() - before;
    if (count <= 0) {
        return;
    }
    auto step = std::make_unique<Core::MultipleAction>();
    auto* pageView = dynamic_cast<PageActionsView*>(view_);
    for (int32_t i = 1; i <= count; ++i) {
        // With position 2 and three pages the new ones have the indexes 3, 4 and 5; with position
        // -1 they have 0, 1 and 2. pageView is null when the view has no page actions.
        step->Add(std::make_unique<CDelete_Page_Action>(true, position + i, pageView));
    }
    if (matchSize) {
        MatchInsertedPageSizes(*document_, position, count, *step);
    }
    // Raised after the sizes are set, so listeners such as the page previews read the final sizes.
    document_->RaisePagesChanged();
    std::unique_ptr<Core::RollableAction> recorded = std::move(step);
    Core::CoreColontitleMng* headers = document_->GetColontitleManager();
    // The pages are in already: the step is only recorded.
    if (headers == nullptr || !headers->AddAction(recorded, false)) {
        document_->GetUndoHistory().Add(std::move(recorded));
    }
}

void DocumentController::MatchInsertedPageSizes(Core::Document& document, int32_t position,
                                                int32_t count, Core::MultipleAction& step) {
    // The size is taken from the neighbour that was there before: the page at position, or, for an
    // insertion at the front, the old first page. After three pages went in at the front that one
    // has index 3.
    const int32_t reference = position == -1 ? count : position;
    Core::Page* page = document.GetPage(reference);
    const Core::PdfPage* object = page != nullptr ? page->GetPdfPage() : nullptr;
    if (object == nullptr) {
        return;
    }
    const Math::Rectangle box = object->GetMediaBox();
    float width = box.Width();
    float height = box.Height();
    // A box without width or height counts as 612 by 792 points, US Letter. The next test then
    // returns, so the inserted pages keep their sizes and no size change is recorded.
    if (width == 0.0f || height == 0.0f) {
        width = 612.0f;
        height = 792.0f;
    }
    if (width == 612.0f && height == 792.0f) {
        return;
    }
    const int32_t first = position == -1 ? 0 : position;
    // The range takes in the reference page too, hence "<=": for position 2 and three pages it
    // runs from 2 to 5, for position -1 from 0 to 3. The size changes are applied at once and then
    // kept in the step for undo.
    for (int32_t index = first; index <= first + count; ++index) {
        auto size = std::make_unique<Core::PageSizeAction>(index, width, height);
        size->Apply(document);
        step.Add(std::move(size));
    }
}

void DocumentController::Print() {
    if (document_ == nullptr || !document_->IsLoaded()) {
        return;
    }
    // shared_from_this() needs a controller owned by a shared pointer and would throw otherwise.
    // The reference keeps the controller alive while it is handed to the print manager.
    PrintManager printing(shared_from_this(), view_);
    if (!printing.Begin()) {
        if (prompts_.showPrintError) {
            prompts_.showPrintError(Localization::LoadText(kPrintError));
        }
    }
}

void DocumentController::Send(const std::u16string& to, const std::u16string& cc,
                              const std::u16string& bcc, const std::u16string& subject,
                              const std::u16string& text) {
    if (document_ == nullptr || !document_->IsLoaded()) {
        return;
    }
    // The mail carries the file from the disk, so a document with no file, no name or unsaved
    // changes is offered for saving first. A missing prompt counts as Cancel, and nothing is sent.
    if (document_->GetFilePath().empty() || document_->IsModified() ||
        document_->GetPathName().empty()) {
        const int answer = prompts_.askOkCancel
                               ? prompts_.askOkCancel(Localization::LoadText(kSaveBeforeSending))
                               : Message::kCancel;
        if (answer == Message::kCancel) {
            return;
        }
        if (answer == Message::kOk) {
            document_->DoFileSave();
        }
    }
    // Read after the possible save, which can give a new document its first path. If the path is
    // still empty, there is nothing to attach and the sending ends without a message.
    const std::filesystem::path path = document_->GetFilePath();
    if (path.empty()) {
        return;
    }
    Platform::MailRequest request;
    request.subject = Platform::MailRequest::Cut(Utf8(subject));
    request.text = Platform::MailRequest::Cut(Utf8(text));
    request.to = Platform::MailRequest::SplitRecipients(Utf8(to));
    request.cc = Platform::MailRequest::SplitRecipients(Utf8(cc));
    request.bcc = Platform::MailRequest::SplitRecipients(Utf8(bcc));
    request.attachment = path;
    int result = 0;
    {
        // The busy cursor is made only when an application runs, and the inner block ends its life
        // before an error box can appear.
        std::optional<wxBusyCursor> wait;
        if (wxTheApp != nullptr) {
            wait.emplace();
        }
        result = Platform::XdgEmail::SendMail(request);
    }
    if (result != 0) {
        ShowError(Localization::LoadText(kMailError));
    }
}

void DocumentController::OnDocumentReady() {
    // The scripts come first because the open action run by ApplyInitialView may need their
    // context. RefreshPanes makes several pane views, so the refresh of the views comes last and
    // reaches those as well.
    InitJavaScript();
    ApplyInitialView();
    RefreshPanes();
    ForEachView([](BaseDocumentView& view) { view.Refresh(); });
}

void DocumentController::InitJavaScript() {
    // The order matters: the form library needs the context, and the document's own scripts may
    // call what the library defines.
    CreateScriptContext();
    RunFormsScript();
    if (document_ != nullptr && view_ != nullptr)
        RunDocumentScripts(*view_);
}

void DocumentController::CreateScriptContext() {
    JSApi::CreateGlobalObjects();
    scriptContext_ = std::make_unique<JSApi::DocumentScriptContext>();
    // The context gets a plain pointer to the controller, which is why the destructor drops the
    // context before anything else.
    scriptContext_->Create(this);
    // The document's calculations run in this context while the controller lives.
    if (document_ != nullptr)
        document_->SetCalculationRunner([controller = weak_from_this()] {
            if (const std::shared_ptr<DocumentController> alive = controller.lock())
                alive->CalculateFields();
        });
}

void DocumentController::RunFormsScript() {
    // Passes a pointer to the controller's own library text if one is set, and null otherwise.
    if (scriptContext_ != nullptr)
        scriptContext_->RunFormLibrary(formLibrary_ ? &*formLibrary_ : nullptr);
}

void DocumentController::RunDocumentScripts(BaseDocumentView& view) {
    if (document_ == nullptr || !document_->IsLoaded())
        return;
    // The scripts run in the one view that was passed in, unlike RunScriptActions, which goes
    // through the panes as well.
    document_->ForEachJavaScript(
        [&view](const std::string&, const std::shared_ptr<Core::PDFActionTree>& tree) {
            if (tree != nullptr)
                view.RunActions(*tree);
        });
}

// Called through the runner that CreateScriptContext gave the document. FieldEvents walks the form
// and hands the actions it meets back to RunScriptActions. Without a loaded document, a context or
// a form there is nothing to calculate.
void DocumentController::CalculateFields() {
    if (document_ == nullptr || !document_->IsLoaded() || scriptContext_ == nullptr)
        return;
    const std::shared_ptr<Core::AcroForm> form = document_->GetAcroForm();
    if (form == nullptr)
        return;
    JSApi::FieldEvents events(*scriptContext_,
                              [this](Core::PDFActionTree& actions) { RunScriptActions(actions); });
    events.CalculateFields(*form);
}

Core::Document* DocumentController::GetScriptDocument() {
    // A script sees no document until loading has finished, even though document_ is already set.
    return document_ != nullptr && document_->IsLoaded() ? document_ : nullptr;
}

std::u16string DocumentController::GetScriptPathName() {
    return document_ != nullptr ? Platform::Utf8::Decode(document_->GetPathName().string())
                                : std::u16string();
}

int32_t DocumentController::GetViewPage() {
    return view_ != nullptr ? view_->GetCurrentPage() : 0;
}

void DocumentController::GoToViewPage(uint32_t page) {
    // Pages are counted from 1 here: in a document of five pages 1 to 5 are accepted, while 0 and
    // 6 are ignored. The comparison is made in 64 bits, so a large unsigned number does not turn
    // negative.
    if (view_ != nullptr && page > 0 && static_cast<int64_t>(page) <= view_->GetPageCount())
        view_->GoToPage(page);
}

float DocumentController::GetViewZoom() {
    return view_ != nullptr ? view_->GetZoom() : 0.0f;
}

void DocumentController::SetViewZoom(float percent) {
    if (view_ != nullptr)
        view_->SetZoom(percent);
}

void DocumentController::ShowInsertedPage(int32_t page) {
    if (view_ == nullptr)
        return;
    // The view has to take in the changed pages first; otherwise the new page could lie beyond the
    // count it knows.
    view_->Refresh();
    view_->GoToPage(static_cast<uint32_t>(page));
}

void DocumentController::RunScriptActions(Core::PDFActionTree& actions) {
    ForEachView([&actions](BaseDocumentView& view) { view.RunActions(actions); });
}

void DocumentController::CloseAfterScript() {
    // closeRequested_ joins repeated requests: a script that asks twice before the queued call
    // runs causes one close.
    if (document_ == nullptr || closeRequested_)
        return;
    closeRequested_ = true;
    // The script that asked is still running in this document's context.
    const std::weak_ptr<DocumentController> weak = weak_from_this();
    auto close = [weak] {
        const std::shared_ptr<DocumentController> controller = weak.lock();
        if (controller == nullptr)
            return;
        // Cleared before the close, so that a document which stays open can be asked to close
        // again. The local shared reference keeps the controller alive until this function
        // returns.
        controller->closeRequested_ = false;
        if (controller->document_ != nullptr)
            controller->document_->RunClose();
    };
    if (wxTheApp != nullptr)
        wxTheApp->CallAfter(close);
}

bool DocumentController::IsPrintAllowed() {
    return permissions_.IsAllowed(1, true);
}

void DocumentController::PrintDocument() {
    // Printing asked for by a script is sent to the document as a command instead of calling Print
    // directly.
    if (document_ != nullptr)
        document_->OnCommand(57607);
}

void DocumentController::MailDocument(const std::u16string& to, const std::u16string& cc,
                                      const std::u16string& bcc, const std::u16string& subject,
                                      const std::u16string& message) {
    Send(to, cc, bcc, subject, message);
}

std::filesystem::path DocumentController::GetEmptyTemplatePath() {
    return DocumentHelpers::GetEmptyTemplatePath();
}

// Turns a PageLayout name of the document catalog into a view type. The left and right variants
// share a type, so "TwoPageLeft" and "TwoPageRight" both give 2. No name at all means the user's
// saved type, and an unknown name gives -1, which leaves the view as it is.
int32_t DocumentController::ViewTypeOfPageLayout(const std::string& name) {
    if (name == "SinglePage") {
        return 0;
    }
    if (name.empty()) {
        return BaseDocumentView::LoadSavedViewType();
    }
    if (name == "OneColumn") {
        return 1;
    }
    if (name == "TwoPageLeft" || name == "TwoPageRight") {
        return 2;
    }
    if (name == "TwoColumnLeft" || name == "TwoColumnRight") {
        return 3;
    }
    return -1;
}

void DocumentController::ApplyPageLayout() {
    if (document_ == nullptr || view_ == nullptr || document_->GetRoot() == nullptr) {
        return;
    }
    const int32_t type = ViewTypeOfPageLayout(document_->GetRoot()->GetPageLayout());
    // A stored page-flip layout opens the document in the page-flip reader.
    if (type == 4) {
        view_->SetPageFlipMode(true);
    } else if (type >= 0) {
        view_->SetViewType(type);
    }
}

void DocumentController::ConfirmOutsideActions(Core::PDFActionTree& actions) {
    Core::PDFActionTree::ActionTree& tree = actions.GetTree();
    for (Core::PDFActionTree::Node* node = tree.GetRoot()->GetFirstChild(); node != nullptr;) {
        // Taken before the node may be unlinked, since its links cannot be relied on after that.
        Core::PDFActionTree::Node* next = node->GetNext();
        const std::shared_ptr<Core::PDFAction>& action = node->GetPayload();
        std::u16string target;
        bool outside = false;
        if (auto* uri = dynamic_cast<Core::PDFActionURI*>(action.get())) {
            outside = true;
            target = Platform::Utf8::Decode(uri->GetURI());
        } else if (auto* launch = dynamic_cast<Core::PDFActionLaunch*>(action.get())) {
            outside = true;
            // The path of a file specification is preferred; the plain file name is shown when the
            // action has none.
            target = launch->GetFileSpecification() ? launch->GetFileSpecification()->GetPathText()
                                                    : Platform::Utf8::Decode(launch->GetFileName());
        }
        if (outside) {
            const std::u16string question = Localization::LoadText(kTrustConnect) + u"\r\n" +
                                            target + u"\r\r\n" +
                                            Localization::LoadText(kTrustQuestion);
            // Without a prompt the answer counts as no. A refused action leaves the tree, while
            // the others stay and still run.
            if (!prompts_.askYesNo || !prompts_.askYesNo(question)) {
                tree.Unlink(node);
            }
        }
        node = next;
    }
}

void DocumentController::ApplyInitialView() {
    // The layout is set before the destination or action, so that the jump is made in the layout
    // the document opens with.
    ApplyPageLayout();
    if (document_ == nullptr || view_ == nullptr || document_->GetRoot() == nullptr) {
        return;
    }
    Core::CPDF_Root& root = *document_->GetRoot();
    Core::PDFFile& file = document_->GetFile();
    // A damaged open action never stops the open: the view stays at its start.
    try {
        const Core::PDFObject* dictionary = nullptr;
        // The open action is either a destination, given as an array, or an action, given as a
        // reference or a direct dictionary. They are tried in this order, and a destination ends
        // the method.
        if (const Core::PDFObject* array = root.GetOpenActionArray()) {
            view_->GoToDestination(Core::CPDF_Destination(
                file, static_cast<const Core::PDFObjectArray*>(array->Resolve(file))));
            return;
        }
        if (const Core::PDFObject* reference = root.GetOpenActionReference()) {
            const Core::PDFObject* target = reference->Resolve(file);
            // The target is looked up just to check that it is a dictionary. What gets loaded
            // below is the reference itself.
            if (target == nullptr || target->GetType() != Core::EPOT_Dictionary) {
                return;
            }
            dictionary = reference;
        } else {
            dictionary = root.GetOpenActionDictionary();
        }
        if (dictionary == nullptr) {
            return;
        }
        Core::PDFActionTree actions(&root);
        actions.Load(Core::CPDF_Dictionary(dictionary, 39, "Wrong Next Action"));
        ConfirmOutsideActions(actions);
        // The user may have refused the whole of it, which leaves no root action to run.
        if (actions.GetRootAction()) {
            view_->RunActions(actions);
        }
    } catch (const Core::CCore_Exception& error) {
        Logger::Instance().WriteLine(u"open action left out: " +
                                     Platform::Utf8::Decode(error.what()));
    }
}

// The document keeps the pane views, and the lambda lets it make one of this type. Views get a
// weak reference, so they do not keep the controller alive. The template is defined in a source
// file, hence the plain getter for each pane below. The result is null without a document.
template <class View>
std::shared_ptr<View> DocumentController::FindOrMakePaneView() {
    if (document_ == nullptr) {
        return nullptr;
    }
    return document_->GetPaneView<View>(
        [this] { return std::make_shared<View>(weak_from_this()); });
}

std::shared_ptr<SignaturesView> DocumentController::GetSignaturesView() {
    return FindOrMakePaneView<SignaturesView>();
}

std::shared_ptr<PropertiesView> DocumentController::GetPropertiesView() {
    return FindOrMakePaneView<PropertiesView>();
}

std::shared_ptr<AttachmentPaneView> DocumentController::GetAttachmentPaneView() {
    return FindOrMakePaneView<AttachmentPaneView>();
}

std::shared_ptr<BookmarksPaneView> DocumentController::GetBookmarksPaneView() {
    return FindOrMakePaneView<BookmarksPaneView>();
}

std::shared_ptr<PagesPreview> DocumentController::GetPagesPreview() {
    return FindOrMakePaneView<PagesPreview>();
}

std::shared_ptr<LinksView> DocumentController::GetLinksView() {
    return FindOrMakePaneView<LinksView>();
}

std::shared_ptr<CommentsListView> DocumentController::GetCommentsListView() {
    return FindOrMakePaneView<CommentsListView>();
}

size_t DocumentController::GetPaneViewCount() const {
    return document_ == nullptr ? 0 : document_->GetPaneViewCount();
}

void DocumentController::RefreshPanes() {
    if (document_ == nullptr || !document_->IsLoaded()) {
        return;
    }
    // ActivePaneWindow is static and asks for the active controller at each call, so it does not
    // matter which document registered it last.
    PaneManager::Instance().SetDocumentViewSource(&ActivePaneWindow);
    GetAttachmentPaneView()->RefreshList();
    if (bookmarks_) {
        GetBookmarksPaneView()->SetBookmarkController(bookmarks_);
    }
    // The panes show the views of the active document.
    if (GetActiveDocumentController() == this) {
        PaneManager::Instance().AttachActiveDocumentViews();
    }
    // Making the preview here also creates its view object if there was none; its viewport is then
    // set to its present client size.
    const std::shared_ptr<PagesPreview> preview = GetPagesPreview();
    SIZE size;
    preview->GetClientSize(size);
    preview->SetViewportSize(size);
}

// Gives the pane manager the window to show in a pane for the active document. The view is fetched
// or made, its window is created inside host, and null is returned if that fails, if no loaded
// document is active or if the pane is not listed.
wxWindow* DocumentController::ActivePaneWindow(int paneId, wxWindow* host) {
    DocumentController* controller = GetActiveDocumentController();
    if (controller == nullptr || controller->document_ == nullptr ||
        !controller->document_->IsLoaded()) {
        return nullptr;
    }
    switch (paneId) {
        case PaneId::Bookmarks: {
            const std::shared_ptr<BookmarksPaneView> view = controller->GetBookmarksPaneView();
            return view->CreateWindow(host) ? view->GetTree() : nullptr;
        }
        case PaneId::PagePreview: {
            const std::shared_ptr<PagesPreview> view = controller->GetPagesPreview();
            return view->CreateWindow(host) ? view->GetWindow() : nullptr;
        }
        case PaneId::Attachments: {
            const std::shared_ptr<AttachmentPaneView> view = controller->GetAttachmentPaneView();
            return view->CreateWindow(host) ? view->GetWindow() : nullptr;
        }
        case PaneId::Links: {
            const std::shared_ptr<LinksView> view = controller->GetLinksView();
            return view->CreateWindow(host) ? view->GetWindow() : nullptr;
        }
        case PaneId::Properties: {
            const std::shared_ptr<PropertiesView> view = controller->GetPropertiesView();
            return view->CreateWindow(host) ? view->GetWindow() : nullptr;
        }
        case PaneId::CommentsList: {
            const std::shared_ptr<CommentsListView> view = controller->GetCommentsListView();
            return view->CreateWindow(host) ? view->GetWindow() : nullptr;
        }
        case PaneId::Signatures: {
            const std::shared_ptr<SignaturesView> view = GetActiveSignaturesView();
            return view->CreateWindow(host) ? view->GetWindow() : nullptr;
        }
        default:
            return nullptr;
    }
}

void DocumentController::ForEachView(const std::function<void(BaseDocumentView&)>& operation) {
    // The document view is served first and does not depend on document_; the pane views follow
    // when there is a document.
    if (view_ != nullptr) {
        operation(*view_);
    }
    // The set is walked without its lock: operations may make pane views.
    if (document_ == nullptr) {
        return;
    }
    for (const auto& view : document_->GetPaneViews()) {
        operation(*view);
    }
}

namespace {

// The view of the active document window; the main frame tells it as windows activate.
BaseDocumentView*& ActiveView() {
    // The pointer owns nothing. Whoever destroys the active view has to set another one, or null,
    // beforehand.
    static BaseDocumentView* view = nullptr;
    return view;
}

}  // namespace

void SetActiveDocumentView(BaseDocumentView* view) {
    ActiveView() = view;
}

BaseDocumentView* GetActiveBaseDocumentView() {
    return ActiveView();
}

// Returns a plain pointer for use at once; a caller that wants to keep the controller should hold
// a shared or weak reference of its own.
DocumentController* GetActiveDocumentController() {
    BaseDocumentView* view = ActiveView();
    if (view == nullptr) {
        return nullptr;
    }
    // The shared reference ends here; the controller lives on in the open-document list.
    return view->GetDocument().get();
}

std::shared_ptr<SignaturesView> GetActiveSignaturesView() {
    DocumentController* controller = GetActiveDocumentController();
    if (controller == nullptr || controller->GetDocument() == nullptr)
        return nullptr;
    return controller->GetSignaturesView();
}

DocumentPermissions* GetActiveDocumentPermissions() {
    DocumentController* controller = GetActiveDocumentController();
    // Points into the controller, so it is valid no longer than the controller itself.
    return controller == nullptr ? nullptr : &controller->GetPermissions();
}

bool IsActiveDocumentZad() {
    DocumentController* controller = GetActiveDocumentController();
    const PDFDocument* document = controller == nullptr ? nullptr : controller->GetDocument();
    // False also when no document is active or the active one is not loaded yet.
    return document != nullptr && document->IsLoaded() && document->zadDocument;
}
