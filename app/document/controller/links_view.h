#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "app/document/controller/stubbed_document_view.h"

class wxWindow;
class GUIAnnotation;

namespace Core {
class CPDF_Destination;
class LinkAnnotation;
class PDFAction;
class Page;
}  // namespace Core

// The links pane of one document: a tree with a row per page that holds links, under it a row
// per link ("Link"), and under each link a row per action and one for its destination. A click
// on a page row shows the page; on a link row it shows the page and selects the link for
// editing. A page's rows are rebuilt when its links change, a link's action rows when its
// actions change, the whole tree when pages are inserted, removed or moved. The tree is filled
// when the pane is in sight (or its rows are asked for), not while it is hidden.
class LinksView : public StubbedDocumentView {
public:
    static constexpr int kControlId = 5000;

    // What a row stands for.
    enum class RowKind { Page, Link, Action, Destination };
    // One row as the tree shows it, depth first.
    struct ShownRow {
        int depth = 0;
        RowKind kind = RowKind::Page;
        std::u16string text;
    };

    explicit LinksView(const std::weak_ptr<DocumentController>& controller);
    ~LinksView() override;

    bool CreateWindow(wxWindow* parent);
    wxWindow* GetWindow() const noexcept;
    void DestroyWindow();

    // The whole tree again (the annotation code's change callback for links).
    void Refresh() override;
    // The texts, then the whole tree (language, pages changed).
    void Reload();
    int GetRefreshCount() const noexcept { return refreshes_; }

    // The rows, depth first, whether expanded or not.
    std::vector<ShownRow> GetShownRows() const;
    // Expands every row (tests, keyboard users).
    void ExpandAll();
    // Acts on the row as a click does: the n-th row of GetShownRows.
    bool ClickRow(size_t row);
    // Selects the row, as the keyboard does.
    bool SelectRow(size_t row);

    // The text of an action row by the action's kind; empty for kinds without one.
    static std::u16string ActionText(int32_t kind);
    // "Destination" and the suffix of the destination's kind.
    static std::u16string DestinationText(int32_t kind);

private:
    class Window;
    friend class Window;
    struct PageRecord;
    struct LinkRecord;
    void ForgetWindow() noexcept { window_ = nullptr; }
    // The whole tree; a pane out of sight only marks it stale unless `evenHidden`.
    void Fill(bool evenHidden = false);
    void EnsureFilled() const;
    void BuildPage(PageRecord& page);
    void OnLinksChanged(size_t pageIndex);
    void OnActionsChanged(size_t pageIndex, size_t linkIndex);
    void BuildActionRows(size_t pageIndex, size_t linkIndex);
    void ShowPage(int32_t pageIndex);
    void ShowLink(int32_t pageIndex, const std::shared_ptr<Core::LinkAnnotation>& link);
    GUIAnnotation* FindGUILink(const Core::LinkAnnotation& link) const;

    Window* window_ = nullptr;
    std::vector<std::unique_ptr<PageRecord>> pages_;
    boost::signals2::scoped_connection languageConnection_;
    boost::signals2::scoped_connection pagesConnection_;
    int refreshes_ = 0;
    // A fill is owed: it was asked for while the pane was out of sight.
    bool stale_ = false;
};
