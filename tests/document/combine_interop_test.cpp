// `pdfcore combine` on files written by Ghostscript and qpdf: the combined file passes
// `qpdf --check`, pdfinfo reads the pages and the document information, pdftotext the pages'
// words in order, and qpdf lists the attachments carried along.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Makes one page per word, since each showpage ends a page. Words go unescaped into a PostScript
// string, so they must hold no backslash or unbalanced parenthesis, and no spaces if Words() is to
// return them whole.
std::string PostScript(const std::vector<std::string>& words) {
    std::string ps = "%!PS\n/Helvetica findfont 24 scalefont setfont\n";
    for (const std::string& word : words)
        ps += "72 700 moveto (" + word + ") show showpage\n";
    return ps;
}

// GoogleTest builds a new fixture object for each test, so both tests that make an "a.pdf" write
// it through their own scratch_.
class CombineInterop : public ::testing::Test {
protected:
    // The name serves for both the .ps source and the .pdf, so a second call with the same name in
    // one test replaces the first file. A Ghostscript failure is recorded but the path is still
    // returned, because a fatal assertion cannot be used in a function that returns a value.
    fs::path MakePdf(const std::string& name, const std::vector<std::string>& words) {
        const fs::path pdf = scratch_ / (name + ".pdf");
        const ToolResult made =
            RunTool(scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                               "-sOutputFile=" + pdf.string(),
                               scratch_.Write(name + ".ps", PostScript(words)).string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return pdf;
    }

    // Arguments start with the output path, followed by the inputs, each with an optional page
    // range after a colon, and any option.
    ToolResult Combine(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {kPdfcore, "combine"});
        return RunTool(scratch_, arguments);
    }

    // Splitting at whitespace also drops the form feeds pdftotext puts between pages, so with one
    // word per page the result is the page order.
    std::vector<std::string> Words(const fs::path& pdf) {
        const ToolResult text = RunTool(scratch_, {"pdftotext", "-q", pdf.string(), "-"});
        std::istringstream in(text.out);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        return words;
    }

    // Takes the rest of the line after the label and its padding, so "Pages:   3" gives "3"; a
    // field that is not there gives an empty string. The field name is used as part of the
    // pattern, not as literal text.
    std::string InfoField(const std::string& info, const std::string& field) {
        std::smatch match;
        const std::regex line(field + ":\\s+([^\\n]*)");
        return std::regex_search(info, match, line) ? std::string(match[1]) : std::string();
    }

    // qpdf exits with 3 when it has only warnings, so asking for 0 rules those out too.
    void ExpectSound(const fs::path& pdf) {
        const ToolResult check = RunTool(scratch_, {"qpdf", "--check", pdf.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }

    ScratchFolder scratch_;
};

TEST_F(CombineInterop, RangesOfTwoGhostscriptFilesMakeOneDocumentOfTheUser) {
    const fs::path a = MakePdf("a", {"A1", "A2", "A3"});
    const fs::path b = MakePdf("b", {"B1", "B2", "B3", "B4"});
    const fs::path out = scratch_ / "out.pdf";
    // Pages 1 and 2 of the first file and page 3 of the second make three pages: A1, A2, B3.
    const ToolResult combined = Combine({out.string(), a.string() + ":1-2", b.string() + ":3"});
    ASSERT_EQ(combined.exitCode, 0) << combined.err;
    ExpectSound(out);
    EXPECT_EQ(Words(out), (std::vector<std::string>{"A1", "A2", "B3"}));
    const ToolResult info = RunTool(scratch_, {"pdfinfo", out.string()});
    EXPECT_EQ(InfoField(info.out, "Pages"), "3");
    const passwd* user = ::getpwuid(::geteuid());
    // A user id without an entry in the password database gives null, which must stop the test
    // before the name is read.
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(InfoField(info.out, "Author"), user->pw_name);
    EXPECT_EQ(InfoField(info.out, "Creator"), "Vorla PDF");
    EXPECT_EQ(InfoField(info.out, "Producer"), "Vorla PDF");

    // Without a range every page comes; the same file twice is taken twice.
    const fs::path whole = scratch_ / "whole.pdf";
    ASSERT_EQ(Combine({whole.string(), a.string(), a.string() + ":2"}).exitCode, 0);
    EXPECT_EQ(Words(whole), (std::vector<std::string>{"A1", "A2", "A3", "A2"}));
}

TEST_F(CombineInterop, AttachmentsComeAlongOrTheirPagesWithTheOption) {
    const fs::path plain = MakePdf("plain", {"S1"});
    const fs::path appendix = MakePdf("appendix", {"X1", "X2"});
    const fs::path notes = scratch_.Write("notes.zip", "PK");
    const fs::path source = scratch_ / "source.pdf";
    // Each --add-attachment takes its own arguments up to the next "--"; the path after the last
    // one is the output.
    ASSERT_EQ(RunTool(scratch_, {"qpdf", plain.string(), "--add-attachment", appendix.string(),
                                 "--", "--add-attachment", notes.string(), "--", source.string()})
                  .exitCode,
              0);

    const fs::path attached = scratch_ / "attached.pdf";
    ASSERT_EQ(Combine({attached.string(), source.string()}).exitCode, 0);
    ExpectSound(attached);
    EXPECT_EQ(Words(attached), std::vector<std::string>{"S1"});
    const ToolResult list = RunTool(scratch_, {"qpdf", "--list-attachments", attached.string()});
    // Attachments are expected under keys of fifteen letters from b to j, not under their file
    // names. Anchoring at the line start counts each attachment once and leaves other lines of the
    // listing out.
    const std::regex name("^([b-j]{15}) -> ");
    int names = 0;
    std::istringstream lines(list.out);
    for (std::string line; std::getline(lines, line);)
        names += std::regex_search(line, name) ? 1 : 0;
    EXPECT_EQ(names, 2) << list.out;

    // The PDF attachment's pages follow the source's; the archive is dropped.
    const fs::path pages = scratch_ / "pages.pdf";
    ASSERT_EQ(Combine({pages.string(), source.string(), "--combine-attachments"}).exitCode, 0);
    ExpectSound(pages);
    EXPECT_EQ(Words(pages), (std::vector<std::string>{"S1", "X1", "X2"}));
    EXPECT_NE(RunTool(scratch_, {"qpdf", "--list-attachments", pages.string()})
                  .out.find("no embedded files"),
              std::string::npos);
}

TEST_F(CombineInterop, InputsThatCannotBeAdded) {
    const fs::path a = MakePdf("a", {"A1", "A2"});
    const fs::path text = scratch_.Write("notes.txt", "words");
    const fs::path out = scratch_ / "out.pdf";
    // A range past the end and a file that is not converted here are reported and left out.
    const ToolResult some = Combine({out.string(), a.string() + ":5", text.string(), a.string()});
    EXPECT_EQ(some.exitCode, 0) << some.err;
    EXPECT_NE(some.err.find("could not add \"" + a.string() + "\""), std::string::npos) << some.err;
    EXPECT_NE(some.err.find("could not add \"" + text.string() + "\""), std::string::npos);
    EXPECT_EQ(Words(out), (std::vector<std::string>{"A1", "A2"}));

    // Pages count from 1, so ":0" leaves nothing to combine: the exit code is 1 and no output file
    // may appear.
    const ToolResult none = Combine({(scratch_ / "none.pdf").string(), a.string() + ":0"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_FALSE(fs::exists(scratch_ / "none.pdf"));
    // No input at all exits with 2, unlike an input that is named but missing, which exits with 1.
    EXPECT_EQ(Combine({out.string()}).exitCode, 2);
    EXPECT_EQ(Combine({out.string(), (scratch_ / "missing.pdf").string()}).exitCode, 1);
}

}  // namespace
