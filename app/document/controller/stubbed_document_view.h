#pragma once

#include <memory>

#include "app/view/document_views/base_document_view.h"

class DocumentController;

// The document-view side of a pane view. A pane has no window of its own here and nothing of
// the view operations that only a document view performs (running actions, painting, scroll
// bars): it answers them neutrally, so that the controller may send every operation to every
// view. It holds its controller weakly, as every view does.
class StubbedDocumentView : public BaseDocumentView {
public:
    explicit StubbedDocumentView(const std::weak_ptr<DocumentController>& controller,
                                 int32_t viewType = 1)
        : BaseDocumentView(controller.lock(), kCustomZoom, viewType) {}

    void GetClientSize(SIZE& size) override { size = SIZE(); }
    void GetScrollBarSizes(SIZE& size) override { size = SIZE(); }
    void GetClientRect(RECT& rect) override { rect = RECT(); }
    // A pane has no bars to report: the caller's flags stay as it set them.
    void CheckScrollBars(bool&, bool&) override {}
    void Invalidate() override {}
    void Draw(Graphics::Surface&) override {}
    bool GetLayoutAnchor(int32_t&, Math::Point&) override { return false; }
    void UpdateNavigationControls() override {}
    void SetScrollPosition(int32_t, int32_t) override {}
    void UpdateScrollRanges(const SIZE&) override {}
    void SetScrollSizes(const SIZE&) override {}
    void ShowHorizontalScrollBar(bool) override {}
    void ShowVerticalScrollBar(bool) override {}
    void GetCursorClientPoint(POINT& point) override { point = {0, 0}; }
    void RunActions(Core::PDFActionTree&) override {}
    bool IsEditMode() override { return false; }

    // The two operations of a pane: what it shows follows the document.
    virtual void UpdatePane() {}
    virtual void EndEditing() {}

    std::shared_ptr<DocumentController> GetController() const { return GetDocument(); }
};
