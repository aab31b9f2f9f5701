#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>

#include "geometry/point.h"

class BaseDocumentView;
class GUIAnnotation;
class PageManager;

namespace Core {
class AnnotationsManager;
class PDFActionTree;
}  // namespace Core

namespace Graphics {
class Surface;
}

// The owner of a view's on-screen annotations of one kind. The view lets it place its objects
// after every layout, paint them, find the one under the mouse and take the mouse buttons;
// answers to the mouse are cursor codes, -1 when the manager does not take the event.
//
// Only links and form widgets take the mouse yet, found on their page when pressed; the
// other kinds make no on-screen objects: nothing is placed or drawn, the mouse answers -1
// and the lookups find nothing.
class GUIAnnotationsManager {
public:
    // What a manager asks of its view: the engine annotations of a page (null when the page
    // is not there), and the run of an action list.
    struct Host {
        std::function<Core::AnnotationsManager*(int32_t pageIndex)> pageAnnotations;
        std::function<void(Core::PDFActionTree& actions)> runActions;
    };

    virtual ~GUIAnnotationsManager() = default;

    void SetHost(Host host) { host_ = std::move(host); }

    virtual void LoadAnnotations(PageManager& pages, BaseDocumentView& view) = 0;
    virtual int32_t OnLButtonDown(const Math::Point& pagePoint, int32_t pageIndex) = 0;
    virtual int32_t OnLButtonUp(const Math::Point& pagePoint, int32_t pageIndex) = 0;
    virtual int32_t OnMouseMove(const Math::Point& pagePoint, int32_t pageIndex,
                                bool buttonHeld) = 0;
    // True drops the objects, to be made again by the next load; false has them placed again.
    virtual void Refresh(bool dropObjects) {
        if (dropObjects) {
            objects_.clear();
        }
    }
    virtual void UpdatePageViews(PageManager&) {}
    virtual void Draw(Graphics::Surface&) {}
    virtual GUIAnnotation* FindAt(const Math::Point&, int32_t) { return nullptr; }
    // 7 (the pointing hand) over an annotation of the kind that reacts to a click, else -1.
    virtual int32_t HoverCursor(const Math::Point&, int32_t) { return -1; }

    GUIAnnotation* GetSelected() const { return nullptr; }
    void ClearSelection() {}
    bool DeleteSelected() { return false; }
    bool DeleteCurrent() { return false; }
    void SetCurrent(GUIAnnotation* annotation) { current_ = annotation; }
    GUIAnnotation* GetCurrent() const noexcept { return current_; }
    size_t GetCount() const noexcept { return objects_.size(); }

protected:
    // The engine annotations of the page; null without a host or a page.
    Core::AnnotationsManager* PageAnnotations(int32_t pageIndex) const {
        return host_.pageAnnotations ? host_.pageAnnotations(pageIndex) : nullptr;
    }
    void RunActions(Core::PDFActionTree& actions) const {
        if (host_.runActions)
            host_.runActions(actions);
    }

    Host host_;
    std::list<std::shared_ptr<GUIAnnotation>> objects_;
    GUIAnnotation* current_ = nullptr;
};

// The kinds that do not take the mouse.
class GUIMarkupAnnotationsManager : public GUIAnnotationsManager {
public:
    void LoadAnnotations(PageManager&, BaseDocumentView&) override {}
    int32_t OnLButtonDown(const Math::Point&, int32_t) override { return -1; }
    int32_t OnLButtonUp(const Math::Point&, int32_t) override { return -1; }
    int32_t OnMouseMove(const Math::Point&, int32_t, bool) override { return -1; }
};
