#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/base/geometry/rectangle.h"
#include "engine/render/colour/resource.h"

namespace Core {

class Color;
class ColorSpace;
class DrawContext;

// Base of the shadings, the resources of kind 3 that paint a smoothly varying colour: the
// entries every shading type shares and the drawing interface of the `sh` element and of
// shading patterns. The types themselves stand above the page elements, since they draw
// through them.
class Shading : public Resource {
public:
    enum ShadingType : int32_t {
        kFunctionBased = 1,
        kAxial = 2,
        kRadial = 3,
        kFreeFormGouraud = 4,
        kLatticeFormGouraud = 5,
        kCoonsPatch = 6,
        kTensorPatch = 7,
    };

    explicit Shading(int32_t shadingType) : Resource(kShading), shadingType_(shadingType) {}
    ~Shading() override;

    // The entries of every type from the dictionary (types 1 to 3) or the stream's dictionary
    // (types 4 to 7): "ColorSpace" (DeviceGray when absent), "Background", "BBox" and
    // "AntiAlias". Each type's DoLoad calls it first.
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    // The reference the shading was loaded from; none for a direct object. A shading is never
    // written anew.
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;

    // Paints the shading on the context's surface, clipped to its bounding box or the context's
    // area. It may change the surface's antialiasing, clip and transform: the caller saves and
    // restores the surface state around it. `smoothness` is the colour tolerance of the
    // graphics state (the shading pattern's own otherwise); drawing ends early when `stop` is
    // set.
    virtual void Draw(DrawContext* context, float smoothness, const std::atomic<bool>& stop) = 0;
    // The "BBox" in the shading's space when it is not empty, otherwise the null rectangle.
    virtual Math::Rectangle GetBoundingBox() const;

    int32_t GetShadingType() const noexcept { return shadingType_; }
    const std::shared_ptr<ColorSpace>& GetColorSpace() const noexcept { return colorSpace_; }
    // Empty without "Background".
    const std::shared_ptr<Color>& GetBackground() const noexcept { return background_; }
    bool HasBoundingBox() const noexcept { return hasBoundingBox_; }
    // The "BBox" as read, whatever its size; the null rectangle without one.
    const Math::Rectangle& GetDeclaredBoundingBox() const noexcept { return boundingBox_; }
    bool IsAntialias() const noexcept { return antialias_; }

private:
    int32_t shadingType_;
    std::shared_ptr<ColorSpace> colorSpace_;
    std::shared_ptr<Color> background_;
    bool hasBoundingBox_ = false;
    Math::Rectangle boundingBox_;
    bool antialias_ = false;
};

}  // namespace Core
