#pragma once

#include <cstdint>

#include "geometry/matrix.h"
#include "geometry/point.h"
#include "geometry/rectangle.h"

class BaseDocumentView;
class GUIWidgetAnnotationsManager;

namespace Core {
class GraphicsObject;
}
class PageManager;
class wxWindow;

namespace Graphics {
class Surface;
}

// The tools of the document view as far as painting and the view's own operations reach them.
// Each one is there from the view's construction; none holds an object, a frame or a page yet,
// so each works on page -1 and paints nothing.

// The tip window of the view, made as the view's child at the initial update.
class ToolTip {
public:
    void Create(wxWindow* parent) { parent_ = parent; }
    void Hide() { shown_ = false; }
    bool IsCreated() const noexcept { return parent_ != nullptr; }
    bool IsShown() const noexcept { return shown_; }

private:
    wxWindow* parent_ = nullptr;
    bool shown_ = false;
};

// The rubber band of the current tool.
class ViewSelection {
public:
    virtual ~ViewSelection() = default;
    virtual void Draw(Graphics::Surface&, PageManager&) {}
};

// Freehand drawing.
class Pencil {
public:
    explicit Pencil(BaseDocumentView& view) : view_(view) {}
    BaseDocumentView& GetView() const noexcept { return view_; }

private:
    BaseDocumentView& view_;
};

// The clipping tool, on the page it works on.
class ClippingMng {
public:
    int32_t GetPageIndex() const noexcept { return pageIndex_; }
    void Update(BaseDocumentView&) {}
    void Draw(Graphics::Surface&, PageManager&) {}
    // Starts on the element of a page; its clip paths come with the clipping edits.
    void Start(Core::GraphicsObject* element, int32_t pageIndex) {
        element_ = element;
        pageIndex_ = element != nullptr ? pageIndex : -1;
    }
    // Ends the work on the view and forgets the element.
    void End(BaseDocumentView&) { Reset(); }
    void Reset() {
        element_ = nullptr;
        pageIndex_ = -1;
    }
    Core::GraphicsObject* GetElement() const noexcept { return element_; }

private:
    Core::GraphicsObject* element_ = nullptr;
    int32_t pageIndex_ = -1;
};

// The frame and handles of the selected object; the kinds are single bits (1 text block,
// 2 image, 4 clipping, 8 multiple selection, 16 crop, ...).
class Transformer {
public:
    virtual ~Transformer() = default;
    virtual int32_t GetKind() const = 0;
    virtual int32_t GetPageIndex() const = 0;
    virtual bool IsActive() const = 0;
    virtual void SetMatrix(const Math::Matrix& pageToClient) = 0;
    // Recomputes the handles after a change of the view.
    virtual void Update() = 0;
    virtual void Draw(Graphics::Surface& surface) = 0;
    // The object's centre in page space.
    virtual Math::Point GetCenter() const = 0;
    virtual void SetActive(bool) {}
    // The page element the frame holds; null for none.
    virtual Core::GraphicsObject* GetElement() const { return nullptr; }
    // Where the frame places its object now (page space); the element's own matrix until the
    // frame was moved.
    virtual Math::Matrix GetObjectMatrix() const { return Math::Matrix(); }
};

// The frame that crops an image element: the part of the image to keep and its new placement.
class CropTransformer : public Transformer {
public:
    static constexpr int32_t kKind = 16;
    int32_t GetKind() const override { return kKind; }
    // The part of the image's unit square to keep, y from the top.
    virtual Math::Rectangle GetCropRectangle() const = 0;
};

// The frame of a selected image element. Its handles and their dragging come with the image
// edits; it holds the element, its page and whether it is active.
class ImageTransformer : public Transformer {
public:
    static constexpr int32_t kKind = 2;
    ImageTransformer(Core::GraphicsObject& element, int32_t pageIndex)
        : element_(element), pageIndex_(pageIndex) {}
    int32_t GetKind() const override { return kKind; }
    int32_t GetPageIndex() const override { return pageIndex_; }
    bool IsActive() const override { return active_; }
    void SetActive(bool active) override { active_ = active; }
    void SetMatrix(const Math::Matrix& pageToClient) override { pageToClient_ = pageToClient; }
    void Update() override {}
    void Draw(Graphics::Surface&) override {}
    Math::Point GetCenter() const override;
    Core::GraphicsObject* GetElement() const override { return &element_; }
    Math::Matrix GetObjectMatrix() const override;

private:
    Core::GraphicsObject& element_;
    int32_t pageIndex_;
    bool active_ = false;
    Math::Matrix pageToClient_;
};

// Shows and edits the tab order of the form fields on the pages in view.
class TabOrderOverlay {
public:
    explicit TabOrderOverlay(GUIWidgetAnnotationsManager& widgets) : widgets_(widgets) {}
    void Draw(Graphics::Surface&, PageManager&) {}
    // Reads the order again from the document and closes the overlay; how often it closed.
    void RebuildAndClose() { ++closings_; }
    uint32_t GetClosings() const noexcept { return closings_; }
    GUIWidgetAnnotationsManager& GetWidgets() const noexcept { return widgets_; }

private:
    GUIWidgetAnnotationsManager& widgets_;
    uint32_t closings_ = 0;
};
