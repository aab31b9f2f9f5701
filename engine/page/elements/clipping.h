#pragma once

#include <memory>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/page/elements/clip_object.h"

namespace Core {

class GraphicsParameters;

// The clip objects in force for an element, in the order they were made; the clip region is
// their intersection and an empty clipping clips nothing. Content building never changes a
// clipping once an element refers to it: a new clip goes into a copy, which shares the objects.
// The clip-editing actions change one in place, after giving the element a copy of its own
// when others share it.
class CClipping {
public:
    CClipping() = default;
    // Shares every clip object of the other clipping.
    CClipping(const CClipping& other);
    CClipping& operator=(const CClipping&) = delete;
    ~CClipping();

    // A new copy that shares the clip objects.
    std::shared_ptr<CClipping> Clone() const;
    // A new clipping whose path clips are copies placed through `by` after their own matrix
    // (their points in page space), so that they follow an element moved by it; text clips are
    // shared unchanged.
    std::shared_ptr<CClipping> Transformed(const Math::Matrix& by) const;
    void AddClipObject(std::shared_ptr<CClip_Object> object);
    // Takes out the first entry of the object; false when the clipping does not hold it.
    bool RemoveClipObject(const CClip_Object* object);
    // The first entry of `outgoing` refers to `incoming` from then on, and the use counters of
    // both follow; false (nothing changed) when the clipping does not hold `outgoing`.
    bool ReplaceClipObject(const CClip_Object* outgoing, std::shared_ptr<CClip_Object> incoming);

    // Each object's Apply in order, stopping when the flag is set.
    void Apply(DrawContext* context, const CancelFlag& cancel) const;
    // The intersection of the objects' boxes; the null rectangle when there are none.
    Math::Rectangle GetBoundingBox() const;
    // Each object's Write in order.
    void WriteAll(OutputBuffer& out, PageResources& resources, PDFFile& file) const;
    // The operators that turn the previous clipping (or none) into this one: nothing for the
    // same clipping, "q" and every object without a previous one, "q" and the objects past the
    // previous one's when this one begins with all of the previous one's objects, otherwise
    // "Q", "q" and every object.
    void WriteChange(const CClipping* previous, OutputBuffer& out, PageResources& resources,
                     PDFFile& file) const;
    // The same clip objects in the same order.
    bool IsSameAs(const CClipping* other) const;
    // Whether the other clips alike: the same clip objects, a text clip standing for any text
    // clip of the same text object.
    bool ClipsAlike(const CClipping* other) const;
    // Each object's clip area, for the clipping tool.
    void DrawAreas(DrawContext* context) const;
    // The graphics state of the first object's element (of a text clip's first run); null
    // when there is none.
    const GraphicsParameters* GetFirstGraphicsParameters() const;

    const std::vector<std::shared_ptr<CClip_Object>>& GetObjects() const noexcept {
        return objects_;
    }

private:
    std::vector<std::shared_ptr<CClip_Object>> objects_;
};

}  // namespace Core
