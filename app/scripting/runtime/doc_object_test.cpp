// The doc object over real documents (reportlab forms, information set by qpdf): its
// properties through a host that records the view, its methods, and the ones that only exist.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "app/scripting/runtime/script_test_support.h"
#include "engine/document/model/insert_page_context.h"
#include "engine/document/structure/file_info.h"
#include "engine/edit/undo/undo_history.h"

namespace {

using ScriptTesting::MakeForm;
using ScriptTesting::ScriptSession;
using ScriptTesting::ToolOutput;

// Runs scripts in a real document's context and compares either the text of the result or what the
// test host and the document recorded. A ScriptSession is built on a form made for the test; Eval
// sends a script through it and returns its result as text, while session.host stands in for the
// program and session.document is the engine's side. The value cases share one form but not one
// session, and the later tests cover paging, saved information, file size, reset, printing,
// mailing and page insertion.
const std::string kForm =
    R"js({"fields": ["a", "Stra\u00dfe"], "values": {"a": "start", "Stra\u00dfe": "x"},
  "info": {"Title": "Old title", "Author": "Ann", "Subject": "Things", "Creator": "reportlab"}})js";

struct DocCase {
    const char* script;
    const char* expected;
};

// Gives each case its own session, so a script that writes zoom or creator can't affect the next
// case.
class DocValues : public testing::TestWithParam<DocCase> {};

TEST_P(DocValues, ReadAndWrite) {
    ScriptSession session(MakeForm(kForm));
    ASSERT_TRUE(session.loaded);
    EXPECT_EQ(session.Eval(GetParam().script), GetParam().expected) << GetParam().script;
}

// Cases that assign and then read show which properties take a write: zoom keeps 150, while
// creator and numPages keep their old values. The key cases pin enumeration order as well as
// number: with 57 own keys checked, index 56 is the last of them, and the prototype's 98 keys end
// at index 97. A property added or moved in between shifts these names, so the expected text has
// to change along with the object.
INSTANTIATE_TEST_SUITE_P(
    Properties, DocValues,
    testing::Values(
        DocCase{"numPages", "1"}, DocCase{"pageNum", "0"},
        DocCase{"this.pageNum = 'x'; pageNum", "0"}, DocCase{"zoom", "100"},
        DocCase{"zoom = 150; zoom", "150"},
        DocCase{"[title, author, subject, creator].join('|')", "Old title|Ann|Things|reportlab"},
        DocCase{"creator = 'me'; creator", "reportlab"}, DocCase{"creationDate.getTime()", "0"},
        DocCase{"this.numPages = 7; numPages", "1"},
        DocCase{"String(this.producer) + String(this.numFields) + String(this.info)",
                "undefinedundefinedundefined"},
        DocCase{"Object.keys(this).slice(0, 57).length + ' ' + Object.keys(this)[0] + ' ' + "
                "Object.keys(this)[56]",
                "57 alternatePresentations zoomType"},
        DocCase{"Object.keys(Object.getPrototypeOf(this)).length + ' ' + "
                "Object.keys(Object.getPrototypeOf(this))[13] + ' ' + "
                "Object.keys(Object.getPrototypeOf(this))[97]",
                "98 closeDoc syncAnnotScan"},
        DocCase{"getField('a').value", "start"}, DocCase{"getField('Stra\\u00dfe').value", "x"},
        DocCase{"var f = getField('nothing'); typeof f + ' ' + String(f.value)",
                "object undefined"},
        DocCase{"String(getField.call({}, 'a')) + String(this.getField.call(app, 'a'))",
                "undefinedundefined"},
        DocCase{"String(this.submitForm('http://x')) + String(this.calculateNow()) + "
                "String(spawnPageFromTemplate())",
                "undefinedundefinedundefined"}));

// Scripts count pages from 0 and the host from 1, so on this one-page form pageNum = 0 is host
// page 1. The values -1 and 1 would be host pages 0 and 2, and neither may move the view. Without
// a view, both properties read as undefined rather than as a number.
TEST(DocPages, PageNumGoesToPagesThatExist) {
    ScriptSession session(MakeForm(kForm));
    session.host.page = 1;
    session.Eval("pageNum = -1");
    EXPECT_EQ(session.host.page, 1);
    session.Eval("pageNum = 1");  // the page count: there is no page 2
    EXPECT_EQ(session.host.page, 1);
    session.host.hasView = false;
    EXPECT_EQ(session.Eval("String(pageNum) + String(zoom)"), "undefinedundefined");
}

// The title mixes a Latin letter, a dash and two CJK characters; the last two have no place in a
// single-byte Western encoding, so they survive the save only if the title is stored as Unicode.
TEST(DocInfo, TitleSetIsSavedWithEveryCharacter) {
    ScriptSession session(MakeForm(kForm));
    session.Eval(
        "this.title = '\\u00dcberblick \\u2013 \\u6771\\u4eac'; author = 'B'; "
        "subject = 'S';");
    const std::string info = ToolOutput({"pdfinfo", session.Save().string()});
    // The literal is split after \x9c because a hex escape takes in every hex digit that follows,
    // and the "be" of the next word would count as such. The run of spaces is pdfinfo's own column
    // layout.
    EXPECT_NE(info.find("Title:           \xc3\x9c"
                        "berblick \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac"),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("Author:          B"), std::string::npos);
    EXPECT_NE(info.find("Subject:         S"), std::string::npos);
}

TEST(DocFile, FileNameAndTheLowBitsOfALargeSize) {
    ScriptSession session(MakeForm(kForm));
    session.host.pathName = u"/srv/forms/a.pdf";
    EXPECT_EQ(session.Eval("documentFileName"), "/srv/forms/a.pdf");
    session.host.pathName.clear();
    EXPECT_EQ(session.Eval("'[' + documentFileName + ']'"), "[]");
    // A valid file of 2.2 GB: a sparse stream before the cross-reference table.
    Core::Testing::ScratchFolder scratch;
    const std::filesystem::path big = scratch / "big.pdf";
    // Above 2147483647, the largest signed 32-bit value, so the size read by the script must wrap
    // to a negative number.
    const uint64_t length = 2200000000ull;
    {
        // The inner block closes the stream, so the file is complete on disk before the session
        // opens it.
        std::ofstream out(big, std::ios::binary);
        const std::string head =
            "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
            "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
            "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n"
            "4 0 obj << /Length " +
            std::to_string(length) + " >> stream\n";
        out << head;
        // Seeking past the end and writing there leaves a gap that reads as zeros; where the file
        // system supports sparse files, it takes up hardly any disk space.
        out.seekp(static_cast<std::streamoff>(head.size() + length));
        // The 18 is the length of "\nendstream endobj\n", written next, so xref is the offset of
        // the word "xref" itself. Changing that text means changing this number.
        const uint64_t xref = head.size() + length + 18;
        out << "\nendstream endobj\n";
        out << "xref\n0 5\n0000000000 65535 f \n";
        for (const char* object : {"1 0 obj", "2 0 obj", "3 0 obj", "4 0 obj"}) {
            char entry[32];
            // A cross-reference entry must be exactly 20 bytes: ten digits, a space, five digits,
            // a space, the letter, a space and the newline. The first object starts right after
            // the nine bytes of the header line, which gives 0000000009.
            std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                          static_cast<unsigned long long>(head.find(object)));
            out << entry;
        }
        out << "trailer << /Size 5 /Root 1 0 R >>\nstartxref\n" << xref << "\n%%EOF\n";
    }
    ScriptSession large(big);
    ASSERT_TRUE(large.loaded);
    const int64_t size = static_cast<int64_t>(std::filesystem::file_size(big));
    // Keeps the low 32 bits and reads them as signed: 2200000000 alone would become 2200000000 -
    // 4294967296 = -2094967296, and the real file is slightly larger than that.
    EXPECT_EQ(large.Eval("filesize"), std::to_string(static_cast<int32_t>(size & 0xFFFFFFFF)));
}

TEST(DocMethods, ResetFormResetsEveryFieldAndLeavesNothingToUndo) {
    ScriptSession session(
        MakeForm(R"js({"fields": ["a", "b"], "values": {"a": "1", "b": "2"}})js"));
    session.Eval("getField('a').value = 'changed'; getField('b').value = 'too';");
    session.Eval("resetForm(['a'])");
    // Back to the defaults the form was written with, the unlisted field too.
    EXPECT_EQ(session.Value("a"), "1");
    EXPECT_EQ(session.Value("b"), "2");
    // Holds although scripts changed both fields before the reset: neither those changes nor the
    // reset may be left as an undo step.
    EXPECT_FALSE(session.document.GetUndoHistory().CanUndo());
}

TEST(DocMethods, PrintAsksThePermissionAndMailIsOneOperation) {
    ScriptSession session(MakeForm(kForm));
    session.host.printAllowed = false;
    session.Eval("print()");
    EXPECT_EQ(session.host.prints, 0);
    session.host.printAllowed = true;
    session.Eval("this.print()");
    EXPECT_EQ(session.host.prints, 1);
    session.Eval(
        "mailDoc(true, 'to@x', 'cc@x', 'bcc@x', 'Stra\\u00dfe', 'body');"
        "mailForm(false, 'to@x', 'cc@x', 'bcc@x', 'Stra\\u00dfe', 'body'); mailDoc();");
    ASSERT_EQ(session.host.mails.size(), 3u);
    // The two calls differ in name and in their first argument, yet must record the same mail:
    // that argument does not reach the host.
    EXPECT_EQ(session.host.mails[0], session.host.mails[1]);
    EXPECT_EQ(ScriptTesting::Utf8(session.host.mails[0][3]),
              "Stra\xc3\x9f"
              "e");
    // Called without arguments, mailDoc still mails, with all five texts empty.
    EXPECT_EQ(session.host.mails[2], std::vector<std::u16string>(5));
    session.Eval("closeDoc(); closeDoc();");
    EXPECT_EQ(session.host.closes, 2);
}

TEST(DocMethods, NewPageFromTheTemplate) {
    Core::Testing::ScratchFolder scratch;
    struct Case {
        const char* script;
        int32_t shown;
    };
    // Page numbers in shown count from 1. With three pages, newPage(1) inserts after the first
    // page and shows page 2; no argument, 0 and 99 all append, and show page 4. Each case needs a
    // new session because the insertion changes the page count.
    for (const Case& test : {Case{"newPage()", 4}, Case{"newPage(1)", 2}, Case{"newPage(0)", 4},
                             Case{"newPage(99)", 4}}) {
        ScriptSession session(MakeForm(R"js({"fields": ["a"]})js"));
        // Three pages to start with.
        session.Eval("");
        ScriptSession blank(MakeForm(R"js({"fields": []})js"));
        session.host.emptyTemplate = MakeForm(R"js({"fields": []})js");
        // Two insertions of the blank form's single page bring the document from one page to
        // three.
        for (int i = 0; i < 2; ++i) {
            Core::InsertPageContext progress(-1);
            session.document.InsertPages(blank.document, 0, {0}, progress);
        }
        ASSERT_EQ(session.document.GetPageCount(), 3);
        session.Eval(test.script);
        EXPECT_EQ(session.document.GetPageCount(), 4) << test.script;
        EXPECT_EQ(session.host.shown, std::vector<int32_t>{test.shown}) << test.script;
    }
    // No template path is set on this host, so newPage must leave the page count alone and show
    // nothing.
    ScriptSession missing(MakeForm(R"js({"fields": ["a"]})js"));
    missing.Eval("newPage()");
    EXPECT_EQ(missing.document.GetPageCount(), 1);
    EXPECT_TRUE(missing.host.shown.empty());
}

}  // namespace
