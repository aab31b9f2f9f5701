#include "app/document/page_edits/page_margin_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <numeric>
#include <utility>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/text_location.h"
#include "engine/edit/actions/clipping_action.h"
#include "engine/edit/actions/matrix_object_action.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/vector_image.h"
#include "engine/text/blocks/text_block.h"

namespace {

// Paths whose boxes come this close belong to one drawing (the rules of a table meet at their
// corners; a stroke's box is grown by half its width).
constexpr float kTouching = 1.0f;
// Coordinates this close count as equal: a box on the margin lies inside.
constexpr float kSlack = 0.01f;

// A y-up box.
struct Box {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;

    float Width() const { return right - left; }
    float Height() const { return top - bottom; }
    Box Moved(const Math::Point& shift) const {
        return {left + shift.x, bottom + shift.y, right + shift.x, top + shift.y};
    }
    void Add(const Box& other) {
        left = std::min(left, other.left);
        bottom = std::min(bottom, other.bottom);
        right = std::max(right, other.right);
        top = std::max(top, other.top);
    }
    bool Overlaps(const Box& other, float by) const {
        return left < other.right + by && other.left < right + by && bottom < other.top + by &&
               other.bottom < top + by;
    }
    bool Contains(const Box& other) const {
        return other.left >= left - kSlack && other.right <= right + kSlack &&
               other.bottom >= bottom - kSlack && other.top <= top + kSlack;
    }
    Math::Rectangle Rect() const { return {left, top, right, bottom}; }
};

Box BoxOf(const Math::Rectangle& r) {
    return {std::min(r.left, r.right), std::min(r.bottom, r.top), std::max(r.left, r.right),
            std::max(r.bottom, r.top)};
}

// One item of the page as the run finds it.
struct Item {
    PageItemRef ref;
    Box box;
    // The placed object or path; none for a text block.
    Core::GraphicsObject* object = nullptr;
    // A text block's height shared among its lines.
    float lineHeight = 0.0f;
};

// A block set upright in page space, its runs too: a move of the page is the same move of
// its own frame and of each run's, and its glyphs can be shifted as they stand.
bool IsUpright(const Core::TextBlock& block) {
    if (block.GetAngle() != 0.0f || block.IsMirrored())
        return false;
    const std::vector<Core::CPhrase*> runs = block.GetPhrases();
    return std::none_of(runs.begin(), runs.end(), [](const Core::CPhrase* run) {
        return run != nullptr && (run->GetAngle() != 0.0f || run->IsFlipped());
    });
}

// How many lines the block sets; a paragraph without a layout is one line.
size_t LineCount(const Core::TextBlock& block) {
    size_t lines = 0;
    for (size_t p = 0; p < block.GetParagraphCount(); ++p) {
        const std::vector<int32_t>& starts = block.GetParagraph(p).GetLineStarts();
        lines += starts.empty() || starts.front() != 0 ? starts.size() + 1 : starts.size();
    }
    return std::max<size_t>(lines, 1);
}

// Items that move as one: a single item, or a drawing of touching paths with the text and
// pictures whose middle lies inside it.
struct Block {
    std::vector<size_t> items;
    Box box;
    Math::Point shift;
};

bool IsZero(const Math::Point& shift) {
    return shift.x == 0.0f && shift.y == 0.0f;
}

// The matrix followed by a move of (dx, dy) in page space.
Math::Matrix Moved(const Math::Matrix& m, const Math::Point& shift) {
    return Math::Matrix::MatrixFromCoefficients(m.a(), m.b(), m.c(), m.d(), m.e() + shift.x,
                                                m.f() + shift.y);
}

// The painted paths of the content, in content order; a path that only clips paints nothing.
void CollectPaths(Core::PageElement& element, std::vector<Core::VectorImage*>& paths) {
    switch (element.GetType()) {
        case Core::PageElement::kSequence:
        case Core::PageElement::kMarkedSequence:
        case Core::PageElement::kMarkedSequenceWithProperties:
            for (const std::unique_ptr<Core::PageElement>& child :
                 static_cast<Core::PageElementSequence&>(element).GetChildren())
                CollectPaths(*child, paths);
            break;
        case Core::PageElement::kVectorImage: {
            auto* path = static_cast<Core::VectorImage*>(&element);
            if (path->GetPaintOperation() != Core::VectorImage::None && path->GetPath() != nullptr)
                paths.push_back(path);
            break;
        }
        default:
            break;
    }
}

// The items of a page, under its content lock.
std::vector<Item> CollectItems(Core::Page& page) {
    std::vector<Item> items;
    for (size_t b = 0; b < page.GetTextBlockCount(); ++b) {
        const Core::TextBlock& block = page.GetTextBlock(b);
        const Box box = BoxOf(block.GetCorners(block.GetBounds()).GetBoundingRectangle());
        items.push_back({{PageItemRef::kTextBlock, static_cast<int32_t>(b)},
                         box,
                         nullptr,
                         box.Height() / static_cast<float>(LineCount(block))});
    }
    const std::vector<Core::GraphicsObject*> images = page.CollectImages();
    for (size_t i = 0; i < images.size(); ++i)
        items.push_back({{PageItemRef::kImage, static_cast<int32_t>(i)},
                         BoxOf(images[i]->GetCornerTetragon().GetBoundingRectangle()),
                         images[i]});
    std::vector<Core::VectorImage*> paths;
    CollectPaths(page.GetContent(), paths);
    for (size_t p = 0; p < paths.size(); ++p)
        items.push_back({{PageItemRef::kPath, static_cast<int32_t>(p)},
                         BoxOf(paths[p]->GetBoundingBox()),
                         paths[p]});
    return items;
}

size_t Root(std::vector<size_t>& parent, size_t i) {
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// Text blocks of one paragraph: lines of much the same height (a heading's are taller), one over
// the other with some part of their widths in common.
constexpr float kSameHeight = 1.25f;
// Lines this far apart, in line heights, are always of one paragraph; up to the second figure
// only when the next or the last line keeps the same distance and neither is closer (one and a
// half or double spacing: a paragraph ends where the gap grows).
constexpr float kLineGap = 0.5f;
constexpr float kWideLineGap = 2.0f;
// Gaps that differ by less than this share of a line height keep the same distance.
constexpr float kSameGap = 0.15f;

// Blocks side by side are pieces of one line when this share of the lower one lies level with
// the other and they are no further apart than this many line heights.
constexpr float kSameLine = 0.5f;
constexpr float kWordGap = 1.0f;

// A line and the one right under it, or two pieces of one line.
struct LineLink {
    size_t upper = 0;
    size_t lower = 0;
    float gap = 0.0f;
    float height = 0.0f;
};

// The links of each text line to the nearest line of its paragraph under it and to the pieces
// of its own line. A paragraph's lines are text blocks of their own, and moved apart they would
// no longer line up.
std::vector<LineLink> LinkLines(const std::vector<Item>& items) {
    std::vector<size_t> texts;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].ref.kind == PageItemRef::kTextBlock && items[i].lineHeight > 0.0f)
            texts.push_back(i);
    // From the top down: a line's candidates are the lines whose tops lie a little above its
    // bottom or lower.
    std::sort(texts.begin(), texts.end(),
              [&](size_t a, size_t b) { return items[a].box.top > items[b].box.top; });
    std::vector<LineLink> links;
    for (size_t k = 0; k < texts.size(); ++k) {
        const Box& upper = items[texts[k]].box;
        const float upperLine = items[texts[k]].lineHeight;
        const LineLink none{texts[k], texts[k], 0.0f, 0.0f};
        LineLink best = none;
        for (size_t j = k + 1; j < texts.size(); ++j) {
            const Box& lower = items[texts[j]].box;
            const float lowerLine = items[texts[j]].lineHeight;
            const float height = std::min(upperLine, lowerLine);
            const float gap = upper.bottom - lower.top;
            // Lower lines only lie further down, and a line of the same height is no more
            // than this taller.
            if (gap > kWideLineGap * kSameHeight * upperLine)
                break;
            if (gap < -kLineGap * height || lower.left >= upper.right ||
                upper.left >= lower.right || std::max(upperLine, lowerLine) > kSameHeight * height)
                continue;
            if (best.lower == best.upper || gap < best.gap)
                best = {texts[k], texts[j], gap, height};
        }
        if (best.lower != best.upper && best.gap <= kWideLineGap * best.height)
            links.push_back(best);
    }
    // A wide gap joins lines only where the line above or below keeps the same distance.
    std::vector<std::vector<size_t>> touching(items.size());
    for (size_t l = 0; l < links.size(); ++l) {
        touching[links[l].upper].push_back(l);
        touching[links[l].lower].push_back(l);
    }
    std::vector<LineLink> kept;
    for (const LineLink& link : links) {
        bool same = false;
        bool closer = false;
        for (const size_t end : {link.upper, link.lower})
            for (const size_t l : touching[end]) {
                const LineLink& other = links[l];
                if (other.lower != link.upper && other.upper != link.lower)
                    continue;
                same = same || std::abs(other.gap - link.gap) <= kSameGap * link.height;
                closer = closer || other.gap < link.gap - kSameGap * link.height;
            }
        if (link.gap <= kLineGap * link.height || (same && !closer))
            kept.push_back(link);
    }
    // Pieces of one line (a word in another font, a sign of its own) as far apart as words.
    std::sort(texts.begin(), texts.end(),
              [&](size_t a, size_t b) { return items[a].box.left < items[b].box.left; });
    for (size_t k = 0; k < texts.size(); ++k) {
        const Item& one = items[texts[k]];
        for (size_t j = k + 1; j < texts.size(); ++j) {
            const Item& other = items[texts[j]];
            const float height = std::min(one.lineHeight, other.lineHeight);
            const float gap = other.box.left - one.box.right;
            if (gap > kWordGap * one.lineHeight)
                break;
            const float common =
                std::min(one.box.top, other.box.top) - std::max(one.box.bottom, other.box.bottom);
            if (gap <= kWordGap * height &&
                common >= kSameLine * std::min(one.box.Height(), other.box.Height()))
                kept.push_back({texts[k], texts[j], gap, height});
        }
    }
    return kept;
}

// The blocks of the page. The lines of a paragraph go together. Touching paths make one drawing; a
// drawing that holds the whole area inside the margins is the page's background or frame, which
// stays where it is and takes nothing in. Every other drawing takes the text and pictures whose
// middle lies inside it, so that a table's cells keep to its rules.
std::vector<Block> MakeBlocks(const std::vector<Item>& items, const Box& area,
                              std::vector<size_t>& background) {
    std::vector<size_t> parent(items.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<size_t> paths;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].ref.kind == PageItemRef::kPath)
            paths.push_back(i);
    // Swept from the left: only paths that reach each other across are compared.
    std::sort(paths.begin(), paths.end(),
              [&](size_t a, size_t b) { return items[a].box.left < items[b].box.left; });
    for (size_t k = 0; k < paths.size(); ++k) {
        const Box& box = items[paths[k]].box;
        for (size_t j = k + 1;
             j < paths.size() && items[paths[j]].box.left <= box.right + kTouching; ++j) {
            if (box.Overlaps(items[paths[j]].box, kTouching))
                parent[Root(parent, paths[j])] = Root(parent, paths[k]);
        }
    }
    for (const LineLink& link : LinkLines(items))
        parent[Root(parent, link.lower)] = Root(parent, link.upper);
    std::vector<Box> drawing(items.size());
    std::vector<bool> isDrawing(items.size(), false);
    for (const size_t p : paths) {
        const size_t root = Root(parent, p);
        if (!isDrawing[root]) {
            drawing[root] = items[p].box;
            isDrawing[root] = true;
        } else {
            drawing[root].Add(items[p].box);
        }
    }
    for (const size_t p : paths) {
        if (drawing[Root(parent, p)].Contains(area))
            background.push_back(p);
    }
    std::sort(background.begin(), background.end());
    std::vector<size_t> drawings;
    for (size_t r = 0; r < items.size(); ++r)
        if (isDrawing[r] && !drawing[r].Contains(area))
            drawings.push_back(r);
    // Text and pictures into the smallest drawing around their middle.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].ref.kind == PageItemRef::kPath)
            continue;
        const float x = (items[i].box.left + items[i].box.right) / 2.0f;
        const float y = (items[i].box.bottom + items[i].box.top) / 2.0f;
        size_t best = items.size();
        float bestArea = 0.0f;
        for (const size_t r : drawings) {
            const Box& d = drawing[r];
            const float size = d.Width() * d.Height();
            if (x >= d.left && x <= d.right && y >= d.bottom && y <= d.top &&
                (best == items.size() || size < bestArea)) {
                best = r;
                bestArea = size;
            }
        }
        if (best != items.size())
            parent[Root(parent, i)] = Root(parent, best);
    }
    std::vector<Block> blocks;
    std::vector<size_t> blockOf(items.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        if (std::binary_search(background.begin(), background.end(), i))
            continue;
        const size_t root = Root(parent, i);
        if (blockOf[root] == items.size()) {
            blockOf[root] = blocks.size();
            blocks.push_back({{}, items[i].box, {0.0f, 0.0f}});
        }
        Block& block = blocks[blockOf[root]];
        block.items.push_back(i);
        block.box.Add(items[i].box);
    }
    return blocks;
}

// The shift along one direction that brings [low, high] inside [areaLow, areaHigh], which is
// at least as long.
float Into(float low, float high, float areaLow, float areaHigh) {
    if (low < areaLow - kSlack)
        return areaLow - low;
    if (high > areaHigh + kSlack)
        return areaHigh - high;
    return 0.0f;
}

}  // namespace

PageMarginFit::PageMarginFit(Core::Document& document, const PageMargins& margins)
    : document_(document), margins_(margins) {}

Math::Point PageMarginFit::Shift(const Math::Tetragon& quad, const Math::Rectangle& area) {
    Math::Tetragon q = quad;
    q.Offset(-area.left, -area.bottom);
    const float w = area.right - area.left;
    const float h = area.top - area.bottom;
    const Math::Rectangle box = q.GetBoundingRectangle();
    if (box.left >= 0.0f && box.bottom >= 0.0f && box.right <= w && box.top <= h)
        return {0.0f, 0.0f};
    float dx = 0.0f;
    if (box.left < 0.0f)
        dx = -box.left;
    else if (box.right > w)
        // Wider than the area: the left edge lands on the margin.
        dx = box.left <= box.right - w ? -box.left : -(box.right - w);
    float dy = 0.0f;
    if (box.top > h)
        dy = -(box.top - h);
    else if (box.bottom < 0.0f)
        // Taller than the room above: the top edge lands on the margin.
        dy = -box.bottom >= h - box.top ? h - box.top : -box.bottom;
    return {dx, dy};
}

Math::Rectangle PageMarginFit::ContentArea(const Math::Rectangle& cropBox) const {
    const float left = std::min(cropBox.left, cropBox.right);
    const float right = std::max(cropBox.left, cropBox.right);
    const float bottom = std::min(cropBox.top, cropBox.bottom);
    const float top = std::max(cropBox.top, cropBox.bottom);
    return {left + margins_.left, top - margins_.top, right - margins_.right,
            bottom + margins_.bottom};
}

void PageMarginFit::FitPage(Core::Page& page, int32_t pageIndex, Core::MultipleAction& run,
                            std::vector<MovedPageItem>& moved) {
    const bool wasLoaded = page.IsLoaded();
    const bool wasModified = page.IsModified();
    // A page that cannot be loaded has nothing to move.
    if (!wasLoaded && !page.TryLoad())
        return;
    page.BuildTextBlocks();
    const Math::Rectangle areaRect = ContentArea(page.GetCropBox());
    const Box area = BoxOf(areaRect);
    std::vector<Item> items;
    std::vector<Block> blocks;
    {
        std::lock_guard content(page.GetContentLock());
        items = CollectItems(page);
        std::vector<size_t> background;
        blocks = MakeBlocks(items, area, background);
    }
    // Each direction on its own: the blocks no longer than the area move by one shift, which
    // brings them all inside when together they are no longer than it; the others stay.
    std::vector<std::array<bool, 2>> tooLarge(blocks.size(), {false, false});
    std::array<bool, 2> together{true, true};
    for (const bool across : {true, false}) {
        const size_t d = across ? 0 : 1;
        const float room = across ? area.Width() : area.Height();
        Box all;
        bool any = false;
        for (size_t b = 0; b < blocks.size(); ++b) {
            const Box& box = blocks[b].box;
            tooLarge[b][d] = (across ? box.Width() : box.Height()) > room + kSlack;
            if (tooLarge[b][d])
                continue;
            if (!any)
                all = box;
            else
                all.Add(box);
            any = true;
        }
        if (!any)
            continue;
        together[d] = (across ? all.Width() : all.Height()) <= room + kSlack;
        const float shift = !together[d] ? 0.0f
                            : across     ? Into(all.left, all.right, area.left, area.right)
                                         : Into(all.bottom, all.top, area.bottom, area.top);
        for (size_t b = 0; b < blocks.size(); ++b) {
            if (!tooLarge[b][d])
                (across ? blocks[b].shift.x : blocks[b].shift.y) = shift;
        }
    }

    // A moved block must not come to lie over one it did not lie over before, nor one of its
    // items over an item of the other (blocks whose boxes met already, such as a paragraph and
    // the list signs beside its lines): then nothing of the page moves.
    const auto coversItems = [&](const Block& one, const Block& other) {
        for (const size_t i : one.items) {
            const Box& a = items[i].box;
            const Box aThen = a.Moved(one.shift);
            for (const size_t j : other.items) {
                const Box& b = items[j].box;
                if (aThen.Overlaps(b.Moved(other.shift), 0.0f) && !a.Overlaps(b, 0.0f))
                    return true;
            }
        }
        return false;
    };
    std::vector<size_t> order(blocks.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return blocks[a].box.Moved(blocks[a].shift).left <
               blocks[b].box.Moved(blocks[b].shift).left;
    });
    std::vector<size_t> covering;
    for (size_t k = 0; k < order.size(); ++k) {
        const Block& one = blocks[order[k]];
        const Box now = one.box.Moved(one.shift);
        for (size_t j = k + 1; j < order.size(); ++j) {
            const Block& other = blocks[order[j]];
            const Box then = other.box.Moved(other.shift);
            if (then.left >= now.right)
                break;
            if (one.shift.x == other.shift.x && one.shift.y == other.shift.y)
                continue;
            if (now.Overlaps(then, 0.0f) &&
                (!one.box.Overlaps(other.box, 0.0f) || coversItems(one, other))) {
                // The one that moved; both when both did.
                if (!IsZero(one.shift))
                    covering.push_back(order[k]);
                if (!IsZero(other.shift))
                    covering.push_back(order[j]);
            }
        }
    }
    std::sort(covering.begin(), covering.end());
    covering.erase(std::unique(covering.begin(), covering.end()), covering.end());
    if (!covering.empty()) {
        for (Block& block : blocks)
            block.shift = Math::Point{0.0f, 0.0f};
    }

    // Each block left sticking out is named, with why it stays in each direction it sticks out.
    for (size_t b = 0; b < blocks.size(); ++b) {
        const Box now = blocks[b].box.Moved(blocks[b].shift);
        const bool out[2] = {now.left < area.left - kSlack || now.right > area.right + kSlack,
                             now.bottom < area.bottom - kSlack || now.top > area.top + kSlack};
        UnfittedPageBlock::Reason why[2] = {UnfittedPageBlock::kInside, UnfittedPageBlock::kInside};
        for (size_t d = 0; d < 2; ++d) {
            if (!out[d])
                continue;
            if (tooLarge[b][d])
                why[d] = UnfittedPageBlock::kTooLarge;
            else if (!together[d])
                why[d] = UnfittedPageBlock::kContentsTooLarge;
            else if (std::binary_search(covering.begin(), covering.end(), b))
                why[d] = UnfittedPageBlock::kWouldCover;
            else
                why[d] = UnfittedPageBlock::kPageStays;
        }
        if (!out[0] && !out[1])
            continue;
        UnfittedPageBlock left{pageIndex, why[0], why[1], {}, now.Rect(), areaRect};
        for (const size_t i : blocks[b].items)
            left.items.push_back(items[i].ref);
        unfitted_.push_back(std::move(left));
    }

    // The moves, in the order of the page's items: text blocks, then images, then paths.
    Core::PageRepository* repository = &document_.GetPageRepository();
    const size_t count = moved.size();
    std::vector<std::pair<size_t, Math::Point>> moves;
    for (const Block& block : blocks) {
        if (!IsZero(block.shift))
            for (const size_t i : block.items)
                moves.emplace_back(i, block.shift);
    }
    std::sort(moves.begin(), moves.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [i, shift] : moves) {
        const Item& item = items[i];
        if (item.ref.kind == PageItemRef::kTextBlock) {
            Math::Point origin;
            Math::Rectangle before;
            bool upright = false;
            {
                std::lock_guard content(page.GetContentLock());
                const Core::TextBlock& block =
                    page.GetTextBlock(static_cast<size_t>(item.ref.index));
                before = block.GetBoundingBox();
                upright = IsUpright(block);
                Math::Point corner = block.TransformPoint(block.GetOrigin());
                corner.x += shift.x;
                corner.y += shift.y;
                origin = block.InverseTransformPoint(corner);
            }
            std::unique_ptr<Core::RollableAction> step;
            if (upright) {
                // Its glyphs move as they stand: a new layout would set a line with a raised or
                // lowered part, or letters spaced by hand, otherwise than the file has it.
                step = std::make_unique<Core::ShiftTextBlockAction>(repository, pageIndex,
                                                                    item.ref.index, shift);
            } else {
                auto moveAndLayout = std::make_unique<Core::FIFOMultipleAction>();
                moveAndLayout->Add(std::make_unique<Core::MoveTextBlockAction>(
                    repository, pageIndex, item.ref.index, origin));
                moveAndLayout->Add(std::make_unique<Core::UpdateTextBlockAction>(
                    false,
                    Core::TextLocation(repository, {pageIndex, item.ref.index, 0, 0, 0, 0})));
                step = std::move(moveAndLayout);
            }
            step->Apply(document_);
            run.Add(std::move(step));
            Math::Rectangle after;
            {
                std::lock_guard content(page.GetContentLock());
                after = page.GetTextBlock(static_cast<size_t>(item.ref.index)).GetBoundingBox();
            }
            moved.push_back({pageIndex, item.ref.kind, item.ref.index, before, after});
            continue;
        }
        // The actions take the content lock themselves and drop the rasters after it.
        Core::GraphicsObject& object = *item.object;
        auto placement = std::make_unique<Core::MatrixObjectAction>(object, pageIndex);
        placement->SetMatrices(object.params.ctm, Moved(object.params.ctm, shift));
        std::unique_ptr<Core::RollableAction> step = std::move(placement);
        if (const std::shared_ptr<Core::CClipping>& clipping = object.params.clipping;
            clipping != nullptr && !clipping->GetObjects().empty()) {
            // Its clip (a plot's frame around its curves) goes along, in a clipping of its own,
            // so that what stays keeps the old one.
            auto both = std::make_unique<Core::FIFOMultipleAction>();
            both->Add(std::move(step));
            both->Add(std::make_unique<Core::ClippingReplaceAction>(
                object,
                clipping->Transformed(
                    Math::Matrix::MatrixFromCoefficients(1.0f, 0.0f, 0.0f, 1.0f, shift.x, shift.y)),
                pageIndex));
            step = std::move(both);
        }
        if (object.GetCropClip() != nullptr) {
            // A crop being edited goes along with the image it crops.
            auto crop = std::make_unique<Core::MatrixCropAction>(object, pageIndex);
            crop->SetMatrices(object.GetCropMatrix(), Moved(object.GetCropMatrix(), shift));
            auto both = std::make_unique<Core::FIFOMultipleAction>();
            both->Add(std::move(step));
            both->Add(std::move(crop));
            step = std::move(both);
        }
        step->Apply(document_);
        run.Add(std::move(step));
        moved.push_back({pageIndex, item.ref.kind, item.ref.index, item.box.Rect(),
                         item.box.Moved(shift).Rect()});
    }
    if (moved.size() > count) {
        page.ResetRendering();
        page.SetModified(true);
    } else if (!wasModified && !wasLoaded) {
        // Loaded for the run only: its parsed content goes again. A page that was loaded
        // before stays as its views and panes hold it.
        page.Unload(true);
    }
}

std::vector<MovedPageItem> PageMarginFit::Run(const std::vector<int32_t>& pageIndexes) {
    auto run = std::make_unique<Core::MultipleAction>();
    std::vector<MovedPageItem> moved;
    unfitted_.clear();
    Core::PageRepository& pages = document_.GetPageRepository();
    for (const int32_t index : pageIndexes) {
        Core::Page* page = index >= 0 ? pages.Find(index) : nullptr;
        if (page == nullptr)
            continue;
        try {
            FitPage(*page, index, *run, moved);
        } catch (...) {
            // Nothing of a run that failed stays on the pages.
            run->Revert(document_);
            throw;
        }
    }
    if (!run->IsEmpty()) {
        document_.GetUndoHistory().Add(std::move(run));
    }
    return moved;
}
