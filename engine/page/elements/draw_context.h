#pragma once

#include <atomic>
#include <cstdint>

#include "engine/base/geometry/rectangle.h"

namespace Graphics {
class Surface;
}

namespace Core {

class GraphicsParameters;

// Set by whoever asked for a drawing (possibly from another thread) to stop it; drawing code
// reads it before each element.
using CancelFlag = std::atomic<bool>;

// What every Draw receives: the surface, the part of the current user space that needs
// painting (the null rectangle means everything) and whether forms may paint through their
// cached raster.
class DrawContext {
public:
    // Forms and patterns drawn inside one another stop at this depth, so that content that
    // nests deeply cannot exhaust the stack.
    static constexpr int32_t kMaxNesting = 32;

    DrawContext() = default;
    DrawContext(Graphics::Surface* surfaceToPaint, const Math::Rectangle& areaToPaint,
                bool formCache)
        : surface(surfaceToPaint), area(areaToPaint), useFormCache(formCache) {}

    // Whether content may be drawn one level deeper than this context's.
    bool CanNest() const noexcept { return nesting < kMaxNesting; }
    // A context for content of the same page drawn from this one, onto this surface or another
    // (a form, a soft mask, a pattern's cell, a glyph): it keeps the nesting and where to mark
    // what cannot be read.
    DrawContext Inner(Graphics::Surface* surfaceToPaint, const Math::Rectangle& areaToPaint,
                      bool formCache) const {
        DrawContext inner(surfaceToPaint, areaToPaint, formCache);
        inner.nesting = nesting;
        inner.incomplete = incomplete;
        inner.callerState = callerState;
        return inner;
    }
    // This context for the content of a form or pattern drawn from it.
    DrawContext Nested() const {
        DrawContext nested(*this);
        ++nested.nesting;
        return nested;
    }

    Graphics::Surface* surface = nullptr;
    Math::Rectangle area;
    bool useFormCache = false;
    // Whether text objects paint: a picture of content whose text is given as text of its own
    // is drawn without it.
    bool drawText = true;
    // How many forms and patterns enclose the content drawn with this context.
    int32_t nesting = 0;
    // Set when a part of the content cannot be read as it is drawn (an image whose samples fail
    // to decode), as a failure of the parse marks its owner's content; null when no one asks.
    std::atomic<bool>* incomplete = nullptr;
    // The state in force at the Do that draws the form whose content this is, for what the
    // content leaves as it is (GraphicsParameters::inherited); null outside forms. Not owned.
    const GraphicsParameters* callerState = nullptr;
};

}  // namespace Core
