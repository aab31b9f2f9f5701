// The controller's page insertion over real files made by Ghostscript: the pages and their
// sizes as pdfinfo and pdftotext read them after a save, the one undo step, and the size
// matching against the page beside the new ones.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/view_test_support.h"
#include "engine/document/model/insert_page_context.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/file_info.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/edit/undo/multiple_action.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using ViewTesting::FakeView;
using ViewTesting::FixtureFolder;
using ViewTesting::Letters;
using ViewTesting::MakePdf;
using ViewTesting::PageSpec;

// A4 in whole points, different in both dimensions from Letter's 612 x 792, so a page's size tells
// whether it was matched.
constexpr PageSpec kA4{595.0f, 842.0f};

std::vector<PageSpec> Pages(const PageSpec& size, size_t count) {
    return std::vector<PageSpec>(count, size);
}

// One loaded document with its controller and a view, saving without the progress window.
struct Session {
    // The order matters: SetDocument takes the document's first view as the controller's, so the
    // view has to be made and added before that call, and the file is opened only once all three
    // are connected.
    explicit Session(const fs::path& path) {
        controller = std::make_shared<DocumentController>();
        view = std::make_unique<FakeView>(controller);
        document->AddView(view.get());
        controller->SetDocument(document.get());
        // Without the window the work runs on the calling thread, so no GUI is needed.
        controller->SetSaveWindowShown(false);
        EXPECT_TRUE(controller->Open(path, Core::FileInfoDefaults{}, false)) << path;
    }
    ~Session() {
        // The controller keeps a plain pointer to the document, so this reference goes first,
        // while the document is still alive.
        controller.reset();
        document->StopPageWorkers();
    }
    // Declared first and therefore destroyed last, after the view and the controller that refer to
    // it.
    std::unique_ptr<PDFDocument> document = std::make_unique<PDFDocument>();
    std::shared_ptr<DocumentController> controller;
    std::unique_ptr<FakeView> view;
};

// A document to copy pages from, loaded directly because an insertion needs no controller or view
// on the source side.
struct Source {
    explicit Source(const fs::path& path) { EXPECT_TRUE(document.Load(path, {})) << path; }
    ~Source() { document.StopPageWorkers(); }
    PDFDocument document;
};

// One entry per page in page order, each written like "595 x 842".
std::vector<std::string> PageSizes(const fs::path& file) {
    return ViewTesting::PdfInfoOfPages(file, "size");
}

std::vector<std::string> PageTexts(const fs::path& file, int) {
    return ViewTesting::PageTexts(file);
}

class ControllerInsertion : public ::testing::Test {
protected:
    ControllerInsertion() {
        // Both folders point into the scratch folder, so that settings and recent files written
        // during a test stay out of the user's own.
        environment_.Set("XDG_CONFIG_HOME", scratch_.Path().string());
        environment_.Set("XDG_DATA_HOME", (scratch_.Path() / "data").string());
    }
    // Gives a session its own file to open, since two tests ask for a fixture under the same name;
    // a copy left under that name is replaced instead of raising an error.
    fs::path Copy(const fs::path& file, const std::string& name) {
        const fs::path copy = scratch_ / name;
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        return copy;
    }
    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

TEST_F(ControllerInsertion, PagesAtTheFrontTakeTheA4SizeOfThePageAfterThemAndUndoInOneStep) {
    Session session(Copy(MakePdf("insert-a4", Pages(kA4, 2)), "a4.pdf"));
    Source letters(MakePdf("insert-letters", Letters(3)));
    // Taken after the load, so the later comparison counts only what the insertion adds.
    const size_t steps = session.document->GetUndoHistory().GetCount();

    // At position -1 no page precedes the new ones, so the reference is the first page after them:
    // index 3, the old first A4 page. The three Letter pages become 595 x 842.
    session.controller->InsertPages(letters.document, -1, {0, 1, 2}, true);
    ASSERT_EQ(session.document->GetPageCount(), 5);
    EXPECT_EQ(session.document->GetUndoHistory().GetCount(), steps + 1);
    const fs::path saved = scratch_ / "inserted.pdf";
    // Saving as a copy leaves the document's path and modified state alone, so the same session
    // can go on to undo and save again.
    ASSERT_TRUE(session.controller->Save(saved, true));
    EXPECT_EQ(CodecInterop::RunTool(scratch_, {"qpdf", "--check", saved.string()}).exitCode, 0);
    EXPECT_EQ(PageSizes(saved), std::vector<std::string>(5, "595 x 842"));
    // The Letter pages' numbers, then the A4 pages'.
    EXPECT_EQ(PageTexts(saved, 5), (std::vector<std::string>{"1", "2", "3", "1", "2"}));

    // A single undo has to take back the three pages and the size changes together, from 5 pages
    // to 2; a size change recorded as its own step would leave the pages in place here.
    session.document->Undo();
    EXPECT_EQ(session.document->GetPageCount(), 2);
    const fs::path undone = scratch_ / "undone.pdf";
    ASSERT_TRUE(session.controller->Save(undone, true));
    EXPECT_EQ(PageSizes(undone), std::vector<std::string>(2, "595 x 842"));
}

// Two reasons for sizes to stay as they are: a Letter reference page with matching on, and an A4
// reference page with matching off.
TEST_F(ControllerInsertion,
       PagesAfterALetterPageKeepTheirSizesAndWithoutMatchingEveryPageKeepsIts) {
    Session session(Copy(MakePdf("insert-letter2", Letters(2)), "letter.pdf"));
    Source a4(MakePdf("insert-a4-source", Pages(kA4, 2)));
    // The list runs backwards to show that its order is kept. After Letter page "1" come the A4
    // pages "2" and "1", then Letter page "2", which reads 1, 2, 1, 2; source order would read 1,
    // 1, 2, 2.
    session.controller->InsertPages(a4.document, 0, {1, 0}, true);
    const fs::path saved = scratch_ / "after-letter.pdf";
    ASSERT_TRUE(session.controller->Save(saved, true));
    EXPECT_EQ(PageSizes(saved),
              (std::vector<std::string>{"612 x 792", "595 x 842", "595 x 842", "612 x 792"}));
    EXPECT_EQ(PageTexts(saved, 4), (std::vector<std::string>{"1", "2", "1", "2"}));

    Session other(Copy(MakePdf("insert-a4", Pages(kA4, 2)), "a4-plain.pdf"));
    Source letters(MakePdf("insert-letters", Letters(3)));
    // Position 1 is the last of the two A4 pages, so the third Letter page is appended and,
    // unmatched, stays 612 x 792.
    other.controller->InsertPages(letters.document, 1, {2}, false);
    const fs::path plain = scratch_ / "unmatched.pdf";
    ASSERT_TRUE(other.controller->Save(plain, true));
    EXPECT_EQ(PageSizes(plain), (std::vector<std::string>{"595 x 842", "595 x 842", "612 x 792"}));
}

TEST_F(ControllerInsertion, SizeMatchingRecordsOneStepPerNewPageAndOneForTheReferenceUnlessLetter) {
    struct Case {
        const char* name;
        PageSpec size;
        int32_t position;
        // Three inserted pages plus the reference page make 4; a Letter reference records nothing,
        // hence 0.
        size_t steps;
    };
    const Case cases[] = {
        {"a4, front", kA4, -1, 4},
        {"a4, after the first", kA4, 0, 4},
        {"letter, front", PageSpec{}, -1, 0},
    };
    for (const Case& c : cases) {
        // The name follows the size, so the Letter and A4 fixtures don't share one, while both A4
        // cases can use the same file.
        Source document(MakePdf(std::string("match-") + (c.size.width == 612.0f ? "l" : "a4"),
                                Pages(c.size, 2)));
        Source letters(MakePdf("insert-letters", Letters(3)));
        Core::InsertPageContext progress(3);
        // The document's own insertion is called here instead of the controller's, which leaves
        // the size matching as a separate call to examine.
        ASSERT_TRUE(
            document.document.InsertPages(letters.document, c.position, {0, 1, 2}, progress));
        // Starts empty, so its count comes from the size matching alone.
        Core::MultipleAction step;
        // With position 0 the reference is page 0, before the new pages; with -1 it is page 3,
        // just after them.
        DocumentController::MatchInsertedPageSizes(document.document, c.position, 3, step);
        EXPECT_EQ(step.GetCount(), c.steps) << c.name;
        // Applied at once: every page has the reference's size now.
        for (int32_t i = 0; i < document.document.GetPageCount(); ++i) {
            const Math::Rectangle box = document.document.GetPage(i)->GetPdfPage()->GetMediaBox();
            EXPECT_EQ(box.Width(), c.size.width) << c.name << " page " << i;
            EXPECT_EQ(box.Height(), c.size.height) << c.name << " page " << i;
        }
    }
}

}  // namespace
