// pdfcore headers FILE: opens the file with a header and footer manager, as the main program's
// documents are, parses every page and lists what came back, one record a line:
//   header N kind K pages WHICH images I bounds LEFT BOTTOM RIGHT TOP text "TEXT"
// (kind 1 every page, 2 even page numbers, 3 odd ones; WHICH the page numbers it stands on:
// "1-9", "2-8 even", "1-9 odd" or one number),
// then every page whose header artifacts stayed in its content:
//   artifacts-left page P count C
// pdfcore headers FILE --capture PAGE TEXT OUT.pdf: the first occurrence of TEXT on the page
// (numbered from 1) becomes a header or footer of the pages it repeats on, on a worker thread
// as in the main program; prints "kind K" (0: not repeated, nothing changed) and saves to OUT.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/analysis/header_capture/colontitle_capture.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_importer.h"
#include "engine/document/model/colontitle_page.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/text_location.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/text/blocks/text_char.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/header_support.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {
namespace {

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// The page numbers from the first to the last it stands on: "1-9" every page, "2-8 even" and
// "1-9 odd" every other one, a single number for one page, "none" without a page.
std::string PagesOf(const Core::Colontitle& colontitle, int32_t count) {
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t index = 0; index < count; ++index) {
        if (!colontitle.AppliesTo(index))
            continue;
        if (first < 0)
            first = index;
        last = index;
    }
    if (first < 0)
        return "none";
    if (first == last)
        return std::to_string(first + 1);
    std::string pages = std::to_string(first + 1) + "-" + std::to_string(last + 1);
    if (colontitle.GetKind() == Core::EvenPages)
        pages += " even";
    else if (colontitle.GetKind() == Core::OddPages)
        pages += " odd";
    return pages;
}

std::string TextOf(const Core::Colontitle& colontitle) {
    std::u16string text;
    Core::ColontitlePage& page = colontitle.GetPage();
    std::lock_guard content(page.GetContentLock());
    for (const auto& element : page.GetContent().GetChildren()) {
        const auto* object = dynamic_cast<const Core::TextObject*>(element.get());
        if (object == nullptr)
            continue;
        // Text blocks split the runs at their spaces: the runs follow each other as they are.
        for (const auto& run : object->GetRuns())
            text += run->GetText();
    }
    return Utf8(text);
}

// The UTF-16 of a UTF-8 argument; a malformed byte stands for itself.
std::u16string Utf16(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        if (extra != 0 && i + static_cast<size_t>(extra) >= text.size()) {
            out += static_cast<char16_t>(byte);
            ++i;
            continue;
        }
        char32_t code = extra == 0 ? byte : byte & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            code =
                (code << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
        i += static_cast<size_t>(extra) + 1;
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

// The first occurrence of the text on the page, from its first character to the location
// after its last; false when the page does not show it.
bool FindText(Core::Document& document, int32_t pageIndex, const std::u16string& text,
              Core::ColontitleCapture::TextRange& range) {
    Core::PageRepository* pages = &document.GetPageRepository();
    const Core::TextLocation end = Core::TextLocation::PageEnd(pages, pageIndex);
    for (Core::TextLocation start = Core::TextLocation::PageStart(pages, pageIndex);
         start.Less(end); start.NextSymbol()) {
        Core::TextLocation at = start;
        size_t matched = 0;
        while (matched < text.size() && at.Less(end)) {
            if (matched > 0 && at.GetSymbol().ReadsAsNothing()) {
                at.NextSymbol();
                continue;
            }
            const size_t length =
                at.GetSymbol().MatchLength(std::u16string_view(text).substr(matched), true);
            if (length == 0)
                break;
            matched += length;
            at.NextSymbol();
        }
        if (matched == text.size()) {
            range = {start, at};
            return true;
        }
    }
    return false;
}

int Capture(ToolDocument& document, Core::CoreColontitleMng& manager,
            const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    int32_t page = 0;
    try {
        page = std::stoi(arguments[2]) - 1;
    } catch (const std::exception&) {
        page = -1;
    }
    if (page < 0 || page >= document.GetPageCount()) {
        err << "pdfcore: " << NoPageText(arguments[2], document.GetPageCount()) << "\n";
        return 2;
    }
    const std::u16string text = Utf16(arguments[3]);
    Core::ColontitleCapture::TextRange range;
    if (text.empty() || !FindText(document, page, text, range)) {
        err << "pdfcore: page " << page + 1 << " does not show \"" << arguments[3] << "\"\n";
        return 1;
    }
    Core::ColontitleCapture capture(document);
    int32_t kind = 0;
    std::thread worker(
        [&] { kind = Core::CaptureColontitle(capture, manager, page, {}, {range}); });
    worker.join();
    // A header that took nothing from its page would save an empty form: refuse rather than
    // report a capture that did not happen.
    const std::vector<Core::Colontitle*> made = manager.GetColontitles();
    if (kind != 0 && (made.empty() || TextOf(*made.back()).empty())) {
        err << "pdfcore: \"" << arguments[3] << "\" could not be taken out of page " << page + 1
            << "'s text; nothing was saved\n";
        return 1;
    }
    out << "kind " << kind << "\n";
    return SaveDocument(document, arguments[4], err) ? SavedStatus(document) : 1;
}

}  // namespace

int RunHeaders(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const bool capture = arguments.size() == 5 && arguments[1] == "--capture";
    if (arguments.size() != 1 && !capture) {
        err << "usage: pdfcore headers FILE [--capture PAGE TEXT OUT.pdf]\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    std::vector<std::pair<int32_t, std::exception_ptr>> unreadable;
    Core::CoreColontitleMng& manager = ReadHeadersAndFooters(document, unreadable);
    for (const auto& [index, failure] : unreadable)
        ReportUnloadablePage(index + 1, FailureText(failure), err);
    Core::PageRepository& pages = document.GetPageRepository();
    const int32_t count = document.GetPageCount();
    std::vector<size_t> left(static_cast<size_t>(count), 0);
    // An import unloads the pages it examined; their parsing again strips them. A page that
    // cannot be read was named above.
    for (int32_t index = 0; index < count; ++index) {
        try {
            Core::Page& page = *pages.GetLoadedPage(index);
            left[static_cast<size_t>(index)] =
                Core::ColontitleImporter::FindPaginationArtifacts(page).size();
        } catch (const Core::CCore_Exception&) {
        }
    }
    if (capture)
        return Capture(document, manager, arguments, out, err);
    const std::vector<Core::Colontitle*> list = manager.GetColontitles();
    for (size_t i = 0; i < list.size(); ++i) {
        Core::Colontitle& colontitle = *list[i];
        const Math::Rectangle bounds = colontitle.GetBounds();
        out << "header " << i + 1 << " kind " << colontitle.GetKind() << " pages "
            << PagesOf(colontitle, count) << " images " << colontitle.GetElementCount()
            << " bounds " << Number(std::min(bounds.left, bounds.right)) << " "
            << Number(std::min(bounds.bottom, bounds.top)) << " "
            << Number(std::max(bounds.left, bounds.right)) << " "
            << Number(std::max(bounds.bottom, bounds.top)) << " text \"" << TextOf(colontitle)
            << "\"\n";
    }
    for (int32_t index = 0; index < count; ++index) {
        if (left[static_cast<size_t>(index)] != 0)
            out << "artifacts-left page " << index + 1 << " count "
                << left[static_cast<size_t>(index)] << "\n";
    }
    return unreadable.empty() ? 0 : 1;
}

}  // namespace PdfcoreTool
