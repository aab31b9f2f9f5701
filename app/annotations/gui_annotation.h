#pragma once

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>

#include "app/panes/properties/properties.h"
#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"

class BaseDocumentView;
class PageView;

namespace Core {
class Annotation;
class Page;
}  // namespace Core

namespace Graphics {
class Surface;
}

// One engine annotation as a document view shows it: the kind managers own it through a shared
// pointer, hand it the layout record of its page, paint it and hit-test it in page space. It
// publishes its attributes to the properties pane; the properties hold it weakly, so a set
// outlives the object harmlessly. Colours are Windows colour values (red in the low byte).
// GUI thread only.
class GUIAnnotation : public Propertiable, public std::enable_shared_from_this<GUIAnnotation> {
public:
    explicit GUIAnnotation(std::shared_ptr<Core::Annotation> annotation);
    ~GUIAnnotation() override;
    GUIAnnotation(const GUIAnnotation&) = delete;
    GUIAnnotation& operator=(const GUIAnnotation&) = delete;

    // The base publishes an empty set.
    std::shared_ptr<Properties> GetProperties() override;
    virtual void SetPageView(std::shared_ptr<PageView> pageView) = 0;
    virtual void Draw(Graphics::Surface& surface) = 0;
    // Marks the engine annotation deleted on its page; whether it did.
    virtual bool Delete() = 0;
    // The kind's open action.
    virtual void Activate() = 0;
    // Inside the placement of the unit square, edges included; a negative extent hits nowhere.
    virtual bool HitTest(const Math::Point& pagePoint) const;
    // The engine annotation's appearance through the page-to-view matrix; false (nothing drawn)
    // without an appearance or with an appearance box of no width or height.
    virtual bool DrawAppearance(Graphics::Surface& surface);
    virtual void SetColor(uint32_t color);
    // 0 without colour.
    virtual uint32_t GetColor() const;

    std::shared_ptr<Core::Annotation> GetAnnotation() const { return annotation_; }
    Core::Page* GetPage() const noexcept { return page_; }
    BaseDocumentView* GetDocumentView() const noexcept { return view_; }
    std::shared_ptr<PageView> GetPageView() const { return pageView_; }
    // The layout record's page index; -1 without one.
    int32_t GetPageIndex() const;

    // Shown with its page, unless the document's optional content hides the annotation.
    bool IsVisible() const noexcept;
    void SetVisible(bool visible) noexcept { visible_ = visible; }
    bool IsSelected() const noexcept { return selected_; }
    void SetSelected(bool selected) noexcept { selected_ = selected; }
    bool IsPlacementPending() const noexcept { return placementPending_; }
    void SetPlacementPending(bool pending) noexcept { placementPending_ = pending; }
    // The engine annotation is neither Hidden nor NoView.
    bool IsAnnotationVisible() const;
    bool IsDeleted() const;

    Math::Rectangle GetRect() const;
    Math::Matrix GetAnnotationMatrix() const;
    // Page space to view pixels; all zeros without a view, a placed page or its engine page.
    Math::Matrix GetDeviceMatrix() const;
    Math::Rectangle GetDeviceRect() const;
    // What the editable properties ask: true without a view or document, when the document
    // refuses modification of its contents, and outside the Edit tool.
    bool IsReadOnly() const;

    // Fired after a change made through the object (the colour here).
    boost::signals2::signal<void()> changed;

protected:
    // After an edit through the object that the undo history does not hold (a property): the
    // page and the document are marked changed (the next save writes them, and no undo takes
    // the mark away) and the view paints again when asked.
    void MarkEdited(bool invalidate);
    // The same after an edit recorded as an undo step: the step tells the document, so that
    // undoing it leaves nothing to save.
    void MarkRecordedEdit(bool invalidate);

    std::shared_ptr<Core::Annotation> annotation_;
    Core::Page* page_ = nullptr;
    std::shared_ptr<PageView> pageView_;
    BaseDocumentView* view_ = nullptr;

private:
    void MarkChanged(bool invalidate, bool besideHistory);

    bool visible_ = true;
    bool selected_ = false;
    bool placementPending_ = true;
};
