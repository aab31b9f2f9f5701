/*
 * Measures a run's letters by taking the lowest and highest outline points and scaling them to the
 * run's size; Join merges several runs into one extent.
 */
#include "engine/forms/letter_extent.h"

#include <algorithm>
#include <vector>

#include "engine/page/elements/phrase.h"
#include "engine/render/graphics/path.h"

namespace Core {

LetterExtent LetterExtent::Of(const CPhrase& run) {
    LetterExtent extent;
    const std::shared_ptr<Graphics::Path> outline = run.GetOutline();
    const std::vector<Math::Point> points =
        outline != nullptr ? outline->GetPoints() : std::vector<Math::Point>();
    if (points.empty())
        return extent;
    const auto [low, high] =
        std::minmax_element(points.begin(), points.end(),
                            [](const Math::Point& a, const Math::Point& b) { return a.y < b.y; });
    // The transformed unit square's height is the scale: at height 12, outline values -0.2 and 0.7
    // become -2.4 and 8.4.
    Math::Rectangle unit(0.0f, 1.0f, 1.0f, 0.0f);
    run.GetUnrotatedMatrix().TransformRectangle(unit);
    extent.low = low->y * unit.Height();
    extent.high = high->y * unit.Height();
    extent.empty = false;
    return extent;
}

void LetterExtent::Join(const LetterExtent& other) {
    if (other.empty)
        return;
    // Copied whole, since the zeros of an empty extent would otherwise count as a real reach.
    if (empty) {
        *this = other;
        return;
    }
    low = std::min(low, other.low);
    high = std::max(high, other.high);
}

}  // namespace Core
