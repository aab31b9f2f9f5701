#pragma once

#include <cstdint>
#include <memory>

#include "app/view/transform/matrix_transformer.h"

namespace Core {
class CClip_Object;
class GraphicsObject;
class MultipleAction;
}  // namespace Core

// The frame of one clip object of a content element's clipping, with eight rotate handles. The
// clip path changes when the mouse is released. Clip lists and clip objects may be shared by
// other content: the first move of a drag gives the element its own copies (applied at once),
// and the release records them together with the path's matrix change as one edit.
class ClippingTransformer final : public AnchoredObjectsTransformer {
public:
    static constexpr int32_t kKind = kClipping;

    // `frame` places the unit square on the clip path's frame; `owner` is the element whose
    // clipping holds the clip object; both the document and the owner outlive the transformer.
    ClippingTransformer(Core::Document& document, int32_t pageIndex, const Math::Matrix& frame,
                        Core::GraphicsObject& owner);
    // Copies that no release recorded are taken back, so the document keeps no change outside
    // its history.
    ~ClippingTransformer() override;

    void SetClipObject(std::shared_ptr<Core::CClip_Object> clipObject);
    const std::shared_ptr<Core::CClip_Object>& GetClipObject() const noexcept {
        return clipObject_;
    }
    // Whether copies were made that no release recorded yet.
    bool HasPendingCopy() const noexcept { return pendingCopy_ != nullptr; }

    int32_t GetKind() const override { return kKind; }
    int32_t HitTest(const Math::Point& point) override;
    void OnMouseMove(const Math::Point& point) override;
    void OnMouseUp(const Math::Point& point, const Math::Rectangle& pageBox) override;
    Math::Point GetCenter() const override;

private:
    std::shared_ptr<Core::CClip_Object> clipObject_;
    Core::GraphicsObject* clipOwner_;
    std::unique_ptr<Core::MultipleAction> pendingCopy_;
};
