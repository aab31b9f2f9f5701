// pdfcore rtf FILE PAGE OUT.rtf [--table]: the copy of a whole page's text as the clipboard
// gets it. Without --table the RTF of every run of the page's text blocks in order, a break
// after each paragraph, and the plain text a paragraph a line; with --table the copy as table
// (one group with the page's rotation): its RTF table and its tab-separated text.
#include <charconv>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/rtf/rtf_builder.h"
#include "engine/text/rtf/text_table_exporter.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {
namespace {

// The runs of the blocks in reading order, each word's space between its words, and a break
// where each paragraph ends; the plain text beside, a paragraph a line.
void CollectEntries(const std::vector<Core::TextBlock>& blocks,
                    std::vector<Core::RTFBuilder::PhraseEntry>& entries, std::u16string& text) {
    for (const Core::TextBlock& block : blocks) {
        for (const Core::Paragraph& paragraph : block.GetParagraphs()) {
            const std::vector<Core::Word>& words = paragraph.GetWords();
            if (words.empty())
                continue;
            for (size_t i = 0; i < words.size(); ++i) {
                for (const Core::WordPart& part : words[i].GetParts())
                    entries.push_back({part.GetPhrase(), false});
                if (i + 1 < words.size())
                    entries.push_back({words[i].GetSpace().GetPhrase(), false});
                text += words[i].GetText();
            }
            entries.push_back({words.back().GetSpace().GetPhrase(), true});
            text.back() = u'\n';
        }
    }
}

bool WriteFile(const std::string& path, const std::string& bytes, std::ostream& err) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    out.close();
    if (!out) {
        err << "pdfcore: cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

int RunRtf(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    std::vector<std::string> arguments = given;
    const bool table = TakeFlag(arguments, "--table");
    if (arguments.size() != 3) {
        err << "usage: pdfcore rtf FILE PAGE OUT.rtf [--table]\n";
        return 2;
    }
    // The engine's colour profiles turn grey and CMYK fills into the colours of the RTF.
    std::unique_ptr<EngineSession> engine;
    try {
        engine = std::make_unique<EngineSession>();
    } catch (const std::exception& e) {
        err << "pdfcore: the engine cannot start: " << e.what() << "\n";
        return 1;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    int32_t number = 0;
    const std::string& text = arguments[1];
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || number < 1 ||
        number > document.GetPageCount()) {
        err << "pdfcore: " << NoPageText(text, document.GetPageCount()) << "\n";
        return 2;
    }
    Core::Page* page = LoadPage(document, number, err);
    if (page == nullptr)
        return 1;
    try {
        page->BuildTextBlocks();
        std::lock_guard content(page->GetContentLock());
        const std::vector<Core::TextBlock>& blocks = page->GetTextBlocks();
        std::u16string plain;
        std::string rtf;
        if (table) {
            std::vector<Core::TablePhraseGroup> groups(1);
            groups[0].Reset(number - 1, page->GetRotate());
            for (const Core::TextBlock& block : blocks) {
                for (Core::CPhrase* run : block.GetPhrases())
                    groups[0].items.emplace_back(run, groups[0].rotation);
            }
            if (groups[0].items.empty()) {
                err << "pdfcore: page " << number << " has no text\n";
                return 1;
            }
            const Core::CPhrase* first = groups[0].items.front().phrase;
            const Core::CPhrase* last = groups[0].items.back().phrase;
            Core::TextTableExporter exporter(groups, first->GetChars().front().get(),
                                             last->GetChars().back().get());
            exporter.Export(plain, rtf);
        } else {
            std::vector<Core::RTFBuilder::PhraseEntry> entries;
            CollectEntries(blocks, entries, plain);
            const Core::CPhrase* first = nullptr;
            const Core::CPhrase* last = nullptr;
            for (const Core::RTFBuilder::PhraseEntry& entry : entries) {
                if (entry.isBreak)
                    continue;
                if (first == nullptr)
                    first = entry.phrase;
                last = entry.phrase;
            }
            Core::RTFBuilder builder(first, last,
                                     first != nullptr ? first->GetChars().front().get() : nullptr,
                                     last != nullptr ? last->GetChars().back().get() : nullptr);
            rtf = builder.Build(entries);
        }
        if (!WriteFile(arguments[2], rtf, err))
            return 1;
        out << Utf8(plain);
        return 0;
    } catch (const Core::CCore_Exception& e) {
        err << "pdfcore: cannot copy the text of page " << number << ": " << FailureText(e) << "\n";
    } catch (const std::exception& e) {
        err << "pdfcore: cannot copy the text of page " << number << ": " << e.what() << "\n";
    }
    return 1;
}

}  // namespace PdfcoreTool
