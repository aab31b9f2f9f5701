// What a new user sees when the program opens a file whose catalog asks for something: the
// page its open action goes to, the report of a file without a catalog (after which the next
// file opens), and the trust question before an open action reaches a web address.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "tests/gui/program_session.h"

namespace {

namespace fs = std::filesystem;
using namespace ProgramSession;
using Core::Testing::ScratchFolder;
using std::chrono::seconds;

constexpr int kPages = 4;

class ProgramInitialViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SkipAssociationOffer());
        pdf_ = scratch_ / "pages.pdf";
        const CodecInterop::ToolResult gs = MakeNumberedPages(scratch_, pdf_, kPages);
        ASSERT_EQ(gs.exitCode, 0) << gs.err;
        const fs::path qdf = scratch_ / "pages-qdf.pdf";
        const CodecInterop::ToolResult qpdf = CodecInterop::RunTool(
            scratch_, {"qpdf", "--qdf", "--object-streams=disable", pdf_.string(), qdf.string()});
        ASSERT_EQ(qpdf.exitCode, 0) << qpdf.err;
        qdf_ = ScratchFolder::Read(qdf);
    }

    // The pages with their editable text changed by `edit`, the cross-reference made again.
    fs::path Variant(const std::string& name, const std::function<std::string(std::string)>& edit) {
        const fs::path edited = scratch_.Write(name + "-edited.pdf", edit(qdf_));
        const CodecInterop::ToolResult fixed = CodecInterop::RunTool(scratch_, {"fix-qdf"}, edited);
        EXPECT_EQ(fixed.exitCode, 0) << fixed.err;
        return scratch_.Write(name + ".pdf", fixed.out);
    }

    // The catalog with an entry added.
    fs::path WithCatalogEntry(const std::string& name, const std::string& entry) {
        return Variant(name, [&entry](std::string text) {
            const size_t at = text.find("/Type /Catalog");
            EXPECT_NE(at, std::string::npos);
            return text.insert(at, entry + "\n  ");
        });
    }

    // The object number of the page (1-based), from qpdf's page comments.
    int PageObject(int page) const {
        std::smatch match;
        const std::regex pattern("%% Page " + std::to_string(page) + "\\n[^\\n]*\\n(\\d+) 0 obj");
        return std::regex_search(qdf_, match, pattern) ? std::stoi(match[1]) : 0;
    }

    ScratchFolder scratch_;
    fs::path pdf_;
    std::string qdf_;
};

TEST_F(ProgramInitialViewTest, AnOpenActionToPageThreeOpensThere) {
    const int third = PageObject(3);
    ASSERT_GT(third, 0);
    const fs::path file = WithCatalogEntry(
        "third", "/OpenAction [" + std::to_string(third) + " 0 R /XYZ null null null]");
    Program program({file.string()});
    ASSERT_TRUE(program.Started());
    const std::string window = GuiTest::WaitForWindow("^Vorla PDF +- third$", seconds(30));
    ASSERT_FALSE(window.empty());

    // The page on the screen is nearer to pdftoppm's drawing of page 3 than to any other.
    const Match shown = WaitForMatch(scratch_, window, file, kPages, 3);
    EXPECT_EQ(shown.page, 3);
    EXPECT_LT(shown.share, PageScreenshot::kTolerance);
}

TEST_F(ProgramInitialViewTest, AFileWithoutACatalogIsReportedAndTheNextFileOpens) {
    const fs::path broken = Variant("noroot", [](std::string text) {
        const size_t at = text.find("/Root ");
        EXPECT_NE(at, std::string::npos);
        return text.replace(at, text.find('\n', at) - at, "");
    });
    Program program({broken.string()});
    ASSERT_TRUE(program.Started());

    // The engine's report, closed with Enter; no tab stays.
    const std::string report = GuiTest::WaitForWindow("^Error Report$", seconds(30));
    ASSERT_FALSE(report.empty());
    EXPECT_TRUE(RepeatUntil([&] { GuiTest::Key(report, "Return"); },
                            [] { return VisibleWindow("^Error Report$").empty(); }));
    EXPECT_FALSE(GuiTest::WaitUntil([] { return !VisibleWindow("noroot").empty(); }, seconds(2)));
    EXPECT_FALSE(VisibleWindow("^Vorla PDF $").empty());

    // A later start hands the next file to the running program, which opens it.
    const CodecInterop::ToolResult next =
        CodecInterop::RunTool(scratch_, {ProgramPath(), pdf_.string()});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_FALSE(GuiTest::WaitForWindow("^Vorla PDF +- pages$", seconds(30)).empty());
    EXPECT_TRUE(VisibleWindow("^Error Report$").empty());
}

TEST_F(ProgramInitialViewTest, AWebAddressOpenActionAsksTheTrustQuestionFirst) {
    const fs::path file =
        WithCatalogEntry("web", "/OpenAction << /S /URI /URI (https://example.invalid/welcome) >>");
    Program program({file.string()});
    ASSERT_TRUE(program.Started());

    // The question comes up over the program before the document shows anything.
    const std::string question = GuiTest::WaitForWindow("^Vorla PDF$", seconds(30));
    ASSERT_FALSE(question.empty());
    EXPECT_TRUE(VisibleWindow("^Error Report$").empty());
    // Declined, the address is dropped and the document shows its first page.
    EXPECT_TRUE(RepeatUntil([&] { GuiTest::Key(question, "Escape"); },
                            [] { return ProgramDialog().empty(); }));
    const std::string window = GuiTest::WaitForWindow("^Vorla PDF +- web$", seconds(20));
    ASSERT_FALSE(window.empty());
    const Match shown = WaitForMatch(scratch_, window, file, kPages);
    EXPECT_EQ(shown.page, 1);
    EXPECT_TRUE(ProgramDialog().empty());
}

}  // namespace
