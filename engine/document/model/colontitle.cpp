/*
 * Keeps one header or footer as a list of images plus text in a private page, and turns both into
 * a form that pages can draw. Page codes decide where it shows: drawing, hit-testing and writing
 * first compare the code with the kind. BuildForm wraps the live elements in a form without taking
 * them over, WriteContent draws that form inside an artifact, and ReleaseForm undoes the borrowing
 * before the elements go away. Where the content lock and the element lock are held together, the
 * content lock is taken first.
 */
#include "engine/document/model/colontitle.h"

#include <algorithm>
#include <iterator>

#include "engine/analysis/element_match/element_equality.h"
#include "engine/document/defaults/fixed_texts.h"
#include "engine/document/model/colontitle_page.h"
#include "engine/document/model/element_copies.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/page_resources.h"
#include "engine/render/graphics/surface.h"
#include "engine/syntax/objects/pdf_object_dictionary.h"
#include "engine/syntax/objects/pdf_object_name.h"
#include "engine/text/blocks/text_block.h"

namespace Core {

namespace {

// The content of a header's form: the header's own text objects and images, which the form
// only borrows. Whoever drops the last reference, the elements are let go, not destroyed.
class BorrowedSequence final : public PageElementSequence {
public:
    // Runs before the base destructor, which would otherwise delete elements the header still
    // owns.
    ~BorrowedSequence() override { LetGo(); }

    // Release hands back an owning pointer, and giving that up in turn leaves the element alive
    // with its real owner. Taking from the end works until the sequence is empty.
    void LetGo() noexcept {
        while (!empty())
            static_cast<void>(Release(size() - 1).release());
    }
};

// The pointers are not owned and belong to the content, so callers hold the content lock for as
// long as they use them.
std::vector<TextObject*> TextObjects(PageElementSequence& content) {
    std::vector<TextObject*> texts;
    for (const std::unique_ptr<PageElement>& child : content.GetChildren()) {
        if (auto* text = dynamic_cast<TextObject*>(child.get()))
            texts.push_back(text);
    }
    return texts;
}

// The first box replaces the bounds instead of joining them, so the starting value of the
// rectangle never stretches the result.
void Include(Math::Rectangle& bounds, bool& any, const Math::Rectangle& box) {
    if (!any)
        bounds = box;
    else
        bounds.Unite(box);
    any = true;
}

// The rectangle through the matrix, grown by the margin on every side.
Math::Rectangle Grown(Math::Rectangle box, const Math::Matrix& matrix, float margin) {
    matrix.TransformRectangle(box);
    // A mirroring matrix can swap the sides, so they are put in order before the margin is added.
    // Sides at -10 and -30 with a margin of 5 give -35 and -5, where a plain subtraction could
    // shrink the box.
    const float left = std::min(box.left, box.right) - margin;
    const float right = std::max(box.left, box.right) + margin;
    const float bottom = std::min(box.bottom, box.top) - margin;
    const float top = std::max(box.bottom, box.top) + margin;
    return Math::Rectangle(left, top, right, bottom);
}

}  // namespace

int32_t ColontitlePageCode(int32_t pageIndex) noexcept {
    // Gives one of the two parity codes and never AllPages, which is a kind a header has, not a
    // code a page has.
    return pageIndex % 2 != 0 ? EvenPages : OddPages;
}

// The page must not be null: its lock is used at once. The empty text object added here already
// makes HasContent true.
Colontitle::Colontitle(int32_t kind, std::unique_ptr<ColontitlePage> page)
    : kind_(kind), page_(std::move(page)) {
    std::lock_guard content(page_->GetContentLock());
    page_->GetContent().Append(std::make_unique<TextObject>(nullptr));
}

Colontitle::~Colontitle() {
    // The form goes first: it borrows the images and text objects destroyed below, and a form in
    // use elsewhere copies them at this point.
    ReleaseForm();
    {
        std::lock_guard lock(elementsLock_);
        elements_.clear();
    }
    page_.reset();
}

bool Colontitle::AppliesToCode(int32_t pageCode) const noexcept {
    return kind_ == AllPages || kind_ == pageCode;
}

std::vector<Page*> Colontitle::GetPages() const {
    return {page_.get()};
}

// The list is a snapshot of pointers that are not owned. Each is good for as long as its element
// lives, which the lock no longer guards after the return.
std::vector<PageElement*> Colontitle::GetElements() const {
    std::lock_guard lock(elementsLock_);
    std::vector<PageElement*> out;
    for (const auto& element : elements_)
        out.push_back(element.get());
    return out;
}

size_t Colontitle::GetElementCount() const {
    std::lock_guard lock(elementsLock_);
    return elements_.size();
}

bool Colontitle::HasContent() const {
    std::lock_guard content(page_->GetContentLock());
    if (!page_->GetContent().empty())
        return true;
    std::lock_guard lock(elementsLock_);
    return !elements_.empty();
}

void Colontitle::Draw(DrawContext* context, const CancelFlag& cancel, int32_t pageCode) {
    std::lock_guard content(page_->GetContentLock());
    if (!AppliesToCode(pageCode))
        return;
    PageElementSequence& text = page_->GetContent();
    {
        // The element lock is held while the images draw. It is not recursive, so an element's
        // Draw must not call back into a method here that takes it. It is let go before the text
        // draws, under the content lock alone.
        std::lock_guard lock(elementsLock_);
        if (text.empty() && elements_.empty())
            return;
        for (const auto& element : elements_)
            element->Draw(context, cancel);
    }
    text.Draw(context, cancel);
}

bool Colontitle::HitTest(const Math::Point& point, PageElement*& hit, int32_t pageCode) {
    std::lock_guard content(page_->GetContentLock());
    if (!AppliesToCode(pageCode))
        return false;
    // Text is drawn over the images, so it is asked first, and the images are then walked
    // backwards to find the topmost one.
    for (const std::unique_ptr<PageElement>& child : page_->GetContent().GetChildren()) {
        if (child->HitTest(point, hit))
            return true;
    }
    std::lock_guard lock(elementsLock_);
    for (auto element = elements_.rbegin(); element != elements_.rend(); ++element) {
        if ((*element)->HitTest(point, hit))
            return true;
    }
    return false;
}

bool Colontitle::HitTestTransformed(const Math::Point& point, const Math::Matrix& matrix,
                                    int32_t pageCode) {
    Math::Point local = point;
    // The matrix leads from header coordinates to those of the point, so its inverse brings the
    // point back. The element hit is dropped, as callers get just yes or no.
    matrix.GetInverted().TransformPoint(local);
    PageElement* hit = nullptr;
    return HitTest(local, hit, pageCode);
}

bool Colontitle::Contains(const PageElement* element) const {
    {
        // This lock is released before the content lock is taken, so the two are not nested and
        // the order rule holds although the images come first.
        std::lock_guard lock(elementsLock_);
        for (const auto& own : elements_) {
            if (own.get() == element)
                return true;
        }
    }
    std::lock_guard content(page_->GetContentLock());
    // The runs are compared, not the text objects that hold them: asking for a text object itself
    // gives false.
    for (TextObject* text : TextObjects(page_->GetContent())) {
        for (const auto& run : text->GetRuns()) {
            if (run.get() == element)
                return true;
        }
    }
    return false;
}

void Colontitle::InsertElement(std::unique_ptr<PageElement> element, int32_t position) {
    std::lock_guard lock(elementsLock_);
    // With three images, position 1 puts the new one before the second, and 3 appends.
    if (position < 0 || static_cast<size_t>(position) >= elements_.size())
        elements_.push_back(std::move(element));
    else
        elements_.insert(elements_.begin() + position, std::move(element));
}

// A form built earlier still borrows the element, so it has to stay alive until ReleaseForm has
// run.
std::unique_ptr<PageElement> Colontitle::RemoveElement(const PageElement* element) {
    std::lock_guard lock(elementsLock_);
    const auto found = std::find_if(elements_.begin(), elements_.end(),
                                    [element](const auto& own) { return own.get() == element; });
    if (found == elements_.end())
        return nullptr;
    // Moved out before the erase, which then destroys an empty slot and not the element.
    std::unique_ptr<PageElement> removed = std::move(*found);
    elements_.erase(found);
    return removed;
}

size_t Colontitle::IndexOf(const PageElement* element) const {
    std::lock_guard lock(elementsLock_);
    const auto found = std::find_if(elements_.begin(), elements_.end(),
                                    [element](const auto& own) { return own.get() == element; });
    // Taken before RemoveElement, this index given to InsertElement restores the order: the last
    // of three has index 2, which is past the end of the remaining two and so appends.
    return static_cast<size_t>(std::distance(elements_.begin(), found));
}

void Colontitle::AddPhrases(std::vector<std::unique_ptr<CPhrase>> runs) {
    std::lock_guard content(page_->GetContentLock());
    PageElementSequence& sequence = page_->GetContent();
    auto* first =
        sequence.empty() ? nullptr : dynamic_cast<TextObject*>(sequence.GetChildren()[0].get());
    // True for empty content and for a first child of another kind. The new text object goes to
    // index 0, because ClearPhrases and Matches look for the text there.
    if (first == nullptr) {
        sequence.Insert(std::make_unique<TextObject>(nullptr), 0);
        first = static_cast<TextObject*>(sequence.GetChildren()[0].get());
    }
    for (std::unique_ptr<CPhrase>& run : runs)
        first->Append(std::move(run));
}

void Colontitle::ClearPhrases() {
    std::lock_guard content(page_->GetContentLock());
    PageElementSequence& sequence = page_->GetContent();
    if (sequence.empty())
        return;
    // Just the runs go. The empty text object stays to receive later phrases, so HasContent
    // remains true.
    if (auto* first = dynamic_cast<TextObject*>(sequence.GetChildren()[0].get())) {
        while (!first->GetRuns().empty())
            first->RemoveAt(static_cast<int>(first->GetRuns().size()) - 1);
    }
}

size_t Colontitle::GetPhraseCount() const {
    std::lock_guard content(page_->GetContentLock());
    size_t count = 0;
    // Counts the runs of every text object of the page, while AddPhrases and ClearPhrases work on
    // the first one.
    for (TextObject* text : TextObjects(page_->GetContent()))
        count += text->GetRuns().size();
    return count;
}

void Colontitle::BuildTextBlocks() {
    page_->BuildTextBlocks();
}

void Colontitle::ClearTextBlocks() {
    std::lock_guard content(page_->GetContentLock());
    page_->BuildTextBlocks();
    while (!page_->GetTextBlocks().empty())
        page_->RemoveTextBlock(0);
}

Math::Rectangle Colontitle::GetBounds() {
    Math::Rectangle bounds;
    bool any = false;
    std::lock_guard content(page_->GetContentLock());
    {
        // The element lock covers the image loop alone; the content lock stays held for the text
        // blocks below.
        std::lock_guard lock(elementsLock_);
        for (const auto& element : elements_) {
            if (const auto* image = dynamic_cast<const GraphicsObject*>(element.get()))
                Include(bounds, any, image->GetCornerTetragon().GetBoundingRectangle());
        }
    }
    page_->BuildTextBlocks();
    for (const TextBlock& block : page_->GetTextBlocks())
        Include(bounds, any, block.GetBoundingBox());
    return bounds;
}

bool Colontitle::ContainsPoint(const Math::Point& point, const Math::Matrix& matrix,
                               int32_t pageCode) {
    if (!AppliesToCode(pageCode))
        return false;
    // The margin is added after the matrix, so it stays 5 at any scale: sides at 100 and 200 under
    // a scale of 2 become 195 and 405.
    return Grown(GetBounds(), matrix, 5.0f).Contains(point);
}

void Colontitle::DrawSelection(Graphics::Surface& surface, const Math::Matrix& matrix,
                               int32_t pageCode) {
    if (!AppliesToCode(pageCode))
        return;
    // The same box and margin as in ContainsPoint, so the frame shows the area that answers to a
    // point.
    const Math::Rectangle frame = Grown(GetBounds(), matrix, 5.0f);
    // The frame has already been through the view matrix, so the surface gets a default one.
    surface.DrawRoundRectangle(frame, 5.0f, surface.CreatePen(kSelectionColor, 1.0f),
                               Math::Matrix());
}

void Colontitle::WriteContent(OutputBuffer& out, PageResources& resources,
                              ContentWriteContext& context, PDFFile& file, int32_t pageCode) {
    // The form is not built on demand: BuildForm has to come first, or nothing is written.
    if (!AppliesToCode(pageCode) || form_ == nullptr || !HasContent())
        return;
    const HeaderFooterNames& names = GetFixedTexts().headerFooter;
    PDFObjectDictionary properties;
    properties.SetObject("Type", PDFObjectName("Pagination"));
    properties.SetObject("Subtype", PDFObjectName(names.header));
    BDCElement artifact(names.artifact, properties);
    // The image shares the form with the header. Its elements already stand in page coordinates,
    // so default parameters place it.
    artifact.Append(std::make_unique<RasterImage>(names.imageName, form_, GraphicsParameters()));
    artifact.WriteContent(out, resources, context, file);
}

bool Colontitle::Matches(const BDCElement& artifact) const {
    std::lock_guard content(page_->GetContentLock());
    PageElementSequence& own = page_->GetContent();
    const auto* text =
        own.empty() ? nullptr : dynamic_cast<const TextObject*>(own.GetChildren()[0].get());
    // The artifact has to start with the shape WriteContent gives it, an image element that draws
    // a form. Children after the first are not looked at.
    if (artifact.empty() || artifact.GetChild(0)->GetType() != PageElement::kRasterImage)
        return false;
    const auto& object = static_cast<const RasterImage*>(artifact.GetChild(0))->GetXObject();
    if (object == nullptr || object->GetSubtype() != XObject::kForm)
        return false;
    const auto& formContent = static_cast<const XObjectForm&>(*object).GetContent();
    // A list of plain pointers, so that matched images can be struck off without changing the
    // form.
    std::vector<const PageElement*> rest;
    if (formContent != nullptr) {
        for (const auto& element : formContent->GetChildren())
            rest.push_back(element.get());
    }
    std::lock_guard lock(elementsLock_);
    // The form holds the text only when it has runs (as the form written for it does): a header
    // of images alone stands for a form of images alone.
    const bool withText = text != nullptr && !text->GetRuns().empty();
    // Two images and a text with runs need exactly three elements in the form. Elements of other
    // kinds count here too, although the loop below passes over them.
    if (elements_.size() + (withText ? 1 : 0) != rest.size())
        return false;
    for (size_t i = 0; i < rest.size();) {
        const PageElement& element = *rest[i];
        if (element.GetType() == PageElement::kTextObject) {
            if (text == nullptr ||
                !IsSameTextObject(*text, static_cast<const TextObject&>(element)))
                return false;
            ++i;
        } else if (element.GetType() == PageElement::kInlineImage ||
                   element.GetType() == PageElement::kRasterImage) {
            const bool placed = std::any_of(elements_.begin(), elements_.end(), [&](const auto& e) {
                return IsSameImagePlacement(*e, element);
            });
            if (!placed)
                return false;
            // The index stays put, because the next element moves into the freed place. From
            // image, text the image is erased at 0 and the text is then met at 0.
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return true;
}

void Colontitle::BuildForm(Repository* repository) {
    if (!HasContent())
        return;
    auto sequence = std::make_shared<BorrowedSequence>();
    auto form = std::make_shared<XObjectForm>();
    form->SetResources(std::make_shared<PageResources>(repository));
    {
        std::lock_guard content(page_->GetContentLock());
        // Each pointer wrapped below already has an owner, the page or the element list. It would
        // be deleted twice if the sequence were a plain one instead of a BorrowedSequence.
        for (TextObject* text : TextObjects(page_->GetContent())) {
            if (!text->GetRuns().empty())
                sequence->Append(std::unique_ptr<PageElement>(text));
        }
        // Taken inside the content lock, in the usual order. Both end with this block.
        std::lock_guard lock(elementsLock_);
        for (const auto& element : elements_)
            sequence->Append(std::unique_ptr<PageElement>(element.get()));
    }
    form->SetContent(sequence);
    // GetBounds takes both locks itself, so it must stay outside the block above: locking the
    // element mutex twice on one thread would deadlock.
    form->bbox = GetBounds();
    form_ = std::move(form);
}

void Colontitle::ReleaseForm() {
    if (form_ == nullptr)
        return;
    // The cast tells borrowed content from content the form owns, which needs no letting go.
    if (auto* borrowed = dynamic_cast<BorrowedSequence*>(form_->GetContent().get())) {
        // Written, the form stays what pages that name its object draw: it keeps copies of
        // what it drew.
        std::shared_ptr<PageElementSequence> kept;
        // The copies are made before LetGo, while the list still has its elements. Elements for
        // which no copy comes back are left out.
        if (form_->HasReference()) {
            kept = std::make_shared<PageElementSequence>();
            for (const auto& element : borrowed->GetChildren()) {
                if (std::unique_ptr<PageElement> copy = CopyTextOrImage(*element))
                    kept->Append(std::move(copy));
            }
        }
        // Must precede both the SetContent below and the end of the function, so the sequence is
        // empty by the time it can be destroyed.
        borrowed->LetGo();
        if (kept != nullptr)
            form_->SetContent(std::move(kept));
    }
    // Drops the header's own reference. Other holders of a written form keep it, with the copies
    // as its content.
    form_.reset();
}

}  // namespace Core
