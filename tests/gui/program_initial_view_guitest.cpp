// What a new user sees when the program opens a file whose catalog asks for something: the
// page its open action goes to, the report of a file without a catalog (after which the next
// file opens), and the trust question before an open action reaches a web address. Then the
// first fit, which shows a whole page, and Home and End on a long file.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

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

// The page of the window's screenshot that shows whole: its left frame column runs the page's
// full height (from its top frame row, or from under the ruler that covers that row down to its
// bottom frame row); nothing when every page is cut.
std::optional<PageScreenshot::PageArea> WholePage(const Core::Testing::ScratchFolder& scratch,
                                                  const std::string& window, double ratio,
                                                  PageScreenshot::Picture& shot) {
    shot = PageScreenshot::CaptureWindow(scratch, window);
    std::vector<PageScreenshot::PageArea> areas = PageScreenshot::FindPageAreas(shot);
    for (const PageScreenshot::PageArea& area : PageScreenshot::FindPageBottoms(shot)) {
        areas.push_back(area);
    }
    for (const PageScreenshot::PageArea& area : areas) {
        if (area.width > 100 && !area.topHidden &&
            std::abs(area.visibleHeight - area.width * ratio) <= 2.0) {
            return area;
        }
    }
    return std::nullopt;
}

// Opened fitted to the window, a portrait, a landscape and a turned page each show whole: the
// four edges inside the view, the page as pdftoppm draws it at the size the view shows it. The
// /Fit open action of the first file is applied too.
TEST_F(ProgramInitialViewTest, TheFirstFitShowsTheWholePage) {
    const fs::path landscape = scratch_ / "landscape.pdf";
    const CodecInterop::ToolResult gs = CodecInterop::RunTool(
        scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-dAutoRotatePages=/None",
                   "-sDEVICE=pdfwrite", "-sOutputFile=" + landscape.string(),
                   scratch_
                       .Write("landscape.ps",
                              "%!PS\n<< /PageSize [792 612] >> setpagedevice\n"
                              "/Helvetica findfont 64 scalefont setfont 0 0 0.6 setrgbcolor\n"
                              "100 300 moveto (Landscape) show 0.9 0.3 0.2 setrgbcolor\n"
                              "500 80 200 120 rectfill showpage\n")
                       .string()});
    ASSERT_EQ(gs.exitCode, 0) << gs.err;
    const fs::path turned = scratch_ / "turned.pdf";
    const CodecInterop::ToolResult qpdf =
        CodecInterop::RunTool(scratch_, {"qpdf", "--rotate=+90:1", pdf_.string(), turned.string()});
    ASSERT_EQ(qpdf.exitCode, 0) << qpdf.err;
    const int first = PageObject(1);
    ASSERT_GT(first, 0);
    const fs::path fit =
        WithCatalogEntry("fit", "/OpenAction [" + std::to_string(first) + " 0 R /Fit]");
    const struct {
        fs::path file;
        std::string title;
        double ratio;  // height over width on the screen
    } cases[] = {
        {fit, "fit", 792.0 / 612.0},
        {landscape, "landscape", 612.0 / 792.0},
        {turned, "turned", 612.0 / 792.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Program program({c.file.string()});
        ASSERT_TRUE(program.Started());
        const std::string window =
            GuiTest::WaitForWindow("^Vorla PDF +- " + c.title + "$", seconds(30));
        ASSERT_FALSE(window.empty());
        PageScreenshot::Picture shot;
        std::optional<PageScreenshot::PageArea> whole;
        double share = 1.0;
        GuiTest::WaitUntil(
            [&] {
                whole = WholePage(scratch_, window, c.ratio, shot);
                if (!whole) {
                    return false;
                }
                const int height = static_cast<int>(std::lround(whole->width * c.ratio));
                share = PageScreenshot::DifferingShare(
                    shot, *whole,
                    PageScreenshot::RenderPage(scratch_, c.file, 1, whole->width, height));
                return share < PageScreenshot::kTolerance;
            },
            seconds(30));
        ASSERT_TRUE(whole.has_value());
        EXPECT_LT(share, PageScreenshot::kTolerance);
        // Fitted: the page fills most of the view's height or width, not a small part of it.
        EXPECT_GT(std::max(whole->width, whole->visibleHeight), 300);
        // Its bottom edge and its frame lie inside the window.
        EXPECT_LT(whole->top + whole->visibleHeight + 1, shot.height);
        EXPECT_LT(whole->left + whole->width + 1, shot.width);
    }
}

// Home and End on a 615-page file: End shows the last page in one press, Home the first.
TEST_F(ProgramInitialViewTest, EndShowsTheLastPageAndHomeTheFirstOnALongFile) {
    constexpr int kLong = 615;
    // Each page shows its number in large type at one place and a block at one of seven
    // places, so that neighbours differ.
    const fs::path manual = scratch_ / "long.pdf";
    const CodecInterop::ToolResult gs = CodecInterop::RunTool(
        scratch_,
        {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
         "-sOutputFile=" + manual.string(),
         scratch_
             .Write("long.ps", "%!PS\n/Helvetica findfont 96 scalefont setfont\n1 1 " +
                                   std::to_string(kLong) +
                                   " {\n  /n exch def << /PageSize [612 792] >> setpagedevice\n"
                                   "  0.9 0.3 0.2 setrgbcolor 72 n 7 mod 90 mul 60 add 468 70 "
                                   "rectfill\n  0 0 0.6 setrgbcolor 100 500 moveto n 3 string "
                                   "cvs show showpage\n} for\n")
             .string()});
    ASSERT_EQ(gs.exitCode, 0) << gs.err;
    Program program({manual.string()});
    ASSERT_TRUE(program.Started());
    const std::string window = GuiTest::WaitForWindow("^Vorla PDF +- long$", seconds(30));
    ASSERT_FALSE(window.empty());
    ASSERT_EQ(WaitForMatch(scratch_, window, manual, 2, 1).page, 1);
    // The page shown whole at the bottom of the view is the one wanted, and not its neighbour.
    const auto shows = [&](int wanted, int neighbour) {
        PageScreenshot::Picture shot;
        const std::optional<PageScreenshot::PageArea> whole =
            WholePage(scratch_, window, 792.0 / 612.0, shot);
        if (!whole) {
            return false;
        }
        const int height = static_cast<int>(std::lround(whole->width * 792.0 / 612.0));
        const auto share = [&](int page) {
            return PageScreenshot::DifferingShare(
                shot, *whole,
                PageScreenshot::RenderPage(scratch_, manual, page, whole->width, height));
        };
        return share(wanted) < PageScreenshot::kTolerance && share(neighbour) > share(wanted);
    };
    GuiTest::Activate(window);
    GuiTest::ClickAt(GuiTest::Geometry(window).x + GuiTest::Geometry(window).width / 2,
                     GuiTest::Geometry(window).y + GuiTest::Geometry(window).height * 3 / 4);
    EXPECT_TRUE(
        RepeatUntil([&] { GuiTest::Key(window, "End"); }, [&] { return shows(kLong, kLong - 1); }));
    // A second press stays there.
    GuiTest::Key(window, "End");
    EXPECT_TRUE(GuiTest::WaitUntil([&] { return shows(kLong, kLong - 1); }, seconds(10)));
    EXPECT_TRUE(RepeatUntil([&] { GuiTest::Key(window, "Home"); }, [&] { return shows(1, 2); }));
}

}  // namespace
