#pragma once

#include <memory>

#include <boost/signals2/connection.hpp>

#include "app/document/controller/stubbed_document_view.h"

class BookmarkController;
class TreeView;
class wxWindow;

// The bookmarks pane of one document: a tree view in the docking pane that shows the outline
// through the document's bookmark controller, which it holds weakly. The window is made when
// the pane first shows the document and goes with the pane or the view.
class BookmarksPaneView : public StubbedDocumentView {
public:
    // The tree window's control id and the colour of a selected label.
    static constexpr int kControlId = 4600;
    static constexpr uint32_t kSelectedTextColor = 0xFF15428Bu;

    explicit BookmarksPaneView(const std::weak_ptr<DocumentController>& controller);
    ~BookmarksPaneView() override;

    // Makes the tree as a child of the window; false when it cannot be made.
    bool CreateWindow(wxWindow* parent);
    // Shows this document's tree in the pane, hiding the other documents' trees there.
    void ShowInPane(wxWindow* pane);
    void DestroyWindow();
    TreeView* GetTree() const noexcept;

    // Shows the controller's outline, its first bookmark the first row and the selection.
    void SetBookmarkController(const std::shared_ptr<BookmarkController>& controller);
    std::shared_ptr<BookmarkController> GetBookmarkController() const { return bookmarks_.lock(); }
    // The UI font of the language, then the labels measured and drawn again.
    void UpdateDialogFont();

    void Invalidate() override;

private:
    class Window;
    friend class Window;
    void ForgetWindow() noexcept { window_ = nullptr; }

    Window* window_ = nullptr;
    std::weak_ptr<BookmarkController> bookmarks_;
    boost::signals2::scoped_connection languageConnection_;
};
