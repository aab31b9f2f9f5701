#include "convert/worker_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Converter::ChooseFileOfType;
using Converter::ScriptedAnswerer;

// A name chosen in the save dialog of a converter whose types are .docx and .doc.
TEST(ChooseFileOfType, KeepsAKnownExtensionInAnyCaseAndAddsTheDefaultOtherwise) {
    struct Case {
        const char* chosen;
        std::u16string expected;
    };
    const Case cases[] = {
        {"/out/report.docx", u"/out/report.docx"},
        {"/out/report.DOC", u"/out/report.DOC"},
        {"/out/report", u"/out/report.docx"},
        // Another type, or a dot only in a folder's name: the default is added.
        {"/out/report.txt", u"/out/report.txt.docx"},
        {"/out.doc/report", u"/out.doc/report.docx"},
    };
    for (const Case& c : cases) {
        ScriptedAnswerer answerer;
        answerer.AddSaveFile(c.chosen);
        EXPECT_EQ(ChooseFileOfType(answerer, u"Word|*.docx;*.doc||", {u"docx", u"doc"}), c.expected)
            << c.chosen;
        EXPECT_EQ(answerer.CountFileRequests(), 1u);
    }
}

TEST(ChooseFileOfType, ACancelledDialogChoosesNothing) {
    ScriptedAnswerer answerer;
    EXPECT_TRUE(ChooseFileOfType(answerer, u"Excel|*.xlsx||", {u"xlsx"}).empty());
}

}  // namespace
