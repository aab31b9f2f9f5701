#pragma once

#include <cstdint>

#include "engine/base/geometry/rectangle.h"
#include "engine/page/elements/draw_context.h"

namespace Core {

class OutputBuffer;
class PageResources;
class PDFFile;

// One clip of a clipping state: a clipping path or a text clip. Clippings share their clip
// objects and count how many of them hold each.
class CClip_Object {
public:
    enum Kind : int32_t { kPath = 0, kText = 1 };

    virtual ~CClip_Object() = default;
    CClip_Object(const CClip_Object&) = delete;
    CClip_Object& operator=(const CClip_Object&) = delete;

    int32_t GetKind() const noexcept { return kind_; }
    // The number of clippings that hold the object.
    int32_t GetUseCount() const noexcept { return useCount_; }

    // The bounds of the clipping element.
    virtual Math::Rectangle GetBoundingBox() const = 0;
    // Restricts the surface's clip to the object.
    virtual void Apply(DrawContext* context, const CancelFlag& cancel) = 0;
    // Paints the clip area for the clipping tool.
    virtual void DrawArea(DrawContext* context, const CancelFlag& cancel) = 0;
    // The content operators that make the clip.
    virtual void Write(OutputBuffer& out, PageResources& resources, PDFFile& file) = 0;

protected:
    explicit CClip_Object(int32_t kind) : kind_(kind) {}

private:
    friend class CClipping;

    int32_t kind_;
    int32_t useCount_ = 0;
};

}  // namespace Core
