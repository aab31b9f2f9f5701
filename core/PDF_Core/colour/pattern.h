#pragma once

#include <cstdint>
#include <memory>

#include "colour/resource.h"

namespace Graphics {
class Brush;
}

namespace Core {

class DrawContext;

// Base of the patterns, tiling (type 1) and shading (type 2): a resource of kind 2. Colours in
// a Pattern colour space hold one; what they need of it is its type and, for a tiling pattern,
// whether it is coloured.
class Pattern : public Resource {
public:
    enum PatternType : int32_t { kTiling = 1, kShading = 2 };
    enum PaintType : int32_t { kColored = 1, kUncolored = 2 };

    Pattern() : Resource(kPattern) {}

    virtual int32_t GetPatternType() const = 0;
    // A tiling pattern's "PaintType"; the base answers coloured, as shading patterns are.
    virtual int32_t GetPaintType() const { return kColored; }
    // A brush that fills with the pattern on the context's surface, placed in pattern space;
    // argb is the colour of an uncoloured tiling pattern, alpha included. None when the pattern
    // makes none, as the base does.
    virtual std::shared_ptr<Graphics::Brush> CreateBrush(DrawContext* context, uint32_t argb) {
        (void)context;
        (void)argb;
        return nullptr;
    }
};

}  // namespace Core
