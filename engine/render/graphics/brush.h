#pragma once

#include <cstdint>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/transformer.h"
#include "engine/render/graphics/non_copyable.h"

namespace Graphics {

// A fill description: a solid colour, a texture or a gradient. Its matrix places textures and
// gradients; every change of it is handed on at once.
class Brush : public Math::ITransformer, NonCopyable {
public:
    Brush() : matrix_(this) {}
    virtual ~Brush() = default;

    void ApplyTransform() override = 0;
    // Only a solid brush changes.
    virtual void SetColor(uint32_t argb) = 0;
    // The colour of a solid brush; opaque black for every other kind.
    virtual uint32_t GetColor() const = 0;

    Math::Matrix& Transform() { return matrix_; }
    const Math::Matrix& GetTransform() const { return matrix_; }

    // A rectangle along the pixel axes filled with this brush has its edges on whole pixels,
    // as the peers fill a page's rules; the program's own drawing keeps its smoothed edges.
    void SetOnWholePixels(bool whole) { onWholePixels_ = whole; }
    bool OnWholePixels() const { return onWholePixels_; }

protected:
    Math::Matrix matrix_;
    bool onWholePixels_ = false;
};

}  // namespace Graphics
