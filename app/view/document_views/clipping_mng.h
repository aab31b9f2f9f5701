#pragma once

#include <cstdint>
#include <memory>

#include "app/view/document_views/view_selection.h"
#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/win_structs.h"

class BaseDocumentView;
class ClippingTransformer;
class PageManager;

namespace Core {
class CClip_Object;
class Document;
class GraphicsObject;
class RollableAction;
}  // namespace Core

namespace Graphics {
class Surface;
}

// The clipping tool over one image of a page: a band dragged where no clip lies adds a
// rectangular clip to the image; a press on a clip grabs it in a frame that moves and resizes
// it. Every change is one undoable edit (a header's or footer's image through the header and
// footer manager).
class ClippingMng : public BaseSelection {
public:
    static constexpr uint32_t kPenColour = 0xFFA00A0Au;
    static constexpr uint32_t kBrushColour = 0x33A00A0Au;

    ClippingMng();
    ~ClippingMng() override;
    ClippingMng(const ClippingMng&) = delete;
    ClippingMng& operator=(const ClippingMng&) = delete;

    int32_t GetPageIndex() const noexcept { return pageIndex_; }
    Core::GraphicsObject* GetElement() const noexcept { return image_; }
    ClippingTransformer* GetTransformer() const noexcept { return transformer_.get(); }

    // The image whose clips are edited from now on; none for a null image.
    void SelectImage(int32_t pageIndex, Core::GraphicsObject* image);
    // Lets go of the grabbed clip, the band and the image (the view frames the image again).
    void Clear();

    // The press at the window point (the page point on the image's page): the grabbed clip's
    // frame takes it, else the first clip of the image's list under it is grabbed, else a
    // band starts. Answers the cursor kind.
    int32_t Press(const POINT& window, const Math::Point& pagePoint, Core::Document& document,
                  BaseDocumentView& view);
    void Move(const Math::Point& pagePoint, const POINT& window, int32_t maxX, int32_t maxY,
              bool button);
    // The grabbed clip's frame records its change; a finished band becomes a new clip.
    void Release(const POINT& window, const Math::Point& pagePoint, int32_t maxX, int32_t maxY,
                 Core::Document& document, BaseDocumentView& view);
    // The frame's code over the grabbed clip, 1 (move) over any clip of the image, else 3.
    int32_t CursorKind(const Math::Point& pagePoint) const;
    // Removes the grabbed clip from the image as one undoable edit; false without one.
    bool DeleteGrabbed(Core::Document& document);
    // The grabbed clip's frame and the band being drawn.
    void Draw(Graphics::Surface& surface, PageManager& pages);
    // The grabbed clip's frame follows the page's place in the window.
    void RefreshViewMatrix(BaseDocumentView& view);

private:
    void Grab(Core::Document& document, std::shared_ptr<Core::CClip_Object> clip,
              const Math::Rectangle& bounds, BaseDocumentView& view);
    void CreateClip(Core::Document& document, BaseDocumentView& view);
    void Record(Core::Document& document, std::unique_ptr<Core::RollableAction> action);

    int32_t pageIndex_ = -1;
    Core::GraphicsObject* image_ = nullptr;
    std::unique_ptr<ClippingTransformer> transformer_;
    Math::Matrix clipMatrix_;
    Math::Matrix viewMatrix_;
};
