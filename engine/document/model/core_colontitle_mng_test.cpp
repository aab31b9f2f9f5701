/*
 * Tests how a document's headers and footers are listed, selected, edited with undo and written
 * out on a save. The tests build a small PDF in memory, open it, give the document a manager and
 * then enter headers through that document, so the manager has to be set first. Page effects are
 * read from the modified flags, which reading also clears. Save effects are read by opening the
 * written file as a second document and counting the artifacts in its pages. The last two tests
 * need more than one thread of control: a child process with a file-size limit, and a drawing
 * thread beside a save.
 */
#include "engine/document/model/core_colontitle_mng.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/analysis/tables/test_content_page.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_page.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/syntax/parser/save_context.h"

namespace Core {
namespace {

namespace fs = std::filesystem;

// Pages of text, numbered from 1; the content of every page is one line.
std::map<uint32_t, std::string> PagesObjects(int count) {
    std::map<uint32_t, std::string> objects;
    std::string kids;
    for (int i = 0; i < count; ++i) {
        // Pages take the even object numbers from 10 and their contents the odd number after, so
        // the third page (i = 2) is object 14 with contents 15. Numbers 1 to 3 stay free for the
        // catalog, the page tree and the font.
        const uint32_t page = 10 + 2 * static_cast<uint32_t>(i);
        kids += std::to_string(page) + " 0 R ";
        objects[page] = "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) +
                        " 0 R /Resources << /Font << /F1 3 0 R >> >> >>";
        objects[page + 1] = Testing::PdfBuilder::Stream(
            "", "BT /F1 12 Tf 72 700 Td (page " + std::to_string(i + 1) + ") Tj ET");
    }
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) +
                 " /MediaBox [0 0 612 792] >>";
    objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    return objects;
}

// An inline image of one grey sample in the square of `size` at (x, y).
std::unique_ptr<PageElement> Image(float x, float y, float size) {
    // One page serves all calls and each call loads new content into it, so an image must be taken
    // out before the next call.
    static Testing::ContentPage page;
    page.Load(std::to_string(size) + " 0 0 " + std::to_string(size) + " " + std::to_string(x) +
              " " + std::to_string(y) + " cm BI /W 1 /H 1 /CS /G /BPC 8 ID a\nEI\n");
    // Remove hands the element over to the caller, which lets it outlive the content it was parsed
    // from.
    return page.Sequence().Remove(page.Nth<InlineImage>(0));
}

class ColontitleManagerTest : public Testing::DocumentTest {
protected:
    CoreColontitleMng& Manage(Document& document) {
        auto manager = std::make_unique<CoreColontitleMng>(document);
        // The reference is taken before the pointer moves; the object itself stays where it is, so
        // the reference holds as long as the document keeps this manager.
        CoreColontitleMng& made = *manager;
        document.SetColontitleManager(std::move(manager));
        return made;
    }

    // A header of the kind with one image, entered into the list; answers the image.
    static PageElement* AddHeader(Document& document, int32_t kind, float x = 100, float y = 740,
                                  float size = 20) {
        auto colontitle =
            std::make_unique<Colontitle>(kind, document.CreateColontitlePage(nullptr));
        auto image = Image(x, y, size);
        // The raw pointer is kept for the caller because ownership goes to the header in the next
        // step. It also identifies the image later, as the tests compare element addresses.
        PageElement* element = image.get();
        colontitle->InsertElement(std::move(image), -1);
        document.GetColontitleManager()->InsertColontitle(std::move(colontitle));
        return element;
    }

    // Answers the indexes, from 0, of the modified pages and clears their flags. A call whose
    // result is dropped therefore sets a clean start, and the next call reports just what was
    // marked in between.
    static std::vector<int32_t> Modified(Document& document) {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < document.GetPageCount(); ++i) {
            if (document.GetPage(i)->IsModified())
                out.push_back(i);
            document.GetPage(i)->SetModified(false);
        }
        return out;
    }

    // The tags of the marked-content groups at the end of each page of the file.
    static std::vector<int> ArtifactsPerPage(const fs::path& path) {
        // No manager is set on this second document, so the artifacts are left in the page
        // content, where they can be counted.
        Testing::TestDocument saved;
        EXPECT_TRUE(saved.Load(path, {}));
        std::vector<int> counts;
        for (int32_t i = 0; i < saved.GetPageCount(); ++i) {
            Page* page = saved.GetPageRepository().GetLoadedPage(i);
            int count = 0;
            for (const auto& child : page->GetContent().GetChildren()) {
                // Only direct children of the content count; a group nested in another one is not
                // seen.
                if (const auto* bdc = dynamic_cast<const BDCElement*>(child.get()))
                    count += bdc->GetTag() == "Artifact" ? 1 : 0;
            }
            counts.push_back(count);
        }
        return counts;
    }
};

TEST_F(ColontitleManagerTest, KindsMarkTheirPagesChanged) {
    auto document = Open(PagesObjects(6));
    CoreColontitleMng& manager = Manage(*document);
    // Drops the marks left from opening the document and setting the manager.
    Modified(*document);
    // Neither header enters the list: the marking goes by the kind of the header it is given.
    // Kinds count pages from 1, so the even pages 2, 4 and 6 are the indexes 1, 3 and 5.
    auto even = std::make_unique<Colontitle>(EvenPages, document->CreateColontitlePage(nullptr));
    auto odd = std::make_unique<Colontitle>(OddPages, document->CreateColontitlePage(nullptr));
    manager.MarkPagesChanged(even.get(), false);
    EXPECT_EQ(Modified(*document), (std::vector<int32_t>{1, 3, 5}));
    manager.MarkPagesChanged(odd.get(), false);
    EXPECT_EQ(Modified(*document), (std::vector<int32_t>{0, 2, 4}));
    manager.MarkPagesChanged(odd.get(), true);
    EXPECT_EQ(Modified(*document).size(), 6u);
    manager.MarkPagesChanged(nullptr, false);
    EXPECT_EQ(Modified(*document).size(), 6u);
}

TEST_F(ColontitleManagerTest, ActionsAreRefusedWithoutHeadersAndWrappedWithThem) {
    auto document = Open(PagesObjects(2));
    CoreColontitleMng& manager = Manage(*document);
    // The variable has the base type because AddAction takes the pointer by reference; a pointer
    // to the derived type would not bind to it.
    std::unique_ptr<RollableAction> action = std::make_unique<DummyAction>(true, 0);
    EXPECT_FALSE(manager.AddAction(action, true));
    EXPECT_NE(action, nullptr) << "the caller keeps it";
    MultipleAction group;
    EXPECT_FALSE(manager.AddActionToGroup(action, group, true));
    EXPECT_NE(action, nullptr);
    EXPECT_FALSE(document->GetUndoHistory().HasActions());

    PageElement* image = AddHeader(*document, EvenPages);
    Modified(*document);
    // With apply off the action is recorded without being run, yet the pages are marked. Both of
    // them are, although the only header stands on even pages.
    EXPECT_TRUE(manager.AddAction(action, false));
    EXPECT_TRUE(document->GetUndoHistory().HasActions());
    EXPECT_EQ(Modified(*document).size(), 2u) << "every page";

    // An image that was never put into a header, so the calls below find no owner for it.
    auto stranger = Image(0, 0, 1);
    std::unique_ptr<RollableAction> other = std::make_unique<DummyAction>(true, 0);
    EXPECT_FALSE(manager.AddElementAction(stranger.get(), other, true));
    EXPECT_FALSE(manager.MoveImage(stranger.get(), true));
    EXPECT_EQ(manager.MakeDeleteImageAction(stranger.get()), nullptr);
    manager.DeleteImage(stranger.get());
    EXPECT_EQ(manager.FindOwner(stranger.get()), nullptr);
    EXPECT_TRUE(manager.GetPagesOfElement(stranger.get()).empty());

    EXPECT_FALSE(manager.CanMoveImage(image, true)) << "the only image";
    EXPECT_FALSE(manager.CanMoveImage(image, false));
    // Without an owner CanMoveImage answers true, while MoveImage refuses the same element; a true
    // answer alone does not mean that a move will happen.
    EXPECT_TRUE(manager.CanMoveImage(stranger.get(), true));
    manager.DeleteImage(image);
    // Deleting its last image leaves the header in the list, so this reference stays good through
    // the undo below.
    Colontitle& header = *manager.GetColontitles().at(0);
    EXPECT_EQ(header.GetElementCount(), 0u);
    // The flags were last cleared before the calls with the stranger, so a mark made by one of
    // those on the first page would show up here as index 0.
    EXPECT_EQ(Modified(*document), (std::vector<int32_t>{1})) << "the header's pages";
    document->GetUndoHistory().Undo(*document);
    // The addresses are compared: undo must bring back the same image object, not a copy.
    EXPECT_EQ(header.GetElements(), (std::vector<PageElement*>{image}));
}

TEST_F(ColontitleManagerTest, ImagesMoveThroughTheirHeadersDrawingOrder) {
    auto document = Open(PagesObjects(1));
    CoreColontitleMng& manager = Manage(*document);
    PageElement* first = AddHeader(*document, AllPages);
    Colontitle& header = *manager.GetColontitles().at(0);
    auto second = Image(200, 740, 20);
    PageElement* last = second.get();
    header.InsertElement(std::move(second), -1);
    EXPECT_TRUE(manager.CanMoveImage(first, true));
    EXPECT_FALSE(manager.CanMoveImage(first, false));
    EXPECT_TRUE(manager.MoveImage(first, true));
    EXPECT_EQ(header.GetElements(), (std::vector<PageElement*>{last, first}));
    document->GetUndoHistory().Undo(*document);
    EXPECT_EQ(header.GetElements(), (std::vector<PageElement*>{first, last}));
}

TEST_F(ColontitleManagerTest, SelectionPrefersHitsAndLaterHeaders) {
    auto document = Open(PagesObjects(2));
    CoreColontitleMng& manager = Manage(*document);
    // The squares are 100 to 150, 153 to 163 and again 100 to 150 across, all starting at 700 in
    // height. Bounds grow by 5 on each side, giving 95 to 155 and 148 to 168.
    AddHeader(*document, AllPages, 100, 700, 50);  // [100, 150]
    AddHeader(*document, AllPages, 153, 700, 10);  // [153, 163]: its grown bounds reach 148
    AddHeader(*document, AllPages, 100, 700, 50);  // the same place as the first
    const std::vector<Colontitle*> list = manager.GetColontitles();
    const Math::Matrix identity;
    EXPECT_EQ(manager.FindAt(Math::Point(120, 720), identity, OddPages), list[2])
        << "the later of two hits";
    EXPECT_EQ(manager.FindAt(Math::Point(149, 705), identity, OddPages), list[2])
        << "a hit before grown bounds";
    // 152 falls in the gap between the squares, so no element is hit. It lies in the grown bounds
    // of all three headers, and the search from the end meets the third one first.
    EXPECT_EQ(manager.FindAt(Math::Point(152, 705), identity, OddPages), list[2])
        << "the later of two grown bounds";
    // 166 is past 155 and past the second square's edge at 163, but within that header's grown
    // bounds, which end at 168.
    EXPECT_EQ(manager.FindAt(Math::Point(166, 705), identity, OddPages), list[1]);
    EXPECT_EQ(manager.FindAt(Math::Point(400, 400), identity, OddPages), nullptr);

    EXPECT_TRUE(manager.SelectAt(Math::Point(120, 720), 0, identity));
    EXPECT_EQ(manager.GetActiveColontitle(), list[2]);
    EXPECT_FALSE(manager.SelectAt(Math::Point(121, 720), 0, identity)) << "no change";
    EXPECT_TRUE(manager.HoverAt(Math::Point(166, 705), 1, identity));
    EXPECT_EQ(manager.GetHoverColontitle(), list[1]);
    // Index -1 stands for no page: the point is ignored, and both the selection and the hover go.
    EXPECT_TRUE(manager.SelectAt(Math::Point(0, 0), -1, identity));
    EXPECT_EQ(manager.GetActiveColontitle(), nullptr);
    EXPECT_EQ(manager.GetHoverColontitle(), nullptr);
    manager.ActivateOwner(list[1]->GetElements()[0]);
    EXPECT_EQ(manager.GetActiveColontitle(), list[1]);
}

TEST_F(ColontitleManagerTest, ASaveWritesOneArtifactPerHeaderAndEmptiesTheManager) {
    auto document = Open(PagesObjects(4));
    CoreColontitleMng& manager = Manage(*document);
    AddHeader(*document, AllPages);
    AddHeader(*document, EvenPages, 300, 30);
    const fs::path target = scratch_ / "saved.pdf";
    SaveContext context;
    ASSERT_EQ(document->SaveAs(target, false, true, context, {}), kSaved);
    EXPECT_TRUE(manager.IsEmpty());
    // The first header gives one artifact to each page and the second adds one on pages 2 and 4,
    // hence 1, 2, 1, 2.
    EXPECT_EQ(ArtifactsPerPage(target), (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(ColontitleManagerTest, ASaveOfACopyKeepsTheHeaders) {
    auto document = Open(PagesObjects(2));
    CoreColontitleMng& manager = Manage(*document);
    AddHeader(*document, AllPages);
    SaveContext context;
    const fs::path copy = scratch_ / "copy.pdf";
    ASSERT_EQ(document->SaveCopy(copy, false, true, context, {}), kSaved);
    // After a copy the document goes on reading its old file, so headers dropped here would be
    // lost; after SaveAs they can be parsed back from the written pages.
    ASSERT_EQ(manager.GetColontitles().size(), 1u) << "the document's own file holds none";
    EXPECT_EQ(manager.GetColontitles().at(0)->GetForm(), nullptr) << "forms released";
    EXPECT_EQ(ArtifactsPerPage(copy), (std::vector<int>{1, 1}));
}

TEST_F(ColontitleManagerTest, ASaveThatFailsHalfWayKeepsTheHeadersForTheNextSave) {
    // A stream far larger than the file-size limit below.
    auto objects = PagesObjects(2);
    // The catalog refers to the filler, which makes the large stream part of the document to be
    // saved.
    objects[1] = "<< /Type /Catalog /Pages 2 0 R /Filler 50 0 R >>";
    objects[50] = Testing::PdfBuilder::Stream("", Testing::PatternBytes(400000));
    auto document = Open(objects);
    CoreColontitleMng& manager = Manage(*document);
    AddHeader(*document, AllPages);
    // The limit and the ignored signal must not reach the other tests, so they are set in a child
    // process. The child works on its own copy of the document, and nothing it does changes the
    // parent's manager.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The write fails with EFBIG instead of a signal once the file reaches the limit.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        SaveContext failing;
        // Test expectations failing in the child would not reach the parent, so the verdict
        // travels as the exit code. Leaving through _exit skips the exit handlers and buffered
        // output inherited from the parent.
        const SaveResult result =
            document->SaveAs(scratch_ / "failed.pdf", false, true, failing, {});
        ::_exit(result != kWriteFailed ? 1 : manager.GetColontitles().size() != 1 ? 2 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended by itself; a crash ends it by a signal
    // and stops the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 the save did not fail, 2 the header was lost";
    const fs::path target = scratch_ / "saved.pdf";
    SaveContext context;
    ASSERT_EQ(document->SaveAs(target, false, true, context, {}), kSaved);
    EXPECT_EQ(ArtifactsPerPage(target), (std::vector<int>{1, 1}));
    EXPECT_TRUE(manager.IsEmpty());
}

// The renderer draws every page over and over while the GUI thread adds and removes headers and
// a save writes them: no thread meets a header half made or already freed.
TEST_F(ColontitleManagerTest, PagesDrawWhileHeadersComeAndGoAndASaveRuns) {
    auto document = Open(PagesObjects(10));
    CoreColontitleMng& manager = Manage(*document);
    AddHeader(*document, AllPages);
    std::atomic<bool> done{false};
    std::thread renderer([&] {
        Graphics::CairoImage image(64, 64, Graphics::kImageFormatArgb32);
        Graphics::CairoSurface surface(image);
        while (!done.load()) {
            for (int32_t i = 0; i < 10; ++i) {
                Page* page = document->GetPageRepository().Find(i);
                page->Load();
                page->DrawToSurface(surface, 10, 0, Math::Matrix(), false);
                PageElement* hit = nullptr;
                // The point lies in the square of the first header, 100 to 120 by 740 to 760, so
                // hit testing runs against the list while it changes.
                page->HitTest({110, 750}, hit);
            }
        }
    });
    for (int round = 0; round < 20; ++round) {
        AddHeader(*document, round % 2 == 0 ? EvenPages : OddPages, 50, 50);
        const std::vector<Colontitle*> list = manager.GetColontitles();
        // New headers are appended, so the last one is the header just added. It is owned here
        // from now on and destroyed at the end of the round, while the other thread may be in the
        // middle of a page.
        std::unique_ptr<Colontitle> removed = manager.RemoveColontitle(list.back());
        EXPECT_NE(removed, nullptr);
        manager.MarkAllPagesChanged();
    }
    AddHeader(*document, EvenPages, 300, 30);
    SaveContext context;
    const fs::path target = scratch_ / "drawn.pdf";
    // Not an ASSERT: leaving the test early would destroy a thread that was not joined, which
    // terminates the program.
    EXPECT_EQ(document->SaveAs(target, false, true, context, {}), kSaved);
    // The flag has to be set before the join, or the drawing loop would never end; the join has to
    // come before the document goes, as the thread uses it by reference.
    done.store(true);
    renderer.join();
    // The twenty headers added and removed leave no trace; what remains is one artifact per page
    // and a second one on even pages.
    EXPECT_EQ(ArtifactsPerPage(target), (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2, 1, 2}));
}

}  // namespace
}  // namespace Core
