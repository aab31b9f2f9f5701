#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "app/document/controller/stubbed_document_view.h"

class wxWindow;
class GUIAnnotation;
class DocumentView;

namespace Core {
class MarkupAnnotation;
class Page;
}  // namespace Core

// The Comments List pane of one document: a row per page that holds comments, under it a row
// per comment with its kind's icon and name, and a row of buttons (Expand All, Collapse All,
// Next, Previous, Reply, Delete). A click on a page row shows the page; on a comment row it shows
// the page and selects the comment there. Delete (the button or the key) removes the selected
// comment, or every comment of the selected page, each as an undo step of its own. A page's
// rows follow its comments; the whole list is rebuilt when pages are inserted, removed or moved,
// when a deletion is undone or redone and when the language changes.
class CommentsListView : public StubbedDocumentView {
public:
    static constexpr int kListId = 9702;
    // The buttons, left to right.
    enum Button : int {
        kExpandAll = 9703,
        kCollapseAll,
        kNext,
        kPrevious,
        kReply,
        kDelete,
    };
    // The icons of the rows, in the order of the strip.
    enum Icon : int {
        kPageIcon,
        kStampIcon,
        kInkIcon,
        kNoteIcon,
        kMarkupIcon,
        kSquareIcon,
        kOvalIcon
    };

    enum class RowKind { Page, Comment };
    // One row as the list shows it (rows under collapsed pages too).
    struct ShownRow {
        int depth = 0;
        RowKind kind = RowKind::Page;
        std::u16string text;
        // The picture of the strip that the row shows; -1: none of them.
        int icon = -1;
        bool selected = false;
    };

    explicit CommentsListView(const std::weak_ptr<DocumentController>& controller);
    ~CommentsListView() override;

    bool CreateWindow(wxWindow* parent);
    wxWindow* GetWindow() const noexcept;
    void DestroyWindow();

    // The whole list again, then the buttons (pages changed, a deletion undone or redone).
    void Refresh() override;
    int GetRefreshCount() const noexcept { return refreshes_; }
    // Every page's rows anew; the buttons are left as they are.
    void Rebuild();
    // Enables the buttons by the selection and the document's permissions.
    void UpdateButtons();
    // The icon strip anew, every row's picture from it, and the list redrawn (after a change
    // of the program's style). Rows, their expansion and the selection stay.
    void ReloadIcons();
    int GetIconLoadCount() const noexcept { return iconLoads_; }

    std::vector<ShownRow> GetShownRows() const;
    bool IsButtonEnabled(int button) const;
    // What a press of the button does (whether enabled or not, as a keyboard shortcut would).
    void PressButton(int button);
    // Acts on the n-th row of GetShownRows as a click does (the row is selected too).
    bool ClickRow(size_t row);
    // The Delete key in the list.
    void PressDeleteKey();

    // "Page" and the 1-based page number.
    static std::u16string PageText(int32_t pageIndex);
    // The row text of an annotation type code; empty for kinds that are no comments.
    static std::u16string KindText(int32_t type);
    // The icon of an annotation type code; -1 for kinds without one.
    static int IconOf(int32_t type);

private:
    class Window;
    friend class Window;
    struct PageRecord;
    struct CommentRecord;
    // Where a row points: its page record and, for a comment row, the comment's slot (-1 else).
    struct RowRef {
        int page = -1;
        int comment = -1;
        bool IsComment() const noexcept { return comment >= 0; }
        bool operator==(const RowRef&) const = default;
    };

    void ForgetWindow() noexcept { window_ = nullptr; }
    // The whole list; a pane out of sight only marks it stale unless `evenHidden`.
    void Fill(bool evenHidden = false);
    // The fill owed by a pane that was out of sight, with its buttons.
    void EnsureFilled() const;
    void BuildPage(size_t slot);
    void OnMarkupsChanged(size_t slot);
    // The rows in the list's order: pages, and the comments of expanded pages.
    std::vector<RowRef> RowOrder() const;
    RowRef Selected() const;
    void Select(const RowRef& row);
    RowRef FindNextCommentRow(const RowRef& row, int step) const;
    RowRef FindNearestCommentRow(const RowRef& row) const;
    void FocusRow(const RowRef& row);
    void OnRowClick(const RowRef& row);
    void ShowPage(int32_t pageIndex);
    void ShowAnnotation(const CommentRecord& comment);
    void SelectAnnotation(GUIAnnotation& object, int32_t pageIndex);
    GUIAnnotation* FindGUIAnnotation(
        const std::shared_ptr<Core::MarkupAnnotation>& annotation) const;
    DocumentView* GetEditingView() const;
    void OnDelete();
    bool DeleteSelectedComments();
    void SelectAfterDelete(size_t position);
    void OnLanguageChanged();

    Window* window_ = nullptr;
    std::vector<std::unique_ptr<PageRecord>> pages_;
    boost::signals2::scoped_connection languageConnection_;
    boost::signals2::scoped_connection pagesConnection_;
    int refreshes_ = 0;
    // A fill is owed: it was asked for while the pane was out of sight.
    bool stale_ = false;
    // The strips the list has had: the first at the window's making.
    int iconLoads_ = 0;
    // Set while the list's selection is made here rather than by the user.
    bool selecting_ = false;
};
