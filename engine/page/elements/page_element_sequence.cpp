/*
 * Holds the children in drawing order and passes the work of an element on to them: drawing,
 * writing and selection go from first to last, hit testing from last to first. Searches go down
 * into marked-content groups by recursion, while the walk over raster images goes into hidden
 * content as well. Moving elements in and out changes only the list, so the addresses of the
 * elements stay the same. Drawing a glyph description without colours of its own locks the
 * surface's colours for as long as it draws.
 */
#include "engine/page/elements/page_element_sequence.h"

#include <algorithm>
#include <iterator>

#include "engine/page/elements/hidden_content.h"
#include "engine/page/elements/page_element_visitor.h"
#include "engine/page/elements/raster_image.h"
#include "engine/render/graphics/surface.h"

namespace Core {

namespace {

// A true answer is what allows the casts to PageElementSequence below. A plain kSequence child
// answers false, so the searches do not enter it.
bool IsMarkedSequence(const PageElement& element) {
    const int32_t type = element.GetType();
    return type == PageElement::kMarkedSequence ||
           type == PageElement::kMarkedSequenceWithProperties;
}

// Puts the surface's colour lock back on every way out.
class ColorLockScope {
public:
    // The earlier value is kept rather than assumed false, so a scope opened inside another one
    // does not unlock the outer one when it ends.
    explicit ColorLockScope(Graphics::Surface& surface)
        : surface_(surface), previous_(surface.colorLock) {
        surface_.colorLock = true;
    }
    ~ColorLockScope() { surface_.colorLock = previous_; }
    ColorLockScope(const ColorLockScope&) = delete;
    ColorLockScope& operator=(const ColorLockScope&) = delete;

private:
    Graphics::Surface& surface_;
    bool previous_;
};

// Declared ahead because the two templates call each other: a group visits its children, and a
// child may be a group.
template <class Visit>
void ForEachRasterImage(PageElementSequence& sequence, const Visit& visit);

// Hidden content too: its images hold their XObjects as any other.
template <class Visit>
void VisitRasterImages(PageElement& element, const Visit& visit) {
    if (element.GetType() == PageElement::kRasterImage)
        visit(static_cast<RasterImage&>(element));
    else if (IsMarkedSequence(element))
        ForEachRasterImage(static_cast<PageElementSequence&>(element), visit);
    else if (element.GetType() == PageElement::kHiddenContent)
        VisitRasterImages(static_cast<HiddenContent&>(element).GetContent(), visit);
}

template <class Visit>
void ForEachRasterImage(PageElementSequence& sequence, const Visit& visit) {
    for (const std::unique_ptr<PageElement>& child : sequence.GetChildren())
        VisitRasterImages(*child, visit);
}

}  // namespace

PageElementSequence::~PageElementSequence() = default;

void PageElementSequence::Insert(std::unique_ptr<PageElement> element, size_t index) {
    if (element == nullptr)
        return;
    if (index >= children_.size())
        children_.push_back(std::move(element));
    else
        children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index),
                         std::move(element));
}

void PageElementSequence::InsertAll(std::vector<std::unique_ptr<PageElement>> elements,
                                    size_t index) {
    // Nulls go first, since the other methods use each child without checking it.
    std::erase(elements, nullptr);
    // An index past the end is brought back to the end: with 3 children, index 10 inserts at 3.
    const auto at = children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, size()));
    children_.insert(at, std::make_move_iterator(elements.begin()),
                     std::make_move_iterator(elements.end()));
}

std::unique_ptr<PageElement> PageElementSequence::Release(size_t index) {
    if (index >= children_.size())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the element with its slot.
    std::unique_ptr<PageElement> element = std::move(children_[index]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    return element;
}

// Compares addresses only and never reads through `element`. Children of hidden content are not
// searched.
bool PageElementSequence::Contains(const PageElement* element) const {
    for (const std::unique_ptr<PageElement>& child : children_) {
        if (child.get() == element)
            return true;
        if (IsMarkedSequence(*child) &&
            static_cast<const PageElementSequence&>(*child).Contains(element))
            return true;
    }
    return false;
}

PageElementSequence* PageElementSequence::FindParent(const PageElement* element) {
    for (const std::unique_ptr<PageElement>& child : children_) {
        if (child.get() == element)
            return this;
        // The group itself was compared just above, so the parent found for a group is the
        // sequence holding it, not the group.
        if (IsMarkedSequence(*child)) {
            if (PageElementSequence* parent =
                    static_cast<PageElementSequence&>(*child).FindParent(element))
                return parent;
        }
    }
    return nullptr;
}

void PageElementSequence::ReloadXObjects(PageResources& resources) {
    ForEachRasterImage(*this, [&](RasterImage& image) { image.ReloadXObject(resources); });
}

void PageElementSequence::ReleaseXObjects(PageResources& resources) {
    ForEachRasterImage(*this, [&](RasterImage& image) { image.ReleaseXObject(resources); });
}

bool PageElementSequence::HitTest(const Math::Point& point, PageElement*& hit) {
    // The first child that answers true ends the search, even if it left `hit` null; the answer is
    // then false and the children beneath are not asked.
    for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
        if ((*child)->HitTest(point, hit))
            return hit != nullptr;
    }
    return false;
}

void PageElementSequence::WriteContent(OutputBuffer& out, PageResources& resources,
                                       ContentWriteContext& context, PDFFile& file) {
    for (const std::unique_ptr<PageElement>& child : children_)
        child->WriteContent(out, resources, context, file);
}

void PageElementSequence::Draw(DrawContext* context, const CancelFlag& cancel) {
    // The flag is read before each child, and each child gets it too, so a long drawing can also
    // stop inside a child. Relaxed order is enough, as the flag is only a signal to stop.
    const auto drawChildren = [&] {
        for (const std::unique_ptr<PageElement>& child : children_) {
            if (cancel.load(std::memory_order_relaxed))
                return;
            child->Draw(context, cancel);
        }
    };
    if (isGlyphDescription_ && !ownColours_) {
        ColorLockScope lock(*context->surface);
        drawChildren();
    } else {
        drawChildren();
    }
}

void PageElementSequence::DrawSelection(DrawContext* context) {
    for (const std::unique_ptr<PageElement>& child : children_)
        child->DrawSelection(context);
}

Math::Rectangle PageElementSequence::GetBoundingBox() const {
    Math::Rectangle bounds;
    for (const std::unique_ptr<PageElement>& child : children_)
        bounds.Unite(child->GetBoundingBox());
    return bounds;
}

void PageElementSequence::Accept(EditablePageElementVisitor& visitor) {
    visitor.VisitSequence(*this);
}

void PageElementSequence::Accept(PageElementVisitor& visitor) {
    visitor.VisitSequence(*this);
}

}  // namespace Core
