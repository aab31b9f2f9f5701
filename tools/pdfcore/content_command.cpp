// pdfcore content FILE PAGE: the operations of one page's content (PAGE from 1), a line each:
// the operands as PDF syntax, then the operator. Syntax errors are reported on the error
// stream and do not stop the listing.
#include <charconv>
#include <memory>
#include <ostream>
#include <unordered_set>

#include "engine/base/runtime/core_exception.h"
#include "engine/page/content/content_stream_input.h"
#include "engine/page/content/content_stream_lexer.h"
#include "engine/page/content/content_stream_parser.h"
#include "engine/page/content/content_stream_token_stream.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/content_printer.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

// The page dictionary of the 1-based number, walking the page tree in document order; null
// when the tree has fewer pages. `seen` counts the pages met. A node without Kids is a page; a
// node met twice is passed over.
Core::PDFObjectDictionary* FindPage(Core::PDFFile& file, int64_t wanted, int64_t& seen) {
    seen = 0;
    Core::PDFObject* root = file.GetXrefTable()->GetRoot();
    Core::PDFObjectDictionary* catalog = root != nullptr ? root->AsDictionary(file) : nullptr;
    Core::PDFObject* pages = catalog != nullptr ? catalog->GetObject("Pages") : nullptr;
    Core::PDFObjectDictionary* top = pages != nullptr ? pages->AsDictionary(file) : nullptr;
    if (top == nullptr) {
        return nullptr;
    }
    struct Level {
        Core::PDFObjectArray* kids;
        size_t next;
    };
    std::vector<Level> levels;
    std::unordered_set<const Core::PDFObject*> visited;
    // Answers the node when it is the page wanted; descends into its kids otherwise.
    const auto enter = [&](Core::PDFObjectDictionary* node) -> Core::PDFObjectDictionary* {
        if (!visited.insert(node).second) {
            return nullptr;
        }
        Core::PDFObject* kids = node->GetObject("Kids");
        Core::PDFObjectArray* array = kids != nullptr ? kids->AsArray(file) : nullptr;
        if (array == nullptr) {
            return ++seen == wanted ? node : nullptr;
        }
        levels.push_back({array, 0});
        return nullptr;
    };
    if (Core::PDFObjectDictionary* page = enter(top)) {
        return page;
    }
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next >= level.kids->GetCount()) {
            levels.pop_back();
            continue;
        }
        Core::PDFObjectDictionary* node = level.kids->Get(level.next++)->AsDictionary(file);
        if (node != nullptr) {
            if (Core::PDFObjectDictionary* page = enter(node)) {
                return page;
            }
        }
    }
    return nullptr;
}

// The decoded bytes of the page's Contents, a stream or an array of references to streams,
// joined with nothing between them.
std::string PageContent(Core::PDFFile& file, Core::PDFObjectDictionary& page, std::ostream& err) {
    std::string bytes;
    const auto append = [&](Core::PDFObjectStream& stream, bool decoded) {
        if (!decoded) {
            err << "pdfcore: a content stream cannot be decoded; it is left out\n";
        } else if (stream.GetData() != nullptr) {
            bytes.append(reinterpret_cast<const char*>(stream.GetData()), stream.GetDataSize());
        }
        stream.FreeData();
    };
    Core::PDFObject* contents = page.GetObject("Contents");
    Core::PDFObject* resolved = contents != nullptr ? contents->Resolve(file) : nullptr;
    if (resolved == nullptr) {
        return bytes;
    }
    if (resolved->GetType() == Core::EPOT_Array) {
        auto& array = static_cast<Core::PDFObjectArray&>(*resolved);
        for (size_t i = 0; i < array.GetCount(); ++i) {
            Core::PDFObject* element = array.Get(i);
            if (element->GetType() != Core::EPOT_Reference) {
                continue;
            }
            Core::PDFObjectStream* stream = file.Load_Source_Stream(*element->AsReference());
            append(*stream, stream->GetDataState() == Core::StreamDataState::Decoded);
        }
    } else if (resolved->GetType() == Core::EPOT_Stream) {
        auto& stream = static_cast<Core::PDFObjectStream&>(*resolved);
        append(stream, file.LoadStreamData(stream));
    }
    return bytes;
}

}  // namespace

int RunContent(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    int64_t number = 0;
    if (arguments.size() == 2) {
        const std::string& text = arguments[1];
        const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
            number = 0;
        }
    }
    if (number < 1) {
        err << "usage: pdfcore content FILE PAGE (PAGE from 1)\n";
        return 2;
    }
    Core::PDFFile file;
    if (!LoadFile(file, arguments[0], err)) {
        return 1;
    }
    std::string content;
    try {
        int64_t pages = 0;
        Core::PDFObjectDictionary* page = FindPage(file, number, pages);
        if (page == nullptr) {
            err << "pdfcore: " << NoPageText(std::to_string(number), pages) << "\n";
            return 2;
        }
        content = PageContent(file, *page, err);
    } catch (const Core::CCore_Exception& e) {
        err << "pdfcore: cannot read the content of page " << number << ": " << FailureText(e)
            << "\n";
        return 1;
    }

    Core::ContentStreamInput input(content, Core::ContentStreamInput::Storage::InPlace,
                                   "page " + std::to_string(number));
    Core::ContentStreamRecognizerState state;
    state.SetReporter([&err](std::string_view text) { err << text << "\n"; });
    std::unique_ptr<Core::ContentStreamLexer> lexer =
        Core::ContentStreamLexerNewSSD(&input, &state);
    Core::ContentStreamTokenStream tokens(Core::kContentStreamSizeHint, *lexer);
    std::unique_ptr<Core::ContentStreamParser> parser =
        Core::ContentStreamParserNewSSD(&tokens, &state);
    ContentPrinter printer(out);
    parser->Content(printer);
    if (state.GetErrorCount() > 0) {
        err << "pdfcore: " << state.GetErrorCount() << " syntax errors in page " << number << "\n";
    }
    return 0;
}

}  // namespace PdfcoreTool
