// The guarded open with fake openers: documents that are never loaded.
#include "app/document/open_documents/open_document_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"

namespace {

TEST(OpenDocumentList, OpeningAnOpenDocumentAgainGivesItsController) {
    OpenDocumentList list;
    PDFDocument document;
    auto first = list.Open([&] { return &document; });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetDocument(), &document);
    // The opener gives the same address again, so the existing entry wins over the controller made
    // for this second open.
    auto second = list.Open([&] { return &document; });
    EXPECT_EQ(second, first);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.Find(&document), first);
}

TEST(OpenDocumentList, FindWithoutDocumentIsTheControllerBeingOpened) {
    OpenDocumentList list;
    PDFDocument document;
    EXPECT_EQ(list.Find(nullptr), nullptr);
    std::shared_ptr<DocumentController> during;
    auto opened = list.Open([&] {
        // The document asks while it loads.
        during = list.Find(nullptr);
        return &document;
    });
    // Checked first because two null pointers would pass the comparison that follows.
    ASSERT_NE(during, nullptr);
    EXPECT_EQ(opened, during);
    EXPECT_EQ(list.Find(nullptr), nullptr);
}

TEST(OpenDocumentList, NestedOpenFailsAndLeavesTheOpenInProgressIntact) {
    OpenDocumentList list;
    PDFDocument outer;
    PDFDocument inner;
    std::string error;
    std::shared_ptr<DocumentController> before;
    std::shared_ptr<DocumentController> after;
    auto opened = list.Open([&] {
        before = list.Find(nullptr);
        try {
            // The check in Open comes before the opener is called, so this lambda never runs and
            // inner is never listed.
            list.Open([&] { return &inner; });
        } catch (const std::logic_error& e) {
            error = e.what();
        }
        after = list.Find(nullptr);
        return &outer;
    });
    EXPECT_EQ(error, "The attempt to simultaneously open two documents.");
    // Had the failed inner call reset the open in progress, after would be null here.
    EXPECT_EQ(before, after);
    EXPECT_EQ(opened, before);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.Find(&inner), nullptr);
}

TEST(OpenDocumentList, NoDocumentLeavesTheListAsItWas) {
    OpenDocumentList list;
    // A null result returns before the map is touched, yet the guard still ends the open, which
    // the last check confirms.
    EXPECT_EQ(list.Open([] { return nullptr; }), nullptr);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.Find(nullptr), nullptr);
}

TEST(OpenDocumentList, AnEmptyOpenerThrowsAndTheNextOpenWorks) {
    OpenDocumentList list;
    // Calling an empty std::function throws once the open is already in progress, so the open that
    // follows succeeds only if the guard cleared it.
    EXPECT_THROW(list.Open(OpenDocumentList::Opener()), std::bad_function_call);
    PDFDocument document;
    EXPECT_NE(list.Open([&] { return &document; }), nullptr);
}

TEST(OpenDocumentList, AThrowingOpenerEndsTheOpen) {
    OpenDocumentList list;
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not convert to Opener.
    EXPECT_THROW(list.Open([]() -> PDFDocument* { throw std::runtime_error("unreadable"); }),
                 std::runtime_error);
    EXPECT_EQ(list.Find(nullptr), nullptr);
    PDFDocument document;
    EXPECT_NE(list.Open([&] { return &document; }), nullptr);
    EXPECT_EQ(list.size(), 1u);
}

TEST(OpenDocumentList, RemoveDropsOnlyThatDocument) {
    OpenDocumentList list;
    PDFDocument a;
    PDFDocument b;
    auto ca = list.Open([&] { return &a; });
    auto cb = list.Open([&] { return &b; });
    EXPECT_NE(ca, cb);
    list.Remove(&a);
    // Erasing by a key that is gone does nothing, so removing twice is allowed.
    list.Remove(&a);
    EXPECT_EQ(list.Find(&a), nullptr);
    EXPECT_EQ(list.Find(&b), cb);
    size_t walked = 0;
    // The loop goes through begin and end, which take no lock. The count after it proves that the
    // body ran, since an empty walk would check nothing.
    for (const auto& [document, controller] : list) {
        EXPECT_EQ(document, &b);
        ++walked;
    }
    EXPECT_EQ(walked, 1u);
}

}  // namespace
