// The document controller over real files made by Ghostscript: opening, the page layout and
// open action of the catalog, the trust question before web addresses and programs, damaged
// open actions, pane views and the controller's lifetime. Messages are recorded.
#include "app/document/controller/document_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/document/controller/pane_views.h"
#include "app/document/controller/signatures_view.h"
#include "app/shell/constants/shell_settings_names.h"
#include "app/view/document_views/view_test_support.h"
#include "common/registry/registry.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/file_info.h"
#include "engine/document/structure/pdf_action.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "platform/shell_folders/test_environment.h"

namespace {

using ViewTesting::FakeView;
using ViewTesting::Letters;
using ViewTesting::MakePdf;

// A view that records the actions it is asked to run.
class RecordingView : public FakeView {
public:
    using FakeView::FakeView;
    // Walks only the siblings under the tree's root. The root itself is a holder and is not
    // recorded, so the kinds come out in the order in which a chain would run.
    void RunActions(Core::PDFActionTree& actions) override {
        for (auto* node = actions.GetTree().GetRoot()->GetFirstChild(); node != nullptr;
             node = node->GetNext()) {
            kinds.push_back(node->GetPayload()->GetKind());
        }
    }
    // Kinds as numbers: the tests below expect 1 for /GoTo, 4 for /Launch and 6 for /URI.
    std::vector<int32_t> kinds;
};

// A document of four pages, each showing its number, with the PostScript before the pages.
std::filesystem::path FourPages(const std::string& name, const std::string& prologue) {
    return MakePdf("controller-" + name, Letters(4), prologue);
}

// Makes the PostScript that merges entries into the file's catalog: "/PageLayout /OneColumn"
// becomes "[{Catalog} << /PageLayout /OneColumn >> /PUT pdfmark". The text goes in as the prologue
// of FourPages.
std::string Catalog(const std::string& entries) {
    return "[{Catalog} << " + entries + " >> /PUT pdfmark";
}

// One open document with the controller, its recording view and what it asked.
struct Session {
    // The document is a parameter so that a test can pass a subclass, as FailingDocument does. The
    // prompts capture this session's address, so a session has to stay where it was built.
    explicit Session(std::unique_ptr<PDFDocument> made = std::make_unique<PDFDocument>())
        : document(std::move(made)) {
        controller = std::make_shared<DocumentController>();
        // The view needs the controller at construction and the document needs the view, hence the
        // order: controller, view, registration with the document, and only then the document
        // handed to the controller.
        view = std::make_unique<RecordingView>(controller);
        document->AddView(view.get());
        controller->SetDocument(document.get());
        DocumentController::Prompts prompts;
        prompts.showError = [this](const std::u16string& text) { errors.push_back(text); };
        prompts.askYesNo = [this](const std::u16string& text) {
            questions.push_back(text);
            return trust;
        };
        controller->SetPrompts(std::move(prompts));
    }
    // Gives up the session's hold on the controller first, then stops the page workers while the
    // document still exists. The members are destroyed only after this body.
    ~Session() {
        controller.reset();
        document->StopPageWorkers();
    }
    bool Open(const std::filesystem::path& path, bool recent = true) {
        return controller->Open(path, Core::FileInfoDefaults{}, recent);
    }

    // Declared first and therefore destroyed last: the document was given a bare pointer to the
    // view, and the view goes before it.
    std::unique_ptr<PDFDocument> document;
    std::shared_ptr<DocumentController> controller;
    std::unique_ptr<RecordingView> view;
    std::vector<std::u16string> errors;
    std::vector<std::u16string> questions;
    // The answer to each yes/no question, read when the question is asked. A test may change it
    // after building the session, but has to do so before Open.
    bool trust = true;
};

// Points the configuration and data folders into a scratch folder before a test body runs, so
// stored settings and recent pictures stay with the test.
class ControllerTest : public ::testing::Test {
protected:
    ControllerTest() {
        environment_.Set("XDG_CONFIG_HOME", scratch_.Path().string());
        // Opened documents leave their recent pictures here.
        environment_.Set("XDG_DATA_HOME", (scratch_.Path() / "data").string());
    }
    // Declared before the environment, so the folder already exists when the variables are set and
    // is removed only after the environment object is gone.
    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

// A known layout name beats the saved type. Without a name the saved type counts, and 1 replaces
// one that is missing or out of range, such as 9. A name that is not recognised, wrong letter case
// included, gives 1 and does not fall back to the saved type: "twopageright" with 3 saved still
// gives 1.
TEST_F(ControllerTest, PageLayoutNamesAndTheSavedLayoutChooseTheViewType) {
    const struct {
        const char* layout;  // empty: none in the catalog
        int32_t saved;       // -2: nothing stored
        int32_t viewType;
    } cases[] = {
        {"SinglePage", 3, 0},
        {"OneColumn", 3, 1},
        {"TwoPageLeft", 3, 2},
        {"TwoPageRight", 3, 2},
        {"TwoColumnLeft", 0, 3},
        {"TwoColumnRight", 0, 3},
        {"", 3, 3},
        {"", 9, 1},
        {"", 0, 0},
        {"", -2, 1},
        {"twopageright", 3, 1},
        {"UseOutlines", 0, 1},
    };
    for (const auto& c : cases) {
        // The key has to go, not merely be left alone: the row before stores 0, and with that
        // value still there this row would give view type 0 where 1 is expected.
        if (c.saved == -2) {
            Registry::DeleteKeyTree(HKEY_CURRENT_USER, ShellConstants::kViewLayoutKey);
        } else {
            BaseDocumentView::SaveViewType(c.saved);
        }
        const std::string layout = c.layout;
        Session session;
        // The layout is part of the file name because each one needs a different catalog. The rows
        // without a layout share the name "layout-none", as their contents are the same.
        ASSERT_TRUE(
            session.Open(FourPages("layout-" + (layout.empty() ? "none" : layout),
                                   layout.empty() ? "" : Catalog("/PageLayout /" + layout))));
        EXPECT_EQ(session.view->GetViewType(), c.viewType) << layout << " saved " << c.saved;
        EXPECT_TRUE(session.errors.empty());
    }
}

TEST_F(ControllerTest, AnOpenActionArrayMovesTheViewThere) {
    Session session;
    ASSERT_TRUE(
        session.Open(FourPages("array", Catalog("/OpenAction [{Page3} /XYZ null null null]"))));
    // Current pages count from 1 and laid-out pages from 0, so page 3 here is index 2 below.
    EXPECT_EQ(session.view->GetCurrentPage(), 3);
    // A bare array is a destination and not an action: the view is moved directly, and RunActions
    // receives nothing to record.
    EXPECT_TRUE(session.view->kinds.empty());
    // Laid out at the end of the open: page 3 is what the view shows.
    EXPECT_EQ(session.view->GetPageManager().LaidOutPages().front(), 2);
}

// Page 99 does not exist in a document of four pages. The destination is dropped as a whole: the
// page stays at 1, and the zoom mode is checked too, so that /Fit does not take effect by itself.
TEST_F(ControllerTest, ADestinationOutsideThePageTreeLeavesTheViewAtItsStart) {
    Session session;
    ASSERT_TRUE(session.Open(FourPages("outside", Catalog("/OpenAction [99 /Fit]"))));
    EXPECT_EQ(session.view->GetCurrentPage(), 1);
    EXPECT_EQ(session.view->GetZoomMode(), 0);
}

// The action is defined as an object of its own, so the catalog holds a reference and not the
// dictionary. Its /Next is an array of two, which with the first action makes three jumps, hence
// three kinds of 1. Jumps inside the document ask no question.
TEST_F(ControllerTest, AReferencedDictionaryRunsItsWholeChain) {
    Session session;
    ASSERT_TRUE(session.Open(
        FourPages("chain",
                  "[/_objdef {act} /type /dict /OBJ pdfmark\n"
                  "[{act} << /S /GoTo /D [{Page2} /Fit] /Next [<< /S /GoTo /D [{Page3} /Fit] >> "
                  "<< /S /GoTo /D [{Page4} /Fit] >>] >> /PUT pdfmark\n" +
                      Catalog("/OpenAction {act}"))));
    EXPECT_EQ(session.view->kinds, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_TRUE(session.questions.empty());
}

// The reference leads to the array [1 2 3]. Unlike an array written directly in the catalog, it is
// not taken as a destination, so neither an action runs nor the page changes.
TEST_F(ControllerTest, AReferenceToANonDictionaryDoesNothing) {
    Session session;
    ASSERT_TRUE(session.Open(FourPages("not-dictionary",
                                       "[/_objdef {arr} /type /array /OBJ pdfmark\n"
                                       "[{arr} [1 2 3] /PUTINTERVAL pdfmark\n" +
                                           Catalog("/OpenAction {arr}"))));
    EXPECT_TRUE(session.view->kinds.empty());
    EXPECT_EQ(session.view->GetCurrentPage(), 1);
}

// Runs each kind of outside action once refused and once trusted. A refusal removes only the
// outside action: the jump in its /Next still runs, which is why the expected list is never empty.
TEST_F(ControllerTest, WebAddressesAndProgramsAskTrustFirst) {
    const struct {
        const char* name;
        const char* first;
        const char16_t* named;
    } outside[] = {
        {"uri", "/S /URI /URI (http://example.com/start)", u"http://example.com/start"},
        {"launch", "/S /Launch /F (notes.txt)", u"notes.txt"},
    };
    for (const auto& o : outside) {
        for (bool trust : {false, true}) {
            Session session;
            // Set before Open, because the question comes up while the document is being opened.
            session.trust = trust;
            ASSERT_TRUE(
                session.Open(FourPages(std::string("trust-") + o.name,
                                       Catalog(std::string("/OpenAction << ") + o.first +
                                               " /Next << /S /GoTo /D [{Page3} /Fit] >> >>"))));
            // Stops the test unless there is exactly one question, since the next line reads the
            // first element.
            ASSERT_EQ(session.questions.size(), 1u) << o.name;
            const std::u16string& question = session.questions[0];
            // Position 0 pins the opening sentence to the start of the question. The second check
            // wants the address or file name directly followed by the closing sentence, with its
            // line ends exactly as written.
            EXPECT_EQ(question.find(u"The document is trying to connect to:\r\n"), 0u);
            EXPECT_NE(question.find(std::u16string(o.named) +
                                    u"\r\r\nDo you trust the site and allow to continue?"),
                      std::u16string::npos);
            // Index 4 is the first letter of the action's name: "/S /URI" has 'U' there and gives
            // 6, "/S /Launch" has 'L' and gives 4. The 1 after it is the jump from /Next.
            const std::vector<int32_t> expected =
                trust ? std::vector<int32_t>{o.first[4] == 'U' ? 6 : 4, 1}
                      : std::vector<int32_t>{1};
            EXPECT_EQ(session.view->kinds, expected) << o.name << " trust " << trust;
        }
    }
}

TEST_F(ControllerTest, ABrokenNextChainNeverStopsTheOpen) {
    Session session;
    // A /Next element that is neither a dictionary nor a reference.
    ASSERT_TRUE(session.Open(FourPages(
        "broken-next", Catalog("/OpenAction << /S /GoTo /D [{Page2} /Fit] /Next [5] >>"))));
    // The first jump is well formed, yet it does not run either: one bad element in /Next discards
    // the whole chain. The view stays on page 1, no message appears and the document still counts
    // as loaded.
    EXPECT_TRUE(session.view->kinds.empty());
    EXPECT_EQ(session.view->GetCurrentPage(), 1);
    EXPECT_TRUE(session.errors.empty());
    EXPECT_TRUE(session.document->IsLoaded());
}

// Letter case does not matter, and only what follows the last dot counts, so "report.zad.pdf" is
// an ordinary document. The name ".zad" counts as well, although std::filesystem gives it an empty
// extension, so path::extension() could not simply replace the rule.
TEST_F(ControllerTest, TheZadFlagComesFromTheLastDotOfTheName) {
    const auto pdf = FourPages("plain", "");
    const struct {
        const char* name;
        bool zad;
    } cases[] = {
        {"report.ZAD", true}, {"report.zad.pdf", false}, {".zad", true}, {"report.pdf", false}};
    for (const auto& c : cases) {
        const std::filesystem::path copy = scratch_ / c.name;
        // Each copy has the same bytes, so the flag can come only from the name.
        std::filesystem::copy_file(pdf, copy, std::filesystem::copy_options::overwrite_existing);
        Session session;
        ASSERT_TRUE(session.Open(copy)) << c.name;
        EXPECT_EQ(session.document->zadDocument, c.zad) << c.name;
    }
}

// Records the documents marked open in the recent-documents pane.
struct RecordingRecent : RecentDocumentsView {
    void OnDocumentOpened(const std::filesystem::path& path) override { marked.push_back(path); }
    void OnDocumentClosed(const std::filesystem::path& path) override { closed.push_back(path); }
    void RemoveEntry(const std::filesystem::path& path) override { dropped.push_back(path); }
    std::vector<std::filesystem::path> marked;
    std::vector<std::filesystem::path> dropped;
    std::vector<std::filesystem::path> closed;
};

TEST_F(ControllerTest, OnlyDocumentsOpenedForTheUserReachTheRecentPane) {
    RecordingRecent recent;
    // The pane manager is one shared object and is given the address of a local, which is why the
    // registration is withdrawn once the opens are done.
    PaneManager::Instance().SetRecentDocumentsView(&recent);
    const auto pdf = FourPages("plain", "");
    {
        // The same file is opened with the recent flag off. The scope ends this session before the
        // next one opens the file again, and the list has to be empty up to then.
        Session temporary;
        ASSERT_TRUE(temporary.Open(pdf, false));
        EXPECT_TRUE(recent.marked.empty());
    }
    Session session;
    ASSERT_TRUE(session.Open(pdf, true));
    PaneManager::Instance().SetRecentDocumentsView(nullptr);
    EXPECT_EQ(recent.marked, std::vector<std::filesystem::path>{pdf});
    // A second open of the loaded document loads nothing.
    EXPECT_FALSE(session.Open(pdf, true));
    EXPECT_EQ(recent.marked.size(), 1u);
}

// Checks the text for each kind of bad file. Comparing the whole list also proves that the user is
// told once, and the count of 0 shows that pane views are not made for a document that failed to
// load.
TEST_F(ControllerTest, BadFilesAreReportedAndRefreshNoPane) {
    const auto pdf = FourPages("plain", "");
    std::string bytes = Core::Testing::ScratchFolder::Read(pdf);
    // No /Root in the trailer: the engine cannot find a catalog.
    std::string noRoot = bytes;
    // The replacement is also five characters long, so byte offsets stored in the file still fit.
    // It does not contain "/Root" itself, so the loop comes to an end.
    for (size_t at = noRoot.find("/Root"); at != std::string::npos; at = noRoot.find("/Root"))
        noRoot.replace(at, 5, "/Roo_");
    const struct {
        std::string name;
        std::string bytes;
    } cases[] = {{"no-root.pdf", noRoot}, {"truncated.pdf", bytes.substr(0, 40)}};
    for (const auto& c : cases) {
        Session session;
        EXPECT_FALSE(session.Open(scratch_.Write(c.name, c.bytes))) << c.name;
        EXPECT_EQ(session.errors,
                  std::vector<std::u16string>{u"The file is corrupt and cannot be opened."})
            << c.name;
        EXPECT_EQ(session.controller->GetPaneViewCount(), 0u);
    }
    // A file that is not there, also under a folder that is not, is said to be missing.
    for (const std::filesystem::path& path :
         {scratch_ / "missing.pdf", scratch_ / "no folder" / "missing.pdf"}) {
        Session missing;
        EXPECT_FALSE(missing.Open(path)) << path;
        EXPECT_EQ(missing.errors,
                  std::vector<std::u16string>{u"File not found. Possibly it was moved or deleted."})
            << path;
        EXPECT_EQ(missing.controller->GetPaneViewCount(), 0u);
    }
}

// A document whose password check fails in a way the engine does not know.
struct FailingDocument : PDFDocument {
    // Throws a standard exception and not one of the engine's own, which leads the open to its
    // general message. The exception's text does not reach the user.
    bool RequestPassword() override { throw std::runtime_error("device gone"); }
};

TEST_F(ControllerTest, AnotherFailureGivesTheOpenErrorText) {
    Session session(std::make_unique<FailingDocument>());
    EXPECT_FALSE(session.Open(FourPages("plain", "")));
    ASSERT_EQ(session.errors.size(), 1u);
    EXPECT_EQ(session.errors[0],
              u"There was an error opening this document.\nThis file may be already open or in use "
              u"by another application.");
    EXPECT_EQ(session.controller->GetPaneViewCount(), 0u);
}

// The weak pointers are declared outside the inner block so that they can be asked after the
// session has ended. If a pane view or the bookmark controller owned the controller, the two would
// keep each other alive and the last checks would fail.
TEST_F(ControllerTest, PanesFollowTheDocumentAndLetTheControllerGo) {
    std::weak_ptr<DocumentController> weak;
    std::weak_ptr<PagesPreview> preview;
    {
        Session session;
        ASSERT_TRUE(session.Open(FourPages("plain", "")));
        // The attachments view is made with the panes' refresh.
        EXPECT_NE(session.controller->GetAttachmentPaneView(), nullptr);
        EXPECT_EQ(session.controller->GetBookmarksPaneView()->GetBookmarkController(),
                  session.controller->GetBookmarkController());
        // Taken before the signatures view is first requested. The next line creates that one and
        // asks for it again, which makes four pane views; with the session's own view the loop
        // below visits five.
        EXPECT_EQ(session.controller->GetPaneViewCount(), 3u);
        EXPECT_EQ(session.controller->GetSignaturesView(), session.controller->GetSignaturesView());
        // Every view is laid out once the document is ready; views of panes too.
        int views = 0;
        session.controller->ForEachView([&views](BaseDocumentView&) { ++views; });
        EXPECT_EQ(views, 1 + 4);
        weak = session.controller;
        preview = session.controller->GetPagesPreview();
        EXPECT_EQ(session.controller->GetBookmarkController()->GetController(), session.controller);
    }
    // Pane views and the bookmark controller hold the controller weakly: nothing keeps it.
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(preview.expired());
}

TEST_F(ControllerTest, TheActiveDocumentIsZadOnlyOnceLoaded) {
    EXPECT_FALSE(IsActiveDocumentZad());
    EXPECT_EQ(GetActiveDocumentController(), nullptr);
    const std::filesystem::path zad = scratch_ / "a.zad";
    std::filesystem::copy_file(FourPages("plain", ""), zad);
    Session session;
    // The active view is shared by the whole program. It is set before the open here, so that the
    // state in between, with a controller but no loaded document, can be seen.
    SetActiveDocumentView(session.view.get());
    EXPECT_EQ(GetActiveDocumentController(), session.controller.get());
    EXPECT_FALSE(IsActiveDocumentZad());  // still loading
    ASSERT_TRUE(session.Open(zad));
    EXPECT_TRUE(IsActiveDocumentZad());
    // Compares addresses: the active permissions are the controller's own object and not a copy,
    // so notices turned off through one are off for the other.
    EXPECT_EQ(GetActiveDocumentPermissions(), &session.controller->GetPermissions());
    // IsEnabled also needs an attached document, so this shows that the open attached the
    // permissions; IsOffered would be true without it.
    EXPECT_TRUE(session.controller->GetPermissions().IsEnabled(8));
    EXPECT_TRUE(session.controller->GetPermissions().IsOffered(27));
    // The view belongs to the session, which ends with the test, so the shared pointer to it has
    // to be cleared.
    SetActiveDocumentView(nullptr);
}

}  // namespace
