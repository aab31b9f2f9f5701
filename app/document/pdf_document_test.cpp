/*
 * Checks three things a PDFDocument keeps without a file being loaded: its modified state, its
 * title and its serial number.
 */
#include "app/document/pdf_document.h"

#include <gtest/gtest.h>

namespace {

TEST(PDFDocument, ModifiedByTheEngineOrByBeingMadeFromOtherContent) {
    PDFDocument document;
    EXPECT_FALSE(document.IsModified());
    document.SetModified();  // the engine's change notification
    EXPECT_TRUE(document.IsModified());
    // Clearing the flag first means the last expectation can pass only through forcedModified,
    // which SetModifiedFlag does not touch.
    document.SetModifiedFlag(false);
    EXPECT_FALSE(document.IsModified());
    document.forcedModified = true;
    EXPECT_TRUE(document.IsModified());
}

TEST(PDFDocument, TheTitleIsTheFileNameWithoutItsExtension) {
    PDFDocument document;
    const struct {
        const char* path;
        // Only the last extension is dropped, and a name without one stays whole.
        const char16_t* title;
    } cases[] = {{"/docs/Report.PDF", u"Report"},
                 {"/docs/archive.tar.pdf", u"archive.tar"},
                 {"/docs/noext", u"noext"},
                 {"/docs/Übersicht.pdf", u"Übersicht"}};
    for (const auto& c : cases) {
        document.SetPathName(c.path);
        EXPECT_EQ(document.GetTitle(), c.title) << c.path;
        EXPECT_EQ(document.GetPathName(), c.path);
    }
}

TEST(PDFDocument, EachDocumentHasANumberOfItsOwn) {
    // The counter is shared by the whole process and never goes down, so the test compares with a
    // starting value instead of zero.
    const uint32_t before = PDFDocument::GetCreatedCount();
    PDFDocument first;
    PDFDocument second;
    EXPECT_EQ(PDFDocument::GetCreatedCount(), before + 2);
    EXPECT_NE(first.GetSerialNumber(), second.GetSerialNumber());
    EXPECT_EQ(second.GetSerialNumber(), PDFDocument::GetCreatedCount());
}

}  // namespace
