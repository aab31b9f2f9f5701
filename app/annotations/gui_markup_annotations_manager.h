#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/annotations/gui_annotations_manager.h"

class GUIMarkupAnnotation;
class PageView;

namespace Core {
class MarkupAnnotation;
class Page;
}  // namespace Core

// The owner of the view's comments of some engine types: it makes their objects once per
// laid-out page (kept while the page scrolls away and back), passes the view's activation on
// and toggles the current object's pop-up note. Selecting, moving and resizing are the view's;
// the mouse operations answer -1.
class GUIMarkupAnnotationsManager : public GUIAnnotationsManager {
public:
    explicit GUIMarkupAnnotationsManager(std::initializer_list<int32_t> types) : types_(types) {}

    void LoadAnnotations(PageManager& pages, BaseDocumentView& view) override;
    int32_t OnLButtonDown(const Math::Point&, int32_t) override { return -1; }
    int32_t OnLButtonUp(const Math::Point&, int32_t) override { return -1; }
    int32_t OnMouseMove(const Math::Point&, int32_t, bool) override { return -1; }

    // Whether the manager shows annotations of the engine type.
    bool Handles(int32_t type) const;
    // The object of an annotation added to a laid-out page after its objects were made (the
    // view's tools record the step themselves); null for another type or when it cannot be
    // shown.
    GUIMarkupAnnotation* Adopt(const std::shared_ptr<Core::MarkupAnnotation>& annotation,
                               Core::Page* page, std::shared_ptr<PageView> pageView,
                               BaseDocumentView& view);
    // A comment a tool of the view made: its object is made first; only when that succeeds is
    // the annotation appended to the page's list, the object marked new and its addition
    // recorded as one undo step. Null, with the page and the history as they were, for another
    // type or when the object cannot be made (an engine exception).
    GUIMarkupAnnotation* AddNew(const std::shared_ptr<Core::MarkupAnnotation>& annotation,
                                Core::Page& page, std::shared_ptr<PageView> pageView,
                                BaseDocumentView& view);
    // Whether the view is the active one: its objects, and those made later (a page laid out
    // anew while another document is in front), show their pop-ups only then.
    void SetViewActive(bool active);
    bool IsViewActive() const noexcept { return viewActive_; }
    void ToggleCurrentPopup();

protected:
    // The kind's object; may throw an engine exception.
    virtual std::shared_ptr<GUIMarkupAnnotation> CreateObject(
        const std::shared_ptr<Core::MarkupAnnotation>& annotation, Core::Page* page,
        std::shared_ptr<PageView> pageView, BaseDocumentView& view) = 0;

private:
    std::vector<int32_t> types_;
    bool viewActive_ = true;
};

// Sticky notes.
class GUITextAnnotationsManager : public GUIMarkupAnnotationsManager {
public:
    GUITextAnnotationsManager() : GUIMarkupAnnotationsManager({0}) {}

protected:
    std::shared_ptr<GUIMarkupAnnotation> CreateObject(
        const std::shared_ptr<Core::MarkupAnnotation>& annotation, Core::Page* page,
        std::shared_ptr<PageView> pageView, BaseDocumentView& view) override;
};

// Highlights and the other text markup.
class GUITextMarkupAnnotationsManager : public GUIMarkupAnnotationsManager {
public:
    GUITextMarkupAnnotationsManager() : GUIMarkupAnnotationsManager({1}) {}

protected:
    std::shared_ptr<GUIMarkupAnnotation> CreateObject(
        const std::shared_ptr<Core::MarkupAnnotation>& annotation, Core::Page* page,
        std::shared_ptr<PageView> pageView, BaseDocumentView& view) override;
};

class GUIStampAnnotationsManager : public GUIMarkupAnnotationsManager {
public:
    GUIStampAnnotationsManager() : GUIMarkupAnnotationsManager({5}) {}

protected:
    std::shared_ptr<GUIMarkupAnnotation> CreateObject(
        const std::shared_ptr<Core::MarkupAnnotation>& annotation, Core::Page* page,
        std::shared_ptr<PageView> pageView, BaseDocumentView& view) override;
};

// Pencil drawings.
class GUIInkAnnotationsManager : public GUIMarkupAnnotationsManager {
public:
    GUIInkAnnotationsManager() : GUIMarkupAnnotationsManager({6}) {}

protected:
    std::shared_ptr<GUIMarkupAnnotation> CreateObject(
        const std::shared_ptr<Core::MarkupAnnotation>& annotation, Core::Page* page,
        std::shared_ptr<PageView> pageView, BaseDocumentView& view) override;
};

// Rectangles and ellipses.
class GUIShapeAnnotationsManager : public GUIMarkupAnnotationsManager {
public:
    GUIShapeAnnotationsManager() : GUIMarkupAnnotationsManager({7, 8}) {}

    // The first shown, not deleted object of the page and engine type (7 square, 8 circle)
    // hit at the point; null when none.
    GUIAnnotation* FindAtOfType(const Math::Point& pagePoint, int32_t pageIndex, int32_t type);

protected:
    std::shared_ptr<GUIMarkupAnnotation> CreateObject(
        const std::shared_ptr<Core::MarkupAnnotation>& annotation, Core::Page* page,
        std::shared_ptr<PageView> pageView, BaseDocumentView& view) override;
};
