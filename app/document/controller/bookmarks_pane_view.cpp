/*
 * Builds, shows and tears down one document's tree window, whichever of the view and the window
 * goes first. If the view goes first it detaches itself and destroys the window; if the window
 * goes first, its destructor clears the view's pointer. The controller may be set before or after
 * the window exists, so both CreateWindow and SetBookmarkController hand it to the tree. Without a
 * window the refresh methods do nothing.
 */
#include "app/document/controller/bookmarks_pane_view.h"

#include <wx/sizer.h>

#include "app/document/controller/bookmark_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/docking/pane_manager.h"
#include "app/panes/tree_view/tree_view.h"
#include "common/localization/localization.h"

namespace {

constexpr uint32_t kUndo = 57643;
constexpr uint32_t kRedo = 57644;

}  // namespace

// The pane's tree: it hands the undo and redo keys to the program's commands, so that they work
// while the pane has the focus, and tells the view when it goes.
class BookmarksPaneView::Window : public TreeView {
public:
    Window(BookmarksPaneView& view, wxWindow* parent) : view_(&view) {
        // A constructor cannot return failure, so the result is kept in created_ for CreateWindow
        // to test.
        if (!Create(parent, kControlId, wxDefaultPosition, wxDefaultSize,
                    wxBORDER_THEME | wxTAB_TRAVERSAL)) {
            return;
        }
        created_ = true;
        SetSelectedTextColor(kSelectedTextColor);
        // Insert before, after or inside the row under the pointer.
        SetDragMode(2);
        SetLabelEditEnabled(true);
        Bind(wxEVT_KEY_DOWN, &Window::OnKeyDown, this);
    }
    ~Window() override {
        // Null after Detach, when the view has already dropped its pointer.
        if (view_ != nullptr) {
            view_->ForgetWindow();
        }
    }
    bool IsCreated() const noexcept { return created_; }
    void Detach() noexcept { view_ = nullptr; }

private:
    void OnKeyDown(wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        const int modifiers = event.GetModifiers();
        uint32_t command = 0;
        // The modifiers must match exactly: Ctrl+Z is undo, but Ctrl+Shift+Z goes on to the tree.
        if (modifiers == wxMOD_CONTROL && (key == 'Z' || key == 'Y')) {
            command = key == 'Z' ? kUndo : kRedo;
        } else if (modifiers == wxMOD_ALT && key == WXK_BACK) {
            command = kUndo;
        }
        const auto& execute = PDFDocument::GetServices().executeAction;
        if (command == 0 || !execute) {
            // Skip passes the key on to the tree's own handling; a key that runs a command stops
            // here.
            event.Skip();
            return;
        }
        execute(command);
    }

    BookmarksPaneView* view_;
    bool created_ = false;
};

BookmarksPaneView::BookmarksPaneView(const std::weak_ptr<DocumentController>& controller)
    : StubbedDocumentView(controller),
      languageConnection_(Localization::ConnectLanguageChanged([this] { UpdateDialogFont(); })) {}

BookmarksPaneView::~BookmarksPaneView() {
    // The slot captures this, so it is cut before the teardown begins.
    languageConnection_.disconnect();
    DestroyWindow();
}

bool BookmarksPaneView::CreateWindow(wxWindow* parent) {
    if (window_ != nullptr) {
        return true;
    }
    if (parent == nullptr) {
        return false;
    }
    window_ = new Window(*this, parent);
    if (!window_->IsCreated()) {
        // Also resets window_ to null, so a later call can try again.
        DestroyWindow();
        return false;
    }
    if (const std::shared_ptr<BookmarkController> controller = bookmarks_.lock()) {
        window_->SetController(controller);
    }
    return true;
}

void BookmarksPaneView::ShowInPane(wxWindow* pane) {
    if (pane == nullptr || !CreateWindow(pane)) {
        return;
    }
    // One document's view at a time: the active one's.
    PaneManager::ShowInHost(pane, window_);
}

void BookmarksPaneView::DestroyWindow() {
    if (window_ == nullptr) {
        return;
    }
    // The member is cleared and the window detached before Destroy, so the window's destructor
    // does not call back into the view.
    Window* window = window_;
    window_ = nullptr;
    window->Detach();
    if (wxSizer* sizer = window->GetContainingSizer()) {
        // Takes the window out of the layout without deleting it; Destroy does that.
        sizer->Detach(window);
    }
    window->Destroy();
}

TreeView* BookmarksPaneView::GetTree() const noexcept {
    return window_;
}

void BookmarksPaneView::SetBookmarkController(
    const std::shared_ptr<BookmarkController>& controller) {
    bookmarks_ = controller;
    if (window_ != nullptr) {
        window_->SetController(controller);
    }
}

void BookmarksPaneView::UpdateDialogFont() {
    if (window_ == nullptr) {
        return;
    }
    window_->UpdateFont();
    window_->Refresh();
}

void BookmarksPaneView::Invalidate() {
    if (window_ != nullptr) {
        window_->Refresh();
    }
}
