#pragma once

#include <memory>
#include <vector>

#include "engine/page/elements/path_element.h"

namespace Core {

// The segments of one path in content order, owned by the container, and whether the
// container is closed. A closed container takes no more segments.
class CPE_Subpath final : public CPath_Element {
public:
    CPE_Subpath() = default;

    // Appends the segment; one offered to a closed container is destroyed.
    void AddElement(std::unique_ptr<CPath_Element> segment);
    // Takes the segment (a direct child) out; the caller owns it. Null when it is not one.
    std::unique_ptr<CPath_Element> Release(const CPath_Element* segment);
    // Takes every direct child that is among the segments out, in one pass; the result holds
    // them in the order asked, null for one that is not a child.
    std::vector<std::unique_ptr<CPath_Element>> ReleaseAll(
        const std::vector<const CPath_Element*>& segments);
    // The container's own "h", written after its segments.
    void Close() noexcept { closed_ = true; }
    bool IsClosed() const noexcept { return closed_; }

    const std::vector<std::unique_ptr<CPath_Element>>& GetElements() const noexcept {
        return elements_;
    }
    size_t GetElementCount() const noexcept { return elements_.size(); }
    // The point of the first move, (0, 0) without one.
    Math::Point GetStartPoint() const;
    // The same with a fresh copy of every segment.
    std::unique_ptr<CPE_Subpath> CloneSubpath() const;
    // The same figure with every point mapped through the matrix; a rectangle becomes its four
    // corners, closed, since a turned rectangle is no longer one.
    std::unique_ptr<CPE_Subpath> MappedSubpath(const Math::Matrix& matrix) const;

    // Each segment in order, then the figure closed when the container is. After "h" the
    // current point returns to the start of the closed figure and after "re" it is the
    // rectangle's corner, as content streams expect of a segment that follows without "m".
    void AddToPath(const Math::Matrix& device, Graphics::Path& path,
                   Math::Point& current) const override;
    void Write(OutputBuffer& out) const override;
    std::unique_ptr<CPath_Element> Clone() const override;
    void Accept(BaseVectorVisitor& visitor) override;
    // The same closed flag and pairwise equal segments in the same order.
    bool IsEqual(const CPath_Element& other) const override;
    void CollectPoints(std::vector<Math::Point>& points) const override;

private:
    std::vector<std::unique_ptr<CPath_Element>> elements_;
    bool closed_ = false;
};

}  // namespace Core
