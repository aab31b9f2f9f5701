/*
 * Turns paths into open documents shown as tabs, and keeps one process-wide list that pairs each
 * document with its frame. An open adds the list entry first, then builds the frame and view, then
 * loads; a failed step ends in DestroyDocument, which takes the entry back out. An ordinary open
 * loads before its tab appears, a temporary one after. Lookups compare pointers along the list.
 */
#include "app/shell/frame/document_templates.h"

#include <wx/bookctrl.h>

#include <unistd.h>

#include <algorithm>

#include "app/dialogs/message_box/message_box.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/child_frame.h"
#include "app/view/document_views/document_view.h"
#include "engine/document/structure/file_info.h"
#include "platform/utf8/utf8.h"

namespace {

// Owns the document but only borrows the frame, which the toolkit deletes. The frame is null until
// CreateNewFrame succeeds, and again after ForgetFrame.
struct OpenEntry {
    std::unique_ptr<PDFDocument> document;
    CChildFrame* frame = nullptr;
};

std::list<OpenEntry>& OpenEntries() {
    static std::list<OpenEntry> entries;
    return entries;
}

// Compares addresses without dereferencing, so a pointer to a document already closed simply
// yields end().
std::list<OpenEntry>::iterator FindEntry(const PDFDocument* document) {
    std::list<OpenEntry>& entries = OpenEntries();
    return std::find_if(entries.begin(), entries.end(), [document](const OpenEntry& entry) {
        return entry.document.get() == document;
    });
}

// The logged-on user's name, the author of documents the program makes.
std::u16string UserName() {
    // getlogin returns null when the process has no login terminal, which is common for a desktop
    // start; USER is the fallback, and after it an empty name.
    if (const char* name = ::getlogin()) {
        return Platform::Utf8::Decode(name);
    }
    if (const char* name = ::getenv("USER")) {
        return Platform::Utf8::Decode(name);
    }
    return {};
}

bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    // Compares the files, not the spelling: /tmp/a.pdf and /tmp/../tmp/a.pdf match, as does a link
    // to either. With the error argument a missing file gives false instead of an exception. A
    // document without a path matches nothing.
    return !a.empty() && std::filesystem::equivalent(a, b, error);
}

}  // namespace

PDFDocumentTemplate::PDFDocumentTemplate(Context context) : context_(std::move(context)) {}

PDFDocumentTemplate::~PDFDocumentTemplate() = default;

PDFDocument* PDFDocumentTemplate::CreateNewDocument() {
    OpenEntry entry;
    entry.document = std::make_unique<PDFDocument>();
    // Taken before the move; ownership passes to the list while the document keeps its address.
    PDFDocument* document = entry.document.get();
    OpenEntries().push_back(std::move(entry));
    return document;
}

CChildFrame* PDFDocumentTemplate::CreateNewFrame(PDFDocument* document) {
    wxWindow* tabs = context_.tabs ? context_.tabs() : nullptr;
    if (tabs == nullptr || document == nullptr) {
        return nullptr;
    }
    auto* frame = new CChildFrame(tabs);
    auto* view = new DocumentView();
    const std::shared_ptr<DocumentController> controller =
        context_.currentController ? context_.currentController() : nullptr;
    // The frame has not been given the view yet, so each is released separately. The entry's frame
    // is still null at this point, so the caller's DestroyDocument touches no window.
    if (!view->Create(frame, document, controller)) {
        delete view;
        frame->Destroy();
        return nullptr;
    }
    frame->SetView(view);
    view->SetFailureReporter([view](const std::u16string& text) {
        Message::Show(u"Vorla PDF", text, Message::kOk, Message::kIconError, view);
    });
    // The frame stays hidden while its document loads (a password prompt or an error report
    // may come up meanwhile); its tab comes with the initial update.
    frame->Hide();
    const auto entry = FindEntry(document);
    if (entry != OpenEntries().end()) {
        entry->frame = frame;
    }
    return frame;
}

void PDFDocumentTemplate::InitialUpdateFrame(CChildFrame& frame, PDFDocument&, bool visible) {
    // The FindPage test keeps a second call from adding the same frame as another tab.
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(frame.GetParent());
        book != nullptr && book->FindPage(&frame) == wxNOT_FOUND) {
        // A new tab is selected, as a new frame is shown maximised in its workspace.
        book->AddPage(&frame, wxEmptyString, true);
    }
    if (DocumentView* view = frame.GetActiveView()) {
        view->OnInitialUpdate();
    }
    frame.OnUpdateFrameTitle();
    if (visible) {
        frame.Show();
        frame.OnChildActivate();
        if (context_.activate) {
            context_.activate(frame);
        }
    }
}

PDFDocument* PDFDocumentTemplate::OpenDocumentFile(const std::filesystem::path& path,
                                                   bool visible) {
    if (path.empty()) {
        return nullptr;
    }
    // A document open already comes to the front.
    for (OpenEntry& entry : OpenEntries()) {
        // An entry whose frame is gone cannot be brought forward, so the file is opened anew.
        if (SamePath(entry.document->GetPathName(), path) && entry.frame != nullptr) {
            if (context_.activate) {
                context_.activate(*entry.frame);
            }
            return entry.document.get();
        }
    }
    PDFDocument* document = CreateNewDocument();
    CChildFrame* frame = CreateNewFrame(document);
    if (frame == nullptr) {
        DestroyDocument(document);
        return nullptr;
    }
    const std::shared_ptr<DocumentController> controller =
        context_.currentController ? context_.currentController() : nullptr;
    // The path is set only after a successful load, and the tab is added after that, so a failed
    // file never shows one.
    if (!document->OnOpenDocument(path, controller)) {
        DestroyDocument(document);
        return nullptr;
    }
    document->SetPathName(path);
    InitialUpdateFrame(*frame, *document, visible);
    return document;
}

PDFDocument* TempPDFDocumentTemplate::OpenDocumentFile(const std::filesystem::path& path,
                                                       bool visible) {
    PDFDocument* document = CreateNewDocument();
    CChildFrame* frame = CreateNewFrame(document);
    if (frame == nullptr) {
        DestroyDocument(document);
        return nullptr;
    }
    const std::shared_ptr<DocumentController> controller =
        context_.currentController ? context_.currentController() : nullptr;
    // The view is set up before the load here, so the title is refreshed again once the file is
    // open.
    InitialUpdateFrame(*frame, *document, visible);
    Core::FileInfoDefaults defaults;
    defaults.author = UserName();
    defaults.creator = u"Vorla PDF";
    // Without a controller this is false and the document closes like one that failed to load.
    const bool opened = controller && controller->Open(path, defaults, false);
    // A document whose load failed would be titled, marked modified and later saved by the
    // caller although it never loaded: it closes here and nothing comes back.
    if (!opened) {
        DestroyDocument(document);
        return nullptr;
    }
    frame->OnUpdateFrameTitle();
    return document;
}

// An unknown document is ignored, so a repeated call does nothing.
void PDFDocumentTemplate::DestroyDocument(PDFDocument* document) {
    const auto entry = FindEntry(document);
    if (entry == OpenEntries().end()) {
        return;
    }
    // The views let go of the document before it goes; the window follows at the toolkit's
    // next idle time.
    if (entry->frame != nullptr) {
        if (DocumentView* view = entry->frame->GetActiveView()) {
            view->DetachDocument();
        }
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(entry->frame->GetParent())) {
            const int index = book->FindPage(entry->frame);
            // A frame whose load failed may not be a page yet; wxNOT_FOUND is -1 and would turn
            // into a huge index in the cast.
            if (index != wxNOT_FOUND) {
                // RemovePage only detaches the window; Destroy below deletes it.
                book->RemovePage(static_cast<size_t>(index));
            }
        }
        CChildFrame* frame = entry->frame;
        // Cleared before Destroy, so lookups no longer return a dying frame.
        entry->frame = nullptr;
        frame->Destroy();
    }
    // Moved out so that erasing the entry does not delete the document: it leaves the list first,
    // then its workers stop, and only then is it freed.
    std::unique_ptr<PDFDocument> owned = std::move(entry->document);
    OpenEntries().erase(entry);
    owned->StopPageWorkers();
    owned.reset();
}

CChildFrame* PDFDocumentTemplate::FindFrame(const PDFDocument* document) {
    const auto entry = FindEntry(document);
    return entry == OpenEntries().end() ? nullptr : entry->frame;
}

// Only the pointer is cleared; the document stays open and counted until DestroyDocument.
void PDFDocumentTemplate::ForgetFrame(const CChildFrame* frame) {
    for (OpenEntry& entry : OpenEntries()) {
        if (entry.frame == frame) {
            entry.frame = nullptr;
        }
    }
}

PDFDocument* PDFDocumentTemplate::FindDocument(const CChildFrame* frame) {
    for (OpenEntry& entry : OpenEntries()) {
        if (entry.frame == frame) {
            return entry.document.get();
        }
    }
    return nullptr;
}

size_t PDFDocumentTemplate::GetDocumentCount() {
    return OpenEntries().size();
}

// A separate list of borrowed pointers, so a caller may close documents while walking it.
// Documents still loading are included.
std::list<PDFDocument*> PDFDocumentTemplate::GetDocuments() {
    std::list<PDFDocument*> documents;
    for (OpenEntry& entry : OpenEntries()) {
        documents.push_back(entry.document.get());
    }
    return documents;
}
