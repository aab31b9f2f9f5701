// The program as a new user starts it with a PDF: the document opens in a tab and its pages
// show, scrolled by the scroll bar and laid out again when the window changes size. What the
// screen shows of a page is compared with pdftoppm's drawing of that page at the same size.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/shell/gui_test_support/gui_driver.h"
#include "tests/support/page_screenshot.h"

namespace {

// The strips of the side panes' tabs along the window's right and bottom edges, beside the
// view's scroll bars.
constexpr int kRightStrip = 24;
constexpr int kBottomStrip = 24;

namespace fs = std::filesystem;
using namespace PageScreenshot;
using Core::Testing::ScratchFolder;

const std::string kProgram = std::string(VORLA_BINARY_DIR) + "/app/vorla-pdf";

// Three Letter pages, each with its number in large type and a coloured block at a place of
// its own, so that the pages differ everywhere.
constexpr const char* kPages = R"(%!PS
/Helvetica findfont 64 scalefont setfont
1 1 3 {
  /n exch def
  << /PageSize [612 792] >> setpagedevice
  0.9 0.3 0.2 setrgbcolor 72 n 150 mul 100 add 250 120 rectfill
  0 0 0.6 setrgbcolor 300 680 n 40 mul sub moveto (Page ) show n 3 string cvs show
  0 setgray 2 setlinewidth 60 60 moveto 552 60 lineto stroke
  showpage
} for
)";

// The program started on the test display; ended with the test.
class Program {
public:
    explicit Program(const std::vector<std::string>& arguments) {
        std::vector<std::string> args = {kProgram};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : args) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, kProgram.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = 0;
        }
    }
    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = 0;
};

class ProgramViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A first start offers to become the PDF program; a user who said no is not asked.
        const char* config = std::getenv("XDG_CONFIG_HOME");
        ASSERT_NE(config, nullptr);
        fs::create_directories(fs::path(config) / "Vorla");
        std::ofstream(fs::path(config) / "Vorla" / "user.reg")
            << "Vorla settings 1\n[Software\\Vorla Office Vovodoz\\Settings]\n"
               "\"ShowAssociationDialog\"=4:00000000\n";
        pdf_ = scratch_ / "pages.pdf";
        const CodecInterop::ToolResult gs =
            CodecInterop::RunTool(scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                                             "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf_.string(),
                                             scratch_.Write("pages.ps", kPages).string()});
        ASSERT_EQ(gs.exitCode, 0) << gs.err;
    }

    // The page (1 to 3) nearest to what the window shows, with its share of differing pixels.
    struct Match {
        int page = 0;
        double share = 1.0;
        PageArea area;
    };
    Match BestMatch(const std::string& window) {
        const Picture shot = CaptureWindow(scratch_, window);
        const std::optional<PageArea> area = FindLargestPageArea(shot);
        return area ? MatchOf(shot, *area, pdf_) : Match{};
    }

    // The page of the file nearest to what the area of the screenshot shows.
    Match MatchOf(const Picture& shot, const PageArea& area, const fs::path& pdf) {
        Match best;
        const int height = static_cast<int>(std::lround(area.width * 792.0 / 612.0));
        for (int page = 1; page <= 3; ++page) {
            const Picture reference = RenderPage(scratch_, pdf, page, area.width, height);
            const double share = DifferingShare(shot, area, reference);
            if (share < best.share) {
                best = Match{page, share, area};
            }
        }
        return best;
    }

    // Every page whose top edge the window shows, matched with the file's pages; without a top
    // edge in sight (the rulers cover it), the largest page shown.
    std::vector<Match> ShownPages(const std::string& window, const fs::path& pdf) {
        std::vector<Match> shown;
        const Picture shot = CaptureWindow(scratch_, window);
        for (const PageArea& area : FindPageAreas(shot)) {
            if (area.visibleHeight > 40) {
                shown.push_back(MatchOf(shot, area, pdf));
            }
        }
        if (shown.empty()) {
            if (const std::optional<PageArea> area = FindPageArea(shot)) {
                shown.push_back(MatchOf(shot, *area, pdf));
            }
        }
        return shown;
    }

    // The pages shown once `wanted` accepts them, the first matches and it stands at the same
    // place in two screenshots in turn (the window has its size); after 20 s, the last shown.
    std::vector<Match> SettledPages(const std::string& window, const fs::path& pdf,
                                    const std::function<bool(const std::vector<Match>&)>& wanted) {
        std::vector<Match> shown;
        std::optional<PageArea> before;
        GuiTest::WaitUntil(
            [&] {
                shown = ShownPages(window, pdf);
                const bool settled = !shown.empty() && wanted(shown) &&
                                     shown.front().share < kTolerance && before &&
                                     before->left == shown.front().area.left &&
                                     before->width == shown.front().area.width;
                before = shown.empty() ? std::nullopt : std::optional<PageArea>(shown.front().area);
                return settled;
            },
            std::chrono::seconds(20));
        return shown;
    }

    // The three pages with the page layout named in the catalog.
    fs::path LaidOut(const std::string& name, const std::string& layout) {
        const fs::path pdf = scratch_ / (name + ".pdf");
        const std::string ps = std::string("%!PS\n[ {Catalog} << /PageLayout /") + layout +
                               " >> /PUT pdfmark\n" + kPages;
        const CodecInterop::ToolResult gs = CodecInterop::RunTool(
            scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                       "-sOutputFile=" + pdf.string(), scratch_.Write(name + ".ps", ps).string()});
        EXPECT_EQ(gs.exitCode, 0) << gs.err;
        return pdf;
    }

    // Waits until the window shows a page that matches its drawing by pdftoppm.
    Match WaitForMatch(const std::string& window) {
        Match match;
        GuiTest::WaitUntil(
            [&] {
                match = BestMatch(window);
                return match.share < kTolerance;
            },
            std::chrono::seconds(20));
        return match;
    }

    // The view's background beside the page, left and right, at the page's middle row: from
    // the page's edge to where the colour jumps (the view's border). The background's gradient
    // changes by a level or two from one column to the next.
    std::pair<int, int> ViewGaps(const std::string& window, const PageArea& area) {
        const Picture shot = CaptureWindow(scratch_, window);
        if (shot.width == 0) {
            return {0, 0};
        }
        const int y = std::min(shot.height - 1, area.top + area.visibleHeight / 2);
        const auto near = [](uint32_t a, uint32_t b) {
            for (int shift : {0, 8, 16}) {
                if (std::abs(static_cast<int>(a >> shift & 0xFF) -
                             static_cast<int>(b >> shift & 0xFF)) > 6) {
                    return false;
                }
            }
            return true;
        };
        // Past the page's frame and, on the right, its shadow.
        int left = area.left - 3;
        while (left > 0 && near(shot.At(left - 1, y), shot.At(left, y))) {
            --left;
        }
        int right = area.left + area.width + 8;
        while (right + 1 < shot.width && near(shot.At(right + 1, y), shot.At(right, y))) {
            ++right;
        }
        return {area.left - left, right - (area.left + area.width)};
    }

    // Does the action, then waits a few seconds for the condition; does it again while the
    // condition does not come, within a generous deadline.
    static bool RepeatUntil(const std::function<void()>& action,
                            const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (std::chrono::steady_clock::now() < deadline) {
            action();
            if (GuiTest::WaitUntil(condition, std::chrono::seconds(5))) {
                return true;
            }
        }
        return false;
    }

    ScratchFolder scratch_;
    fs::path pdf_;
};

TEST_F(ProgramViewTest, APdfOpensShowingItsFirstPageScrollsAndFollowsTheWindowSize) {
    Program program({pdf_.string()});
    ASSERT_TRUE(program.Started());
    // The tab and the main title name the document.
    const std::string window =
        GuiTest::WaitForWindow("^Vorla PDF +- pages$", std::chrono::seconds(30));
    ASSERT_FALSE(window.empty());

    // Page 1 shows without any input: the renderer's completion repaints the view.
    const Match first = WaitForMatch(window);
    EXPECT_EQ(first.page, 1);
    EXPECT_LT(first.share, kTolerance);
    EXPECT_GT(first.area.width, 200);
    EXPECT_GT(first.area.visibleHeight, 200);

    // A click low in the vertical scroll bar's trough (above the horizontal bar and the
    // status bar) moves the view on. On a loaded machine
    // the click can reach the window before it takes input: click again until the view moves.
    Match scrolled;
    const bool moved = RepeatUntil(
        [&] {
            const GuiTest::WindowGeometry geometry = GuiTest::Geometry(window);
            GuiTest::ClickAt(geometry.x + geometry.width - kRightStrip - 6,
                             geometry.y + geometry.height - kBottomStrip - 60);
        },
        [&] {
            scrolled = BestMatch(window);
            return scrolled.share < kTolerance &&
                   (scrolled.page != 1 || scrolled.area.top != first.area.top);
        });
    EXPECT_TRUE(moved);
    EXPECT_LT(scrolled.share, kTolerance);
    EXPECT_TRUE(scrolled.page != 1 || scrolled.area.top != first.area.top)
        << "the view did not move";

    // A narrower window lays the pages out again: the page is drawn smaller and still matches.
    Match resized;
    RepeatUntil(
        [&] {
            GuiTest::Xdotool({"windowsize", "--sync", window, "820", "600"});
        },
        [&] {
            resized = BestMatch(window);
            return resized.share < kTolerance && resized.area.width < first.area.width;
        });
    EXPECT_LT(resized.share, kTolerance);
    EXPECT_LT(resized.area.width, first.area.width);
}

// The zoom preset after the one a page of that width on the screen shows, one step up or down,
// and the width of a Letter page at a zoom (96 pixels per inch).
int PresetAfter(int width, bool larger) {
    const int presets[] = {25,  33,  50,  66,  75,   88,   100,  130, 150,
                           200, 300, 400, 800, 1600, 2400, 3200, 6400};
    const auto zoom = static_cast<int>(width * 72.0 / 96.0 / 612.0 * 100.0);
    int found = larger ? presets[16] : presets[0];
    for (const int preset : presets) {
        if (larger && preset > zoom) {
            return preset;
        }
        if (!larger && preset < zoom) {
            found = preset;
        }
    }
    return found;
}
int WidthAt(int zoom) {
    return static_cast<int>(std::lround(612.0 * zoom / 100.0 * 96.0 / 72.0));
}

TEST_F(ProgramViewTest, TheWheelAndTheArrowKeysScrollAndCtrlWithTheWheelWalksTheZoomPresets) {
    Program program({pdf_.string()});
    ASSERT_TRUE(program.Started());
    const std::string window =
        GuiTest::WaitForWindow("^Vorla PDF +- pages$", std::chrono::seconds(30));
    ASSERT_FALSE(window.empty());
    const Match first = WaitForMatch(window);
    ASSERT_EQ(first.page, 1);
    const GuiTest::WindowGeometry geometry = GuiTest::Geometry(window);
    const int x = geometry.x + geometry.width / 2;
    const int y = geometry.y + geometry.height / 2;
    GuiTest::MoveMouse(x, y);

    // One wheel notch down, then Down, each move what the window shows.
    const auto changedFrom = [&](const Picture& before) {
        const Picture now = CaptureWindow(scratch_, window);
        if (now.width != before.width || now.height != before.height) {
            return false;
        }
        size_t differing = 0;
        for (size_t i = 0; i < now.pixels.size(); ++i) {
            differing += now.pixels[i] != before.pixels[i] ? 1 : 0;
        }
        return differing > 50;
    };
    const Picture start = CaptureWindow(scratch_, window);
    EXPECT_TRUE(RepeatUntil(
        [&] {
            GuiTest::Xdotool({"click", "5"});
        },
        [&] { return changedFrom(start); }))
        << "the wheel did not scroll";
    const Picture wheeled = CaptureWindow(scratch_, window);
    EXPECT_TRUE(
        RepeatUntil([&] { GuiTest::Key(window, "Down"); }, [&] { return changedFrom(wheeled); }))
        << "Down did not scroll";

    // Ctrl with the wheel up: the next larger preset, the page frame as wide as it says.
    const int larger = WidthAt(PresetAfter(first.area.width, true));
    Match zoomed;
    EXPECT_TRUE(RepeatUntil(
        [&] {
            GuiTest::Xdotool({"keydown", "ctrl", "click", "4", "keyup", "ctrl"});
        },
        [&] {
            zoomed = BestMatch(window);
            return zoomed.share < kTolerance && std::abs(zoomed.area.width - larger) <= 2;
        }))
        << "width " << zoomed.area.width << ", not " << larger;

    // And down again: the preset below that one.
    const int smaller = WidthAt(PresetAfter(zoomed.area.width, false));
    Match unzoomed;
    EXPECT_TRUE(RepeatUntil(
        [&] {
            GuiTest::Xdotool({"keydown", "ctrl", "click", "5", "keyup", "ctrl"});
        },
        [&] {
            unzoomed = BestMatch(window);
            return unzoomed.share < kTolerance && std::abs(unzoomed.area.width - smaller) <= 2;
        }))
        << "width " << unzoomed.area.width << ", not " << smaller;

    // Zoomed in beyond the window's width, Right moves the page sideways: the keys are still
    // the view's after the arrows and the zoom.
    for (int step = 0; step < 6; ++step) {
        const Picture before = CaptureWindow(scratch_, window);
        RepeatUntil(
            [&] {
                GuiTest::Xdotool({"keydown", "ctrl", "click", "4", "keyup", "ctrl"});
            },
            [&] { return changedFrom(before); });
    }
    const Picture wide = CaptureWindow(scratch_, window);
    EXPECT_TRUE(
        RepeatUntil([&] { GuiTest::Key(window, "Right"); }, [&] { return changedFrom(wide); }))
        << "Right did not scroll";
}

// Rows of two pages with a right-hand start: page 1 stands alone in the right column, pages 2
// and 3 follow side by side below it, 8 pixels apart, page 3 under page 1.
TEST_F(ProgramViewTest, ATwoColumnRightPdfOpensWithPageOneAloneInTheRightColumn) {
    const fs::path pdf = LaidOut("right", "TwoColumnRight");
    Program program({pdf.string()});
    ASSERT_TRUE(program.Started());
    const std::string window =
        GuiTest::WaitForWindow("^Vorla PDF +- right$", std::chrono::seconds(30));
    ASSERT_FALSE(window.empty());

    // Page 1 matches, at the same place in two screenshots in turn: the window has its size.
    std::vector<Match> shown = SettledPages(window, pdf, [](const auto&) { return true; });
    ASSERT_FALSE(shown.empty());
    const Match first = shown.front();
    EXPECT_EQ(first.page, 1);
    EXPECT_LT(first.share, kTolerance);
    // Alone, in the right half of the window.
    const GuiTest::WindowGeometry geometry = GuiTest::Geometry(window);
    EXPECT_GT(first.area.left, geometry.width / 2);
    for (const Match& other : shown) {
        if (other.area.top == first.area.top) {
            EXPECT_EQ(other.area.left, first.area.left) << "a page beside page 1";
        }
    }

    // Scrolled down (clicks low in the vertical bar's trough): the row of pages 2 and 3.
    const Match* left = nullptr;
    const Match* right = nullptr;
    const bool row = RepeatUntil(
        [&] {
            const GuiTest::WindowGeometry now = GuiTest::Geometry(window);
            GuiTest::ClickAt(now.x + now.width - kRightStrip - 6,
                             now.y + now.height - kBottomStrip - 60);
        },
        [&] {
            shown = ShownPages(window, pdf);
            left = right = nullptr;
            for (const Match& match : shown) {
                if (match.share < kTolerance && match.page == 2) {
                    left = &match;
                }
                if (match.share < kTolerance && match.page == 3) {
                    right = &match;
                }
            }
            return left != nullptr && right != nullptr;
        });
    ASSERT_TRUE(row) << "no row of pages 2 and 3";
    EXPECT_EQ(left->area.top, right->area.top);
    EXPECT_NEAR(right->area.left - (left->area.left + left->area.width), 8, 1);
    EXPECT_NEAR(right->area.left, first.area.left, 1);
    EXPECT_EQ(right->area.width, first.area.width);
}

// An A4 page beside a Letter landscape page, in rows of two pages.
constexpr const char* kTwoHeights = R"(%!PS
[ {Catalog} << /PageLayout /TwoColumnLeft >> /PUT pdfmark
/Helvetica findfont 64 scalefont setfont
<< /PageSize [595 842] >> setpagedevice
0.9 0.3 0.2 setrgbcolor 72 250 250 120 rectfill
0 0 0.6 setrgbcolor 200 700 moveto (Page 1) show showpage
<< /PageSize [792 612] >> setpagedevice
0.2 0.6 0.3 setrgbcolor 400 100 300 150 rectfill
0 0 0.6 setrgbcolor 100 450 moveto (Page 2) show showpage
)";

// Rows of two pages from the left: in a tall window that fits the row's width, pages 1 and 2
// stand side by side 8 pixels apart, the shorter landscape page centred against the taller.
TEST_F(ProgramViewTest, ATwoColumnLeftPdfOpensWithItsFirstTwoPagesSideBySide) {
    const fs::path pdf = scratch_ / "left.pdf";
    const CodecInterop::ToolResult gs = CodecInterop::RunTool(
        scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-dAutoRotatePages=/None",
                   "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf.string(),
                   scratch_.Write("left.ps", kTwoHeights).string()});
    ASSERT_EQ(gs.exitCode, 0) << gs.err;
    Program program({pdf.string()});
    ASSERT_TRUE(program.Started());
    const std::string window =
        GuiTest::WaitForWindow("^Vorla PDF +- left$", std::chrono::seconds(30));
    ASSERT_FALSE(window.empty());

    // Each page area against pdftoppm's drawing of its page at the area's size.
    const auto matches = [&](const Picture& shot, const PageArea& area, int page) {
        const Picture reference = RenderPage(scratch_, pdf, page, area.width, area.visibleHeight);
        return DifferingShare(shot, area, reference) < kTolerance;
    };
    std::vector<PageArea> areas;
    bool shown = false;
    const bool laidOut = RepeatUntil(
        [&] {
            GuiTest::Xdotool({"windowsize", "--sync", window, "600", "1000"});
        },
        [&] {
            const Picture shot = CaptureWindow(scratch_, window);
            areas = FindPageAreas(shot);
            shown = areas.size() == 2 && matches(shot, areas[0], 1) && matches(shot, areas[1], 2);
            return shown;
        });
    ASSERT_TRUE(laidOut) << areas.size() << " pages";
    // The scan finds the taller page's top edge first.
    const PageArea& a4 = areas[0];
    const PageArea& landscape = areas[1];
    EXPECT_LT(a4.left, landscape.left);
    EXPECT_NEAR(landscape.left - (a4.left + a4.width), 8, 1);
    EXPECT_NEAR(a4.visibleHeight, a4.width * 842.0 / 595.0, 2);
    EXPECT_NEAR(landscape.visibleHeight, landscape.width * 612.0 / 792.0, 2);
    EXPECT_NEAR(landscape.top - a4.top, (a4.visibleHeight - landscape.visibleHeight) / 2.0, 1);
}

// One page at a time: only page 1 shows, and one line down (the Down key) shows page 2 alone.
TEST_F(ProgramViewTest, ASinglePagePdfOpensShowingOnePageAtATime) {
    const fs::path pdf = LaidOut("single", "SinglePage");
    Program program({pdf.string()});
    ASSERT_TRUE(program.Started());
    const std::string window =
        GuiTest::WaitForWindow("^Vorla PDF +- single$", std::chrono::seconds(30));
    ASSERT_FALSE(window.empty());
    std::vector<Match> shown;
    const auto alone = [&](int page) {
        shown = ShownPages(window, pdf);
        return shown.size() == 1 && shown.front().page == page &&
               shown.front().share < kTolerance && !shown.front().area.topHidden;
    };
    EXPECT_TRUE(GuiTest::WaitUntil([&] { return alone(1); }, std::chrono::seconds(20)))
        << shown.size() << " pages";
    EXPECT_TRUE(RepeatUntil([&] { GuiTest::Key(window, "Down"); }, [&] { return alone(2); }))
        << shown.size() << " pages";
}

// One row at a time with a right-hand start: page 1 stands alone in the middle of the view.
TEST_F(ProgramViewTest, ATwoPageRightPdfOpensWithPageOneAloneAndCentred) {
    const fs::path pdf = LaidOut("pages-right", "TwoPageRight");
    Program program({pdf.string()});
    ASSERT_TRUE(program.Started());
    const std::string window =
        GuiTest::WaitForWindow("^Vorla PDF +- pages-right$", std::chrono::seconds(30));
    ASSERT_FALSE(window.empty());
    std::vector<Match> shown =
        SettledPages(window, pdf, [](const auto& pages) { return pages.size() == 1; });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().page, 1);
    EXPECT_LT(shown.front().share, kTolerance);
    // In the middle of the view, give or take the rulers and the scroll bar: as much of the
    // view's background on its left as on its right (the side panes take the window's edges).
    const auto [leftGap, rightGap] = ViewGaps(window, shown.front().area);
    EXPECT_GT(leftGap, 0);
    EXPECT_NEAR(leftGap, rightGap, 24);
}

}  // namespace
