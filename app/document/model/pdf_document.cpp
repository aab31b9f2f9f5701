/*
 * Keeps the program's side of an open document and passes work that needs dialogs or the program
 * to one set of callbacks shared by all documents. A close question leads from SaveModified
 * through DoFileSave to either the save callback or Save As, and the answer travels back as a bool
 * that decides whether closing may go on. Changes of the modified flag and of the undo history
 * both end in OfferSave, which moves itself to the GUI thread. Pane views are guarded by their own
 * lock, while path, title and the view list have none.
 */
#include "app/document/model/pdf_document.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>

#include <wx/app.h>
#include <wx/thread.h>

#include "app/commands/actions/action_registry.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/worker_progress/progress_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/pane_views.h"
#include "app/document/model/colontitle_mng.h"
#include "app/panes/docking/pane_manager.h"
#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "common/sync/event.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/recent_thumbnail.h"
#include "engine/document/structure/file_info.h"
#include "engine/security/encryption/crypt_system.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"

namespace {

// Counts up only, so a serial number is not reused within the process after its document has gone;
// the first document gets 1.
std::atomic<uint32_t> documentsCreated{0};

constexpr uint32_t kSaveCommand = 57603;
constexpr uint32_t kUndoCommand = 57643;
constexpr uint32_t kRedoCommand = 57644;
constexpr uint32_t kNotFoundText = 60415;
constexpr uint32_t kEvenPagesText = 60416;
constexpr uint32_t kOddPagesText = 60417;

}  // namespace

PDFDocument::PDFDocument()
    : serial_(++documentsCreated), retainJob_(std::make_unique<ColontitleMng>(*this)) {
    // Every edit recorded in the history, whatever made it, is offered to Save at once.
    GetUndoHistory().SetChangeListener(&PDFDocument::OfferSave);
}

PDFDocument::~PDFDocument() {
    // Detached first, so that nothing the teardown does to the history refreshes commands for a
    // dying document.
    GetUndoHistory().SetChangeListener(nullptr);
    // The pane views go while the document they show is still whole.
    std::set<std::shared_ptr<BaseDocumentView>> views;
    {
        // The set is emptied under the lock but the views are destroyed outside it: a view whose
        // destructor asks for the pane views would otherwise block on the mutex this thread
        // already holds.
        std::lock_guard lock(paneLock_);
        views.swap(paneViews_);
    }
    views.clear();
    retainJob_.reset();
    // The engine may still hold the file open; its contents stay readable until it lets go.
    for (const std::filesystem::path& path : filesToRemove_) {
        // The error code overload does not throw for a failed removal, which matters in a
        // destructor; a file that is already gone is no problem either.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

// Runs the retain job and translates its result into a message and an answer. A header on even or
// odd pages only still counts as made: the user is told, yet the answer is true.
bool PDFDocument::RetainHeaderFooter(int32_t pageIndex, std::vector<Core::PageElement*> elements,
                                     std::vector<Core::ColontitleCapture::TextRange> ranges) {
    if (elements.empty() && ranges.empty())
        return false;
    // Made here, on the GUI thread, when the document has no manager yet.
    retainJob_->EngineManager();
    // Without a running application there is no window to show, so the job runs to its end on the
    // calling thread.
    if (wxTheApp == nullptr) {
        retainJob_->SetSelection(pageIndex, std::move(elements), std::move(ranges));
        retainJob_->RunRetain();
    } else {
        // The job receives pointers to this event and this dialog, both on the stack. Wait must
        // therefore come before the block ends, even though the modal dialog has already closed.
        Event start(true);
        ProgressDialog dialog(retainJob_.get(), &start, true, nullptr);
        if (!retainJob_->Setup(&dialog, &start, pageIndex, std::move(elements), std::move(ranges)))
            return false;
        dialog.ShowModal();
        retainJob_->Wait();
    }
    // Checked before the result is read, so a stopped run produces neither a message nor a command
    // refresh.
    if (retainJob_->WasStopped())
        return false;
    const int32_t result = retainJob_->GetResult();
    // A header made is one step of the history, which marks the document.
    if (result != ColontitleMng::kNotFound)
        ActionRegistry::Instance().UpdateAction(kSaveCommand);
    uint32_t text = 0;
    switch (result) {
        case ColontitleMng::kEvenPages:
            text = kEvenPagesText;
            break;
        case ColontitleMng::kOddPages:
            text = kOddPagesText;
            break;
        case ColontitleMng::kNotFound:
            text = kNotFoundText;
            break;
        default:
            break;
    }
    if (text != 0) {
        if (wxTheApp != nullptr) {
            Message::Show(u"Vorla PDF", Localization::LoadText(text), Message::kOk,
                          Message::kIconInformation, wxTheApp->GetTopWindow());
        } else {
            Logger::Instance().WriteLine(Localization::LoadText(text));
        }
    }
    return result != ColontitleMng::kNotFound;
}

bool PDFDocument::RetainAsHeader(int32_t pageIndex, const std::vector<Core::PageElement*>& objects,
                                 const std::vector<int32_t>& textBlocks) {
    std::vector<Core::ColontitleCapture::TextRange> ranges;
    for (const int32_t block : textBlocks) {
        Core::TextPosition position;
        position.page = pageIndex;
        position.block = block;
        // Only page and block are set, and the range runs from there to the block's end. Blocks
        // {0, 2} thus give two separate ranges, and block 1 between them is not included.
        const Core::TextLocation start(&GetPageRepository(), position);
        ranges.push_back({start, start.BlockEnd()});
    }
    return RetainHeaderFooter(pageIndex, objects, std::move(ranges));
}

// A null element, or a document that has no header manager, answers false.
bool PDFDocument::IsHeaderContent(const Core::PageElement* element) const {
    const Core::CoreColontitleMng* headers = GetColontitleManager();
    return element != nullptr && headers != nullptr && headers->FindOwner(element) != nullptr;
}

// Undoing an edit changes the document and so arrives here with true. Were it stored, the document
// would stay modified even after undo had brought it back to the saved state. Clearing is accepted
// at any time.
void PDFDocument::SetModifiedFlag(bool modified) {
    if (!modified || !GetUndoHistory().IsStepping())
        modified_ = modified;
    OfferSave();
}

void PDFDocument::OfferSave() {
    // The commands' controls are the GUI thread's; a save job or a worker that changed the
    // document hands the refresh over.
    if (wxTheApp != nullptr && !wxThread::IsMain()) {
        // The queued call captures no document, so it stays valid when the document is closed
        // before the GUI thread gets to it.
        wxTheApp->CallAfter([] { OfferSave(); });
        return;
    }
    ActionRegistry& registry = ActionRegistry::Instance();
    for (const uint32_t command : {kSaveCommand, kUndoCommand, kRedoCommand}) {
        // A command may not be registered, so each is looked up before it is refreshed.
        if (registry.Contains(command))
            registry.UpdateAction(command);
    }
}

bool PDFDocument::OnOpenDocument(const std::filesystem::path& path,
                                 const std::shared_ptr<DocumentController>& controller) {
    if (!controller) {
        return false;
    }
    return controller->Open(path, Core::FileInfoDefaults{}, true);
}

// Changes only what the document remembers; no file is moved. Just the last extension is dropped:
// "/a/report.v2.pdf" gives the title "report.v2".
void PDFDocument::SetPathName(const std::filesystem::path& path) {
    pathName_ = path;
    SetTitle(Platform::Utf8::Decode(path.stem().string()));
}

void PDFDocument::SetTitle(std::u16string title) {
    // An unchanged title ends here, so saving to the same path does not make the frames refresh.
    if (title == title_) {
        return;
    }
    title_ = std::move(title);
    if (const Services& services = GetServices(); services.titleChanged) {
        services.titleChanged(*this);
    }
}

// Adding a view twice has no effect, and the order of adding decides which one
// GetFirstDocumentView returns. The pointers are not owned, so a view has to be removed before it
// is destroyed.
void PDFDocument::AddView(BaseDocumentView* view) {
    if (std::find(views_.begin(), views_.end(), view) == views_.end()) {
        views_.push_back(view);
    }
}

void PDFDocument::RemoveView(BaseDocumentView* view) {
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

std::filesystem::path PDFDocument::RecentThumbnailFolder() {
    const std::filesystem::path data = Platform::DataHomeFolder();
    // An empty data folder is passed on as it is; appending to it would give a path relative to
    // the working directory.
    return data.empty() ? data : data / "VOZ Uvozurir" / "Thumbnails";
}

void PDFDocument::UpdateRecentThumbnail(const std::filesystem::path& path, bool forced) {
    if (path.empty() || !IsLoaded() || GetPageCount() == 0) {
        return;
    }
    // The picture would keep the first page of an encrypted document in the clear.
    if (const std::shared_ptr<Core::CryptSystem> crypt = GetFile().GetCryptSystem();
        crypt != nullptr && crypt->IsEncrypted()) {
        return;
    }
    const std::filesystem::path folder = RecentThumbnailFolder();
    std::error_code error;
    // create_directories also returns false when the folder already exists, so only false together
    // with an error counts as failure.
    if (folder.empty() || (!std::filesystem::create_directories(folder, error) && error)) {
        return;
    }
    const std::filesystem::path file = folder / Core::RecentThumbnail::FileName(path);
    // Without `forced` an existing picture is kept, even if the document's first page has changed
    // since it was written.
    if (!forced && std::filesystem::exists(file, error)) {
        return;
    }
    // The pane's entry is dropped before the picture is written, and stays dropped if the writing
    // then fails.
    if (RecentDocumentsView* recent = PaneManager::Instance().GetRecentDocumentsView()) {
        recent->RemoveEntry(path);
    }
    std::string why;
    if (!Core::RecentThumbnail::Write(*this, file, why)) {
        Logger::Instance().WriteLine(u"no recent picture of " +
                                     Platform::Utf8::Decode(path.string()) + u": " +
                                     Platform::Utf8::Decode(why));
    }
}

uint32_t PDFDocument::GetCreatedCount() {
    return documentsCreated.load();
}

void PDFDocument::PostProcessFile(const std::string&) {}

PDFDocument::Services& PDFDocument::GetServices() {
    // Made at the first call, so it does not depend on the order in which other static objects are
    // initialised.
    static Services services;
    return services;
}

void PDFDocument::SetServices(Services services) {
    // Replaces the whole set: a callback left empty in the new one is gone, not kept from the old
    // one.
    GetServices() = std::move(services);
}

namespace {

constexpr uint32_t kSaveChanges = 7012;
constexpr uint32_t kUntitled = 61443;
constexpr uint32_t kOpenPasswordPrompt = 3204;
constexpr uint32_t kOwnerPasswordPrompt = 3205;
constexpr uint32_t kWrongPassword = 6064;

std::u16string Replace(std::u16string text, const std::u16string& field,
                       const std::u16string& value) {
    // Only the first occurrence is replaced, and a text without the field comes back unchanged.
    // The inserted value is not searched again, so a file name containing "%s" does no harm.
    const size_t at = text.find(field);
    if (at != std::u16string::npos) {
        text.replace(at, field.size(), value);
    }
    return text;
}

// The password dialog until the check accepts a password or the user cancels; after a wrong
// password the prompt comes back with an empty field, saying first that it was wrong.
bool AskUntilAccepted(const std::u16string& prompt,
                      const std::function<bool(const std::u16string&)>& check) {
    const PDFDocument::Services& services = PDFDocument::GetServices();
    // With nobody to ask, the answer is the same as for Cancel.
    if (!services.askPassword) {
        return false;
    }
    const std::u16string again = Localization::LoadText(kWrongPassword) + u"\n" + prompt;
    bool wrong = false;
    // The loop ends on an empty optional, not on an empty password; an empty string is checked
    // like any other entry.
    while (const std::optional<std::u16string> password =
               services.askPassword(wrong ? again : prompt)) {
        if (check(*password)) {
            return true;
        }
        wrong = true;
    }
    return false;
}

}  // namespace

bool PDFDocument::Authenticate() {
    const std::shared_ptr<Core::CryptSystem> crypt = GetFile().GetCryptSystem();
    // The empty password is tried first, so a file that opens without one brings up no prompt. A
    // document without encryption passes as well.
    if (crypt == nullptr || crypt->CheckUserPassword(u"")) {
        return true;
    }
    const std::u16string prompt = Replace(Localization::LoadText(kOpenPasswordPrompt), u"%s",
                                          Platform::Utf8::Decode(GetFile().GetPath().string()));
    return AskUntilAccepted(prompt, [&crypt](const std::u16string& password) {
        return crypt->CheckUserPassword(password);
    });
}

// Works as Authenticate does but against the owner password; `name` affects only the prompt, not
// which file is checked.
bool PDFDocument::AskOwnerPassword(const std::u16string& name) {
    const std::shared_ptr<Core::CryptSystem> crypt = GetFile().GetCryptSystem();
    if (crypt == nullptr || crypt->CheckOwnerPassword(u"")) {
        return true;
    }
    const std::u16string shown =
        name.empty() ? Platform::Utf8::Decode(GetFile().GetPath().string()) : name;
    const std::u16string prompt =
        Replace(Localization::LoadText(kOwnerPasswordPrompt), u"%s", shown);
    return AskUntilAccepted(prompt, [&crypt](const std::u16string& password) {
        return crypt->CheckOwnerPassword(password);
    });
}

// The path wins over the title, so a title set separately does not show here once the document has
// a file.
std::u16string PDFDocument::GetDisplayName() const {
    if (!pathName_.empty()) {
        return Platform::Utf8::Decode(pathName_.stem().string());
    }
    if (!title_.empty()) {
        return title_;
    }
    return Localization::LoadText(kUntitled);
}

bool PDFDocument::SaveModified() {
    if (!IsModified()) {
        return true;
    }
    const Services& services = GetServices();
    const std::u16string text =
        Replace(Localization::LoadText(kSaveChanges), u"%1%", GetDisplayName());
    // Without a callback the answer is Cancel, which keeps the document open instead of dropping
    // its changes.
    const int32_t answer = services.askSave ? services.askSave(text) : Message::kCancel;
    if (answer == Message::kCancel) {
        return false;
    }
    if (answer == Message::kYes) {
        return DoFileSave();
    }
    // Reached for No: the changes are given up and the close may go on.
    return true;
}

bool PDFDocument::DoFileSave() {
    // Read-only here means that the user may not write the file; a missing file counts.
    if (pathName_.empty() || ::access(pathName_.c_str(), W_OK) != 0) {
        return RunSaveAs();
    }
    return SaveDocument(pathName_, false);
}

bool PDFDocument::SaveDocument(const std::filesystem::path& path, bool copy) {
    const Services& services = GetServices();
    // A missing callback counts as a failed save, so SaveModified does not let the document close.
    return services.save ? services.save(*this, path, copy) : false;
}

bool PDFDocument::SaveToPath(const std::filesystem::path& path) {
    // The save itself takes the document to its new path and lists the one it left.
    return SaveDocument(path, false);
}

bool PDFDocument::RunSaveAs(bool full) {
    const Services& services = GetServices();
    return services.saveAs ? services.saveAs(*this, full) : false;
}

bool PDFDocument::RunClose() {
    const Services& services = GetServices();
    return services.close ? services.close(*this) : false;
}

// The answer tells whether the id belongs to the document, not whether the command succeeded:
// 57608 runs command 57607 and returns true, even when no callback is set.
bool PDFDocument::OnCommand(int id) {
    uint32_t command = 0;
    switch (id) {
        case 57602:  // Close
        case 57603:  // Save
        case 57604:  // Save As
        case 57612:  // Send by mail
            command = static_cast<uint32_t>(id);
            break;
        case 57607:  // The three print commands print alike.
        case 57608:
        case 57609:
            command = 57607;
            break;
        default:
            return false;
    }
    const Services& services = GetServices();
    if (services.executeAction) {
        services.executeAction(command);
    }
    return true;
}

void PDFDocument::OnCloseDocument(const std::function<void(PDFDocument*)>& destroy) {
    // Copied because the member goes with the document, while the recent lists need the path after
    // that.
    const std::filesystem::path path = pathName_;
    // Only an unmodified document is pictured, since changes that were not saved would otherwise
    // appear in the thumbnail of the file. An existing picture is replaced.
    if (!IsModified()) {
        UpdateRecentThumbnail(path, true);
    }
    const Services services = GetServices();
    // The document may be gone from here on.
    destroy(this);
    // The lists are updated only after the document has gone, and a document that never had a path
    // is left out of them.
    if (!path.empty() && services.addToRecentFiles) {
        services.addToRecentFiles(path);
    }
    if (RecentDocumentsView* recent = PaneManager::Instance().GetRecentDocumentsView();
        recent != nullptr && !path.empty()) {
        recent->OnDocumentClosed(path);
    }
}
