// pdfcore elements FILE PAGE [--wrappers]: the element tree of one page (numbered from 1), an
// element a line: its kind (with the tag of marked content) and its bounding box, indented by
// depth. With --wrappers, what table detection's extraction makes of the page instead.
#include <charconv>
#include <mutex>
#include <ostream>
#include <string>

#include "engine/document/model/page.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"
#include "tools/pdfcore/wrappers_listing.h"

namespace PdfcoreTool {
namespace {

// Marked content is named by its PDF operator (MP, DP, BMC, BDC), the rest in plain words. A kind
// with no case here still gets a line, as "element", so the listing doesn't stop at it.
const char* KindName(int32_t kind) {
    switch (kind) {
        case Core::PageElement::kSequence:
            return "sequence";
        case Core::PageElement::kPhrase:
            return "text run";
        case Core::PageElement::kTextObject:
            return "text object";
        case Core::PageElement::kMarkedPoint:
            return "MP";
        case Core::PageElement::kMarkedPointWithProperties:
            return "DP";
        case Core::PageElement::kMarkedSequence:
            return "BMC";
        case Core::PageElement::kMarkedSequenceWithProperties:
            return "BDC";
        case Core::PageElement::kVectorImage:
            return "path";
        case Core::PageElement::kInlineImage:
            return "inline image";
        case Core::PageElement::kRasterImage:
            return "XObject";
        case Core::PageElement::kShadingImage:
            return "shading";
        default:
            return "element";
    }
}

// Each static_cast is unchecked and relies on GetType() alone, so a case must pair a kind with its
// own class. An empty result means there is no tag to show, and Print then leaves out the slash.
std::string TagOf(const Core::PageElement& element) {
    switch (element.GetType()) {
        case Core::PageElement::kMarkedPoint:
            return static_cast<const Core::MPElement&>(element).GetTag();
        case Core::PageElement::kMarkedPointWithProperties:
            return static_cast<const Core::DPElement&>(element).GetTag();
        case Core::PageElement::kMarkedSequence:
            return static_cast<const Core::BMCElement&>(element).GetTag();
        case Core::PageElement::kMarkedSequenceWithProperties:
            return static_cast<const Core::BDCElement&>(element).GetTag();
        default:
            return {};
    }
}

// Writes the element before its descendants, then calls itself one level deeper for each of them.
// Depth 0 is a direct child of the page's content; at depth 2 the line starts with four spaces.
void Print(std::ostream& out, const Core::PageElement& element, int depth) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << KindName(element.GetType());
    if (const std::string tag = TagOf(element); !tag.empty())
        out << " /" << tag;
    const Math::Rectangle box = element.GetBoundingBox();
    out << " [" << FloatText(box.left) << " " << FloatText(box.bottom) << " "
        << FloatText(box.right) << " " << FloatText(box.top) << "]\n";
    const int32_t kind = element.GetType();
    // BMC and BDC elements are read through the same base class as plain sequences, while MP and
    // DP are single points and end here. A new kind of container has to be added to this test, or
    // its line would print without its children.
    if (kind == Core::PageElement::kSequence || kind == Core::PageElement::kMarkedSequence ||
        kind == Core::PageElement::kMarkedSequenceWithProperties) {
        for (const auto& child :
             static_cast<const Core::PageElementSequence&>(element).GetChildren())
            Print(out, *child, depth + 1);
    } else if (kind == Core::PageElement::kTextObject) {
        // A text object hands out its contents through GetRuns(), so it can't share the branch
        // above.
        for (const auto& run : static_cast<const Core::TextObject&>(element).GetRuns())
            Print(out, *run, depth + 1);
    }
}

}  // namespace

// Returns 2 for wrong arguments or a page number out of range, 1 when loading fails or the page's
// content is incomplete, and 0 otherwise.
int RunElements(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    std::vector<std::string> arguments = given;
    const bool wrappers = TakeFlag(arguments, "--wrappers");
    if (arguments.size() != 2) {
        err << "usage: pdfcore elements FILE PAGE [--wrappers]\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err)) {
        return 1;
    }
    int32_t number = 0;
    const std::string& text = arguments[1];
    // The number must use up the whole argument: "3x" parses as 3 but stops at the x, so it is
    // refused. "0", negative numbers and values too large for int32_t are refused too.
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || number < 1 ||
        number > document.GetPageCount()) {
        err << "pdfcore: " << NoPageText(text, document.GetPageCount()) << "\n";
        return 2;
    }
    Core::Page* page = LoadPage(document, number, err);
    if (page == nullptr)
        return 1;
    // Held until the function returns, so the listing and the completeness test below both run
    // under the lock.
    std::lock_guard content(page->GetContentLock());
    if (wrappers) {
        PrintWrappers(page->GetContent(), page->GetCropBox(), out);
    } else {
        for (const auto& child : page->GetContent().GetChildren())
            Print(out, *child, 0);
    }
    // Tested after printing, so the elements that were read are still listed even though the exit
    // status is 1.
    if (!page->IsContentComplete()) {
        ReportLostContent(number, err);
        return 1;
    }
    return 0;
}

}  // namespace PdfcoreTool
