// The caret's formatting, block and copy commands on pages LibreOffice writes: a colour and
// bold over the middle of a word, blocks merged, split and made, and the copied text read back
// by unrtf and LibreOffice. Each saved file is checked by qpdf and read by pdftotext; undo
// gives the laid-out content stream back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/text_location.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/resources/page_resources.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"
#include "tests/text_blocks/text_interop_support.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Testing::ScratchFolder;

using Testing::FindWord;
using Testing::OpenDocument;

// Each test gets a new fixture, and with it its own scratch folder, conversion and document, so
// edits in one test do not reach another.
class BlockEditInterop : public ::testing::Test {
protected:
    // Two paragraphs of a plain text file as a LibreOffice page: two text blocks.
    void SetUp() override {
        // The empty line between the sentences is what sets the two paragraphs apart on the page.
        const fs::path text =
            scratch_.Write("plain.txt",
                           "Keep these words but drop the word zebra from the line.\n\n"
                           "A second paragraph of plain words here.\n");
        // The exit code is not looked at; the check that plain.pdf exists takes its place. A
        // failed ASSERT in SetUp also keeps the test body from running.
        RunTool(scratch_, {"soffice", "-env:UserInstallation=file://" + (scratch_ / "p").string(),
                           "--headless", "--convert-to", "pdf", "--outdir",
                           scratch_.Path().string(), text.string()});
        pdf_ = scratch_ / "plain.pdf";
        ASSERT_TRUE(fs::exists(pdf_));
        ASSERT_TRUE(document_.Load(pdf_, {}));
        repository_ = &document_.GetPageRepository();
        ASSERT_EQ(document_.GetPage(0)->GetTextBlockCount() == 0, true);
        // Called for its effect, not its answer: the page has no text blocks before it and two
        // after it. The tests count and address blocks, so they depend on this call.
        caret().HasText();
        ASSERT_EQ(document_.GetPage(0)->GetTextBlockCount(), 2u);
    }
    CCaret& caret() { return document_.GetCaret(); }
    std::string Content() { return Testing::PageContent(document_); }
    // The first move sets the fixed end, and the second, with extension on, drags the selection to
    // the other. Extension is switched off at the end so that a later MoveTo does not stretch the
    // selection.
    void Select(const TextLocation& from, const TextLocation& to) {
        caret().MoveTo(from);
        caret().SetExtendSelection(true);
        caret().MoveTo(to);
        caret().SetExtendSelection(false);
    }
    // Saved and checked by qpdf; pdftotext's text of it.
    std::string Saved(const std::string& name) {
        const fs::path saved = scratch_ / name;
        SaveContext context;
        // Expectations, not assertions: after a failed save or check the text is still read, and
        // the caller's comparison reports as well.
        EXPECT_EQ(document_.SaveCopy(saved, false, false, context, {}), kSaved);
        const auto check = RunTool(scratch_, {"qpdf", "--check", saved.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        return RunTool(scratch_, {"pdftotext", saved.string(), "-"}).out;
    }
    // Whitespace runs as one space.
    static std::string Squeezed(const std::string& text) {
        // Lets a sentence be searched for regardless of where a tool breaks lines or pages.
        // Leading whitespace is dropped, but one space stays at the end: "\nA \f B\n" becomes "A B
        // ". Tabs are kept as they are.
        std::string out;
        for (const char c : text) {
            const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\f';
            if (space && (out.empty() || out.back() == ' '))
                continue;
            out += space ? ' ' : c;
        }
        return out;
    }

    // Members are destroyed in reverse order, so the document goes before the folder that holds
    // its file.
    ScratchFolder scratch_;
    fs::path pdf_;
    OpenDocument document_;
    // Owned by document_ and set once the file is loaded.
    PageRepository* repository_ = nullptr;
};

TEST_F(BlockEditInterop, BoldAndAColourOverTheMiddleOfAWordChangeOnlyTheMiddle) {
    const TextLocation zebra = FindWord(repository_, u"zebra ");
    ASSERT_TRUE(zebra.IsValid());
    // The baseline is taken after this step, because undo is compared with the laid-out content,
    // not with the stream LibreOffice wrote.
    UpdateTextBlockAction(false, zebra).Revert(document_);
    const std::string laidOut = Content();

    // Positions 1 to 4 of "zebra" cover "ebr", which leaves "z" and "a" unformatted; hence the
    // three parts expected below.
    Select(zebra.Advanced(1), zebra.Advanced(4));
    FontAttributes request;
    request.family = FontFamilyHandle{"Liberation Sans", kFamilyKindTrueType};
    request.style = kStyleBold;
    request.SetRgb(0xFF0000);
    caret().SetFontAttributes(request);
    UndoHistory& history = document_.GetUndoHistory();
    // Family, style and colour have to arrive as one history entry, so that a single Undo takes
    // them all back.
    ASSERT_EQ(history.GetCount(), 1u);
    EXPECT_EQ(zebra.GetWord().GetPartCount(), 3u);
    const std::string formatted = Content();
    history.Undo(document_);
    EXPECT_EQ(Content(), laidOut);
    history.Redo(document_);
    EXPECT_EQ(Content(), formatted);

    const std::string text = Saved("bold.pdf");
    // The text is not squeezed here: a gap or break between the three parts of the word would make
    // the search fail.
    EXPECT_NE(text.find("word zebra from"), std::string::npos) << text;
    const fs::path saved = scratch_ / "bold.pdf";
    const std::string fonts = RunTool(scratch_, {"pdffonts", saved.string()}).out;
    EXPECT_NE(fonts.find("LiberationSans-Bold"), std::string::npos) << fonts;
    // Red pixels where "ebr" is drawn, none in the original.
    const auto red = [&](const fs::path& file) {
        const fs::path image = scratch_ / (file.stem().string() + ".ppm");
        // With -singlefile pdftoppm adds no page number to the name, so the image is found under
        // the PDF's stem. The stems "bold" and "plain" keep the two images apart.
        RunTool(scratch_, {"pdftoppm", "-r", "72", "-singlefile", file.string(),
                           (scratch_ / file.stem().string()).string()});
        const std::string ppm = ScratchFolder::Read(image);
        // P6 header: four tokens, then the samples.
        size_t at = 0;
        // Each pass skips to a token and then to the whitespace behind it. For "P6\n612
        // 792\n255\n" at ends on 14, the one whitespace character after 255, so the samples begin
        // at 15.
        for (int token = 0; token < 4; ++token) {
            at = ppm.find_first_not_of(" \n", at);
            at = ppm.find_first_of(" \n", at);
        }
        int count = 0;
        for (size_t i = at + 1; i + 2 < ppm.size(); i += 3) {
            // A plain char may be signed, and a full 255 would then compare as -1.
            const auto r = static_cast<uint8_t>(ppm[i]);
            const auto g = static_cast<uint8_t>(ppm[i + 1]);
            const auto b = static_cast<uint8_t>(ppm[i + 2]);
            // Pixels at the edge of a glyph are blended with the white page, and pale ones such as
            // 255, 128, 128 are left out. The count therefore depends on the rendering, and the
            // test asks for more than 10 instead of an exact number.
            if (r > 180 && g < 90 && b < 90)
                ++count;
        }
        return count;
    };
    EXPECT_GT(red(saved), 10);
    // The control: without it, red already on the page could pass for the new colour.
    EXPECT_EQ(red(pdf_), 0);
}

TEST_F(BlockEditInterop, TwoMergedBlocksReadInOrderAndUndoBringsBothBack) {
    // The ends differ in the second index, 0 and 1, so the selection reaches from the first block
    // into the second, as a merge needs.
    Select(TextLocation(repository_, {0, 0, 0, 0, 0, 2}),
           TextLocation(repository_, {0, 1, 0, 0, 0, 0}).Advanced(3));
    ASSERT_TRUE(caret().CanMergeTextBlocks());
    caret().MergeTextBlocksCommand();
    EXPECT_EQ(document_.GetPage(0)->GetTextBlockCount(), 1u);
    document_.GetUndoHistory().Undo(document_);
    EXPECT_EQ(document_.GetPage(0)->GetTextBlockCount(), 2u);
    // The merge has to be redone before saving, or the file would hold the two separate blocks
    // again.
    document_.GetUndoHistory().Redo(document_);
    const std::string text = Squeezed(Saved("merged.pdf"));
    EXPECT_NE(text.find("Keep these words but drop the word zebra from the line. A second "
                        "paragraph of plain words here."),
              std::string::npos)
        << text;
}

TEST_F(BlockEditInterop, ASelectionSplitOutOfALineReadsInOrder) {
    // "these words" out of the first line into a block of its own.
    Select(FindWord(repository_, u"these "), FindWord(repository_, u"but "));
    ASSERT_TRUE(caret().CanSplitTextBlock());
    caret().SplitTextBlockCommand();
    // The first paragraph becomes three blocks, the text before the selection, the selection and
    // the text after it; with the second paragraph that makes 4.
    EXPECT_EQ(document_.GetPage(0)->GetTextBlockCount(), 4u);
    const std::string text = Squeezed(Saved("split.pdf"));
    EXPECT_NE(text.find("Keep these words but drop the word zebra from the line."),
              std::string::npos)
        << text;
}

TEST_F(BlockEditInterop, ANewBlockOnATurnedPageHoldsTheTypedText) {
    // The turn comes before the block is made, since the new block is expected to take its angle
    // of 90 from the page.
    document_.GetPage(0)->SetRotate(90);
    caret().CreateTextBlockCommand(repository_, 0, Math::Point(100, 300));
    caret().TypeText(u"Rotated note");
    ASSERT_EQ(document_.GetPage(0)->GetTextBlockCount(), 3u);
    // The two blocks of the fixture keep indices 0 and 1, and the new one follows at 2.
    EXPECT_EQ(document_.GetPage(0)->GetTextBlock(2).GetAngle(), 90.0f);
    const std::string text = Squeezed(Saved("new.pdf"));
    EXPECT_NE(text.find("Rotated note"), std::string::npos) << text;
}

TEST_F(BlockEditInterop, CopiedTextReadsBackThroughUnrtfAndLibreOffice) {
    const TextLocation from = FindWord(repository_, u"drop ");
    const TextLocation to = FindWord(repository_, u"plain ");
    std::u16string text;
    std::string rtf;
    caret().GetRangesText({{from, to}}, text, rtf);
    // The range stops before "plain ", so the text ends in "of " with its space. The border
    // between the two blocks is copied as a carriage return and line feed.
    EXPECT_EQ(text, u"drop the word zebra from the line.\r\nA second paragraph of ");
    const fs::path file = scratch_.Write("copy.rtf", rtf);
    // A search instead of a comparison, so other output of unrtf around the text does not matter.
    const std::string unrtf = Squeezed(RunTool(scratch_, {"unrtf", "--text", file.string()}).out);
    EXPECT_NE(unrtf.find("drop the word zebra from the line. A second paragraph of"),
              std::string::npos)
        << unrtf;
    // Uses the profile folder that SetUp already made. The result is named after copy.rtf and goes
    // to a subfolder of its own; a failed conversion shows in the search below, as the exit code
    // is not checked.
    RunTool(scratch_,
            {"soffice", "-env:UserInstallation=file://" + (scratch_ / "p").string(), "--headless",
             "--convert-to", "txt:Text", "--outdir", (scratch_ / "txt").string(), file.string()});
    const std::string converted = Squeezed(ScratchFolder::Read(scratch_ / "txt" / "copy.txt"));
    EXPECT_NE(converted.find("drop the word zebra from the line. A second paragraph of"),
              std::string::npos)
        << converted;
}

}  // namespace
}  // namespace Core
