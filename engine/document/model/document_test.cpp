/*
 * Builds small PDF files from maps of object number to object body, loads them through a test
 * document and checks what the loaded model answers. Each test starts from a working set of
 * objects and replaces or adds the few that matter to it, so the numbers in references such as "2
 * 0 R" are the keys of the map. Most tests open the file with a fixture helper, while those that
 * expect a load to throw or to be refused call Load on a document of their own. The checks run
 * from page order, sizes and lookup through concurrent page creation and page moves to load
 * errors, labels, outlines, scripts, attachments and the form.
 */
#include "engine/document/model/document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/embedded_file_manager.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_outline_hierarchy.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_page_labels.h"
#include "engine/document/structure/pdf_page_tree.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/forms/acro_form.h"
#include "engine/page/resources/repository.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "platform/utf8/utf8.h"

namespace Core {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Testing::TestDocument;
using Testing::TwoPageObjects;

class DocumentLoadTest : public Testing::DocumentTest {};

TEST_F(DocumentLoadTest, LoadsPagesInTreeOrderWithTheirSizes) {
    auto objects = TwoPageObjects();
    // A nested node between the root and the second page.
    objects[2] = "<< /Type /Pages /Kids [6 0 R 3 0 R] /Count 2 /MediaBox [0 0 612 792] >>";
    // Object 6 stands first in the root's /Kids, so a depth-first walk meets page 4 before page 3.
    // Sorting by object number, or taking the root's direct pages first, would give the opposite
    // order and fail the checks below.
    objects[6] = "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count 1 >>";
    objects[4] = "<< /Type /Page /Parent 6 0 R /Rotate 90 /MediaBox [0 0 200 100] >>";
    auto document = Open(objects);
    EXPECT_TRUE(document->IsLoaded());
    // The password step runs once even for a file that is not encrypted, as the check of
    // IsEncrypted further down confirms.
    EXPECT_EQ(document->passwordRequests, 1);
    ASSERT_EQ(document->GetPageCount(), 2);
    EXPECT_EQ(document->GetPage(0)->GetPdfPage()->GetOwnReference().GetObjectNumber(), 4u);
    EXPECT_EQ(document->GetPage(1)->GetPdfPage()->GetOwnReference().GetObjectNumber(), 3u);
    // GetPageIndex counts from 0 and answers -1 for null; GetPage answers null for an index
    // outside 0 to 1 instead of throwing.
    EXPECT_EQ(document->GetPageIndex(document->GetPage(1)), 1);
    EXPECT_EQ(document->GetPageIndex(nullptr), -1);
    EXPECT_EQ(document->GetPage(2), nullptr);
    EXPECT_EQ(document->GetPage(-1), nullptr);

    // 96 pixels per inch at 100 %, the quarter-turned page with its sides swapped.
    const float perUnit = static_cast<float>(0.013889) * 96.0f;
    // The factor is 0.013889 * 96 = 1.333344, not exactly 4/3. For 612 units it gives about
    // 816.0065 rather than 816, a gap wider than EXPECT_FLOAT_EQ tolerates, so the rounded
    // constant has to stay. The first page is 200 by 100 units with /Rotate 90, hence 100 units
    // wide and 200 high here.
    EXPECT_FLOAT_EQ(document->GetPageSize(0).width, 100.0f * perUnit);
    EXPECT_FLOAT_EQ(document->GetPageSize(0).height, 200.0f * perUnit);
    EXPECT_FLOAT_EQ(document->GetPageSize(1).width, 612.0f * perUnit);
    EXPECT_EQ(document->GetPageSize(-1), Math::Size(0.0f, 0.0f));
    EXPECT_EQ(document->GetPageSize(2), Math::Size(0.0f, 0.0f));

    // Page numbers from 1.
    EXPECT_EQ(document->FindPageOfObject(PDFObjectReference(4, 0)), 1);
    EXPECT_EQ(document->FindPageOfObject(PDFObjectReference(3, 0)), 2);
    // Object 5 is not a page. The bare integer 3 is refused although 3 is the number of a page
    // object: only a reference identifies a page.
    EXPECT_EQ(document->FindPageOfObject(PDFObjectReference(5, 0)), -1);
    EXPECT_EQ(document->FindPageOfObject(PDFObjectInt(3)), -1);

    EXPECT_FALSE(document->IsEncrypted());
    EXPECT_EQ(document->GetCaret().GetRepository(), nullptr);
    EXPECT_NE(document->GetFileInfo(), nullptr);
    EXPECT_NE(document->GetAcroForm(), nullptr);
    EXPECT_NE(document->GetEmbeddedFileManager(), nullptr);
    ASSERT_NE(document->GetRepository(), nullptr);
    // Addresses are compared because the repository must work on the document's own file object,
    // not on an equal copy.
    EXPECT_EQ(&document->GetRepository()->GetPDFFile(), &document->GetFile());
    EXPECT_EQ(document->GetNativeFilePath(),
              Platform::Utf8::Decode(document->GetFilePath().string()));
}

// Pages are made as they are asked for, from any thread: every caller gets the one page of its
// leaf, and a page never asked for is still found, moved and taken out as its leaf.
TEST_F(DocumentLoadTest, EveryThreadGetsTheOnePageOfEachLeaf) {
    auto objects = TwoPageObjects();
    std::string kids;
    constexpr uint32_t kPages = 200;
    for (uint32_t page = 0; page < kPages; ++page) {
        // Leaves take object numbers 100 to 299 and widths 10 to 209, so the number of a leaf
        // minus 100 is its page index.
        const uint32_t number = 100 + page;
        kids += std::to_string(number) + " 0 R ";
        objects[number] =
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(10 + page) + " 10] >>";
    }
    // This replaces the root's /Kids altogether: the two original pages stay in the file but no
    // longer belong to the tree, and the count is exactly 200.
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
    auto document = Open(objects);
    ASSERT_EQ(document->GetPageCount(), static_cast<int32_t>(kPages));
    const std::vector<PdfPage*> leaves = document->GetPageTree()->CollectPages();
    // Found by its object before any page was made.
    EXPECT_EQ(document->FindPageOfObject(PDFObjectReference(150, 0)), 51);

    // One row per thread and one slot per page, all allocated before the threads start. Each
    // thread writes only to its own row, so the results need no lock and nothing is reallocated
    // while they run.
    std::vector<std::vector<Page*>> seen(8, std::vector<Page*>(kPages));
    {
        std::vector<std::thread> threads;
        for (size_t t = 0; t < seen.size(); ++t) {
            // The thread number is captured by value because the loop goes on changing t while
            // earlier threads are running; the rest is shared by reference and outlives the joins.
            threads.emplace_back([&, t] {
                // Each thread goes its own way through the pages.
                for (uint32_t i = 0; i < kPages; ++i) {
                    // Even threads go up from 0 and odd ones come down from 199, so several
                    // threads ask for the same leaf at nearly the same time and also meet the
                    // others from the opposite direction.
                    const uint32_t index = t % 2 == 0 ? i : kPages - 1 - i;
                    seen[t][index] = document->GetPageRepository().Find(index);
                }
            });
        }
        // A thread still joinable when destroyed would end the program, and the rows may be read
        // only after their writers have finished.
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    for (uint32_t i = 0; i < kPages; ++i) {
        // The first thread's row serves as the reference: its page must sit on the expected leaf,
        // and the other rows must hold the very same pointer, not a second page made for that
        // leaf.
        ASSERT_NE(seen[0][i], nullptr) << i;
        ASSERT_EQ(seen[0][i]->GetPdfPage(), leaves[i]) << i;
        for (const std::vector<Page*>& other : seen) {
            ASSERT_EQ(other[i], seen[0][i]) << i;
        }
        ASSERT_EQ(document->GetPageIndex(seen[0][i]), static_cast<int32_t>(i));
    }
}

TEST_F(DocumentLoadTest, PagesNeverAskedForAreMovedAndTakenOutAsTheirLeaves) {
    auto objects = TwoPageObjects();
    objects[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R 6 0 R] /Count 3 /MediaBox [0 0 612 792] >>";
    objects[6] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>";
    auto document = Open(objects);
    // The last page moves to the front, then the middle one is taken out, none of them asked
    // for before.
    document->MovePage(2, -1);
    // Index 1 now holds object 3. The caller receives ownership of its page, and 6, 4 remain.
    std::unique_ptr<Page> removed = document->RemovePage(1);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->GetPdfPage()->GetOwnReference().GetObjectNumber(), 3u);
    ASSERT_EQ(document->GetPageCount(), 2);
    EXPECT_EQ(document->GetPage(0)->GetPdfPage()->GetOwnReference().GetObjectNumber(), 6u);
    EXPECT_EQ(document->GetPage(1)->GetPdfPage()->GetOwnReference().GetObjectNumber(), 4u);
    EXPECT_EQ(document->FindPageOfObject(PDFObjectReference(6, 0)), 1);
    // The raw pointer is taken before ownership moves back into the document, so that the checks
    // can show the same page object returns. Inserted after index 1, it lands at index 2.
    Page* kept = removed.get();
    document->InsertPage(std::move(removed), 1);
    EXPECT_EQ(document->GetPage(2), kept);
    EXPECT_EQ(document->GetPageIndex(kept), 2);
}

// One way to break the file, with the exception expected from loading it.
struct LoadFailure {
    const char* name;
    // Objects that replace or join the working set, keyed by object number; empty when only the
    // trailer is at fault.
    std::map<uint32_t, std::string> changes;
    std::string trailer;
    int32_t code;
    const char* message;
    // The exact class thrown. The code alone does not settle it: 34 is used both for a catalog of
    // the wrong type and for a document without pages.
    const std::type_info* type;
};

TEST_F(DocumentLoadTest, StructureErrorsCarryTheirCodesAndTexts) {
    const LoadFailure cases[] = {
        {"root names a missing object",
         {},
         "/Root 9 0 R",
         33,
         "Document Catalog root entry not found",
         &typeid(CRoot_Exception)},
        {"no root at all",
         {},
         "",
         33,
         "Document Catalog root entry not found",
         &typeid(CRoot_Exception)},
        {"catalog is an array",
         {{1, "[1 0 R]"}},
         "/Root 1 0 R",
         34,
         "m_Root object type isn't dictionary",
         &typeid(CRoot_Exception)},
        {"catalog without /Pages",
         {{1, "<< /Type /Catalog >>"}},
         "/Root 1 0 R",
         42,
         "Missing pages tree root",
         &typeid(CPages_Tree_Root_Exception)},
        {"/Pages names a missing object",
         {{1, "<< /Type /Catalog /Pages 9 0 R >>"}},
         "/Root 1 0 R",
         43,
         "Pages tree root not found",
         &typeid(CPages_Tree_Root_Exception)},
        {"/Pages names an integer",
         {{1, "<< /Type /Catalog /Pages 12 0 R >>"}, {12, "7"}},
         "/Root 1 0 R",
         44,
         "Can't load pages tree root",
         &typeid(CPages_Tree_Root_Exception)},
        {"a tree without leaves",
         {{2, "<< /Type /Pages /Kids [] /Count 0 >>"}},
         "/Root 1 0 R",
         34,
         "Document without pages.",
         &typeid(CCore_Exception)},
    };
    for (const LoadFailure& c : cases) {
        SCOPED_TRACE(c.name);
        auto objects = TwoPageObjects();
        for (const auto& [number, body] : c.changes) {
            objects[number] = body;
        }
        // A fresh document for each case, so that nothing left by one failed load can affect the
        // next.
        TestDocument document;
        const auto path = WriteFile(std::string(c.name) + ".pdf", objects, c.trailer);
        try {
            document.Load(path, {});
            // Reached only when Load returns normally. Without it, a case that stopped throwing
            // would skip the checks in the handler unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const CCore_Exception& e) {
            EXPECT_EQ(e.GetCode(), c.code);
            EXPECT_THAT(e.what(), HasSubstr(c.message));
            // Caught by reference, the exception keeps its dynamic type, so this tells a derived
            // class from the base one that the handler names.
            EXPECT_EQ(typeid(e), *c.type) << typeid(e).name();
        }
        EXPECT_FALSE(document.IsLoaded());
        EXPECT_EQ(document.GetAcroForm(), nullptr);
    }
}

TEST_F(DocumentLoadTest, ADocumentWithoutPagesFailsAfterItsStructureWasLoaded) {
    auto objects = TwoPageObjects();
    objects[2] = "<< /Type /Pages /Kids [] /Count 0 >>";
    objects[7] = "<< /Title (Empty) >>";
    TestDocument document;
    // The missing pages are noticed late: the catalog, the page tree and the file information are
    // already in place when the exception leaves Load, and they stay readable afterwards.
    EXPECT_THROW(document.Load(WriteFile("empty.pdf", objects, "/Root 1 0 R /Info 7 0 R"), {}),
                 CCore_Exception);
    EXPECT_NE(document.GetRoot(), nullptr);
    EXPECT_NE(document.GetPageTree(), nullptr);
    ASSERT_NE(document.GetFileInfo(), nullptr);
    EXPECT_EQ(document.GetFileInfo()->GetTitle(), u"Empty");
    EXPECT_EQ(document.GetPageCount(), 0);
}

TEST_F(DocumentLoadTest, ARefusedPasswordEndsTheLoadBeforeTheCatalog) {
    TestDocument document;
    document.allowOpen = false;
    // A refusal is reported by a false result, not by an exception, and leaves the parts checked
    // below unset.
    EXPECT_FALSE(document.Load(WriteFile("locked.pdf", TwoPageObjects()), {}));
    EXPECT_EQ(document.passwordRequests, 1);
    EXPECT_FALSE(document.IsLoaded());
    EXPECT_EQ(document.GetRoot(), nullptr);
    EXPECT_EQ(document.GetPageCount(), 0);
    EXPECT_EQ(document.GetAcroForm(), nullptr);
    EXPECT_EQ(document.GetEmbeddedFileManager(), nullptr);
    EXPECT_EQ(document.GetRepository(), nullptr);
}

TEST_F(DocumentLoadTest, PageLabelsNeverStopALoad) {
    struct Case {
        const char* name;
        std::string catalogEntry;
        // The labels expected. An empty list means that the entry was unusable; the label object
        // itself must exist even then.
        std::vector<std::u16string> labels;
    } cases[] = {
        {"a reference to an integer", "/PageLabels 12 0 R", {}},
        {"a malformed range", "/PageLabels << /Nums [0 << /S 5 >>] >>", {}},
        {"roman numbers", "/PageLabels << /Nums [0 << /S /r >>] >>", {u"i", u"ii"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto objects = TwoPageObjects();
        objects[1] = "<< /Type /Catalog /Pages 2 0 R " + c.catalogEntry + " >>";
        // The integer that the first case refers to; the other cases leave it unreferenced.
        objects[12] = "7";
        auto document = Open(objects);
        ASSERT_NE(document->GetPageLabels(), nullptr);
        EXPECT_EQ(document->GetPageLabels()->GetLabels(), c.labels);
    }
}

TEST_F(DocumentLoadTest, AnAbsentOrBrokenOutlineIsReplacedByANewEmptyOne) {
    struct Case {
        const char* name;
        std::string catalogEntry;
    } cases[] = {
        {"absent", ""},
        {"an item that is its own next", "/Outlines 8 0 R"},
        {"a /First that is no reference", "/Outlines << /Type /Outlines /First 5 >>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto objects = TwoPageObjects();
        objects[1] = "<< /Type /Catalog /Pages 2 0 R " + c.catalogEntry + " >>";
        objects[8] = "<< /Type /Outlines /First 9 0 R /Last 9 0 R /Count 1 >>";
        // The item names itself as its next sibling, so a walk along /Next without a check would
        // never end. Objects 8 and 9 are written in each case, but only the second case's catalog
        // points to them.
        objects[9] = "<< /Title (Loop) /Parent 8 0 R /Next 9 0 R >>";
        auto document = Open(objects);
        PDFOutlineHierarchy* outline = document->GetOutlineHierarchy();
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->GetFirstChild(nullptr), nullptr);
        // The new outline dictionary is an object of its own, not one of the file's.
        CPDF_Dictionary* wrapper = document->GetRoot()->GetOutlines();
        ASSERT_NE(wrapper, nullptr);
        ASSERT_NE(wrapper->GetReference(), nullptr);
        // A number above 12 also shows that the broken outline, object 8, was not kept.
        EXPECT_GT(wrapper->GetReference()->GetObjectNumber(), 12u);
        const PDFObjectDictionary* dictionary = wrapper->Get_Dictionary(document->GetFile());
        ASSERT_NE(dictionary, nullptr);
        EXPECT_EQ(dictionary->GetObject("Type")->AsName(document->GetFile())->GetValue(),
                  "Outlines");
    }
}

TEST_F(DocumentLoadTest, AWellFormedOutlineLoads) {
    auto document = Open(Testing::RichObjects("/Outlines 8 0 R"));
    PDFOutlineHierarchy* outline = document->GetOutlineHierarchy();
    ASSERT_NE(outline, nullptr);
    ASSERT_NE(outline->GetFirstChild(nullptr), nullptr);
    EXPECT_EQ(outline->GetTitle(outline->GetFirstChild(nullptr)), u"Chapter");
    // The counterpart to the replacement test: a sound outline keeps its own object, number 8.
    EXPECT_EQ(document->GetRoot()->GetOutlines()->GetReference()->GetObjectNumber(), 8u);
}

TEST_F(DocumentLoadTest, ScriptsAttachmentsAndTheFormLoad) {
    // The script names cover an action written in place (a), one by reference (b), a missing
    // object (c) and a string (d). The doubled backslashes reach the file as single ones, which
    // escape parentheses inside a PDF string.
    auto objects = Testing::RichObjects(
        "/Names << /JavaScript << /Names [(a) << /S /JavaScript /JS (app.alert\\(1\\)) >> (b) 10 "
        "0 R (c) 99 0 R (d) 12 0 R] >> /EmbeddedFiles << /Names [(notes.txt) 20 0 R] >> >> "
        "/AcroForm << /Fields [11 0 R] >>");
    auto document = Open(objects);

    std::vector<std::string> names;
    document->ForEachJavaScript(
        [&names](const std::string& name, const std::shared_ptr<PDFActionTree>& tree) {
            names.push_back(name);
            EXPECT_NE(tree->GetRootAction(), nullptr);
        });
    // Entries that name no dictionary (a missing object, a string) hold no script.
    EXPECT_THAT(names, ElementsAre("a", "b"));

    EXPECT_EQ(document->GetEmbeddedFileManager()->GetNames(),
              std::vector<std::u16string>{u"notes.txt"});

    ASSERT_NE(document->GetAcroForm(), nullptr);
    EXPECT_THAT(document->GetAcroForm()->GetFieldNames(), ElementsAre("name"));
    EXPECT_EQ(document->GetAcroForm()->GetValue("name"), u"value");
    // The form written into the catalog became an object of its own.
    EXPECT_NE(document->GetRoot()->GetAcroForm()->GetReference(), nullptr);
}

TEST_F(DocumentLoadTest, AChangedAttachmentMarksTheDocumentModified) {
    auto document = Open(Testing::RichObjects(Testing::kAttachmentEntry));
    // What the watcher does when another program saved the opened attachment.
    const auto changed = scratch_.Write("notes.txt", "hello, changed");
    // The handler is called directly, so the test depends on no watcher or timing. The name must
    // be the one under which the attachment is stored, and one change must give exactly one
    // modified call.
    document->GetEmbeddedFileManager()->OnFileChanged(changed, u"notes.txt");
    EXPECT_EQ(document->modifiedCalls, 1);
}

}  // namespace
}  // namespace Core
