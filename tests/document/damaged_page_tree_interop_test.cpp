// pdfcore on three-page files whose second page is damaged in the page tree, beside qpdf and
// pdftotext: every page the peers read is read, every page that cannot be read is named and
// keeps its place, and the page edits that save keep every page the source had.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/document/converted_text_readers.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using ConvertedText::kDocxText;
using ConvertedText::kHtmlText;
using Core::Testing::PdfBuilder;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

const char* const kWords[] = {"Alpha", "Bravo", "Charlie"};

std::string SoundPage(int index) {
    return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
           std::to_string(6 + index) + " 0 R /Resources << /Font << /F1 9 0 R >> >> >>";
}

// How the second page (object 4) is damaged.
struct Damage {
    const char* name;
    // The page dictionary written as object 4; empty for the two kinds below.
    std::string page;
    enum Kind { kInFile, kMissing, kInCorruptObjectStream } kind = kInFile;
    // What pdfcore names for the page when it cannot be read; empty when it reads it.
    const char* reason = "";
};

// Three pages reading "Alpha page", "Bravo page" and "Charlie page" in Helvetica.
std::string ThreePages(const Damage& damage) {
    PdfBuilder pdf("", "1.5");
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
    pdf.Object(3, SoundPage(0));
    if (damage.kind == Damage::kInFile) {
        pdf.Object(4, damage.page);
    }
    pdf.Object(5, SoundPage(2));
    for (int i = 0; i < 3; ++i) {
        pdf.Object(6 + i, PdfBuilder::Stream("", std::string("BT /F1 24 Tf 72 720 Td (") +
                                                     kWords[i] + " page) Tj ET"));
    }
    pdf.Object(9,
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
               "/WinAnsiEncoding >>");
    if (damage.kind != Damage::kInCorruptObjectStream) {
        return pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 10 /Root 1 0 R"));
    }
    // Object 4 in object stream 10, whose data does not inflate; a cross-reference stream (11).
    pdf.Object(10, PdfBuilder::Stream("/Type /ObjStm /N 1 /First 4 /Filter /FlateDecode",
                                      "\x01\x02 not zlib data"));
    const int64_t xref = pdf.Offset();
    std::string rows = PdfBuilder::Row({{0, 1}, {0, 4}, {255, 1}});
    for (uint32_t number = 1; number <= 11; ++number) {
        if (number == 4) {
            rows += PdfBuilder::Row({{2, 1}, {10, 4}, {0, 1}});
        } else {
            const int64_t offset = number == 11 ? xref : pdf.Objects().at(number).offset;
            rows += PdfBuilder::Row({{1, 1}, {static_cast<uint64_t>(offset), 4}, {0, 1}});
        }
    }
    pdf.Object(11, PdfBuilder::Stream("/Type /XRef /Size 12 /W [1 4 1] /Root 1 0 R", rows));
    return pdf.Finish(xref);
}

const std::vector<Damage>& Damages() {
    const std::string entries = "/Parent 2 0 R /MediaBox [0 0 612 792] /Contents 7 0 R ";
    const std::string fonts = "/Resources << /Font << /F1 9 0 R >> >>";
    static const std::vector<Damage> damages = {
        {"without /Type", "<< " + entries + fonts + " >>"},
        {"with /Type /Pgae", "<< /Type /Pgae " + entries + fonts + " >>"},
        {"in a corrupt object stream", "", Damage::kInCorruptObjectStream,
         "error code 49: Page object 4 0 cannot be read: its object stream 10 cannot be read"},
        {"naming a missing object", "", Damage::kMissing,
         "error code 49: Page object 4 0 is missing"},
        {"with /Resources a number", "<< /Type /Page " + entries + "/Resources 42 >>",
         Damage::kInFile, "error code 49: Page object format error: Resources"},
        {"with /Resources a string", "<< /Type /Page " + entries + "/Resources (abc) >>",
         Damage::kInFile, "error code 49: Page object format error: Resources"},
        {"with /Resources an array", "<< /Type /Page " + entries + "/Resources [1 2] >>",
         Damage::kInFile, "error code 49: Page object format error: Resources"},
        {"with /Resources a name", "<< /Type /Page " + entries + "/Resources /Foo >>",
         Damage::kInFile, "error code 49: Page object format error: Resources"},
        {"with /Resources true", "<< /Type /Page " + entries + "/Resources true >>",
         Damage::kInFile, "error code 49: Page object format error: Resources"},
    };
    return damages;
}

// The words of a text, one space apart.
std::string Words(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    std::string words;
    while (in >> word) {
        words += (words.empty() ? "" : " ") + word;
    }
    return words;
}

int QpdfPageCount(const ScratchFolder& scratch, const fs::path& file) {
    const ToolResult count = RunTool(scratch, {"qpdf", "--show-npages", file.string()});
    return count.out.empty() ? -1 : std::stoi(count.out);
}

// The words mupdf reads on each page, as many as qpdf counts (poppler leaves a kid that is no
// dictionary out of its page numbers).
std::vector<std::string> PeerPages(const ScratchFolder& scratch, const fs::path& file) {
    std::vector<std::string> pages;
    for (int page = 1; page <= QpdfPageCount(scratch, file); ++page) {
        pages.push_back(Words(RunTool(scratch, {"mutool", "draw", "-q", "-F", "txt", "-o", "-",
                                                file.string(), std::to_string(page)})
                                  .out));
    }
    return pages;
}

// The words poppler reads in the whole file.
std::string PopplerWords(const ScratchFolder& scratch, const fs::path& file) {
    return Words(RunTool(scratch, {"pdftotext", file.string(), "-"}).out);
}

ToolResult Pdfcore(const ScratchFolder& scratch, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kPdfcore);
    return RunTool(scratch, arguments);
}

std::string Python(const ScratchFolder& scratch, const char* script,
                   std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(),
                     {"/usr/bin/python3", scratch.Write("read.py", script).string()});
    const ToolResult read = RunTool(scratch, arguments);
    EXPECT_EQ(read.exitCode, 0) << read.err;
    return read.out;
}

// Every command over the pages reads what the peers read: the page count qpdf gives, the text
// poppler finds on each page; a page that cannot be read is named and the others are done.
TEST(DamagedPageTree, EveryCommandOverThePagesReadsThePagesThePeersRead) {
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        const ScratchFolder scratch;
        const fs::path file = scratch.Write("damaged.pdf", ThreePages(damage));
        const bool readable = damage.reason[0] == '\0';
        // qpdf counts three pages; mupdf reads the first and the last; poppler reads the second
        // exactly when pdfcore should (mupdf reads it without its resources too).
        std::vector<std::string> peer = PeerPages(scratch, file);
        ASSERT_EQ(peer.size(), 3u);
        EXPECT_EQ(peer[0], "Alpha page");
        EXPECT_EQ(peer[2], "Charlie page");
        EXPECT_EQ(PopplerWords(scratch, file),
                  readable ? "Alpha page Bravo page Charlie page" : "Alpha page Charlie page");
        if (!readable) {
            peer[1].clear();
        }
        const std::string named = "pdfcore: page 2 cannot be loaded: " + std::string(damage.reason);
        const auto expectRule = [&](const ToolResult& run) {
            EXPECT_EQ(run.exitCode, readable ? 0 : 1) << run.err;
            if (!readable) {
                EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
            }
        };

        const ToolResult pages = Pdfcore(scratch, {"pages", file.string()});
        expectRule(pages);
        std::vector<std::string> listed;
        std::string line;
        for (std::istringstream lines(pages.out); std::getline(lines, line);) {
            listed.push_back(line.substr(0, line.find(' ')));
        }
        const std::vector<std::string> expectedListed =
            readable ? std::vector<std::string>{"1", "2", "3"} : std::vector<std::string>{"1", "3"};
        EXPECT_EQ(listed, expectedListed) << pages.out;

        const ToolResult text = Pdfcore(scratch, {"text", file.string()});
        expectRule(text);
        std::vector<std::string> read;
        std::string page;
        for (std::istringstream in(text.out); std::getline(in, page, '\f');) {
            read.push_back(Words(page));
        }
        EXPECT_EQ(read, peer) << text.out;

        const fs::path site = scratch / "site";
        expectRule(Pdfcore(scratch, {"html", file.string(), site.string()}));
        std::vector<std::string> files;
        for (const char* name : {"pg_0001.htm", "pg_0002.htm", "pg_0003.htm"}) {
            if (fs::exists(site / name)) {
                files.push_back((site / name).string());
            }
        }
        EXPECT_EQ(files.size(), readable ? 3u : 2u);
        const std::string html = Python(scratch, kHtmlText, files);
        const fs::path docx = scratch / "out.docx";
        expectRule(Pdfcore(scratch, {"word", file.string(), docx.string(), "--no-office"}));
        const std::string word = Python(scratch, kDocxText, {docx.string()});
        for (const std::string& converted : {html, word}) {
            for (const std::string& expected : peer) {
                if (!expected.empty()) {
                    EXPECT_NE(converted.find(expected), std::string::npos) << expected << " in\n"
                                                                           << converted;
                }
            }
            EXPECT_EQ(converted.find("Bravo") != std::string::npos, readable) << converted;
        }
    }
}

// Removing, moving or combining pages writes every other page the source had, as qpdf counts
// them and mupdf reads them; a page object the file cannot read is named as the save's loss, or,
// where the pages are copied into a new document, the edit is refused naming it.
TEST(DamagedPageTree, PageEditsKeepEveryPageTheSourceHad) {
    struct Edit {
        // IN and OUT stand for the damaged file and the result.
        std::vector<std::string> arguments;
        // The source's pages, from 0, in the order the result holds them.
        std::vector<size_t> order;
        // The pages are copied into a new document, which has no place for a page object that
        // cannot be read.
        bool copies = false;
    };
    const Edit edits[] = {
        {{"remove", "IN", "1", "OUT"}, {1, 2}},
        {{"move", "IN", "1", "2", "OUT"}, {1, 0, 2}},
        {{"move", "IN", "2", "3", "OUT"}, {0, 2, 1}},
        {{"remove", "IN", "2", "OUT"}, {0, 2}},
        {{"combine", "OUT", "IN"}, {0, 1, 2}, true},
        {{"combine", "OUT", "IN:3", "IN:1-2"}, {2, 0, 1}, true},
        {{"combine", "OUT", "IN:1,3"}, {0, 2}, true},
    };
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        const ScratchFolder scratch;
        const fs::path file = scratch.Write("damaged.pdf", ThreePages(damage));
        const std::vector<std::string> source = PeerPages(scratch, file);
        ASSERT_EQ(source.size(), 3u);
        for (const Edit& edit : edits) {
            std::string call;
            const fs::path out = scratch / "edited.pdf";
            std::vector<std::string> arguments;
            for (const std::string& argument : edit.arguments) {
                call += " " + argument;
                if (argument == "OUT") {
                    arguments.push_back(out.string());
                } else if (argument.starts_with("IN")) {
                    arguments.push_back(file.string() + argument.substr(2));
                } else {
                    arguments.push_back(argument);
                }
            }
            SCOPED_TRACE(call);
            const ToolResult run = Pdfcore(scratch, arguments);
            // The second page's object is lost only where the file cannot read it, and only
            // while the result still holds that page.
            const bool keepsPage2 =
                std::find(edit.order.begin(), edit.order.end(), 1u) != edit.order.end();
            if (damage.kind != Damage::kInFile && keepsPage2 && edit.copies) {
                EXPECT_EQ(run.exitCode, 1) << run.err;
                EXPECT_NE(
                    run.err.find("pdfcore: cannot combine " + file.string() +
                                 ": error code 48: Page 2 cannot be copied: Page object 4 0 "),
                    std::string::npos)
                    << run.err;
                EXPECT_FALSE(fs::exists(out));
                continue;
            }
            if (damage.kind == Damage::kInCorruptObjectStream && keepsPage2) {
                EXPECT_EQ(run.exitCode, 3) << run.err;
                EXPECT_NE(run.err.find("saved with losses: object 4 0 (page "), std::string::npos)
                    << run.err;
                EXPECT_NE(run.err.find("): cannot be read: its object stream 10 cannot be read"),
                          std::string::npos)
                    << run.err;
            } else {
                EXPECT_EQ(run.exitCode, 0) << run.err;
            }
            std::vector<std::string> expected;
            for (size_t index : edit.order) {
                expected.push_back(source[index]);
            }
            EXPECT_EQ(PeerPages(scratch, out), expected);
            fs::remove(out);
        }
    }
}

// The commands that rewrite or stamp every page keep a page they cannot load as the file has it,
// name it and say so in their status; every other page is written.
TEST(DamagedPageTree, CommandsOverEveryPageThatSaveKeepThePageTheyCannotLoad) {
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        const ScratchFolder scratch;
        const fs::path file = scratch.Write("damaged.pdf", ThreePages(damage));
        const bool readable = damage.reason[0] == '\0';
        const std::vector<std::string> source = PeerPages(scratch, file);
        const fs::path out = scratch / "out.pdf";
        const std::vector<std::vector<std::string>> commands = {
            {"rewrite", file.string(), out.string()},
            {"page-numbers", file.string(), out.string(), "--format", "4", "--position", "1",
             "--start", "1"}};
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(command[0]);
            const ToolResult run = Pdfcore(scratch, command);
            EXPECT_EQ(run.exitCode, readable ? 0 : 1) << run.err;
            if (!readable) {
                EXPECT_NE(
                    run.err.find("pdfcore: page 2 cannot be loaded: " + std::string(damage.reason)),
                    std::string::npos)
                    << run.err;
            }
            std::vector<std::string> pages = PeerPages(scratch, out);
            ASSERT_EQ(pages.size(), 3u);
            if (command[0] == "page-numbers") {
                // The stamped number follows each page's text; the page it cannot load has none.
                for (size_t i = 0; i < pages.size(); ++i) {
                    const std::string number = "Page " + std::to_string(i + 1);
                    const bool stamped = pages[i].find(number) != std::string::npos;
                    EXPECT_EQ(stamped, readable || i != 1) << pages[i];
                    if (stamped) {
                        pages[i] =
                            Words(pages[i].replace(pages[i].find(number), number.size(), ""));
                    }
                }
            }
            EXPECT_EQ(pages, source);
            fs::remove(out);
        }
    }
}

// A page turned is written turned, as poppler reads it, damage and all; a page whose object
// cannot be read has nowhere to keep the turn, and the edit fails naming it.
TEST(DamagedPageTree, TurningThePageKeepsTheTurnOrRefusesNamingThePage) {
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        const ScratchFolder scratch;
        const fs::path file = scratch.Write("damaged.pdf", ThreePages(damage));
        const fs::path out = scratch / "turned.pdf";
        const ToolResult run =
            Pdfcore(scratch, {"edit", file.string(), out.string(), "a", "rotate", "2", "90"});
        if (damage.kind == Damage::kInFile) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            const std::string info =
                RunTool(scratch, {"pdfinfo", "-f", "1", "-l", "3", out.string()}).out;
            for (const char* line :
                 {"Page    1 rot:   0", "Page    2 rot:   90", "Page    3 rot:   0"}) {
                EXPECT_NE(info.find(line), std::string::npos) << line << " in\n" << info;
            }
            EXPECT_EQ(PeerPages(scratch, out), PeerPages(scratch, file));
        } else {
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_NE(run.err.find("page 2 cannot be loaded: " + std::string(damage.reason)),
                      std::string::npos)
                << run.err;
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

// Pages copied into another document: a page whose object is there is copied as it is, damage
// and all; one whose object cannot be read is refused, naming it, and nothing is written.
TEST(DamagedPageTree, InsertingPagesCopiesEveryPageOrRefusesNamingTheOneItCannot) {
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        const ScratchFolder scratch;
        const fs::path file = scratch.Write("damaged.pdf", ThreePages(damage));
        const fs::path target = scratch.Write("target.pdf", ThreePages(Damages()[0]));
        const fs::path out = scratch / "inserted.pdf";
        const ToolResult run =
            Pdfcore(scratch, {"insert", target.string(), file.string(), "1-3", out.string()});
        if (damage.kind == Damage::kInFile) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            std::vector<std::string> expected = PeerPages(scratch, target);
            for (const std::string& page : PeerPages(scratch, file)) {
                expected.push_back(page);
            }
            EXPECT_EQ(PeerPages(scratch, out), expected);
        } else {
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_NE(run.err.find("Page 2 cannot be copied: Page object 4 0 "), std::string::npos)
                << run.err;
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

}  // namespace
