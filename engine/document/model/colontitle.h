#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/page/elements/draw_context.h"

namespace Graphics {
class Surface;
}

namespace Core {

class BDCElement;
class ColontitlePage;
class ContentWriteContext;
class CPhrase;
class OutputBuffer;
class Page;
class PageElement;
class PageResources;
class PDFFile;
class Repository;
class XObjectForm;

// The pages a header or footer stands on.
enum ColontitleKind : int32_t {
    AllPages = 1,
    // Page numbers 2, 4, 6 ...: zero-based indices 1, 3, 5 ...
    EvenPages = 2,
    // Page numbers 1, 3, 5 ...: zero-based indices 0, 2, 4 ...
    OddPages = 3,
};

// The code of a zero-based page index: 2 for an odd index, 3 for an even one; the remainder is
// signed, so -1, a page outside the document, counts as an even page number.
int32_t ColontitlePageCode(int32_t pageIndex) noexcept;

// One header or footer: images, and text in a page of its own, placed in the coordinates of
// the pages it stands on, with the kind of pages it stands on. It draws, hit-tests and bounds
// itself, and writes itself into a page as one artifact that draws a form of its elements.
// The element list has a lock of its own; the text is read under its page's content lock,
// which is taken first when both are needed.
class Colontitle {
public:
    // Puts an empty text object into the page: the one that receives text.
    Colontitle(int32_t kind, std::unique_ptr<ColontitlePage> page);
    ~Colontitle();
    Colontitle(const Colontitle&) = delete;
    Colontitle& operator=(const Colontitle&) = delete;

    int32_t GetKind() const noexcept { return kind_; }
    // The kind is every page, or the page code passed.
    bool AppliesToCode(int32_t pageCode) const noexcept;
    bool AppliesTo(int32_t pageIndex) const noexcept {
        return AppliesToCode(ColontitlePageCode(pageIndex));
    }
    // The page that holds the text.
    ColontitlePage& GetPage() const noexcept { return *page_; }
    std::vector<Page*> GetPages() const;
    // A copy of the image list, in drawing order.
    std::vector<PageElement*> GetElements() const;
    size_t GetElementCount() const;
    // Text objects (an empty one counts) or images.
    bool HasContent() const;

    // The images in order, then the text, when the kind applies and there is content.
    void Draw(DrawContext* context, const CancelFlag& cancel, int32_t pageCode);
    // The text first, in order, then the images from the last drawn.
    bool HitTest(const Math::Point& point, PageElement*& hit, int32_t pageCode);
    // The point taken back through the matrix first.
    bool HitTestTransformed(const Math::Point& point, const Math::Matrix& matrix, int32_t pageCode);
    // One of the images, or one of the runs of the text.
    bool Contains(const PageElement* element) const;

    // Position -1, and positions at or past the end, append.
    void InsertElement(std::unique_ptr<PageElement> element, int32_t position);
    // The element taken out, null when it is not one of the images.
    std::unique_ptr<PageElement> RemoveElement(const PageElement* element);
    // The element count when it is not one of them.
    size_t IndexOf(const PageElement* element) const;

    // Appends the runs to the first text object, after its own.
    void AddPhrases(std::vector<std::unique_ptr<CPhrase>> runs);
    // Destroys the runs of the first text object.
    void ClearPhrases();
    size_t GetPhraseCount() const;
    void BuildTextBlocks();
    void ClearTextBlocks();

    // The box around the images' placed outlines and the text blocks' turned boxes; the null
    // rectangle without either.
    Math::Rectangle GetBounds();
    // The point within the bounds through the matrix, grown by 5 on each side.
    bool ContainsPoint(const Math::Point& point, const Math::Matrix& matrix, int32_t pageCode);
    // The bounds through the view matrix, grown by 5, as a rounded frame of radius 5 in the
    // selection colour.
    void DrawSelection(Graphics::Surface& surface, const Math::Matrix& matrix, int32_t pageCode);

    // The artifact that draws the form: "/Artifact <</Type /Pagination /Subtype /Header>> BDC",
    // the form's Do under the name the resources give it, "EMC". Nothing without a form.
    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file, int32_t pageCode);
    // A form over the text objects that hold runs and the images (neither owned by it), with
    // resources of its own over the repository and the bounds as its box. Nothing without
    // content.
    void BuildForm(Repository* repository);
    // Empties the form's content without destroying the elements, then drops it.
    void ReleaseForm();
    const std::shared_ptr<XObjectForm>& GetForm() const noexcept { return form_; }

    // Whether the header stands for a pagination artifact read from a page: its form holds the
    // header's text (when it has runs) and, in any order, images placed as its own. Elements
    // of other kinds in the form are passed over.
    bool Matches(const BDCElement& artifact) const;

    // The frame's colour, ARGB.
    static constexpr uint32_t kSelectionColor = 0x7D00FF64u;

private:
    int32_t kind_;
    std::unique_ptr<ColontitlePage> page_;
    std::vector<std::unique_ptr<PageElement>> elements_;
    std::shared_ptr<XObjectForm> form_;
    mutable std::mutex elementsLock_;
};

}  // namespace Core
