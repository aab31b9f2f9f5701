/*
 * Builds small PDF documents in memory, runs the header capture on them and compares the pages,
 * the colontitle manager and the undo history before and after. The fixture opens the pages and
 * builds their text blocks, then a test locates its selection with Find or by walking the page's
 * children, and passes it to Capture. Written turns a page's content back into operators, so
 * removal and undo are judged on output text. Selections and manager_ belong to the document
 * opened last, so OpenPages has to come first.
 */
#include "engine/analysis/header_capture/colontitle_capture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_page.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/text/blocks/text_char.h"

namespace Core {
namespace {

// The text goes unescaped into a PDF string literal, so it must not hold parentheses or
// backslashes. The tests later look for the same "(text)" form in the written content.
std::string Line(const std::string& text, int y) {
    return "BT /F1 12 Tf 72 " + std::to_string(y) + " Td (" + text + ") Tj ET\n";
}
// One 8-bit gray pixel, its data the single byte "a", drawn 20 by 20 at (300, 740). Pages sharing
// this string place the image identically, which the search for a repeated image requires.
const std::string kImage = "20 0 0 20 300 740 cm BI /W 1 /H 1 /CS /G /BPC 8 ID a\nEI\n";

// Page i becomes object 10 + 2i and its content stream the number after it: the second page is
// object 12 with content 13. Numbers 1 to 3 stay free for the catalog, page tree and font.
std::map<uint32_t, std::string> Objects(const std::vector<std::string>& pages) {
    std::map<uint32_t, std::string> objects;
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i) {
        const uint32_t page = 10 + 2 * static_cast<uint32_t>(i);
        kids += std::to_string(page) + " 0 R ";
        objects[page] = "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) +
                        " 0 R /Resources << /Font << /F1 3 0 R >> >> >>";
        // The body line carries the page number, so it differs from page to page and leaves text
        // behind when the captured line is gone.
        objects[page + 1] = Testing::PdfBuilder::Stream(
            "", pages[i] + Line("body of page " + std::to_string(i + 1), 400));
    }
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) +
                 " /MediaBox [0 0 612 792] >>";
    objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    return objects;
}

class ColontitleCaptureTest : public Testing::DocumentTest {
protected:
    // Replaces the document of an earlier call, which ends the life of its pages, elements and
    // text ranges. manager_ is fetched again for the same reason.
    void OpenPages(const std::vector<std::string>& pages) {
        document_ = Open(Objects(pages));
        document_->SetColontitleManager(std::make_unique<CoreColontitleMng>(*document_));
        manager_ = document_->GetColontitleManager();
        // Text blocks split runs at their spaces for good: built first, so that what is
        // written before the capture is what its undo must give back.
        for (int32_t i = 0; i < document_->GetPageCount(); ++i)
            PageAt(i).BuildTextBlocks();
    }
    Page& PageAt(int32_t index) { return *document_->GetPageRepository().GetLoadedPage(index); }
    std::string Written(int32_t index) {
        Page& page = PageAt(index);
        // The content lock is held until the whole page has been written.
        std::lock_guard content(page.GetContentLock());
        CMemory_Output_Buffer out(256);
        // A fresh context and buffer for every call let two results be compared as plain strings.
        ContentWriteContext context;
        page.GetContent().WriteContent(out, page.GetResources(), context,
                                       page.GetPdfPage()->GetFile());
        return out.GetString();
    }
    std::vector<std::string> AllWritten() {
        std::vector<std::string> all;
        for (int32_t i = 0; i < document_->GetPageCount(); ++i)
            all.push_back(Written(i));
        return all;
    }
    // The first occurrence of the text on the page.
    ColontitleCapture::TextRange Find(int32_t page, const std::u16string& text) {
        // The range found is half open: for "LINE" the end lies four symbols after the start, on
        // the symbol following the E. One UTF-16 unit is compared per symbol.
        PageRepository* pages = &document_->GetPageRepository();
        const TextLocation end = TextLocation::PageEnd(pages, page);
        for (TextLocation start = TextLocation::PageStart(pages, page); start.Less(end);
             start.NextSymbol()) {
            TextLocation at = start;
            size_t matched = 0;
            while (matched < text.size() && at.Less(end) &&
                   at.GetSymbol().GetUnicode() == text[matched]) {
                ++matched;
                at.NextSymbol();
            }
            if (matched == text.size())
                return {start, at};
        }
        // The failure is not fatal: the test goes on with a default range.
        ADD_FAILURE() << "not on page " << page;
        return {};
    }
    int32_t Capture(int32_t page, std::vector<PageElement*> images,
                    std::vector<ColontitleCapture::TextRange> ranges) {
        // The capture object dies on return, so what the tests check afterwards is held by the
        // document, its manager and its history.
        ColontitleCapture capture(*document_);
        return CaptureColontitle(capture, *manager_, page, std::move(images), std::move(ranges));
    }
    // The cast is unchecked: the header's first child has to be a text object, so this does not
    // suit a header made of an image alone.
    static std::u16string HeaderText(const Colontitle& colontitle) {
        std::u16string text;
        auto& content = colontitle.GetPage().GetContent();
        for (const auto& run : static_cast<TextObject&>(*content.GetChild(0)).GetRuns())
            text += run->GetText();
        return text;
    }

    // Owns the document; manager_ merely points at the manager handed to it and is null until
    // OpenPages runs.
    std::unique_ptr<Testing::TestDocument> document_;
    CoreColontitleMng* manager_ = nullptr;
};

// The sample's own parity decides between success and 0, the other parity between one kind and
// AllPages. With sample index 1 and the line missing at index 2, indices 1 and 3 match but the
// even ones do not: the kind is EvenPages, and index 0 keeps its line although it has one. From
// sample index 0 the same pages give 0, as index 2 is of the sample's parity.
TEST_F(ColontitleCaptureTest, TheKindFollowsThePagesTheTextRepeatsOn) {
    const std::string line = Line("LINE", 750);
    // The sample is an index from 0, while the case names count pages from 1.
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        int32_t sample;
        int32_t kind;
        // Pages that keep the line.
        std::vector<bool> kept;
    } cases[] = {
        {"every page", {line, line, line, line}, 0, AllPages, {false, false, false, false}},
        {"page numbers 1 and 3", {line, "", line, ""}, 0, OddPages, {false, false, false, false}},
        {"page numbers 2 and 4 from page 4",
         {"", line, "", line},
         3,
         EvenPages,
         {false, false, false, false}},
        {"page numbers 2 and 4, missing from page 3",
         {line, line, "", line},
         1,
         EvenPages,
         {true, false, false, false}},
        {"missing from page 3", {line, line, "", line}, 0, 0, {true, true, false, true}},
    };
    for (const Case& c : cases) {
        OpenPages(c.pages);
        const std::vector<std::string> before = AllWritten();
        EXPECT_EQ(Capture(c.sample, {}, {Find(c.sample, u"LINE")}), c.kind) << c.name;
        for (int32_t i = 0; i < 4; ++i) {
            const bool holds = Written(i).find("(LINE)") != std::string::npos;
            EXPECT_EQ(holds, c.kept[static_cast<size_t>(i)]) << c.name << " page " << i + 1;
        }
        const std::vector<Colontitle*> list = manager_->GetColontitles();
        // Fatal on a mismatch, because list[0] is read below.
        ASSERT_EQ(list.size(), c.kind == 0 ? 0u : 1u) << c.name;
        if (c.kind == 0) {
            EXPECT_EQ(AllWritten(), before) << c.name << ": nothing changes";
            EXPECT_FALSE(document_->GetUndoHistory().HasActions());
            continue;
        }
        EXPECT_EQ(list[0]->GetKind(), c.kind);
        EXPECT_EQ(HeaderText(*list[0]), u"LINE");
        EXPECT_TRUE(list[0]->GetPage().AreTextBlocksBuilt());

        // One step back gives every page its content and takes the header away; redone, it
        // is back and the pages are without the line.
        UndoHistory& history = document_->GetUndoHistory();
        ASSERT_EQ(history.GetCount(), 1u);
        history.Undo(*document_);
        EXPECT_EQ(AllWritten(), before) << c.name;
        EXPECT_TRUE(manager_->IsEmpty());
        history.Redo(*document_);
        // The manager is asked again after the redo; pointers in the list taken before the undo
        // are not reused.
        ASSERT_EQ(manager_->GetColontitles().size(), 1u);
        EXPECT_EQ(HeaderText(*manager_->GetColontitles()[0]), u"LINE") << c.name;
        EXPECT_EQ(Written(0).find("(LINE)") != std::string::npos, c.kept[0]) << c.name;
    }
}

TEST_F(ColontitleCaptureTest, TwoRangesOfOnePageAreTakenLatestFirst) {
    const std::string both = Line("HEAD", 760) + Line("FOOT", 30);
    OpenPages({both, both});
    // Both ranges are located before the capture, which takes their text off the page.
    const auto head = Find(0, u"HEAD");
    const auto foot = Find(0, u"FOOT");
    EXPECT_EQ(Capture(0, {}, {head, foot}), AllPages);
    for (int32_t i = 0; i < 2; ++i) {
        const std::string written = Written(i);
        EXPECT_EQ(written.find("(HEAD)"), std::string::npos);
        EXPECT_EQ(written.find("(FOOT)"), std::string::npos);
        // The body stays (its runs split at their spaces by the text blocks).
        EXPECT_NE(written.find("(body)"), std::string::npos);
    }
    const std::u16string text = HeaderText(*manager_->GetColontitles().at(0));
    // Looked for separately, so neither the order of the two texts in the header nor what joins
    // them is fixed here.
    EXPECT_NE(text.find(u"HEAD"), std::u16string::npos);
    EXPECT_NE(text.find(u"FOOT"), std::u16string::npos);
}

TEST_F(ColontitleCaptureTest, AnImageInsideMarkedContentIsFoundAndDeletedThere) {
    OpenPages({kImage, "/Span BMC " + kImage + "EMC\n"});
    Page& sample = PageAt(0);
    PageElement* image = nullptr;
    // Searching the top level is enough on the first page, where the image is not wrapped in
    // marked content.
    for (const auto& child : sample.GetContent().GetChildren()) {
        if (child->GetType() == PageElement::kInlineImage)
            image = child.get();
    }
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Capture(0, {image}, {}), AllPages);
    const std::vector<Colontitle*> list = manager_->GetColontitles();
    ASSERT_EQ(list.size(), 1u);
    // One element, though the image was found on two pages: the sample's moves into the header and
    // the other is just removed.
    EXPECT_EQ(list[0]->GetElementCount(), 1u);
    EXPECT_EQ(list[0]->GetElements()[0], image) << "the sample's own image";
    // The reference is read again after the undo, so the marked-content block itself must stay on
    // the page while its image comes and goes.
    const auto& marked = static_cast<PageElementSequence&>(*PageAt(1).GetContent().GetChild(0));
    EXPECT_TRUE(marked.empty()) << "deleted from the marked-content block";
    document_->GetUndoHistory().Undo(*document_);
    EXPECT_EQ(marked.size(), 1u);
}

}  // namespace
}  // namespace Core
