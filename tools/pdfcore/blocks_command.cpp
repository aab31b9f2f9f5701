// pdfcore blocks FILE PAGE: the text blocks of one page (numbered from 1), one record a line in
// reading order:
//   block N corners X Y X Y X Y X Y width W height H angle A
//   paragraph N space-before S left L right R first-line F alignment A spacing KIND VALUE
//   line N
//   word LEFT BOTTOM RIGHT TOP TEXT
// Corners and word boxes are in page space; a word's text is written without its space.
#include <charconv>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/page.h"
#include "engine/document/model/text_location.h"
#include "engine/text/blocks/text_block.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {
namespace {

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

void PrintBlock(const Core::TextBlock& block, size_t index, std::ostream& out) {
    const Math::Tetragon corners = block.GetCorners(block.GetBounds());
    out << "block " << index << " corners";
    for (const Math::Point& corner : corners.corners)
        out << " " << Number(corner.x) << " " << Number(corner.y);
    out << " width " << Number(block.GetSize().width) << " height "
        << Number(block.GetSize().height) << " angle " << Number(block.GetAngle()) << "\n";
    for (size_t p = 0; p < block.GetParagraphCount(); ++p) {
        const Core::Paragraph& paragraph = block.GetParagraph(p);
        out << "paragraph " << p << " space-before " << Number(paragraph.GetSpaceBefore())
            << " left " << Number(paragraph.GetLeftIndent()) << " right "
            << Number(paragraph.GetRightIndent()) << " first-line "
            << Number(paragraph.GetFirstLineIndent()) << " alignment " << paragraph.GetAlignment()
            << " spacing " << paragraph.GetLineSpacing().kind << " "
            << Number(paragraph.GetLineSpacing().value) << "\n";
        // Without a layout the paragraph is one line.
        std::vector<int32_t> starts = paragraph.GetLineStarts();
        if (starts.empty() || starts.front() != 0)
            starts.insert(starts.begin(), 0);
        const auto count = static_cast<int32_t>(paragraph.GetWordCount());
        for (size_t line = 0; line < starts.size(); ++line) {
            out << "line " << line << "\n";
            const int32_t last = line + 1 < starts.size() ? starts[line + 1] : count;
            for (int32_t w = starts[line]; w < last && w < count; ++w) {
                const Core::Word& word = paragraph.GetWord(static_cast<size_t>(w));
                std::u16string wordText = word.GetText();
                wordText.pop_back();
                const Math::Rectangle box =
                    block.GetCorners(word.GetBounds()).GetBoundingRectangle();
                out << "word " << Number(box.left) << " " << Number(box.bottom) << " "
                    << Number(box.right) << " " << Number(box.top) << " " << Utf8(wordText) << "\n";
            }
        }
    }
}

}  // namespace

int RunBlocks(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 2) {
        err << "usage: pdfcore blocks FILE PAGE\n";
        return 2;
    }
    const std::string& text = arguments[1];
    int32_t number = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
        err << "pdfcore: not a page number: " << text << "\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    if (number < 1 || number > document.GetPageCount()) {
        err << "pdfcore: " << NoPageText(std::to_string(number), document.GetPageCount()) << "\n";
        return 2;
    }
    try {
        const Core::TextLocation start =
            Core::TextLocation::PageStart(&document.GetPageRepository(), number - 1);
        // The page count names the end of the text, not a page.
        if (start.IsEnd())
            throw std::out_of_range("invalid vector<T> subscript");
        Core::Page& page = start.GetPage();
        std::lock_guard content(page.GetContentLock());
        const std::vector<Core::TextBlock>& blocks = page.GetTextBlocks();
        for (size_t b = 0; b < blocks.size(); ++b)
            PrintBlock(blocks[b], b, out);
        return 0;
    } catch (const Core::CCore_Exception& e) {
        err << "pdfcore: the text blocks of page " << number << ": " << FailureText(e) << "\n";
    } catch (const std::exception& e) {
        err << "pdfcore: the text blocks of page " << number << ": " << e.what() << "\n";
    }
    return 1;
}

}  // namespace PdfcoreTool
