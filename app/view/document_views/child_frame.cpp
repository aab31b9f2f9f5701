/*
 * Hosts one document view as a tab and links it with the program around it. Commands and titles
 * reach the document through the view's controller, and any link in that chain may be null.
 * Activation, title changes, closing and destruction are reported through one set of hooks shared
 * by the frames, and a hook that is not set is skipped.
 */
#include "app/view/document_views/child_frame.h"

#include <wx/bookctrl.h>
#include <wx/sizer.h>

#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/document_view.h"
#include "platform/utf8/utf8.h"

namespace {

CChildFrame::Hooks& FrameHooks() {
    // Made on first use and shared by every frame, so SetHooks replaces the hooks for frames that
    // already exist too.
    static CChildFrame::Hooks hooks;
    return hooks;
}

wxString ToWx(const std::u16string& text) {
    std::string utf8;
    Platform::Utf8::Encode(text, utf8);
    return wxString::FromUTF8(utf8);
}

}  // namespace

CChildFrame::CChildFrame(wxWindow* tabs)
    : wxPanel(tabs, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER) {
    SetSizer(new wxBoxSizer(wxVERTICAL));
    Bind(wxEVT_CLOSE_WINDOW, &CChildFrame::OnCloseEvent, this);
    Bind(wxEVT_MOVE, &CChildFrame::OnMoveEvent, this);
    Bind(wxEVT_SIZE, &CChildFrame::OnSizeEvent, this);
    // The document's file commands, from the view's menus and keys, go to its command map.
    Bind(wxEVT_MENU, &CChildFrame::OnDocumentCommand, this, 57602, 57612);
}

void CChildFrame::OnDocumentCommand(wxCommandEvent& event) {
    PDFDocument* document = nullptr;
    if (view_ != nullptr) {
        if (const std::shared_ptr<DocumentController> controller = view_->GetDocument()) {
            document = controller->GetDocument();
        }
    }
    if (document == nullptr || !document->OnCommand(event.GetId())) {
        // Skipping passes the command on to handlers further up when there is no document or the
        // document does not take it.
        event.Skip();
    }
}

CChildFrame::~CChildFrame() {
    // The child windows are destroyed by the base class after this body, so the view still exists
    // while the hooks run.
    if (FrameHooks().frameDestroyed) {
        FrameHooks().frameDestroyed(*this);
    }
    // The panes let go of the view that goes with the frame.
    if (view_ != nullptr) {
        SetActiveDocumentView(nullptr);
        if (FrameHooks().refreshPanes) {
            FrameHooks().refreshPanes();
        }
    }
}

void CChildFrame::SetHooks(Hooks hooks) {
    FrameHooks() = std::move(hooks);
}

void CChildFrame::SetView(DocumentView* view) {
    view_ = view;
    // False detaches the former view from the sizer without destroying it.
    GetSizer()->Clear(false);
    if (view != nullptr) {
        GetSizer()->Add(view, 1, wxEXPAND);
    }
    Layout();
}

void CChildFrame::OnUpdateFrameTitle() {
    PDFDocument* document = nullptr;
    if (view_ != nullptr) {
        if (const std::shared_ptr<DocumentController> controller = view_->GetDocument()) {
            document = controller->GetDocument();
        }
    }
    std::u16string title = document != nullptr ? document->GetTitle() : std::u16string();
    // The suffix needs a document that is both loaded and encrypted; with no document the title is
    // empty.
    if (document != nullptr && document->IsLoaded() && document->IsEncrypted()) {
        title += kSecuredSuffix;
    }
    title_ = title;
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(GetParent())) {
        const int index = book->FindPage(this);
        // The frame may not be a page of the book yet, or its parent may be no book at all; the
        // label is set in either case.
        if (index != wxNOT_FOUND) {
            book->SetPageText(static_cast<size_t>(index), ToWx(title));
        }
    }
    SetLabel(ToWx(title));
    if (FrameHooks().titleChanged) {
        FrameHooks().titleChanged();
    }
}

void CChildFrame::OnChildActivate() {
    // Read before the active view is replaced, otherwise the comparison below would find no
    // change.
    BaseDocumentView* before = GetActiveBaseDocumentView();
    if (view_ != nullptr) {
        SetActiveDocumentView(view_);
    }
    // The view that goes behind and the one that comes forward hear of it.
    if (view_ != nullptr && before != view_) {
        // Null when no view was active or it was of another kind; then only the view coming
        // forward is told.
        auto* deactivated = dynamic_cast<DocumentView*>(before);
        if (deactivated != nullptr)
            deactivated->OnActivateView(false, view_, deactivated);
        view_->OnActivateView(true, view_, deactivated);
    }
    if (FrameHooks().refreshPanes) {
        FrameHooks().refreshPanes();
    }
    // The document's panes follow through its controller's refresh.
    if (view_ != nullptr) {
        if (const std::shared_ptr<DocumentController> controller = view_->GetDocument()) {
            controller->RefreshPanes();
        }
    }
}

void CChildFrame::OnCloseEvent(wxCloseEvent& event) {
    // A field being typed in is committed before the document closes: the form-field manager
    // loses its focused field first (the form-field GUI keeps none yet).
    if (FrameHooks().closeDocument && !FrameHooks().closeDocument(*this)) {
        // A refused close keeps the frame even when the event cannot be vetoed.
        if (event.CanVeto()) {
            event.Veto();
        }
        return;
    }
    // With a hook set, removing the frame is left to it; without one the frame destroys itself.
    if (!FrameHooks().closeDocument) {
        Destroy();
    }
}

void CChildFrame::OnMoveEvent(wxMoveEvent& event) {
    // Lets the default handling run as well, which for a resize lays out the sizer.
    event.Skip();
    LayOutViewAgain();
}

void CChildFrame::OnSizeEvent(wxSizeEvent& event) {
    event.Skip();
    LayOutViewAgain();
}

void CChildFrame::LayOutViewAgain() {
    if (view_ == nullptr) {
        return;
    }
    view_->SetAnnotationManagersActive(false);
    view_->Refresh();
}
