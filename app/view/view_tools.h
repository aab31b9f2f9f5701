#pragma once

#include <cstdint>

#include "geometry/matrix.h"
#include "geometry/point.h"

class BaseDocumentView;
class GUIWidgetAnnotationsManager;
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

private:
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
};

// The blinking text caret of the view.
class CCaret_View {
public:
    explicit CCaret_View(BaseDocumentView& view) : view_(view) {}
    bool IsShown() const noexcept { return shown_; }
    void Show() { shown_ = true; }
    void Hide() { shown_ = false; }
    BaseDocumentView& GetView() const noexcept { return view_; }

private:
    BaseDocumentView& view_;
    bool shown_ = false;
};

// Shows and edits the tab order of the form fields on the pages in view.
class TabOrderOverlay {
public:
    explicit TabOrderOverlay(GUIWidgetAnnotationsManager& widgets) : widgets_(widgets) {}
    void Draw(Graphics::Surface&, PageManager&) {}
    GUIWidgetAnnotationsManager& GetWidgets() const noexcept { return widgets_; }

private:
    GUIWidgetAnnotationsManager& widgets_;
};
