// The view's page edits on a real document in the program's frame: rotation, background,
// move and delete, page size with its question, its annotations moved back onto the page and
// its progress window; each result saved and read back with poppler's tools.
#include <gtest/gtest.h>

#include <wx/app.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/annotations/gui_annotation.h"
#include "app/document/page_actions/delete_page_action.h"
#include "app/shell/frame/frame_document_test.h"
#include "app/view/document_views/page_size_setup.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/annotation.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/markup_annotation.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/text/blocks/text_block.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using CodecInterop::RunTool;

// Five Letter pages made by Ghostscript, each showing its number (1 to 5) in large type and,
// near its top, the line "QUARTERLY REPORT" (a header once captured); with `blankFirst` page 1
// carries no content at all. Page 2 has two notes at its right edge, near its bottom: one from
// x 600 (off an A4 page, 595 wide), one from x 590 (still touching it).
fs::path FivePages(const Core::Testing::ScratchFolder& scratch, bool blankFirst) {
    std::string ps = "%!PS\n";
    for (int page = 1; page <= 5; ++page) {
        ps += "<< /PageSize [612 792] >> setpagedevice\n";
        if (page == 2) {
            ps +=
                "[ /Rect [600 100 610 110] /Subtype /Text /Contents (off) /ANN pdfmark\n"
                "[ /Rect [590 200 605 210] /Subtype /Text /Contents (touching) /ANN pdfmark\n";
        }
        if (!(blankFirst && page == 1))
            ps += "/Helvetica findfont 200 scalefont setfont 250 350 moveto (" +
                  std::to_string(page) +
                  ") show\n/Helvetica findfont 14 scalefont setfont 72 740 moveto (QUARTERLY "
                  "REPORT) show\n";
        ps += "showpage\n";
    }
    const fs::path source = scratch.Write(blankFirst ? "blank.ps" : "five.ps", ps);
    const fs::path pdf = scratch / (blankFirst ? "blank.pdf" : "five.pdf");
    const CodecInterop::ToolResult made =
        RunTool(scratch, {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                          "-sOutputFile=" + pdf.string(), source.string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return pdf;
}

class ViewPageCommands : public ShellTesting::FrameDocumentTest {
protected:
    void SetUp() override { ShowFrame(); }
    void TearDown() override { CloseFrame(); }
    void OpenFive(bool blankFirst = false) {
        work_ = scratch_ / "work.pdf";
        fs::copy_file(FivePages(scratch_, blankFirst), work_);
        Open(work_);
    }
    // The five pages with their top line captured as a header of every page, as the header
    // command captures it.
    void OpenFiveWithHeader() {
        OpenFive();
        Core::Page* first = document_->GetPageRepository().GetLoadedPage(0);
        ASSERT_NE(first, nullptr);
        first->BuildTextBlocks();
        int32_t line = -1;
        for (size_t i = 0; i < first->GetTextBlockCount(); ++i)
            if (first->GetTextBlock(i).GetText().starts_with(u"QUARTERLY"))
                line = static_cast<int32_t>(i);
        ASSERT_GE(line, 0);
        ASSERT_TRUE(document_->RetainAsHeader(0, {}, {line}));
        document_->GetUndoHistory().Clear();
    }
    static std::string Pdfcore() {
        return std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
    }
    // pdfcore's listing of the file's headers, one line each.
    std::string Headers(const fs::path& pdf) {
        std::string listing = RunTool(scratch_, {Pdfcore(), "headers", pdf.string()}).out;
        // The header's line up to its pages.
        std::string lines;
        std::istringstream in(listing);
        for (std::string line; std::getline(in, line);) {
            const size_t images = line.find(" images");
            lines += (images != std::string::npos ? line.substr(0, images) : line) + "\n";
        }
        return lines;
    }
    fs::path Save(const std::string& name) {
        const fs::path saved = scratch_ / name;
        SaveContext context;
        EXPECT_EQ(document_->SaveCopy(saved, false, false, context, {}), Core::kSaved);
        return saved;
    }
    // The number each page shows, read by pdftotext page by page.
    std::string Numbers(const fs::path& pdf) {
        const std::string info = RunTool(scratch_, {"pdfinfo", pdf.string()}).out;
        std::smatch m;
        std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))"));
        const int pages = m.empty() ? 0 : std::stoi(m[1].str());
        std::string numbers;
        for (int page = 1; page <= pages; ++page) {
            std::string text = RunTool(scratch_, {"pdftotext", "-f", std::to_string(page), "-l",
                                                  std::to_string(page), pdf.string(), "-"})
                                   .out;
            text.erase(
                std::remove_if(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; }),
                text.end());
            numbers += (numbers.empty() ? "" : " ") + text;
        }
        return numbers;
    }
    std::vector<std::string> PdfInfo(const fs::path& pdf, const std::string& what) {
        const std::string info =
            RunTool(scratch_, {"pdfinfo", "-f", "1", "-l", "99", pdf.string()}).out;
        std::vector<std::string> values;
        const std::regex row("Page +\\d+ " + what + ": +([^\\n]*)");
        for (auto it = std::sregex_iterator(info.begin(), info.end(), row);
             it != std::sregex_iterator(); ++it)
            values.push_back((*it)[1].str());
        return values;
    }
    std::vector<Math::Rectangle> NoteRects(int32_t pageIndex) {
        std::vector<Math::Rectangle> rects;
        for (const auto& markup :
             document_->GetPage(pageIndex)->GetAnnotationsManager().GetMarkups())
            if (markup->GetType() == Core::Annotation::kText)
                rects.push_back(markup->GetRect());
        return rects;
    }

    fs::path work_;
};

TEST_F(ViewPageCommands, RotatingTwoPagesDropsTheCaretAndUndoesInOneStep) {
    OpenFive();
    view_->SelectTextInPages({0});
    ASSERT_TRUE(document_->GetCaret().HasSelection());
    ASSERT_TRUE(view_->RotatePages({1, 2}, 90));
    EXPECT_FALSE(document_->GetCaret().IsPlaced());
    EXPECT_EQ(view_->GetActiveTransformer(), nullptr);
    EXPECT_EQ(PdfInfo(Save("rotated.pdf"), "rot"),
              (std::vector<std::string>{"0", "90", "90", "0", "0"}));
    EXPECT_EQ(document_->GetUndoHistory().GetCount(), 1u);
    document_->Undo();
    EXPECT_EQ(PdfInfo(Save("unrotated.pdf"), "rot"), std::vector<std::string>(5, "0"));
}

TEST_F(ViewPageCommands, ABackgroundGoesBehindTheTextOfPagesNotLoadedBeforeAndUndoRemovesIt) {
    OpenFive();
    // A colour reference: blue 0x20, green 0x80, red 0xC0; page 9 does not exist.
    ASSERT_TRUE(view_->SetPagesBackground({0, 1, 2, 3, 4, 8}, 0x2080C0));
    const fs::path coloured = Save("coloured.pdf");
    for (int page = 1; page <= 5; ++page) {
        const std::string prefix = (scratch_ / ("bg" + std::to_string(page))).string();
        ASSERT_EQ(
            RunTool(scratch_, {"pdftoppm", "-r", "9", "-f", std::to_string(page), "-l",
                               std::to_string(page), "-singlefile", coloured.string(), prefix})
                .exitCode,
            0);
        // A corner is the background; the number's ink still stands over it.
        const std::string corner =
            RunTool(scratch_, {"convert", prefix + ".ppm", "-format", "%[pixel:p{2,2}]", "info:"})
                .out;
        EXPECT_EQ(corner, "srgb(192,128,32)") << page;
    }
    EXPECT_EQ(Numbers(coloured), "1 2 3 4 5");
    EXPECT_EQ(document_->GetUndoHistory().GetCount(), 1u);
    document_->Undo();
    const fs::path plain = Save("plain.pdf");
    ASSERT_EQ(RunTool(scratch_, {"pdftoppm", "-r", "9", "-f", "3", "-l", "3", "-singlefile",
                                 plain.string(), (scratch_ / "plain").string()})
                  .exitCode,
              0);
    EXPECT_EQ(RunTool(scratch_, {"convert", (scratch_ / "plain.ppm").string(), "-format",
                                 "%[pixel:p{2,2}]", "info:"})
                  .out,
              "srgb(255,255,255)");
}

TEST_F(ViewPageCommands, MovesAndDeletesGiveThePageOrdersOfTheTable) {
    OpenFive();
    struct Case {
        std::vector<int32_t> pages;
        int32_t target;
        const char* order;
    };
    // The pages go after the target page, -1 in front.
    const Case moves[] = {{{2, 3}, -1, "3 4 1 2 5"}, {{1, 2}, 3, "1 4 2 3 5"}};
    for (const Case& c : moves) {
        ASSERT_TRUE(view_->MovePages(c.pages, c.target));
        EXPECT_EQ(Numbers(Save("moved.pdf")), c.order);
        document_->Undo();
        EXPECT_EQ(Numbers(Save("back.pdf")), "1 2 3 4 5");
    }
    ASSERT_TRUE(view_->DeletePages({1, 1, 3}));
    EXPECT_EQ(Numbers(Save("deleted.pdf")), "1 3 5");
    document_->Undo();
    EXPECT_EQ(Numbers(Save("restored.pdf")), "1 2 3 4 5");
    // The last two while the last is shown: the view shows the new last page.
    view_->GoToPage(5);
    ASSERT_TRUE(GuiTest::PumpUntilEqual([&] { return view_->GetCurrentPage(); }, 5));
    ASSERT_TRUE(view_->DeletePages({3, 4}));
    EXPECT_EQ(view_->GetCurrentPage(), 3);
}

TEST_F(ViewPageCommands, A4ForAnEmptyPageAndAFullOneAsksOnceAndBringsTheOffNoteBack) {
    OpenFive(true);
    const std::vector<Math::Rectangle> before = NoteRects(1);
    ASSERT_EQ(before.size(), 2u);
    // Page 2 shown: its notes are the note manager's on-screen objects, which the size change
    // moves; before it nothing lies off the page.
    view_->GoToPage(2);
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            size_t shown = 0;
            for (const auto& object : view_->GetTextAnnotations().GetObjects())
                shown += object->GetPage() == document_->GetPage(1);
            return shown == 2;
        },
        10s));
    EXPECT_EQ(view_->FitAnnotationsToPage(1, view_->GetTextAnnotations()), nullptr);
    // Page 1 read, as a page shown is: its content holds no element (a page not read is asked
    // about when its content stream has any bytes, as Ghostscript's blank page has).
    ASSERT_NE(document_->GetPageRepository().GetLoadedPage(0), nullptr);
    std::vector<int32_t> asked;
    ASSERT_TRUE(view_->ChangePageSizes({0, 1}, 595.0f, 842.0f, [&](int32_t page) {
        asked.push_back(page);
        return PageSizeSetup::kYes;
    }));
    EXPECT_EQ(asked, std::vector<int32_t>{2});
    EXPECT_EQ(PdfInfo(Save("a4.pdf"), "size"),
              (std::vector<std::string>{"595 x 842 pts (A4)", "595 x 842 pts (A4)",
                                        "612 x 792 pts (letter)", "612 x 792 pts (letter)",
                                        "612 x 792 pts (letter)"}));
    const std::vector<Math::Rectangle> after = NoteRects(1);
    ASSERT_EQ(after.size(), 2u);
    // The note off the page is back on it, touching its right edge; the other stays.
    EXPECT_LE(std::min(after[0].left, after[0].right), 595.0f);
    EXPECT_FLOAT_EQ(std::abs(after[0].right - after[0].left), 10.0f);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(document_->GetUndoHistory().GetCount(), 1u);
    document_->Undo();
    EXPECT_EQ(NoteRects(1), before);
    EXPECT_EQ(PdfInfo(Save("letter.pdf"), "size"),
              std::vector<std::string>(5, "612 x 792 pts (letter)"));
}

TEST_F(ViewPageCommands, NoForEveryPageStillRecordsOneEmptyStepAndChangeAllAsksNoMore) {
    OpenFive();
    int questions = 0;
    ASSERT_TRUE(view_->ChangePageSizes({1, 2, 3}, 595.0f, 842.0f, [&](int32_t) {
        ++questions;
        return PageSizeSetup::kNo;
    }));
    EXPECT_EQ(questions, 3);
    EXPECT_EQ(document_->GetUndoHistory().GetCount(), 1u);
    EXPECT_EQ(PdfInfo(Save("kept.pdf"), "size"),
              std::vector<std::string>(5, "612 x 792 pts (letter)"));
    // Change All on the first question: the rest change without asking.
    questions = 0;
    ASSERT_TRUE(view_->ChangePageSizes({0, 1, 2, 3, 4}, 595.0f, 842.0f, [&](int32_t) {
        ++questions;
        return PageSizeSetup::kChangeAll;
    }));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(PdfInfo(Save("all.pdf"), "size"), std::vector<std::string>(5, "595 x 842 pts (A4)"));
    // One page: asked at once, without the progress window; the answer No changes nothing
    // and records nothing.
    bool progressShown = false;
    ASSERT_FALSE(view_->ChangePageSizes({0}, 300.0f, 300.0f, [&](int32_t) {
        for (wxWindow* window : wxTopLevelWindows)
            progressShown |= window->IsShown() && window->GetLabel() == "Page Size Setup";
        return PageSizeSetup::kNo;
    }));
    EXPECT_FALSE(progressShown);
    EXPECT_EQ(document_->GetUndoHistory().GetCount(), 2u);
}

TEST_F(ViewPageCommands, ACancelAfterTheFirstOfThreePagesKeepsThatPageChangedAndRecorded) {
    OpenFive();
    PageSizeSetup job({1, 2, 3}, 595.0f, 842.0f, *view_);
    job.SetAsker([&](int32_t) {
        // Stop is pressed while the first page is asked about.
        EXPECT_TRUE(job.Cancel());
        return PageSizeSetup::kYes;
    });
    job.Start();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return job.IsDone(); }, 20s));
    EXPECT_TRUE(job.IsCancelled());
    EXPECT_FALSE(job.Cancel());
    EXPECT_EQ(document_->GetUndoHistory().GetCount(), 1u);
    EXPECT_EQ(PdfInfo(Save("first.pdf"), "size"),
              (std::vector<std::string>{"612 x 792 pts (letter)", "595 x 842 pts (A4)",
                                        "612 x 792 pts (letter)", "612 x 792 pts (letter)",
                                        "612 x 792 pts (letter)"}));
}

TEST_F(ViewPageCommands, FiftyPagesResizeBehindTheProgressWindowWhileTheViewPaints) {
    // 50 pages, each with its number; page 45, never shown, has a note off an A4 page.
    std::string ps = "%!PS\n/Helvetica findfont 100 scalefont setfont\n";
    for (int page = 1; page <= 50; ++page)
        ps += "<< /PageSize [612 792] >> setpagedevice " +
              std::string(page == 45 ? "[ /Rect [600 700 610 710] /Subtype /Text /Contents "
                                       "(off) /ANN pdfmark "
                                     : "") +
              "200 300 moveto (" + std::to_string(page) + ") show showpage\n";
    const fs::path source = scratch_.Write("fifty.ps", ps);
    work_ = scratch_ / "fifty.pdf";
    ASSERT_EQ(RunTool(scratch_, {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                                 "-sOutputFile=" + work_.string(), source.string()})
                  .exitCode,
              0);
    Open(work_);
    std::vector<int32_t> pages;
    for (int32_t page = 0; page < 50; ++page)
        pages.push_back(page);
    int questions = 0;
    bool progressShown = false;
    ASSERT_TRUE(view_->ChangePageSizes(pages, 595.0f, 842.0f, [&](int32_t) {
        ++questions;
        // The progress window is up while the question is asked.
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShown() && window->GetLabel() == "Page Size Setup")
                progressShown = true;
        view_->Refresh();
        return PageSizeSetup::kChangeAll;
    }));
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(document_->GetUndoHistory().GetCount(), 1u);
    EXPECT_EQ(PdfInfo(Save("fifty-a4.pdf"), "size"),
              std::vector<std::string>(50, "595 x 842 pts (A4)"));
    // No manager showed page 45's note: it was brought back onto the page all the same.
    const std::vector<Math::Rectangle> note = NoteRects(44);
    ASSERT_EQ(note.size(), 1u);
    EXPECT_FLOAT_EQ(std::max(note[0].left, note[0].right), 595.0f);
    EXPECT_FLOAT_EQ(std::abs(note[0].right - note[0].left), 10.0f);
    document_->Undo();
    EXPECT_FLOAT_EQ(std::min(NoteRects(44)[0].left, NoteRects(44)[0].right), 600.0f);
}

TEST_F(ViewPageCommands, DeletingPagesKeepsTheCapturedHeaderOnThoseLeftAndOneUndoBringsFive) {
    OpenFiveWithHeader();
    ASSERT_EQ(Headers(Save("with-header.pdf")), "header 1 kind 1 pages 1-5\n");
    ASSERT_TRUE(view_->DeletePages({1, 1, 3}));
    EXPECT_EQ(document_->GetUndoHistory().GetCount(), 1u);
    const fs::path deleted = Save("deleted.pdf");
    EXPECT_EQ(Numbers(deleted), "1 3 5");
    EXPECT_EQ(Headers(deleted), "header 1 kind 1 pages 1-3\n");
    document_->Undo();
    const fs::path restored = Save("restored.pdf");
    EXPECT_EQ(Numbers(restored), "1 2 3 4 5");
    EXPECT_EQ(Headers(restored), "header 1 kind 1 pages 1-5\n");
    // Redo takes the same two pages out again.
    document_->Redo();
    EXPECT_EQ(Numbers(Save("again.pdf")), "1 3 5");
}

TEST_F(ViewPageCommands, TheDeleteActionWithTheViewPutsPageOneBackFirstAndKeepsAPageItGaveBack) {
    OpenFive();
    {
        auto deletion = std::make_unique<CDelete_Page_Action>(false, 0, view_);
        deletion->Apply(*document_);
        EXPECT_NE(deletion->GetHeldPage(), nullptr);
        EXPECT_TRUE(view_->AreAnnotationManagersActive());
        EXPECT_EQ(Numbers(Save("without.pdf")), "2 3 4 5");
        deletion->Revert(*document_);
        EXPECT_EQ(deletion->GetHeldPage(), nullptr);
        // Destroyed here, after its revert: the page is the document's again.
    }
    EXPECT_EQ(document_->GetPageCount(), 5);
    view_->GoToPage(1);
    ASSERT_TRUE(GuiTest::PumpUntilEqual([&] { return view_->GetCurrentPage(); }, 1));
    EXPECT_EQ(Numbers(Save("back.pdf")), "1 2 3 4 5");
}

// The shape of the first page as the view lays it out: its width over its height.
double LaidOutShape(DocumentView& view) {
    const std::shared_ptr<PageView> page = view.GetPageManager().PageViewOfPage(0);
    if (page == nullptr)
        return 0.0;
    const Math::Rectangle& r = page->PageRectangle();
    return std::abs(static_cast<double>(r.right - r.left) / (r.bottom - r.top));
}

TEST_F(ViewPageCommands, TheLayoutFollowsNewPageSizesAndTheirUndo) {
    OpenFive();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return LaidOutShape(*view_) > 0.0; }, 10s));
    // Letter (pdfinfo: 612 x 792) to A4 (595 x 842).
    EXPECT_NEAR(LaidOutShape(*view_), 612.0 / 792.0, 0.01);
    ASSERT_TRUE(view_->ChangePageSizes({0, 1, 2, 3, 4}, 595.0f, 842.0f,
                                       [](int32_t) { return PageSizeSetup::kChangeAll; }));
    ASSERT_EQ(PdfInfo(Save("a4-all.pdf"), "size"),
              std::vector<std::string>(5, "595 x 842 pts (A4)"));
    EXPECT_TRUE(GuiTest::PumpUntil(
        [&] { return std::abs(LaidOutShape(*view_) - 595.0 / 842.0) < 0.01; }, 10s))
        << LaidOutShape(*view_);
    view_->Undo();
    EXPECT_TRUE(GuiTest::PumpUntil(
        [&] { return std::abs(LaidOutShape(*view_) - 612.0 / 792.0) < 0.01; }, 10s))
        << LaidOutShape(*view_);
    // A quarter turn lies the page on its side.
    ASSERT_TRUE(view_->RotatePages({0}, 90));
    EXPECT_TRUE(GuiTest::PumpUntil(
        [&] { return std::abs(LaidOutShape(*view_) - 792.0 / 612.0) < 0.01; }, 10s))
        << LaidOutShape(*view_);
}

}  // namespace
