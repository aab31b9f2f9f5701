#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/base/geometry/matrix.h"
#include "engine/render/colour/resource.h"

namespace Graphics {
class Brush;
}

namespace Core {

class DrawContext;

// Base of the patterns, tiling (type 1) and shading (type 2): a resource of kind 2. Colours in
// a Pattern colour space hold one; what they need of it is its type and, for a tiling pattern,
// whether it is coloured. The kinds themselves stand above the page elements, since they paint
// page content and shadings.
class Pattern : public Resource {
public:
    enum PatternType : int32_t { kTiling = 1, kShading = 2 };
    enum PaintType : int32_t { kColored = 1, kUncolored = 2 };

    Pattern() : Resource(kPattern) {}

    // "Matrix" of the stream's dictionary or of the dictionary, when present (six numbers;
    // std::runtime_error "Array not matrix" otherwise); the identity without it. Each kind
    // extends it.
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    // The reference the pattern came from; none for a direct object. Patterns are never
    // written anew.
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;

    virtual int32_t GetPatternType() const = 0;
    // A tiling pattern's "PaintType"; the base answers coloured, as shading patterns are.
    virtual int32_t GetPaintType() const { return kColored; }
    // Paints the pattern's cell or shading into the context; the base paints nothing.
    virtual void Paint(DrawContext* context, const std::atomic<bool>& stop) {
        (void)context;
        (void)stop;
    }
    // A brush that fills with the pattern on the context's surface, placed in pattern space;
    // argb is the colour of an uncoloured tiling pattern, alpha included. None when the pattern
    // makes none, as the base does.
    virtual std::shared_ptr<Graphics::Brush> CreateBrush(DrawContext* context, uint32_t argb) {
        (void)context;
        (void)argb;
        return nullptr;
    }

    // Maps pattern space onto the default space of the content that uses the pattern.
    const Math::Matrix& GetMatrix() const noexcept { return matrix_; }

private:
    Math::Matrix matrix_;
};

}  // namespace Core
