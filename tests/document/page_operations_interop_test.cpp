// `pdfcore insert`, `move` and `remove` on files written by Ghostscript and qpdf: the results
// pass `qpdf --check`, and pdfinfo and pdftotext find the pages in the expected order.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "base/test_scratch_folder.h"
#include "tests/codecs/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// A document of pages whose only text is their word: one page per word.
std::string PostScript(const std::vector<std::string>& words) {
    std::string ps = "%!PS\n/Helvetica findfont 24 scalefont setfont\n";
    for (const std::string& word : words) {
        ps += "72 700 moveto (" + word + ") show showpage\n";
    }
    return ps;
}

class PageOperationsInterop : public ::testing::Test {
protected:
    void SetUp() override {
        source_ = MakePdf("source", {"alpha", "bravo", "charlie", "delta", "echo"});
        target_ = MakePdf("target", {"one", "two"});
    }

    fs::path MakePdf(const std::string& name, const std::vector<std::string>& words) {
        const fs::path pdf = scratch_ / (name + ".pdf");
        const ToolResult made =
            RunTool(scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                               "-sOutputFile=" + pdf.string(),
                               scratch_.Write(name + ".ps", PostScript(words)).string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return pdf;
    }

    ToolResult Pdfcore(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), kPdfcore);
        return RunTool(scratch_, arguments);
    }

    // qpdf --check passes without warnings.
    void ExpectSound(const fs::path& pdf) {
        const ToolResult check = RunTool(scratch_, {"qpdf", "--check", pdf.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos)
            << check.out;
    }

    // The page count pdfinfo reports and the word pdftotext finds on each page.
    std::vector<std::string> PageWords(const fs::path& pdf) {
        const ToolResult info = RunTool(scratch_, {"pdfinfo", pdf.string()});
        EXPECT_EQ(info.exitCode, 0) << info.err;
        std::smatch match;
        const std::regex pages("Pages:\\s+(\\d+)");
        if (!std::regex_search(info.out, match, pages)) {
            ADD_FAILURE() << info.out;
            return {};
        }
        const int count = std::stoi(match[1]);
        std::vector<std::string> words;
        for (int n = 1; n <= count; ++n) {
            const ToolResult text = RunTool(scratch_, {"pdftotext", "-f", std::to_string(n), "-l",
                                                       std::to_string(n), pdf.string(), "-"});
            EXPECT_EQ(text.exitCode, 0) << text.err;
            std::string word;
            for (char c : text.out) {
                if (std::isalpha(static_cast<unsigned char>(c))) {
                    word += c;
                }
            }
            words.push_back(word);
        }
        return words;
    }

    // Object numbers of each page's content streams, as qpdf lists them.
    std::vector<std::set<std::string>> PageContents(const fs::path& pdf) {
        const ToolResult pages = RunTool(scratch_, {"qpdf", "--show-pages", pdf.string()});
        EXPECT_EQ(pages.exitCode, 0) << pages.err;
        std::vector<std::set<std::string>> contents;
        std::istringstream lines(pages.out);
        std::string line;
        // "page N: ref", then "  content:" and one indented reference a line.
        const std::regex content("^\\s+(\\d+ \\d+ R)\\s*$");
        while (std::getline(lines, line)) {
            std::smatch match;
            if (line.rfind("page ", 0) == 0) {
                contents.emplace_back();
            } else if (std::regex_search(line, match, content) && !contents.empty()) {
                contents.back().insert(match[1]);
            }
        }
        return contents;
    }

    ScratchFolder scratch_;
    fs::path source_;
    fs::path target_;
};

using Words = std::vector<std::string>;

TEST_F(PageOperationsInterop, InsertedPagesReadBackInOrder) {
    const fs::path out = scratch_ / "inserted.pdf";
    const ToolResult inserted =
        Pdfcore({"insert", target_.string(), source_.string(), "1,3", out.string()});
    ASSERT_EQ(inserted.exitCode, 0) << inserted.err;
    ExpectSound(out);
    EXPECT_EQ(PageWords(out), (Words{"one", "two", "alpha", "charlie"}));

    // Ranges, repeats and reversed order.
    const fs::path more = scratch_ / "more.pdf";
    ASSERT_EQ(
        Pdfcore({"insert", target_.string(), source_.string(), "4-, 2, 1", more.string()}).exitCode,
        0);
    ExpectSound(more);
    EXPECT_EQ(PageWords(more), (Words{"one", "two", "delta", "echo", "bravo", "alpha"}));
}

TEST_F(PageOperationsInterop, APageInsertedTwiceIsCopiedTwice) {
    const fs::path out = scratch_ / "twice.pdf";
    ASSERT_EQ(Pdfcore({"insert", target_.string(), source_.string(), "2,2", out.string()}).exitCode,
              0);
    ExpectSound(out);
    EXPECT_EQ(PageWords(out), (Words{"one", "two", "bravo", "bravo"}));
    const std::vector<std::set<std::string>> contents = PageContents(out);
    ASSERT_EQ(contents.size(), 4u);
    ASSERT_FALSE(contents[2].empty());
    for (const std::string& stream : contents[2]) {
        EXPECT_EQ(contents[3].count(stream), 0u) << stream << " is shared";
    }
}

TEST_F(PageOperationsInterop, PagesFromAFileWithObjectStreams) {
    const fs::path packed = scratch_ / "packed.pdf";
    const ToolResult made =
        RunTool(scratch_, {"qpdf", "--object-streams=generate", source_.string(), packed.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const fs::path out = scratch_ / "from-packed.pdf";
    ASSERT_EQ(Pdfcore({"insert", target_.string(), packed.string(), "5,1", out.string()}).exitCode,
              0);
    ExpectSound(out);
    EXPECT_EQ(PageWords(out), (Words{"one", "two", "echo", "alpha"}));
}

TEST_F(PageOperationsInterop, MovedAndRemovedPagesReadBackInOrder) {
    struct Move {
        const char* from;
        const char* to;
        Words words;
    };
    const Move moves[] = {
        {"1", "3", {"bravo", "charlie", "alpha", "delta", "echo"}},
        {"4", "0", {"delta", "alpha", "bravo", "charlie", "echo"}},
        {"5", "1", {"alpha", "echo", "bravo", "charlie", "delta"}},
    };
    int n = 0;
    for (const Move& move : moves) {
        const fs::path out = scratch_ / ("moved-" + std::to_string(++n) + ".pdf");
        const ToolResult moved =
            Pdfcore({"move", source_.string(), move.from, move.to, out.string()});
        ASSERT_EQ(moved.exitCode, 0) << moved.err;
        ExpectSound(out);
        EXPECT_EQ(PageWords(out), move.words) << move.from << " after " << move.to;
    }

    const fs::path removed = scratch_ / "removed.pdf";
    ASSERT_EQ(Pdfcore({"remove", source_.string(), "2, 4-5", removed.string()}).exitCode, 0);
    ExpectSound(removed);
    EXPECT_EQ(PageWords(removed), (Words{"alpha", "charlie"}));
}

TEST_F(PageOperationsInterop, BadArgumentsAreRefused) {
    const std::string out = (scratch_ / "bad.pdf").string();
    const std::vector<std::vector<std::string>> refused = {
        {"insert", target_.string(), source_.string(), "6", out},
        {"insert", target_.string(), source_.string(), "0", out},
        {"insert", target_.string(), source_.string(), "3-2", out},
        {"insert", target_.string(), source_.string(), "1,,2", out},
        {"insert", target_.string(), (scratch_ / "missing.pdf").string(), "1", out},
        {"move", source_.string(), "6", "1", out},
        {"move", source_.string(), "1", "6", out},
        {"move", source_.string(), "x", "1", out},
        {"remove", source_.string(), "1-5", out},
        {"remove", source_.string(), "9", out},
    };
    for (const auto& arguments : refused) {
        const ToolResult result = Pdfcore(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments[0] << " " << arguments[arguments.size() - 2];
        EXPECT_FALSE(fs::exists(out));
    }
    EXPECT_EQ(Pdfcore({"insert", target_.string()}).exitCode, 2);
}

}  // namespace
