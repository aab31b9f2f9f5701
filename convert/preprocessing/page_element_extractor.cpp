/*
 * Numbers the elements of a page in the order they are visited and sorts them into result maps and
 * groups of neighbours. Both entry points start with Reset, visit content under its page's lock,
 * and finish with EndExtraction, which hands the groups to the ResolveGroups hook. The visit
 * methods share the counter, the result and two group lists, where the last entry of a list is the
 * group still open. The hook can pass its groups to ResolveGroupList, which clusters the oversized
 * ones. The free functions at the end use the run numbers to turn a text block into ranges and cut
 * them at gaps.
 */
#include "convert/preprocessing/page_element_extractor.h"

#include <algorithm>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "convert/preprocessing/element_queries.h"
#include "engine/analysis/tables/table_items.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/shading_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/text/blocks/text_block.h"

namespace Converter::Preprocessing {

// Each list starts with one empty open group, because the visit methods write to back() without a
// check. References from GetResult stay valid but show the new extraction from here on.
void PageElementExtractor::Reset() {
    orderCounter_ = 0;
    result_ = ExtractionResult();
    mixedGroups_.assign(1, ElementGroup());
    vectorGroups_.assign(1, ElementGroup());
}

// Opens a group only behind a non-empty one, so closing twice in a row, as two text objects do,
// leaves a single empty group at the end.
void PageElementExtractor::CloseGroup(std::vector<ElementGroup>& groups) {
    if (groups.empty() || !groups.back().empty())
        groups.emplace_back();
}

// One pop is enough, since CloseGroup adds nothing behind an empty group. A page with no such
// elements ends with an empty list.
void PageElementExtractor::DropEmptyLast(std::vector<ElementGroup>& groups) {
    if (!groups.empty() && groups.back().empty())
        groups.pop_back();
}

void PageElementExtractor::EndExtraction() {
    DropEmptyLast(mixedGroups_);
    DropEmptyLast(vectorGroups_);
    ResolveGroups();
}

void PageElementExtractor::Extract(PageData& page) {
    Reset();
    pageData_ = &page;
    {
        // Held only for the visit: the block ends before EndExtraction, so ResolveGroups runs
        // without this lock. Page data without a page is visited unlocked.
        std::optional<std::lock_guard<std::recursive_mutex>> lock;
        if (page.page != nullptr)
            lock.emplace(page.page->GetContentLock());
        VisitSequence(page.elements);
    }
    EndExtraction();
}

void PageElementExtractor::ExtractHeaderFooter(const std::vector<HeaderFooterPair>& pairs) {
    Reset();
    // The page's tables are not looked at: header content draws none of them.
    PageData* const pageData = pageData_;
    pageData_ = nullptr;
    // With pageData_ null, IsTablePath answers false for every path. The pointer is put back on
    // both ways out, so a visit that throws doesn't leave it null.
    try {
        for (const auto& [page, elements] : pairs) {
            // Listed elements are filed without a visit, whatever their type, so even a plain path
            // joins the open mixed group here. The numbering runs on through all pairs.
            for (Core::GraphicsObject* element : elements)
                mixedGroups_.back().emplace(TakeKey(), element);
            if (page != nullptr) {
                std::lock_guard lock(page->GetContentLock());
                VisitSequence(page->GetContent());
            }
        }
    } catch (...) {
        pageData_ = pageData;
        throw;
    }
    pageData_ = pageData;
    EndExtraction();
}

// Ends the run of plain paths but leaves the mixed group open: image, shading, image gives the
// mixed group {0, 2} and shading 1.
void PageElementExtractor::VisitShadingImage(Core::ShadingImage& element) {
    result_.shadings.emplace(TakeKey(), &element);
    CloseGroup(vectorGroups_);
}

void PageElementExtractor::VisitRasterImage(Core::RasterImage& element) {
    mixedGroups_.back().emplace(TakeKey(), &element);
    CloseGroup(vectorGroups_);
}

void PageElementExtractor::VisitInlineImage(Core::InlineImage& element) {
    mixedGroups_.back().emplace(TakeKey(), &element);
    CloseGroup(vectorGroups_);
}

bool PageElementExtractor::IsTablePath(const Core::VectorImage& element, int32_t key) {
    if (pageData_ == nullptr)
        return false;
    const Core::PageElement* path = &element;
    for (const TableEntry& entry : pageData_->tables) {
        const Core::Table& table = *entry.table;
        // The set holds non-const pointers, so the cast serves the lookup alone. The anchor counts
        // as a table path even when it is not among the cell elements.
        if (!table.cellElements.contains(const_cast<Core::PageElement*>(path)) &&
            table.source != path)
            continue;
        // Only the anchor files the table. Its other paths are reported as table paths too, which
        // keeps them out of the groups.
        if (table.source == path)
            result_.tables.emplace(key, entry.table);
        return true;
    }
    return false;
}

void PageElementExtractor::VisitVectorImage(Core::VectorImage& element) {
    // Taken before the path is sorted, so table paths use up numbers as well and later elements
    // keep their true place.
    const int32_t key = TakeKey();
    // Tables are tested first, so a clipped or blended path of a table stays with its table.
    if (IsTablePath(element, key)) {
        CloseGroup(mixedGroups_);
        CloseGroup(vectorGroups_);
    } else if (HasBlendMode(element) || IsClipped(element) || HasSoftMask(element)) {
        mixedGroups_.back().emplace(key, &element);
        CloseGroup(vectorGroups_);
    } else {
        // A plain path closes the mixed group: image, image, path, image gives the mixed groups
        // {0, 1} and {3} and the vector group {2}.
        vectorGroups_.back().emplace(key, &element);
        CloseGroup(mixedGroups_);
    }
}

// A group drawn as one picture has a single order key, so images on both sides of a text must not
// share a group, or the text would lose its place between them.
void PageElementExtractor::VisitTextObject(Core::TextObject& element) {
    PageElementVisitor::VisitTextObject(element);
    CloseGroup(mixedGroups_);
    CloseGroup(vectorGroups_);
}

void PageElementExtractor::VisitPhrase(Core::CPhrase& element) {
    // A run visited twice keeps its first number, though the second visit still uses one up.
    result_.phraseOrder.emplace(&element, TakeKey());
}

std::map<int32_t, ComplexImageGroup> PageElementExtractor::ClusterGroup(const ElementGroup& group) {
    std::list<ComplexImageGroup> clusters;
    for (const auto& [key, element] : group) {
        // Two boxes up to 4 units apart meet once both are grown by 2. The growth stays in the
        // rectangles returned.
        Math::Rectangle box = element->GetBoundingBox();
        // The margin is a double; the box keeps single precision.
        box.left = static_cast<float>(box.left - kClusterMargin);
        box.bottom = static_cast<float>(box.bottom - kClusterMargin);
        box.right = static_cast<float>(box.right + kClusterMargin);
        box.top = static_cast<float>(box.top + kClusterMargin);
        ComplexImageGroup cluster;
        cluster.elements.emplace(key, element);
        cluster.rectangle = box;
        cluster.orderKey = key;
        clusters.push_back(std::move(cluster));
    }
    // From the top of the page down, then from the left.
    clusters.sort([](const ComplexImageGroup& a, const ComplexImageGroup& b) {
        const Math::Rectangle& p = a.rectangle;
        const Math::Rectangle& q = b.rectangle;
        // Boxes equal on all four sides compare as equivalent, and the list's stable sort keeps
        // those in drawing order.
        if (p.top != q.top)
            return p.top > q.top;
        if (p.bottom != q.bottom)
            return p.bottom > q.bottom;
        if (p.left != q.left)
            return p.left < q.left;
        return p.right < q.right;
    });
    // Passes repeat until one merges nothing. A rectangle that grows may reach a cluster this pass
    // has already stepped over, and only the next pass compares the two again.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto a = clusters.begin(); a != clusters.end(); ++a) {
            for (auto b = std::next(a); b != clusters.end();) {
                if (!a->rectangle.Intersects(b->rectangle)) {
                    ++b;
                    continue;
                }
                // The union also covers the space between its parts, so a later box may join by
                // lying there without meeting any single element.
                a->rectangle.Unite(b->rectangle);
                a->elements.insert(b->elements.begin(), b->elements.end());
                a->orderKey = std::min(a->orderKey, b->orderKey);
                b = clusters.erase(b);
                merged = true;
            }
        }
    }
    std::map<int32_t, ComplexImageGroup> areas;
    // A key belongs to one cluster alone, so no two clusters share their earliest key and none is
    // lost here.
    for (ComplexImageGroup& cluster : clusters)
        areas.emplace(cluster.orderKey, std::move(cluster));
    return areas;
}

void PageElementExtractor::ResolveGroupList(std::vector<ElementGroup>& groups, uint32_t limit,
                                            const std::function<void(ElementGroup&)>& handler) {
    for (ElementGroup& group : groups) {
        // The limit itself still counts as small: with a limit of 10, ten elements go on whole and
        // eleven are clustered. The handler must not add or remove groups, as that would break
        // this loop.
        if (group.size() <= limit) {
            handler(group);
            continue;
        }
        for (auto& [key, cluster] : ClusterGroup(group)) {
            // Such an area skips the handler and keeps its grown rectangle, so more than 100 plain
            // paths that meet become one picture too.
            if (cluster.elements.size() > limit)
                result_.complexImages.emplace(cluster.orderKey, cluster);
            else
                handler(cluster.elements);
        }
    }
}

void PageElementExtractor::ResolveMixedGroup(ElementGroup& group) {
    if (group.empty())
        return;
    const bool blended = std::any_of(group.begin(), group.end(),
                                     [](const auto& entry) { return HasBlendMode(*entry.second); });
    // A blend mode mixes an element with what lies beneath it, so the whole group is drawn
    // together.
    if (blended) {
        ComplexImageGroup area;
        area.elements = group;
        area.orderKey = group.begin()->first;
        // Starts from the first box, not from an empty rectangle, so that the origin isn't drawn
        // into the union. No margin is added here.
        area.rectangle = group.begin()->second->GetBoundingBox();
        for (auto entry = std::next(group.begin()); entry != group.end(); ++entry)
            area.rectangle.Unite(entry->second->GetBoundingBox());
        result_.complexImages.emplace(area.orderKey, std::move(area));
        return;
    }
    for (const auto& [key, element] : group) {
        // The clip and mask tests below concern paths only; an image with either is still filed as
        // a raster image.
        if (element->GetType() != Core::PageElement::kVectorImage) {
            result_.rasterImages.emplace(key, element);
        } else if (IsClipped(*element) || HasSoftMask(*element)) {
            // Drawn as a picture, through its clip and its mask.
            ComplexImageGroup area;
            area.elements.emplace(key, element);
            area.rectangle = element->GetBoundingBox();
            area.orderKey = key;
            result_.complexImages.emplace(key, std::move(area));
        } else {
            // Reached by plain paths from a header list, since the visit methods keep those out of
            // the mixed groups.
            result_.vectorImages.emplace(key, element);
        }
    }
}

void PageElementExtractor::CollectVectorGroup(ElementGroup& group) {
    for (const auto& [key, element] : group)
        result_.vectorImages.emplace(key, element);
}

namespace {

int32_t KeyOf(const Core::TextBlockIterator& at, const ExtractionResult& result) {
    // A run the extraction did not see has no key.
    return result.phraseOrder.at(at.GetPhrase());
}

}  // namespace

std::vector<TextRange> SplitTextRanges(const Core::TextBlock& block,
                                       const ExtractionResult& result) {
    const Core::TextBlockIterator end = block.End();
    Core::TextBlockIterator at = block.Begin();
    // The range points to the block and holds its iterators, so the block must outlive it.
    TextRange range{&block, 0, at, end};
    // The first run is looked up before any test, so the block needs at least one run, and this
    // one counts even if it is a space.
    int32_t lowest = KeyOf(at, result);
    for (at.Next(); !at.Equals(end); at.Next()) {
        if (!at.IsAtSpace())
            lowest = std::min(lowest, KeyOf(at, result));
    }
    range.orderKey = lowest;
    return {range};
}

namespace {

float GlyphWidth(const Core::CPhrase& phrase, size_t index) {
    return phrase.GetCharBox(index).Width();
}

// Where the range is to be cut: at `next` past a wide gap.
bool IsWideGap(const Core::TextBlockIterator& current, const Core::TextBlockIterator& next) {
    const Core::CPhrase& before = *current.GetPhrase();
    const Core::CPhrase& after = *next.GetPhrase();
    const Math::Rectangle a = before.GetBounds();
    const Math::Rectangle b = after.GetBounds();
    // The empty test guards the index size() - 1. With a last glyph 5 wide, a gap of 3 is wide and
    // one of 2.5 is not.
    if (b.left > a.right && !before.GetChars().empty() &&
        b.left - a.right > 0.5f * GlyphWidth(before, before.GetChars().size() - 1))
        return true;
    // Here the space's own width is measured: before a glyph 5 wide it must exceed 7.5.
    return current.IsAtSpace() && !after.GetChars().empty() &&
           a.Width() > 1.5f * GlyphWidth(after, 0);
}

}  // namespace

void SplitAtGaps(std::vector<TextRange>& ranges, const ExtractionResult& result) {
    // The size is read again on each turn, so a tail inserted behind this range is the next to be
    // searched for gaps.
    for (size_t index = 0; index < ranges.size(); ++index) {
        Core::TextBlockIterator current = ranges[index].start;
        Core::TextBlockIterator next = current;
        // Steps on before the end is tested, so each range must hold at least one run.
        next.Next();
        while (!next.Equals(ranges[index].end)) {
            if (IsWideGap(current, next)) {
                // The tail takes the key of its first run, not its lowest. The head keeps the key
                // it had, even if that came from a run now in the tail. The tail is a separate
                // object because the insertion may move the whole vector.
                TextRange tail{ranges[index].block, KeyOf(next, result), next, ranges[index].end};
                ranges[index].end = next;
                ranges.insert(ranges.begin() + static_cast<std::ptrdiff_t>(index) + 1, tail);
                break;
            }
            current = next;
            next.Next();
        }
    }
}

}  // namespace Converter::Preprocessing
