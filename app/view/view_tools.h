#pragma once

#include <cstdint>

#include "app/transform/transformer.h"
#include "app/view/tool_tip.h"
#include "app/view/view_selection.h"
#include "geometry/matrix.h"
#include "geometry/point.h"
#include "geometry/rectangle.h"

class BaseDocumentView;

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
