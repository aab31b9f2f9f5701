#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>

#include "engine/base/geometry/point.h"

class BaseDocumentView;
class GUIAnnotation;
class PageManager;

namespace Core {
class Annotation;
class AnnotationsManager;
class Document;
class Page;
class PDFActionTree;
}  // namespace Core

namespace Graphics {
class Surface;
}

// The owner of a view's on-screen annotations of one kind. The view lets it make the objects
// of the pages laid out and place them after every layout, paint them, find the one under the
// mouse and take the mouse buttons; answers to the mouse are cursor codes, -1 when the manager
// does not take the event. The list order is the drawing order and the hit priority. Adding and
// deleting through the manager are undo steps of the engine document, recorded after the change
// is made. GUI thread only.
class GUIAnnotationsManager {
public:
    using Objects = std::list<std::shared_ptr<GUIAnnotation>>;

    // What the form widgets' manager asks of its view: the engine annotations of a page (null
    // when the page is not there), and the run of an action list.
    struct Host {
        std::function<Core::AnnotationsManager*(int32_t pageIndex)> pageAnnotations;
        std::function<void(Core::PDFActionTree& actions)> runActions;
    };

    GUIAnnotationsManager();
    virtual ~GUIAnnotationsManager();
    GUIAnnotationsManager(const GUIAnnotationsManager&) = delete;
    GUIAnnotationsManager& operator=(const GUIAnnotationsManager&) = delete;

    void SetHost(Host host) { host_ = std::move(host); }

    virtual void LoadAnnotations(PageManager& pages, BaseDocumentView& view) = 0;
    virtual int32_t OnLButtonDown(const Math::Point& pagePoint, int32_t pageIndex) = 0;
    virtual int32_t OnLButtonUp(const Math::Point& pagePoint, int32_t pageIndex) = 0;
    virtual int32_t OnMouseMove(const Math::Point& pagePoint, int32_t pageIndex,
                                bool buttonHeld) = 0;
    // True drops the objects, to be made again by the next load; false has every object placed
    // again by the next UpdatePageViews.
    virtual void Refresh(bool dropObjects);
    // Hands each visible object waiting for placement the record of its laid-out page, and
    // every object of a page not laid out a record with the null rectangle.
    virtual void UpdatePageViews(PageManager& pages);
    // The visible objects that are not deleted, in list order.
    virtual void Draw(Graphics::Surface& surface);
    // Takes the object (appended to the list) and records its addition as an undo step, the
    // engine annotation being live already; an object without a view stays with the caller.
    // Whether the manager took it.
    virtual bool AddAnnotation(std::shared_ptr<GUIAnnotation> object);
    // The first visible object of the page in list order that is not deleted and is hit.
    virtual GUIAnnotation* FindAt(const Math::Point& pagePoint, int32_t pageIndex);
    // 7 (the pointing hand) over an annotation of the kind that reacts to a click, else -1.
    virtual int32_t HoverCursor(const Math::Point&, int32_t) { return -1; }

    // The first visible, not deleted, selected object; null for none.
    GUIAnnotation* GetSelected() const;
    void ClearSelection();
    GUIAnnotation* FindByAnnotation(const std::shared_ptr<Core::Annotation>& annotation) const;
    // Makes the page's objects visible; whether it has any.
    bool ShowPage(int32_t pageIndex);
    void HideAll();
    // What undo and redo of an addition or deletion call: the update of the pane that lists
    // the object's kind, empty when no pane lists it.
    static std::function<void()> MakePaneRefresh(BaseDocumentView& view, GUIAnnotation& object);
    // Marks the object's annotation deleted and records the step; the object stays in the list,
    // skipped by drawing and hit tests. False, changing nothing, without a view or document
    // or when the kind refuses.
    bool DeleteAnnotation(GUIAnnotation* object);
    bool DeleteSelected();
    // Deletes the current object; it stops being current when deleted.
    bool DeleteCurrent();
    void SetCurrent(GUIAnnotation* annotation) { current_ = annotation; }
    GUIAnnotation* GetCurrent() const noexcept { return current_; }
    size_t GetCount() const noexcept { return objects_.size(); }
    const Objects& GetObjects() const noexcept { return objects_; }

protected:
    // The engine annotations of the page; null without a host or a page.
    Core::AnnotationsManager* PageAnnotations(int32_t pageIndex) const;
    void RunActions(Core::PDFActionTree& actions) const;
    // The pages laid out now, in the page manager's order.
    static std::list<std::shared_ptr<class PageView>> LaidOutPages(PageManager& pages);
    // Every object goes out of sight, then those of the pages laid out come back; `make` is
    // called for each laid-out page of the document that has no objects yet, with its engine
    // page. A failure to make one object is `make`'s to skip.
    using PageMaker = std::function<void(Core::Page& page, const std::shared_ptr<PageView>&)>;
    void ShowLaidOutPages(PageManager& pages, Core::Document& document, const PageMaker& make);

    Host host_;
    Objects objects_;
    GUIAnnotation* current_ = nullptr;
};
