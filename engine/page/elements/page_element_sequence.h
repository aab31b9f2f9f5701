#pragma once

#include <memory>
#include <vector>

#include "engine/page/elements/page_element.h"

namespace Core {

class PDFObject;

// The elements of one content stream (a page, a form, a marked-content group), in drawing
// order. The sequence owns its children. Writing a sequence writes its children; the
// sequence itself adds no operator.
class PageElementSequence : public PageElement {
public:
    PageElementSequence() = default;
    ~PageElementSequence() override;

    // Inserts before the child at the index; an index at or past the end appends.
    void Insert(std::unique_ptr<PageElement> element, size_t index);
    void Append(std::unique_ptr<PageElement> element) { Insert(std::move(element), size()); }
    // The elements in their order before the child at the index (null ones are dropped), in one
    // move of the children behind.
    void InsertAll(std::vector<std::unique_ptr<PageElement>> elements, size_t index);
    // Takes the child at the index out without destroying it; null past the end.
    std::unique_ptr<PageElement> Release(size_t index);
    // Destroys every child and gives back the room they took: a page cleared at unload would
    // otherwise keep its list's storage while the document stays open.
    void Clear() noexcept { std::vector<std::unique_ptr<PageElement>>().swap(children_); }
    // Whether the element is a child or, depth first, a child of a marked-content group below.
    // Text objects are not searched.
    bool Contains(const PageElement* element) const;
    // The sequence (this one or a marked-content group below) whose direct child the element
    // is, or null.
    PageElementSequence* FindParent(const PageElement* element);
    // Each image placed by Do, here and in marked-content groups below, looks its XObject up
    // again in the resources, or gives up its use of it.
    void ReloadXObjects(PageResources& resources);
    void ReleaseXObjects(PageResources& resources);

    // Parses content (a stream, an array of references to streams, or a reference to either,
    // resolved through the resources' file) and appends its elements after the children held
    // already, with names looked up in `resources`. The streams of an array are parsed as one,
    // a line feed between each two. Syntax errors never leave here; errors of the elements
    // built and of reading the streams do, with what was built before them kept. Answers how
    // many operations were lost: those whose operands were malformed or that a string or
    // inline image running to the end of the content took with it, and those whose resources
    // did not load. Stray tokens the parse passes over lose nothing.
    uint32_t LoadContentStream(PDFObject* contents, PageResources& resources);
    // Whether the content holds no data, read from the streams' lengths without parsing.
    static bool IsContentEmpty(PDFObject* contents, PDFFile& file);

    // Moves the element one step later in drawing order, past exactly one element that is not
    // a marked-content group, entering and leaving groups on the way; true when it passed one.
    // A group itself is never moved.
    bool BringForward(const PageElement* element);
    // The same, one step earlier.
    bool SendBackward(const PageElement* element);
    // Takes the element (a group with its children) out of whichever sequence of the tree
    // holds it; the caller owns it. Null when the tree does not hold it.
    std::unique_ptr<PageElement> Remove(const PageElement* element);

    size_t size() const noexcept { return children_.size(); }
    bool empty() const noexcept { return children_.empty(); }
    PageElement* GetChild(size_t index) const { return children_.at(index).get(); }
    const std::vector<std::unique_ptr<PageElement>>& GetChildren() const noexcept {
        return children_;
    }

    // Set for the glyph description of a Type 3 font (content with d0 or d1): it draws with
    // the surface's colours locked, so that it paints in the colour of the text, unless it has
    // colours of its own.
    bool IsGlyphDescription() const noexcept { return isGlyphDescription_; }
    void SetGlyphDescription(bool glyphDescription) noexcept {
        isGlyphDescription_ = glyphDescription;
    }
    // Set for a d0 glyph description that sets colours: it paints in them.
    bool HasOwnColours() const noexcept { return ownColours_; }
    void SetOwnColours(bool ownColours) noexcept { ownColours_ = ownColours; }
    // Set when the content sets a colour, itself or in a form it draws: a d0 glyph that draws
    // such a form paints in the form's colours.
    bool SetsColours() const noexcept { return setsColours_; }
    void SetSetsColours(bool setsColours) noexcept { setsColours_ = setsColours; }
    // Set for a form's content before it is parsed: what the content does not set of colours,
    // width, caps, joins and dash is the state in force where the form is drawn.
    bool InheritsState() const noexcept { return inheritsState_; }
    void SetInheritsState(bool inherits) noexcept { inheritsState_ = inherits; }

    // The children from the last to the first (the top-most first); true when one is hit.
    bool HitTest(const Math::Point& point, PageElement*& hit) override;
    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) override;
    // The children in order, stopping when the flag is set.
    void Draw(DrawContext* context, const CancelFlag& cancel) override;
    void DrawSelection(DrawContext* context) override;
    // The union of the children's boxes; the null rectangle when there are none.
    Math::Rectangle GetBoundingBox() const override;
    int32_t GetType() const override { return kSequence; }
    void Accept(EditablePageElementVisitor& visitor) override;
    void Accept(PageElementVisitor& visitor) override;

private:
    std::vector<std::unique_ptr<PageElement>> children_;
    bool isGlyphDescription_ = false;
    bool ownColours_ = false;
    bool setsColours_ = false;
    bool inheritsState_ = false;
};

}  // namespace Core
