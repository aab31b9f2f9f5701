/*
 * Ties one document to its main view, its side panes, its script context and the prompts shown to
 * the user. Open loads the file, then OnDocumentReady starts the scripts, applies the initial view
 * and fills the panes, in that order. Save runs the engine's save directly or on a second thread
 * beside a progress dialog. Requests from scripts come back through the controller, which passes
 * them to the view or the document. The set of pane views is guarded by paneLock_, and the
 * functions at the end find the controller through the active view.
 */
#include "app/document_controller/document_controller.h"

#include <wx/app.h>

#include <algorithm>
#include <string>

#include "Common/logger/logger.h"
#include "Common/strings/string_helpers.h"
#include "Common/strings/utf8.h"
#include "app/document/document_helpers.h"
#include "app/document/pdf_document.h"
#include "app/document_controller/pane_views.h"
#include "app/document_controller/signatures_view.h"
#include "app/localization/localization.h"
#include "app/message_box/message_box.h"
#include "app/observer/thread_launcher.h"
#include "app/progress_dialog/progress_dialog.h"
#include "app/progress_jobs/save_job.h"
#include "app/scripting/document_script_context.h"
#include "app/scripting/field_events.h"
#include "app/scripting/script_engine.h"
#include "app/view/base_document_view.h"
#include "base/core_exception.h"
#include "document/pdf_action_kinds.h"
#include "document/pdf_action_tree.h"
#include "document/pdf_destination.h"
#include "document/pdf_root.h"
#include "filespec/pdf_file_specification.h"
#include "forms/acro_form.h"
#include "objects/pdf_objects.h"
#include "pdf_document/save_result.h"
#include "platform/process/start_program.h"
#include "wrappers/pdf_object_wrapper.h"

namespace {

constexpr uint32_t kCorruptFile = 60440;
constexpr uint32_t kOpenError = 500;
constexpr uint32_t kTrustConnect = 60411;
constexpr uint32_t kTrustQuestion = 60412;

// The file name's text from its last "." on, lower-cased in ASCII; empty without a dot.
std::string Extension(const std::filesystem::path& path) {
    // Unlike path::extension, a name that consists of a dot and letters counts as an extension:
    // ".ZAD" gives ".zad" here, where path::extension gives nothing. "plan.old.ZAD" gives ".zad"
    // too.
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return extension;
}

}  // namespace

DocumentController::DocumentController(PDFDocument* document)
    : mainWindow_(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr) {
    prompts_.showError = [](const std::u16string& text) { Message::ShowError(text); };
    // Any answer other than the yes button counts as no, including a box closed without a choice.
    prompts_.askYesNo = [this](const std::u16string& text) {
        Message::ButtonList buttons;
        buttons.Add(Message::kYes).Add(Message::kNo);
        return Message::Show(u"Vorla PDF", text, buttons, Message::kIconWarning, mainWindow_) ==
               Message::kYes;
    };
    SetDocument(document);
}

DocumentController::~DocumentController() {
    // The scripts' context goes first: nothing of it may reach the controller afterwards.
    scriptContext_.reset();
    document_ = nullptr;
    view_ = nullptr;
    bookmarks_.reset();
    std::lock_guard lock(paneLock_);
    paneViews_.clear();
}

void DocumentController::SetDocument(PDFDocument* document) {
    document_ = document;
    if (document == nullptr) {
        return;
    }
    view_ = document->GetFirstDocumentView();
    // The bookmark controller needs the controller's own shared reference, which exists only
    // once a shared pointer owns the controller.
    bookmarks_ = std::make_shared<BookmarkController>(weak_from_this());
}

void DocumentController::ShowError(const std::u16string& text) const {
    if (prompts_.showError) {
        prompts_.showError(text);
    }
}

bool DocumentController::Open(const std::filesystem::path& path,
                              const Core::FileInfoDefaults& defaults, bool addToRecent) {
    // A controller loads one document at a time: with a document already loaded, Open returns
    // false and shows no message.
    if (document_ == nullptr || document_->IsLoaded()) {
        return false;
    }
    try {
        document_->Load(path, defaults);
    } catch (const Core::CCore_Exception&) {
        ShowError(Localization::LoadText(kCorruptFile));
        // The result is the document's own state and not a flat false, so a caller learns whether
        // the failed load still left a document. The steps below are skipped either way.
        return document_->IsLoaded();
    } catch (const std::exception&) {
        ShowError(Localization::LoadText(kOpenError));
        return document_->IsLoaded();
    }
    if (!document_->IsLoaded()) {
        return false;
    }
    if (addToRecent) {
        if (RecentDocumentsView* recent = PaneManager::Instance().GetRecentDocumentsView()) {
            document_->UpdateRecentThumbnail(path, false);
            recent->MarkOpen(path);
        }
    }
    // Set before OnDocumentReady, because scripts start there and can ask IsPrintAllowed, which
    // reads these permissions.
    permissions_.SetSecurity(document_->GetFile().GetCryptSystem());
    // What the form tells the user (a required field left empty at an export) comes in the
    // program's message box over the main window.
    if (const std::shared_ptr<Core::AcroForm> form = document_->GetAcroForm()) {
        // The handler captures nothing and looks the main window up at each call, so a form that
        // lives longer than the controller holds no dangling pointer to it.
        form->SetMessageHandler([](std::u16string_view title, std::u16string_view text) {
            wxWindow* main = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
            Message::Show(std::u16string(title), std::u16string(text), Message::kOk,
                          Message::kIconInformation, main);
        });
    }
    if (Extension(path) == ".zad") {
        // Set before OnDocumentReady so that code running from there already finds the flag. The
        // comparison is with the lower-cased ending, so "Plan.ZAD" counts as well.
        document_->zadDocument = true;
    }
    OnDocumentReady();
    return document_->IsLoaded();
}

bool DocumentController::Save(const std::filesystem::path& path, bool copy) {
    if (document_ == nullptr || !document_->IsLoaded()) {
        return false;
    }
    ObserverGUI::SaveJob job;
    // Starts as cancelled, so a dialog that closes without the save having run is not taken for a
    // success.
    Core::SaveResult result = Core::kSaveCancelled;
    // Runs on the launcher's thread or directly in this one. It works on the locals by reference,
    // so they may be read here only after the thread has been joined. Standard exceptions are
    // turned into kWriteFailed inside, because one that left a thread function would end the
    // program.
    auto save = [&] {
        try {
            job.Reset();
            result = copy ? document_->SaveCopy(path, false, false, job, Core::FileInfoDefaults{})
                          : document_->SaveAs(path, false, false, job, Core::FileInfoDefaults{});
        } catch (const std::exception& error) {
            Logger::Instance().WriteLine(u"save failed: " + Common::Utf8::Decode(error.what()));
            result = Core::kWriteFailed;
        }
        // Placed after the try block so that a failed save finishes the job too; the dialog
        // watches the job to learn of its end. The result is already stored at this point.
        job.Finish();
    };
    if (saveWindowShown_ && wxTheApp != nullptr) {
        ObserverGUI::Controls::ProgressDialog dialog(&job, &job, mainWindow_);
        dialog.SetTitle(Common::Utf8::Decode(path.filename().string()));
        ObserverGUI::ThreadLauncher launcher(save);
        // The dialog decides when the job starts: the connected slot calls the launcher, which
        // runs the save on its own thread while ShowModal keeps the window responsive.
        boost::signals2::scoped_connection started = dialog.RunJob([&launcher] { launcher(); });
        dialog.ShowModal();
        // The slot refers to launcher, which is destroyed before the dialog, so the connection is
        // cut first. After the Join no other thread touches result or job, and reading them needs
        // no lock.
        started.disconnect();
        launcher.Join();
    } else {
        save();
    }
    // A save whose file cannot be read again still wrote it.
    const bool saved = result == Core::kSaved || result == Core::kSavedNotReopened;
    // A copy goes to another file and leaves the open document's changes unsaved, so only a real
    // save clears the modified marks and moves the undo history's saved point.
    if (saved && !copy) {
        document_->SetModifiedFlag(false);
        document_->forcedModified = false;
        document_->GetUndoHistory().MarkSaved();
    }
    return saved;
}

void DocumentController::OnDocumentReady() {
    // Scripts come first because the open action run by ApplyInitialView may need the script
    // context. The repaint comes last, when layout, position and panes are settled.
    InitJavaScript();
    ApplyInitialView();
    RefreshPanes();
    ForEachView([](BaseDocumentView& view) { view.Refresh(); });
}

void DocumentController::InitJavaScript() {
    CreateScriptContext();
    // The form library runs in the new context before the document's own scripts, so that these
    // can use what it defines.
    RunFormsScript();
    if (document_ != nullptr && view_ != nullptr)
        RunDocumentScripts(*view_);
}

void DocumentController::CreateScriptContext() {
    JSApi::CreateGlobalObjects();
    // The assignment destroys an earlier context, and with it the state its scripts left behind.
    // The new one receives a plain pointer to the controller, so it must not outlive it.
    scriptContext_ = std::make_unique<JSApi::DocumentScriptContext>();
    scriptContext_->Create(this);
}

void DocumentController::RunFormsScript() {
    // A null pointer tells the context that no form library was set. Otherwise the pointer leads
    // into the controller's own member and is not handed over.
    if (scriptContext_ != nullptr)
        scriptContext_->RunFormLibrary(formLibrary_ ? &*formLibrary_ : nullptr);
}

void DocumentController::RunDocumentScripts(BaseDocumentView& view) {
    if (document_ == nullptr || !document_->IsLoaded())
        return;
    // These actions run in the one view given, whereas RunScriptActions sends its actions to the
    // main view and every pane view. Entries without an action tree are skipped.
    document_->ForEachJavaScript(
        [&view](const std::string&, const std::shared_ptr<Core::PDFActionTree>& tree) {
            if (tree != nullptr)
                view.RunActions(*tree);
        });
}

void DocumentController::CalculateFields() {
    if (document_ == nullptr || !document_->IsLoaded() || scriptContext_ == nullptr)
        return;
    const std::shared_ptr<Core::AcroForm> form = document_->GetAcroForm();
    if (form == nullptr)
        return;
    // The event runner lives for this one calculation. Actions it comes across go back through
    // RunScriptActions, so the views carry them out.
    JSApi::FieldEvents events(*scriptContext_,
                              [this](Core::PDFActionTree& actions) { RunScriptActions(actions); });
    events.CalculateFields(*form);
}

Core::Document* DocumentController::GetScriptDocument() {
    // Scripts get a document only while it is loaded; before that they see null, even though
    // document_ is set.
    return document_ != nullptr && document_->IsLoaded() ? document_ : nullptr;
}

std::u16string DocumentController::GetScriptPathName() {
    return document_ != nullptr ? Common::Utf8::Decode(document_->GetPathName().string())
                                : std::u16string();
}

int32_t DocumentController::GetViewPage() {
    // 0 stands for "no view", as GoToViewPage accepts page numbers from 1 on.
    return view_ != nullptr ? view_->GetCurrentPage() : 0;
}

void DocumentController::GoToViewPage(uint32_t page) {
    // Out-of-range requests are ignored. Comparing in 64 bits keeps a page such as 4294967295 a
    // large number that fails the test, where a 32-bit signed value would turn it into -1 and
    // pass.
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
    // The refresh comes before the jump so that the view has taken in the new page when it is
    // asked to go there.
    view_->Refresh();
    view_->GoToPage(static_cast<uint32_t>(page));
}

void DocumentController::RunScriptActions(Core::PDFActionTree& actions) {
    ForEachView([&actions](BaseDocumentView& view) { view.RunActions(actions); });
}

void DocumentController::CloseAfterScript() {
    if (document_ == nullptr || closeRequested_)
        return;
    // Further requests made before the close has run are dropped, so a script that asks twice
    // causes one close.
    closeRequested_ = true;
    // The script that asked is still running in this document's context.
    const std::weak_ptr<DocumentController> weak = weak_from_this();
    // The close waits for the event loop, since closing now would destroy the context under the
    // running script. The controller may be gone by then, which the weak pointer detects; the
    // local shared pointer keeps it alive through RunClose.
    auto close = [weak] {
        const std::shared_ptr<DocumentController> controller = weak.lock();
        if (controller == nullptr)
            return;
        // Cleared before RunClose, so a close that does not go through can be requested again
        // later.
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
    if (document_ != nullptr)
        document_->OnCommand(57607);
}

void DocumentController::MailDocument(const std::u16string& to, const std::u16string& cc,
                                      const std::u16string& bcc, const std::u16string& subject,
                                      const std::u16string& message) {
    SendMail(to, cc, bcc, subject, message);
}

void DocumentController::SendMail(const std::u16string& to, const std::u16string& cc,
                                  const std::u16string& bcc, const std::u16string& subject,
                                  const std::u16string& message) {
    constexpr uint32_t kSaveFirst = 245;
    constexpr uint32_t kMailFailed = 512;
    if (document_ == nullptr || !document_->IsLoaded())
        return;
    // The mail carries the file as it is on disk: a changed or never saved document first.
    if (document_->IsModified() || document_->GetPathName().empty()) {
        // Without a prompt handler the answer is taken as no and nothing is sent. The path is
        // tested again after the save, because the attachment needs a file name.
        if (!prompts_.askYesNo || !prompts_.askYesNo(Localization::LoadText(kSaveFirst)) ||
            !document_->RunSave() || document_->GetPathName().empty())
            return;
    }
    const auto utf8 = [](const std::u16string& text) {
        const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
        return std::string(bytes.begin(), bytes.end());
    };
    std::vector<std::string> argv = {"xdg-email", "--utf8"};
    // Name and value become two list entries, so spaces and quotes in a subject need no escaping
    // here. An empty value leaves out the whole option: with no cc, "--cc" does not appear and
    // cannot swallow the next entry.
    const auto option = [&](const char* name, const std::u16string& value) {
        if (!value.empty()) {
            argv.emplace_back(name);
            argv.push_back(utf8(value));
        }
    };
    option("--cc", cc);
    option("--bcc", bcc);
    option("--subject", subject);
    option("--body", message);
    argv.emplace_back("--attach");
    argv.push_back(document_->GetPathName().string());
    // A recipient that reads as an option would change what the mail carries.
    if (!to.empty() && to[0] != u'-')
        argv.push_back(utf8(to));
    if (!Platform::StartProgram(argv))
        ShowError(Localization::LoadText(kMailFailed));
}

std::filesystem::path DocumentController::GetEmptyTemplatePath() {
    return DocumentHelpers::GetEmptyTemplatePath();
}

// Maps a page layout name to a view type from 0 to 3; "TwoColumnLeft" and "TwoColumnRight" both
// give 3. An empty name falls back to the user's saved type. An unknown name gives -1, on which
// ApplyPageLayout leaves the view as it is.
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
    if (type >= 0) {
        view_->SetViewType(type);
    }
}

void DocumentController::ConfirmOutsideActions(Core::PDFActionTree& actions) {
    Core::PDFActionTree::ActionTree& tree = actions.GetTree();
    for (Core::PDFActionTree::Node* node = tree.GetRoot()->GetFirstChild(); node != nullptr;) {
        // Read before the node can be unlinked, because its links cannot be relied on afterwards.
        Core::PDFActionTree::Node* next = node->GetNext();
        const std::shared_ptr<Core::PDFAction>& action = node->GetPayload();
        std::u16string target;
        bool outside = false;
        if (auto* uri = dynamic_cast<Core::PDFActionURI*>(action.get())) {
            outside = true;
            target = Common::Utf8::Decode(uri->GetURI());
        } else if (auto* launch = dynamic_cast<Core::PDFActionLaunch*>(action.get())) {
            outside = true;
            // The file specification is preferred for the text shown in the question; the action's
            // plain file name is used when there is none.
            target = launch->GetFileSpecification() ? launch->GetFileSpecification()->GetPathText()
                                                    : Common::Utf8::Decode(launch->GetFileName());
        }
        if (outside) {
            const std::u16string question = Localization::LoadText(kTrustConnect) + u"\r\n" +
                                            target + u"\r\r\n" +
                                            Localization::LoadText(kTrustQuestion);
            // With no prompt handler set, the answer counts as a refusal and the node is taken out
            // of the tree.
            if (!prompts_.askYesNo || !prompts_.askYesNo(question)) {
                tree.Unlink(node);
            }
        }
        node = next;
    }
}

void DocumentController::ApplyInitialView() {
    // The layout goes first, so a destination in the open action is applied to the view type that
    // stays.
    ApplyPageLayout();
    if (document_ == nullptr || view_ == nullptr || document_->GetRoot() == nullptr) {
        return;
    }
    Core::CPDF_Root& root = *document_->GetRoot();
    Core::PDFFile& file = document_->GetFile();
    // A damaged open action never stops the open: the view stays at its start.
    try {
        const Core::PDFObject* dictionary = nullptr;
        // An open action given as an array is a destination: the view jumps to it and no action
        // tree is built.
        if (const Core::PDFObject* array = root.GetOpenActionArray()) {
            view_->GoToDestination(Core::CPDF_Destination(
                file, static_cast<const Core::PDFObjectArray*>(array->Resolve(file))));
            return;
        }
        if (const Core::PDFObject* reference = root.GetOpenActionReference()) {
            // Resolved here only to check the type. A reference that leads nowhere, or to
            // something other than a dictionary, is ignored without a log entry; otherwise the
            // reference itself is passed on.
            const Core::PDFObject* target = reference->Resolve(file);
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
        // The questions are asked between loading and running, so a refused node is gone before
        // the view receives the tree.
        ConfirmOutsideActions(actions);
        // Refusals can leave the tree empty, in which case there is nothing to run.
        if (actions.GetRootAction()) {
            view_->RunActions(actions);
        }
    } catch (const Core::CCore_Exception& error) {
        Logger::Instance().WriteLine(u"open action left out: " +
                                     Common::Utf8::Decode(error.what()));
    }
}

template <class View>
std::shared_ptr<View> DocumentController::PaneView() {
    // Each pane view is made at its first request and returned again later. The lock covers both
    // the search and the insertion, so two threads asking at once cannot create two views of one
    // type.
    std::lock_guard lock(paneLock_);
    for (const auto& view : paneViews_) {
        if (auto found = std::dynamic_pointer_cast<View>(view)) {
            return found;
        }
    }
    // The set owns the views, so they get only a weak reference to the controller; a shared one
    // would form a cycle that keeps both alive. The constructor runs with paneLock_ held and must
    // not ask for another pane view.
    auto view = std::make_shared<View>(weak_from_this());
    paneViews_.insert(view);
    return view;
}

std::shared_ptr<SignaturesView> DocumentController::GetSignaturesView() {
    return PaneView<SignaturesView>();
}

std::shared_ptr<AttachmentPaneView> DocumentController::GetAttachmentPaneView() {
    return PaneView<AttachmentPaneView>();
}

std::shared_ptr<BookmarksPaneView> DocumentController::GetBookmarksPaneView() {
    return PaneView<BookmarksPaneView>();
}

std::shared_ptr<PagesPreview> DocumentController::GetPagesPreview() {
    return PaneView<PagesPreview>();
}

size_t DocumentController::GetPaneViewCount() const {
    std::lock_guard lock(paneLock_);
    return paneViews_.size();
}

void DocumentController::RefreshPanes() {
    // Also keeps pane views from being created for a document that has not been loaded.
    if (document_ == nullptr || !document_->IsLoaded()) {
        return;
    }
    PaneManager::Instance();
    GetAttachmentPaneView()->ReloadAttachments();
    if (bookmarks_) {
        GetBookmarksPaneView()->SetBookmarkController(bookmarks_);
    }
    const std::shared_ptr<PagesPreview> preview = GetPagesPreview();
    SIZE size;
    preview->GetClientSize(size);
    preview->SetViewportSize(size);
}

void DocumentController::ForEachView(const std::function<void(BaseDocumentView&)>& operation) {
    if (view_ != nullptr) {
        operation(*view_);
    }
    // The set is walked without its lock: operations may make pane views.
    const std::set<std::shared_ptr<StubbedDocumentView>> views = [this] {
        std::lock_guard lock(paneLock_);
        return paneViews_;
    }();
    // The copy shares ownership, so each view stays alive until its turn even if it leaves the set
    // meanwhile. A view created by an operation is not visited in this round.
    for (const auto& view : views) {
        operation(*view);
    }
}

namespace {

// The view of the active document window; the main frame tells it as windows activate.
BaseDocumentView*& ActiveView() {
    static BaseDocumentView* view = nullptr;
    return view;
}

}  // namespace

// The pointer is borrowed: it has to be replaced or set to null before the view it names is
// destroyed, because the functions below dereference it.
void SetActiveDocumentView(BaseDocumentView* view) {
    ActiveView() = view;
}

DocumentController* GetActiveDocumentController() {
    BaseDocumentView* view = ActiveView();
    if (view == nullptr) {
        return nullptr;
    }
    // The shared reference ends here; the controller lives on in the open-document list.
    return view->GetDocument().get();
}

DocumentPermissions* GetActiveDocumentPermissions() {
    DocumentController* controller = GetActiveDocumentController();
    // Points into the controller and is valid only as long as the controller is, so fetch it anew
    // for each use and do not store it.
    return controller == nullptr ? nullptr : &controller->GetPermissions();
}

bool IsActiveDocumentZad() {
    DocumentController* controller = GetActiveDocumentController();
    const PDFDocument* document = controller == nullptr ? nullptr : controller->GetDocument();
    // False at every missing link: no active view, no controller, no document, or one that is not
    // loaded.
    return document != nullptr && document->IsLoaded() && document->zadDocument;
}
