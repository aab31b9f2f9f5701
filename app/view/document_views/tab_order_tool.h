#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BaseDocumentView;
class GUIAnnotation;
class GUIWidgetAnnotationsManager;

namespace Core {
class Annotation;
class Document;
class Page;
}  // namespace Core

namespace Graphics {
class Surface;
}

// The tab order of a page's form fields, set by clicking them one after the other. The order is
// the page's widget list: a click moves the field to the next place of a working copy of it,
// and the copy becomes one undoable edit when it is committed (a field of another page is
// clicked, the tool is left, the document is saved). Deleted widgets keep their slots but take
// no number. While the view is in the tab-order tool every field that takes part shows its
// place in a small yellow box. GUI thread only.
class TabOrderTool {
public:
    using AnnotationList = std::vector<std::shared_ptr<Core::Annotation>>;

    static constexpr float kBoxWidth = 30.0f;
    static constexpr float kBoxHeight = 20.0f;
    static constexpr float kCornerRadius = 5.0f;
    static constexpr float kFontSize = 16.0f;
    static constexpr uint32_t kBoxColour = 0xFFFFFF00u;
    static constexpr uint32_t kTextColour = 0xFF000000u;

    explicit TabOrderTool(GUIWidgetAnnotationsManager& widgets) : widgets_(widgets) {}

    // The page's order as shared annotations: its widget list, deleted ones included.
    static AnnotationList PageOrder(Core::Page& page);
    // A field that takes part: a form-field widget, not deleted, visible, on a page whose list
    // holds at least two annotations that are not deleted.
    static bool IsEligible(Core::Page& page, const Core::Annotation& annotation);

    // The field clicked: a click on another page commits that page's order and starts on this
    // one; the field then takes the next place, and the place after it comes next (back to the
    // first after the last). Ignored for a field that does not take part.
    void Click(Core::Document& document, const std::shared_ptr<Core::Annotation>& annotation,
               int32_t pageIndex);
    // Edits the page from its present order, the next click giving the first place.
    void Start(Core::Document& document, int32_t pageIndex);
    // A working order that differs from the one at the start becomes one undoable edit of the
    // page; true when it did. Both orders are emptied in every case.
    bool Commit(Core::Document& document);
    // Idle again, on no page.
    void Reset();
    // The page's widgets sorted by their place (top first, then left) as one undoable edit;
    // false when they stood so already or the page is not there.
    static bool OrderByPosition(Core::Document& document, int32_t pageIndex);
    // The sort of OrderByPosition: higher tops first, equal tops left to right; stable.
    static AnnotationList SortByPosition(AnnotationList annotations);

    // The place shown for the field: 1 + the annotations before it that are not deleted, in the
    // working order while its page is edited, else in the page's order; 0 for one not listed.
    int32_t NumberOf(Core::Page& page, int32_t pageIndex, const Core::Annotation& annotation) const;
    // The numbered boxes of every field of the manager's list that takes part.
    void Draw(Graphics::Surface& surface, BaseDocumentView& view) const;

    int32_t GetPage() const noexcept { return page_; }
    int32_t GetNextPlace() const noexcept { return nextPlace_; }
    const AnnotationList& GetWorkingOrder() const noexcept { return working_; }
    GUIWidgetAnnotationsManager& GetWidgets() const noexcept { return widgets_; }

private:
    static void Record(Core::Document& document, int32_t pageIndex, AnnotationList after,
                       AnnotationList before);
    void DrawBox(Graphics::Surface& surface, BaseDocumentView& view, const GUIAnnotation& widget,
                 const std::u16string& text) const;

    GUIWidgetAnnotationsManager& widgets_;
    AnnotationList initial_;
    AnnotationList working_;
    int32_t page_ = -1;
    int32_t nextPlace_ = 0;
};
