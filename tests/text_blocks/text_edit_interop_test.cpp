// Undoable text edits on real pages of ps2pdf (Type 1 fonts of simple encodings), LibreOffice
// (embedded TrueType) and cairo (CID fonts): after one layout, a word removed through symbol,
// part and word actions and a relayout, then taken back, gives the page's content stream byte
// for byte; applied again it gives the bytes of one apply; pdftotext of the saved file lacks
// the word and qpdf finds the file sound.
#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/text_location.h"
#include "engine/edit/text/run_format_actions.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/text/text_model_actions.h"
#include "engine/edit/text/text_scale_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/fonts/font_resource.h"
#include "engine/fonts/system_font_list.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"
#include "tests/support/page_screenshot.h"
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

constexpr const char* kPostScript = R"(%!PS
<< /PageSize [612 792] >> setpagedevice
/Helvetica findfont 12 scalefont setfont
72 700 moveto (Keep these words but drop the word zebra from the line.) show
showpage
)";

// The height of the word's box that pdftotext -bbox gives, 0 when it is not there.
float BoxHeight(const std::string& bbox, const std::string& word) {
    const std::regex box("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">" + word + "<");
    std::smatch match;
    if (!std::regex_search(bbox, match, box))
        return 0.0f;
    return std::stof(match[2]) - std::stof(match[1]);
}

// The edit the caret makes of a deleted word: its symbols and parts out, then the word, the
// block laid out after Apply and, first in the list, after Revert.
std::unique_ptr<MultipleAction> RemoveWord(const TextLocation& word) {
    auto edit = std::make_unique<MultipleAction>();
    edit->Add(std::make_unique<UpdateTextBlockAction>(true, word));
    const Word& model = word.GetWord();
    for (size_t part = model.GetPartCount(); part-- > 0;) {
        const WordPart& wordPart = model.GetPart(part);
        for (size_t symbol = wordPart.GetSymbolCount(); symbol-- > 0;) {
            TextPosition at = word.GetPosition();
            at.part = static_cast<int32_t>(part);
            at.symbol = static_cast<int32_t>(symbol);
            edit->Add(std::make_unique<SymbolAction>(TextLocation(word.GetRepository(), at)));
        }
        TextPosition at = word.GetPosition();
        at.part = static_cast<int32_t>(part);
        edit->Add(std::make_unique<WordPartAction>(TextLocation(word.GetRepository(), at)));
    }
    edit->Add(std::make_unique<WordAction>(word));
    edit->Add(std::make_unique<UpdateTextBlockActionInv>(true, word));
    return edit;
}

class TextEditInterop : public ::testing::TestWithParam<std::string> {
protected:
    fs::path MakePage(const std::string& kind) {
        if (kind == "ps2pdf") {
            const fs::path pdf = scratch_ / "ps.pdf";
            RunTool(scratch_,
                    {"ps2pdf", scratch_.Write("page.ps", kPostScript).string(), pdf.string()});
            return pdf;
        }
        if (kind == "libreoffice") {
            const fs::path text = scratch_.Write(
                "plain.txt", "Keep these words but drop the word zebra from the line.\n");
            RunTool(scratch_,
                    {"soffice", "-env:UserInstallation=file://" + (scratch_ / "p").string(),
                     "--headless", "--convert-to", "pdf", "--outdir", scratch_.Path().string(),
                     text.string()});
            return scratch_ / "plain.pdf";
        }
        const fs::path pdf = scratch_ / "cairo.pdf";
        cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 612, 792);
        cairo_t* cr = cairo_create(surface);
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 12);
        cairo_move_to(cr, 72, 100);
        cairo_show_text(cr, "Keep these words but drop the word zebra from the line.");
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        return pdf;
    }

    // The page's content stream as a save would write it now.
    static std::string Content(Document& document) { return Testing::PageContent(document); }
    // Apply, Revert, Apply: Revert gives the laid-out bytes back, the second Apply the bytes of
    // the first. Answers those.
    static std::string RoundTrip(RollableAction& edit, Document& document,
                                 const std::string& laidOut) {
        edit.Apply(document);
        const std::string applied = Content(document);
        EXPECT_NE(applied, laidOut);
        edit.Revert(document);
        EXPECT_EQ(Content(document), laidOut);
        edit.Apply(document);
        EXPECT_EQ(Content(document), applied);
        return applied;
    }
    // The text of a copy saved now, which qpdf finds sound. A save clears the history.
    std::string SavedText(Document& document) {
        const fs::path saved = scratch_ / "saved.pdf";
        SaveContext context;
        EXPECT_EQ(document.SaveCopy(saved, false, false, context, {}), kSaved);
        const auto check = RunTool(scratch_, {"qpdf", "--check", saved.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        return RunTool(scratch_, {"pdftotext", saved.string(), "-"}).out;
    }

    ScratchFolder scratch_;
};

TEST_P(TextEditInterop, ARemovedWordGoesAndComesBackByteForByte) {
    const fs::path pdf = MakePage(GetParam());
    ASSERT_TRUE(fs::exists(pdf));
    OpenDocument document;
    ASSERT_TRUE(document.Load(pdf, {}));
    PageRepository* repository = &document.GetPageRepository();
    const TextLocation zebra = FindWord(repository, u"zebra ");
    ASSERT_TRUE(zebra.IsValid());
    UpdateTextBlockAction(false, zebra).Revert(document);
    const std::string laidOut = Content(document);

    const std::unique_ptr<MultipleAction> edit = RemoveWord(zebra);
    RoundTrip(*edit, document, laidOut);
    const std::string text = SavedText(document);
    EXPECT_EQ(text.find("zebra"), std::string::npos) << text;
    EXPECT_NE(text.find("word from"), std::string::npos) << text;
}

// A new font, size and colour for the parts of "zebra", then the whole block scaled by 2: each
// goes and comes back byte for byte; the saved file reads the same text in bigger letters and
// names the new font.
TEST_P(TextEditInterop, FormatAndScaleGoAndComeBackByteForByte) {
    const fs::path pdf = MakePage(GetParam());
    ASSERT_TRUE(fs::exists(pdf));
    OpenDocument document;
    ASSERT_TRUE(document.Load(pdf, {}));
    PageRepository* repository = &document.GetPageRepository();
    const TextLocation zebra = FindWord(repository, u"zebra ");
    ASSERT_TRUE(zebra.IsValid());
    UpdateTextBlockAction(false, zebra).Revert(document);
    const std::string laidOut = Content(document);

    FontAttributes request;
    request.family = FontFamilyHandle{"Arial", kFamilyKindTrueType};
    request.style = kStyleBold;
    request.size = 18.0f;
    request.SetColor(0xFF0000FFu);
    auto format = std::make_unique<MultipleAction>();
    format->Add(std::make_unique<UpdateTextBlockAction>(true, zebra));
    for (size_t part = 0; part < zebra.GetWord().GetPartCount(); ++part) {
        TextPosition at = zebra.GetPosition();
        at.part = static_cast<int32_t>(part);
        format->Add(std::make_unique<ChangeFontAction>(TextLocation(repository, at), request));
    }
    format->Add(std::make_unique<UpdateTextBlockAction>(false, zebra));
    RoundTrip(*format, document, laidOut);
    format->Revert(document);

    const Math::Point origin = zebra.GetTextBlock().GetOrigin();
    std::unique_ptr<MultipleAction> scale = MakeTextBlockScaleEdit(zebra, origin, 2.0f);
    RoundTrip(*scale, document, laidOut);
    format->Apply(document);

    const std::string text = SavedText(document);
    EXPECT_NE(text.find("drop the word zebra from"), std::string::npos) << text;
    const fs::path saved = scratch_ / "saved.pdf";
    const std::string fonts = RunTool(scratch_, {"pdffonts", saved.string()}).out;
    EXPECT_NE(fonts.find("LiberationSans-Bold"), std::string::npos) << fonts;
    const std::string before = RunTool(scratch_, {"pdftotext", "-bbox", pdf.string(), "-"}).out;
    const std::string after = RunTool(scratch_, {"pdftotext", "-bbox", saved.string(), "-"}).out;
    // 12 pt scaled by 2 in the same font.
    EXPECT_NEAR(BoxHeight(after, "Keep") / BoxHeight(before, "Keep"), 2.0f, 0.1f) << after;
}

// Typing "hello", a space and Enter before "zebra", then deleting across words: each command
// is one entry, and undo and redo walk the content stream back and forth byte for byte.
TEST_P(TextEditInterop, TypingAndDeletingUndoAndRedoByteForByte) {
    const fs::path pdf = MakePage(GetParam());
    ASSERT_TRUE(fs::exists(pdf));
    OpenDocument document;
    ASSERT_TRUE(document.Load(pdf, {}));
    PageRepository* repository = &document.GetPageRepository();
    const TextLocation zebra = FindWord(repository, u"zebra ");
    ASSERT_TRUE(zebra.IsValid());
    UpdateTextBlockAction(false, zebra).Revert(document);
    std::vector<std::string> states = {Content(document)};
    CCaret& caret = document.GetCaret();
    caret.HasText();
    caret.MoveTo(zebra);
    for (const char16_t typed : std::u16string(u"hello \r"))
        caret.TypeCharacter(typed);
    // From inside "these" to inside "word": two words and their spaces go.
    caret.MoveTo(FindWord(repository, u"these ").Advanced(2));
    caret.SetExtendSelection(true);
    caret.MoveTo(FindWord(repository, u"word ").Advanced(2));
    caret.SetExtendSelection(false);
    caret.DeleteKey();
    UndoHistory& history = document.GetUndoHistory();
    ASSERT_EQ(history.GetCount(), 8u);
    const std::string edited = Content(document);
    EXPECT_NE(edited, states[0]);
    const std::string text = SavedText(document);
    EXPECT_NE(text.find("Keep thrd hello"), std::string::npos) << text;
    EXPECT_NE(text.find("zebra from"), std::string::npos) << text;
    EXPECT_EQ(text.find("drop"), std::string::npos) << text;
    // The save cleared the history: the steps again, their bytes kept this time.
    ASSERT_TRUE(document.Load(pdf, {}));
    const TextLocation again = FindWord(repository, u"zebra ");
    UpdateTextBlockAction(false, again).Revert(document);
    ASSERT_EQ(Content(document), states[0]);
    CCaret& fresh = document.GetCaret();
    fresh.HasText();
    fresh.MoveTo(again);
    for (const char16_t typed : std::u16string(u"hello \r")) {
        fresh.TypeCharacter(typed);
        states.push_back(Content(document));
    }
    fresh.MoveTo(FindWord(repository, u"these ").Advanced(2));
    fresh.SetExtendSelection(true);
    fresh.MoveTo(FindWord(repository, u"word ").Advanced(2));
    fresh.SetExtendSelection(false);
    fresh.DeleteKey();
    states.push_back(Content(document));
    EXPECT_EQ(states.back(), edited);
    UndoHistory& steps = document.GetUndoHistory();
    for (size_t i = states.size() - 1; i-- > 0;) {
        steps.Undo(document);
        EXPECT_EQ(Content(document), states[i]) << "undo to state " << i;
    }
    for (size_t i = 1; i < states.size(); ++i) {
        steps.Redo(document);
        EXPECT_EQ(Content(document), states[i]) << "redo to state " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Producers, TextEditInterop,
                         ::testing::Values("ps2pdf", "libreoffice", "cairo"));

// A LibreOffice page in Liberation Serif, embedded as a subset of the letters it uses: no
// capital F, A or Q among them.
class SubsetTyping : public TextEditInterop {
protected:
    // The paragraphs (ODF text:p elements, "P1" styled 12 pt Liberation Serif) as LibreOffice
    // writes them into a PDF.
    fs::path LibreOfficePdf(const std::string& name, const std::string& paragraphs) {
        const fs::path text = scratch_.Write(
            name + ".fodt",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
            "office:version=\"1.2\" "
            "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
            "<office:automatic-styles><style:style style:name=\"P1\" "
            "style:family=\"paragraph\"><style:text-properties "
            "style:font-name=\"Liberation Serif\" fo:font-family=\"'Liberation Serif'\" "
            "fo:font-size=\"12pt\"/></style:style></office:automatic-styles><office:body>"
            "<office:text>" +
                paragraphs + "</office:text></office:body></office:document>\n");
        RunTool(scratch_, {"soffice", "-env:UserInstallation=file://" + (scratch_ / "p").string(),
                           "--headless", "--convert-to", "pdf", "--outdir",
                           scratch_.Path().string(), text.string()});
        return scratch_ / (name + ".pdf");
    }
    // A report's heading of one line, an empty line and a paragraph.
    fs::path MakeHeadingReport() {
        return LibreOfficePdf(
            "heading",
            "<text:p text:style-name=\"P1\">Quarterly report for the harbour</text:p>"
            "<text:p text:style-name=\"P1\"/>"
            "<text:p text:style-name=\"P1\">The pilots worked long hours this week because the fog "
            "stayed over the bay.</text:p>");
    }
    fs::path MakeSubsetPage() {
        return LibreOfficePdf(
            "memo",
            "<text:p text:style-name=\"P1\">Monday the team checks the long copper wire.</text:p>");
    }
    static bool HasFace(const std::string& fcFamily) {
        ScratchFolder scratch;
        return !RunTool(scratch, {"fc-list", fcFamily}).out.empty();
    }
};

TEST_F(SubsetTyping, ALetterTheSubsetLacksIsTypedInTheInstalledFaceOfItsFont) {
    if (!HasFace("Liberation Serif:style=Regular"))
        GTEST_SKIP() << "Liberation Serif is not installed";
    const fs::path pdf = MakeSubsetPage();
    ASSERT_TRUE(fs::exists(pdf));
    const std::string fontsBefore = RunTool(scratch_, {"pdffonts", pdf.string()}).out;
    ASSERT_NE(fontsBefore.find("+LiberationSerif "), std::string::npos) << fontsBefore;
    OpenDocument document;
    ASSERT_TRUE(document.Load(pdf, {}));
    PageRepository* repository = &document.GetPageRepository();
    const TextLocation monday = FindWord(repository, u"Monday ");
    ASSERT_TRUE(monday.IsValid());
    CCaret& caret = document.GetCaret();
    caret.HasText();
    caret.MoveTo(monday);
    // "F" and "A" are not in the subset; the other letters are.
    for (const char16_t typed : std::u16string(u"Friday And "))
        caret.TypeCharacter(typed);
    EXPECT_EQ(document.GetUndoHistory().GetCount(), 11u);
    const std::string text = SavedText(document);
    EXPECT_NE(text.find("Friday And Monday the team"), std::string::npos) << text;
    const fs::path saved = scratch_ / "saved.pdf";
    // The installed face joins the subset, embedded.
    const std::string fonts = RunTool(scratch_, {"pdffonts", saved.string()}).out;
    EXPECT_NE(fonts.find("+LiberationSerif "), std::string::npos) << fonts;
    const std::regex added("\\n(\\S*LiberationSerif) +CID TrueType +\\S+ +yes");
    EXPECT_TRUE(std::regex_search(fonts, added)) << fonts;
}

// The installed face is embedded as a subset of the letters typed in it, under a tag of six
// capitals: a few kilobytes, not the whole program. Letters typed after a save go into the
// next save's subset. pdffonts finds it embedded as a subset, pdftotext reads the words, poppler
// draws each added letter, and qpdf finds the file sound.
TEST_F(SubsetTyping, TheEmbeddedFaceIsASubsetOfTheLettersTypedOverSeveralSaves) {
    if (!HasFace("Liberation Serif:style=Regular"))
        GTEST_SKIP() << "Liberation Serif is not installed";
    const fs::path pdf = MakeSubsetPage();
    ASSERT_TRUE(fs::exists(pdf));
    const auto whole = fs::file_size(
        RunTool(scratch_, {"fc-match", "-f", "%{file}", "Liberation Serif:style=Regular"}).out);
    const fs::path work = scratch_ / "work.pdf";
    fs::copy_file(pdf, work);
    OpenDocument document;
    ASSERT_TRUE(document.Load(work, {}));
    const auto typeAt = [&](const std::u16string& word, const std::u16string& text) {
        PageRepository* repository = &document.GetPageRepository();
        const TextLocation at = FindWord(repository, word);
        ASSERT_TRUE(at.IsValid());
        CCaret& caret = document.GetCaret();
        caret.HasText();
        caret.MoveTo(at);
        for (const char16_t typed : text)
            caret.TypeCharacter(typed);
    };
    const auto save = [&] {
        SaveContext context;
        ASSERT_EQ(document.SaveAs(work, false, false, context, {}), kSaved);
        const auto check = RunTool(scratch_, {"qpdf", "--check", work.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    };
    const std::regex subset("\\n([A-Z]{6})\\+LiberationSerif +CID TrueType +\\S+ +yes +yes");
    typeAt(u"Monday ", u"Friday ");
    save();
    std::string fonts = RunTool(scratch_, {"pdffonts", work.string()}).out;
    std::smatch matched;
    ASSERT_TRUE(std::regex_search(fonts, matched, subset)) << fonts;
    const std::string first = matched[1].str();
    EXPECT_LT(fs::file_size(work), whole / 4) << "the whole program is embedded";
    EXPECT_NE(RunTool(scratch_, {"pdftotext", work.string(), "-"}).out.find("Friday Monday"),
              std::string::npos);

    // After the save the document reads the file anew; "Q" and "A" are new to the subset.
    typeAt(u"team ", u"QA ");
    save();
    fonts = RunTool(scratch_, {"pdffonts", work.string()}).out;
    std::smatch second;
    ASSERT_TRUE(std::regex_search(fonts, second, subset)) << fonts;
    // More glyphs, another tag.
    EXPECT_NE(second[1].str(), first);
    EXPECT_LT(fs::file_size(work), whole / 4);
    const std::string text = RunTool(scratch_, {"pdftotext", "-bbox", work.string(), "-"}).out;
    for (const char* word : {"Friday", "QA", "team"}) {
        SCOPED_TRACE(word);
        const std::regex box(std::string("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                         "yMax=\"([0-9.]+)\">") +
                             word + "<");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(text, found, box)) << text;
        // Each letter drawn: ink across the word's box, as wide as its letters.
        const PageScreenshot::Picture page =
            PageScreenshot::RenderPageAtResolution(scratch_, work, 1, 72);
        const int x0 = static_cast<int>(std::stod(found[1]));
        const int x1 = static_cast<int>(std::stod(found[3]));
        const int y0 = static_cast<int>(std::stod(found[2]));
        const int y1 = static_cast<int>(std::stod(found[4]));
        int inked = 0;
        for (int x = x0; x <= x1; ++x) {
            bool ink = false;
            for (int y = y0; y <= y1 && !ink; ++y) {
                const uint32_t pixel = page.At(x, y);
                ink = (pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF) < 400;
            }
            inked += ink ? 1 : 0;
        }
        EXPECT_GT(inked, (x1 - x0) / 2);
    }
}

TEST_F(SubsetTyping, WithoutAnInstalledFaceOfTheFontTheLetterIsRefusedAndNothingChanges) {
    const fs::path pdf = MakeSubsetPage();
    ASSERT_TRUE(fs::exists(pdf));
    OpenDocument document;
    ASSERT_TRUE(document.Load(pdf, {}));
    // A system without fonts.
    const SystemFontList none(std::vector<SystemFontEntry>{});
    document.GetRepository()->SetInstalledFonts(&none);
    PageRepository* repository = &document.GetPageRepository();
    const TextLocation monday = FindWord(repository, u"Monday ");
    ASSERT_TRUE(monday.IsValid());
    UpdateTextBlockAction(false, monday).Revert(document);
    const std::string laidOut = Content(document);
    CCaret& caret = document.GetCaret();
    caret.HasText();
    caret.MoveTo(monday);
    EXPECT_THROW(caret.TypeCharacter(u'F'), AbsentProperSystemFontException);
    EXPECT_EQ(Content(document), laidOut);
    EXPECT_EQ(document.GetUndoHistory().GetCount(), 0u);
    EXPECT_TRUE(caret.GetCaret() == monday);
    // A letter of the subset still goes in.
    caret.TypeCharacter(u'y');
    EXPECT_NE(SavedText(document).find("yMonday"), std::string::npos);
}

// The installed face that stands for a subset's font: by its PostScript name, else by the
// family the name begins with, in the style asked; none for a glyph no such face has.
TEST_F(SubsetTyping, TheInstalledFaceIsFoundByPostScriptNameOrFamilyAndStyle) {
    if (!HasFace("Liberation Serif:style=Bold") || !HasFace("Liberation Sans:style=Italic"))
        GTEST_SKIP() << "the Liberation faces are not installed";
    const fs::path pdf = MakeSubsetPage();
    OpenDocument document;
    ASSERT_TRUE(document.Load(pdf, {}));
    Repository& repository = *document.GetRepository();
    const struct {
        const char* name;
        int32_t style;
        char16_t character;
        // The family of the face found, without blanks; empty for none.
        const char* family;
    } cases[] = {
        {"LiberationSerif", kStyleRegular, u'F', "LiberationSerif"},
        {"LiberationSerif-Bold", kStyleBold, u'F', "LiberationSerif"},
        {"LiberationSans,Italic", kStyleItalic, u'Q', "LiberationSans"},
        {"Liberation Sans", kStyleItalic, u'Q', "LiberationSans"},
        // A private-use character: no face has it.
        {"LiberationSerif", kStyleRegular, u'\ue000', ""},
        {"NoSuchFamily-Bold", kStyleBold, u'F', ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<FontResource> font =
            repository.GetInstalledFontWithGlyph(c.name, c.style, c.character);
        if (std::string(c.family).empty()) {
            EXPECT_EQ(font, nullptr);
            continue;
        }
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(font->CanEncode(c.character));
        EXPECT_EQ(font->GetStyle(), c.style);
        std::string family = font->GetName().name;
        family.erase(std::remove(family.begin(), family.end(), ' '), family.end());
        EXPECT_EQ(family.substr(0, family.find_first_of("-,")), c.family);
    }
}

// A paragraph of four lines as LibreOffice writes it: each line a block of its own.
class LineRewrap : public SubsetTyping {
protected:
    fs::path MakeParagraph() {
        return LibreOfficePdf(
            "para",
            "<text:p text:style-name=\"P1\">Monday the team checks that the long copper wire "
            "runs along the north wall of the old station and that every joint holds the current "
            "without heating the copper wire. On Tuesday the crew replaces the worn copper wire "
            "in the east hall, tests each socket twice and writes down what it found in the log "
            "book kept by the door for the next shift to read.</text:p><text:p>Next "
            "paragraph.</text:p>");
    }
    struct Box {
        std::string text;
        double xMin, yMin, xMax, yMax;
    };
    // pdftotext's word boxes of the whole file, or of one page (from 1).
    std::vector<Box> Boxes(const fs::path& pdf, int page = 0) {
        std::vector<std::string> command = {"pdftotext", "-bbox", pdf.string(), "-"};
        if (page > 0)
            command.insert(command.begin() + 1,
                           {"-f", std::to_string(page), "-l", std::to_string(page)});
        const std::string bbox = RunTool(scratch_, command).out;
        const std::regex word(
            "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
            "yMax=\"([0-9.]+)\">([^<]*)</word>");
        std::vector<Box> boxes;
        for (std::sregex_iterator it(bbox.begin(), bbox.end(), word), end; it != end; ++it)
            boxes.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]),
                             std::stod((*it)[3]), std::stod((*it)[4])});
        return boxes;
    }
};

// A word made bigger, words set in a wider face, or a word typed, push the last words of their
// line off it: they go on at the start of the next line, and so on down the paragraph, as a
// paragraph wraps; no word is drawn over another (pdftotext's word boxes), the words keep their
// order, the next paragraph keeps its distance below, and undo gives the page back byte for
// byte.
TEST_F(LineRewrap, AWiderLineWrapsOnIntoTheFollowingLinesAndOverlapsNone) {
    if (!HasFace("DejaVu Sans:style=Book"))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    const fs::path pdf = MakeParagraph();
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<Box> original = Boxes(pdf);
    ASSERT_GT(original.size(), 60u);
    std::vector<std::string> words;
    for (const Box& box : original)
        words.push_back(box.text);
    const auto format = [](const char16_t* from, const char16_t* to, FontAttributes attributes) {
        return [=](Document& document, CCaret& caret) {
            PageRepository* repository = &document.GetPageRepository();
            caret.MoveTo(FindWord(repository, from));
            caret.SetExtendSelection(true);
            caret.MoveTo(FindWord(repository, to));
            caret.SetExtendSelection(false);
            caret.SetFontAttributes(attributes);
        };
    };
    FontAttributes bigger;
    bigger.size = 16.0f;
    FontAttributes wider;
    wider.family = FontFamilyHandle{"DejaVu Sans", kFamilyKindTrueType};
    wider.style = kStyleRegular;
    const struct {
        const char* change;
        std::function<void(Document&, CCaret&)> edit;
        // The word typed in, if any, before the first word.
        const char* typed;
    } cases[] = {
        {"copper at 16 pt", format(u"copper ", u"wire ", bigger), nullptr},
        {"two words in a wider face", format(u"long ", u"wire ", wider), nullptr},
        {"a word typed at the start",
         [](Document& document, CCaret& caret) {
             caret.MoveTo(FindWord(&document.GetPageRepository(), u"Monday "));
             for (const char16_t typed : std::u16string(u"Friday "))
                 caret.TypeCharacter(typed);
         },
         "Friday"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        OpenDocument document;
        ASSERT_TRUE(document.Load(pdf, {}));
        PageRepository* repository = &document.GetPageRepository();
        const TextLocation from = FindWord(repository, u"Monday ");
        ASSERT_TRUE(from.IsValid());
        UpdateTextBlockAction(false, from).Revert(document);
        const std::string laidOut = Content(document);
        CCaret& caret = document.GetCaret();
        caret.HasText();
        c.edit(document, caret);
        const std::string changed = Content(document);
        ASSERT_NE(changed, laidOut);
        // Every step of the edit back, and forth again.
        UndoHistory& history = document.GetUndoHistory();
        while (history.CanUndo())
            history.Undo(document);
        EXPECT_TRUE(Content(document) == laidOut);
        while (history.CanRedo())
            history.Redo(document);
        EXPECT_TRUE(Content(document) == changed);

        SavedText(document);
        const std::vector<Box> boxes = Boxes(scratch_ / "saved.pdf");
        std::vector<std::string> after;
        for (const Box& box : boxes)
            after.push_back(box.text);
        std::vector<std::string> expected = words;
        if (c.typed != nullptr)
            expected.insert(expected.begin(), c.typed);
        EXPECT_EQ(after, expected);
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& a = boxes[i];
                const Box& b = boxes[j];
                // Words whose columns meet stand on lines at least 0.75 of the 12 pt text apart
                // (pdftotext's boxes are taller than a line of LibreOffice's own, so they are
                // compared by their bottoms).
                const double width = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
                EXPECT_FALSE(width > 0.5 && std::fabs(a.yMax - b.yMax) < 9.0)
                    << a.text << " over " << b.text;
            }
        }
        // "and", the last word of the first line, now begins the second.
        const auto of = [&](const std::string& text) {
            return *std::find_if(boxes.begin(), boxes.end(),
                                 [&](const Box& box) { return box.text == text; });
        };
        EXPECT_GT(of("and").yMax, of("Monday").yMax + 9.0);
        EXPECT_LT(of("and").xMin, of("Monday").xMin + 1.0);
        // The next paragraph keeps its distance from the paragraph's last line: it moves
        // down by as much as that line did.
        const auto gapBelow = [&](const std::vector<Box>& words) {
            const auto next = std::find_if(words.begin(), words.end(),
                                           [](const Box& box) { return box.text == "Next"; });
            const auto read = std::find_if(words.begin(), words.end(),
                                           [](const Box& box) { return box.text == "read."; });
            return next->yMin - read->yMax;
        };
        EXPECT_NEAR(gapBelow(boxes), gapBelow(original), 0.5);
    }
}

// Words typed at the end of the paragraph's short last line make it a line longer: the line
// takes the width of the lines above, wraps there into a line set as far below as the others
// are apart, and the next paragraph moves down by that line, keeping its distance; one undo
// gives the page back byte for byte, and redo the edited page.
TEST_F(LineRewrap, AParagraphThatGainsALineMovesTheNextOneDownByIt) {
    const fs::path pdf = MakeParagraph();
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<Box> original = Boxes(pdf);
    const auto of = [](const std::vector<Box>& list, const std::string& text) {
        const auto found = std::find_if(list.begin(), list.end(),
                                        [&](const Box& box) { return box.text == text; });
        if (found != list.end())
            return *found;
        ADD_FAILURE() << "no word " << text;
        return Box{};
    };
    // The distance of LibreOffice's lines: from the first line to the next one.
    double pitch = 0;
    for (const Box& box : original) {
        const double below = box.yMax - of(original, "Monday").yMax;
        if (below > 1.0 && (pitch == 0 || below < pitch))
            pitch = below;
    }
    ASSERT_NEAR(pitch, 13.8, 0.1);
    OpenDocument document;
    ASSERT_TRUE(document.Load(pdf, {}));
    PageRepository* repository = &document.GetPageRepository();
    const TextLocation end = FindWord(repository, u"read. ");
    ASSERT_TRUE(end.IsValid());
    const std::string before = Content(document);
    CCaret& caret = document.GetCaret();
    caret.HasText();
    caret.MoveTo(end.Advanced(5));
    caret.TypeText(
        u" On Monday it is signed by whoever walked the whole of the north wall that night and "
        u"found the copper wire in order.");
    const std::string typed = Content(document);
    SavedText(document);
    const std::vector<Box> boxes = Boxes(scratch_ / "saved.pdf");
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const double across =
                std::min(boxes[i].xMax, boxes[j].xMax) - std::max(boxes[i].xMin, boxes[j].xMin);
            EXPECT_FALSE(across > 0.5 && std::fabs(boxes[i].yMax - boxes[j].yMax) < 9.0)
                << boxes[i].text << " over " << boxes[j].text;
        }
    }
    // "order." ends a line below the old last line, as far apart as the lines were.
    const double added = of(boxes, "order.").yMax - of(original, "read.").yMax;
    EXPECT_NEAR(std::fmod(added + 0.5, pitch) - 0.5, 0.0, 0.15) << added;
    EXPECT_GT(added, pitch - 0.2);
    // The next paragraph moved down by the lines the paragraph gained.
    EXPECT_NEAR(of(boxes, "Next").yMax - of(original, "Next").yMax, added, 0.2);
    // No line of the paragraph reaches past the right edge its lines had.
    double right = 0;
    for (const Box& box : original)
        right = std::max(right, box.xMax);
    for (const Box& box : boxes)
        EXPECT_LE(box.xMax, right + 0.5) << box.text;
    // Typed again, to take it back in one undo.
    OpenDocument again;
    ASSERT_TRUE(again.Load(pdf, {}));
    CCaret& other = again.GetCaret();
    other.HasText();
    other.MoveTo(FindWord(&again.GetPageRepository(), u"read. ").Advanced(5));
    const std::string fresh = Content(again);
    EXPECT_EQ(fresh, before);
    other.TypeText(
        u" On Monday it is signed by whoever walked the whole of the north wall that night and "
        u"found the copper wire in order.");
    EXPECT_EQ(Content(again), typed);
    again.GetUndoHistory().Undo(again);
    EXPECT_TRUE(Content(again) == fresh);
    again.GetUndoHistory().Redo(again);
    EXPECT_TRUE(Content(again) == typed);
}

// A paragraph whose page has no room below it, with a line at the page's bottom edge: the last
// line of the paragraph typed longer than the column cannot push that line off the page, so
// its words stay on it, reaching past the column's edge; nothing is drawn over another word and
// the bottom line stays.
TEST_F(LineRewrap, WithoutRoomBelowTheLineKeepsItsWords) {
    if (!HasFace("DejaVu Sans:style=Book"))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    const std::string ps =
        "%!PS\n<< /PageSize [612 792] >> setpagedevice\n/DejaVuSans findfont 12 scalefont "
        "setfont\n72 40 moveto (The first line of the last paragraph of the page runs on) show\n"
        "72 26 moveto (and ends here.) show\n72 10 moveto (Page footer) show\nshowpage\n";
    const fs::path pdf = scratch_ / "bottom.pdf";
    ASSERT_EQ(RunTool(scratch_,
                      {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                       "-sFONTPATH=/usr/share/fonts/truetype/dejavu", "-sDEVICE=pdfwrite",
                       "-sOutputFile=" + pdf.string(), scratch_.Write("bottom.ps", ps).string()})
                  .exitCode,
              0);
    const std::vector<Box> original = Boxes(pdf);
    OpenDocument document;
    ASSERT_TRUE(document.Load(pdf, {}));
    PageRepository* repository = &document.GetPageRepository();
    const TextLocation here = FindWord(repository, u"here. ");
    ASSERT_TRUE(here.IsValid());
    CCaret& caret = document.GetCaret();
    caret.HasText();
    caret.MoveTo(here.Advanced(5));
    caret.TypeText(u" And then it goes on past the line.");
    SavedText(document);
    const std::vector<Box> boxes = Boxes(scratch_ / "saved.pdf");
    const auto of = [](const std::vector<Box>& list, const std::string& text) {
        const auto found = std::find_if(list.begin(), list.end(),
                                        [&](const Box& box) { return box.text == text; });
        if (found != list.end())
            return *found;
        ADD_FAILURE() << "no word " << text;
        return Box{};
    };
    ASSERT_EQ(boxes.size(), original.size() + 8);
    EXPECT_NEAR(of(boxes, "Page").yMin, of(original, "Page").yMin, 0.1);
    EXPECT_NEAR(of(boxes, "then").yMax, of(original, "here.").yMax, 0.5);
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const double across =
                std::min(boxes[i].xMax, boxes[j].xMax) - std::max(boxes[i].xMin, boxes[j].xMin);
            const double down =
                std::min(boxes[i].yMax, boxes[j].yMax) - std::max(boxes[i].yMin, boxes[j].yMin);
            EXPECT_FALSE(across > 0.5 && down > 3.0) << boxes[i].text << " over " << boxes[j].text;
        }
    }
}

// Words typed over the first words of a line of a TeX manual set by pdfTeX, whose fonts have
// no space glyph, so that the paragraph wraps on: every typed word and every word of the lines
// it joins stands apart from its neighbours, as pdftotext reads the saved page, and none is
// drawn over another.
TEST_F(LineRewrap, WordsTypedIntoATexParagraphStandApart) {
    const fs::path manual = "/usr/share/doc/texlive-doc/bibtex/base/btxdoc.pdf";
    ASSERT_TRUE(fs::exists(manual)) << "texlive-base gives the BibTeX manual";
    const auto words = [&](const fs::path& pdf) { return Boxes(pdf, 2); };
    std::vector<std::string> expected;
    for (const Box& box : words(manual))
        expected.push_back(box.text == "also" ? "also," : box.text);
    const auto also = std::find(expected.begin(), expected.end(), "also,");
    ASSERT_NE(also, expected.end());
    expected.insert(also + 1, {"which", "matters", "more", "to", "most", "readers,"});
    // "differ-" ended the line the paragraph wraps on; within a line it is one word again.
    const auto differ = std::find(expected.begin(), expected.end(), "differ-");
    ASSERT_NE(differ, expected.end());
    ASSERT_EQ(*(differ + 1), "ences;");
    *differ = "differences;";
    expected.erase(differ + 1);
    // Replaced by pdfcore as the program types: found, then typed over.
    const fs::path saved = scratch_ / "saved.pdf";
    const auto replaced =
        RunTool(scratch_, {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore", "replace",
                           manual.string(), saved.string(), "2", "and also between",
                           "and also, which matters more to most readers, between"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    // Words drawn with no room between them read as one.
    const std::string text =
        RunTool(scratch_, {"pdftotext", "-f", "2", "-l", "2", saved.string(), "-"}).out;
    EXPECT_NE(text.find("and also, which matters more to most readers, between the"),
              std::string::npos)
        << text;
    const std::vector<Box> boxes = words(scratch_ / "saved.pdf");
    std::vector<std::string> now;
    for (const Box& box : boxes)
        now.push_back(box.text);
    EXPECT_EQ(now, expected);
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const double across =
                std::min(boxes[i].xMax, boxes[j].xMax) - std::max(boxes[i].xMin, boxes[j].xMin);
            const double down =
                std::min(boxes[i].yMax, boxes[j].yMax) - std::max(boxes[i].yMin, boxes[j].yMin);
            EXPECT_FALSE(across > 0.5 && down > 3.0) << boxes[i].text << " over " << boxes[j].text;
        }
    }
}

// The first line of a paragraph of a pdfTeX manual typed longer, where a line of the paragraph
// (or the line itself) holds a LaTeX logo, whose lowered E reaches below the line and whose
// raised A is set smaller: the words pushed off the line go on at the start of the next, and
// every line of the paragraph stands as far below the one before as the paragraph's lines stood
// (from baseline to baseline, pdftotext's word tops), the logos read as before, and no word is
// drawn over another that was not before.
TEST_F(LineRewrap, ALineOfAParagraphHoldingALogoWrapsAtTheParagraphsLineSpacing) {
    const struct {
        const char* manual;
        const char* from;
        const char* to;
        // The first word of the line typed longer.
        const char* first;
    } cases[] = {
        {"latex/section/section-doc.pdf", "Leslie Lamport in writing",
         "Leslie Lamport, when he was writing", "Leslie"},
        {"latex/filehook/filehook.pdf", "With the LATEX release",
         "With the LATEX kernel release of", "With"},
        {"latex/booktabs/booktabs.pdf", "This article describes some",
         "This short article describes some of the", "This"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manual);
        const fs::path manual = fs::path("/usr/share/doc/texlive-doc") / c.manual;
        ASSERT_TRUE(fs::exists(manual)) << "texlive-latex-recommended-doc gives the manual";
        const auto words = [&](const fs::path& pdf) { return Boxes(pdf, 1); };
        const auto logos = [&](const fs::path& pdf) {
            const std::string text =
                RunTool(scratch_, {"pdftotext", "-f", "1", "-l", "1", pdf.string(), "-"}).out;
            size_t count = 0;
            for (size_t at = text.find("LATEX"); at != std::string::npos;
                 at = text.find("LATEX", at + 1))
                ++count;
            return count;
        };
        const std::vector<Box> original = words(manual);
        // The edited line, and the paragraph's pitch from it to the next line of its size.
        const auto line = std::find_if(original.begin(), original.end(),
                                       [&](const Box& box) { return box.text == c.first; });
        ASSERT_NE(line, original.end());
        const double height = line->yMax - line->yMin;
        const auto sized = [&](const Box& box) {
            return std::fabs(box.yMax - box.yMin - height) <= 0.3;
        };
        double pitch = 0;
        for (const Box& other : original) {
            const double below = other.yMin - line->yMin;
            if (sized(other) && below > 1.0 && (pitch == 0 || below < pitch))
                pitch = below;
        }
        ASSERT_GT(pitch, 9.0);
        ASSERT_LT(pitch, 16.0);
        const double top = line->yMin;
        const fs::path saved = scratch_ / "saved.pdf";
        const auto replaced =
            RunTool(scratch_, {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore", "replace",
                               manual.string(), saved.string(), "1", c.from, c.to});
        ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
        const std::vector<Box> boxes = words(saved);
        // Every word of the text's size on the paragraph's first lines, the new one included,
        // stands a whole number of the paragraph's pitches below the edited line.
        size_t below = 0;
        for (const Box& box : boxes) {
            const double down = box.yMin - top;
            if (down < -1.0 || down > 3.5 * pitch || !sized(box))
                continue;
            const double lines = down / pitch;
            EXPECT_NEAR(lines, std::round(lines), 0.3 / pitch)
                << box.text << " " << down << " below the edited line, lines " << pitch << " apart";
            below += down > 1.0 ? 1 : 0;
        }
        EXPECT_GT(below, 20u);
        EXPECT_EQ(logos(saved), logos(manual));
        const auto overlaps = [](const std::vector<Box>& list) {
            std::set<std::pair<std::string, std::string>> pairs;
            for (size_t i = 0; i < list.size(); ++i) {
                for (size_t j = i + 1; j < list.size(); ++j) {
                    const double across =
                        std::min(list[i].xMax, list[j].xMax) - std::max(list[i].xMin, list[j].xMin);
                    const double down =
                        std::min(list[i].yMax, list[j].yMax) - std::max(list[i].yMin, list[j].yMin);
                    if (across > 0.5 && down > 3.0)
                        pairs.insert(std::minmax(list[i].text, list[j].text));
                }
            }
            return pairs;
        };
        const auto before = overlaps(original);
        for (const auto& pair : overlaps(boxes))
            EXPECT_TRUE(before.count(pair)) << pair.first << " over " << pair.second;
    }
}

// A paragraph of a pdfTeX manual with words hyphenated at two line ends ("visu-" "alizing",
// "reflect-" "ing") wraps on from its first line typed longer: the words that no longer end a
// line are whole again, as pdftotext reads a hyphen at a line end, and a hyphen within a line
// ("upside-down") stays; no word is drawn over another; undo gives the page back byte for byte.
TEST_F(LineRewrap, AWordHyphenatedAtALineEndTheRewrapMovesIsWholeAgain) {
    const fs::path manual = "/usr/share/doc/texlive-doc/latex/crop/crop.pdf";
    ASSERT_TRUE(fs::exists(manual)) << "texlive-latex-recommended-doc gives the manual";
    const auto words = [&](const fs::path& pdf) { return Boxes(pdf, 1); };
    const std::vector<Box> original = words(manual);
    // The manual's words with the word typed in and the two broken words joined, by hand.
    std::vector<std::string> expected;
    for (size_t i = 0; i < original.size(); ++i) {
        const std::string& text = original[i].text;
        if (text == "article" && !expected.empty() && expected.back() == "This")
            expected.push_back("short");
        if ((text == "visu-" || text == "reflect-") && i + 1 < original.size()) {
            expected.push_back(text.substr(0, text.size() - 1) + original[++i].text);
            continue;
        }
        expected.push_back(text);
    }
    ASSERT_NE(std::find(expected.begin(), expected.end(), "visualizing"), expected.end());
    ASSERT_NE(std::find(expected.begin(), expected.end(), "reflecting"), expected.end());
    const fs::path saved = scratch_ / "saved.pdf";
    const auto replaced =
        RunTool(scratch_, {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore", "replace",
                           manual.string(), saved.string(), "1", "This article describes",
                           "This short article describes"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    const std::string text =
        RunTool(scratch_, {"pdftotext", "-f", "1", "-l", "1", saved.string(), "-"}).out;
    EXPECT_NE(text.find("for visualizing the page dimensions"), std::string::npos) << text;
    EXPECT_NE(text.find("for reflecting and inverting"), std::string::npos) << text;
    EXPECT_NE(text.find("upside-down"), std::string::npos) << text;
    const std::vector<Box> boxes = words(saved);
    std::vector<std::string> now;
    for (const Box& box : boxes)
        now.push_back(box.text);
    EXPECT_EQ(now, expected);
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const double across =
                std::min(boxes[i].xMax, boxes[j].xMax) - std::max(boxes[i].xMin, boxes[j].xMin);
            const double down =
                std::min(boxes[i].yMax, boxes[j].yMax) - std::max(boxes[i].yMin, boxes[j].yMin);
            EXPECT_FALSE(across > 0.5 && down > 3.0) << boxes[i].text << " over " << boxes[j].text;
        }
    }
    // Typed in the program: one undo takes the joined words back to their lines and hyphens,
    // redo joins them again.
    OpenDocument document;
    ASSERT_TRUE(document.Load(manual, {}));
    const TextLocation article = FindWord(&document.GetPageRepository(), u"article ");
    ASSERT_TRUE(article.IsValid());
    CCaret& caret = document.GetCaret();
    caret.HasText();
    caret.MoveTo(article);
    caret.TypeText(u"short ");
    // One line of words, so that a failure shows where they differ.
    const auto line = [](const std::vector<std::string>& list) {
        std::string out;
        for (const std::string& text : list)
            out += text + " ";
        return out;
    };
    const auto texts = [&](const std::vector<Box>& list) {
        std::vector<std::string> out;
        for (const Box& box : list)
            out.push_back(box.text);
        return line(out);
    };
    SavedText(document);
    EXPECT_EQ(texts(words(saved)), line(expected));
    document.GetUndoHistory().Undo(document);
    SavedText(document);
    EXPECT_EQ(texts(words(saved)), texts(original));
    document.GetUndoHistory().Redo(document);
    SavedText(document);
    EXPECT_EQ(texts(words(saved)), line(expected));
}

// Words typed into a new block in the empty space above a pdfTeX paper's title, at its right,
// wrap onto a second line: the text below moves down out of its way as one, the short last line
// of a paragraph that does not reach under the new block included, so that no word is drawn
// over another that was not before (pdftotext's word boxes of the saved page).
TEST_F(LineRewrap, ANewBlockThatWrapsMovesEveryLineBelowItDownAlike) {
    const fs::path manual = "/usr/share/doc/texlive-doc/latex/crop/crop.pdf";
    ASSERT_TRUE(fs::exists(manual)) << "texlive-latex-recommended-doc gives the manual";
    const auto words = [&](const fs::path& pdf) { return Boxes(pdf, 1); };
    const auto overlaps = [](const std::vector<Box>& list) {
        std::set<std::pair<std::string, std::string>> pairs;
        for (size_t i = 0; i < list.size(); ++i) {
            for (size_t j = i + 1; j < list.size(); ++j) {
                const double across =
                    std::min(list[i].xMax, list[j].xMax) - std::max(list[i].xMin, list[j].xMin);
                const double down =
                    std::min(list[i].yMax, list[j].yMax) - std::max(list[i].yMin, list[j].yMin);
                if (across > 0.5 && down > 1.0)
                    pairs.insert(std::minmax(list[i].text, list[j].text));
            }
        }
        return pairs;
    };
    const std::vector<Box> original = words(manual);
    OpenDocument document;
    ASSERT_TRUE(document.Load(manual, {}));
    CCaret& caret = document.GetCaret();
    caret.HasText();
    // Above the title ("The crop package", 627 pt up the page), right of its middle.
    caret.CreateTextBlockCommand(&document.GetPageRepository(), 0, Math::Point(365.0f, 645.0f));
    caret.TypeText(u"Draft copy");
    SavedText(document);
    const std::vector<Box> boxes = words(scratch_ / "saved.pdf");
    ASSERT_EQ(boxes.size(), original.size() + 2);
    const auto of = [](const std::vector<Box>& list, const std::string& text) {
        const auto found = std::find_if(list.begin(), list.end(),
                                        [&](const Box& box) { return box.text == text; });
        return found != list.end() ? *found : Box{};
    };
    // The block wrapped: "copy" stands below "Draft".
    ASSERT_GT(of(boxes, "copy").yMin, of(boxes, "Draft").yMax - 1.0);
    const auto before = overlaps(original);
    for (const auto& pair : overlaps(boxes))
        EXPECT_TRUE(before.count(pair)) << pair.first << " over " << pair.second;
    // The lines of the abstract, the short one ending its first paragraph with them, moved down
    // by as much as its first line.
    const double moved = of(boxes, "Abstract").yMin - of(original, "Abstract").yMin;
    for (const char* word : {"This", "visu-", "suppressing", "Cross/Federal"})
        EXPECT_NEAR(of(boxes, word).yMin - of(original, word).yMin, moved, 0.1) << word;
}

// The lines of the words in page order, top to bottom: a word whose box bottom lies within 3
// points of the line's first one joins it; each line as the bottom most of its words share.
template <typename Box>
std::vector<double> LineBottoms(const std::vector<Box>& boxes) {
    std::vector<std::vector<double>> lines;
    for (const Box& box : boxes) {
        if (lines.empty() || std::fabs(lines.back().front() - box.yMax) > 3.0)
            lines.emplace_back();
        lines.back().push_back(box.yMax);
    }
    std::vector<double> bottoms;
    for (const std::vector<double>& line : lines) {
        std::map<long, int> count;
        for (const double bottom : line)
            ++count[std::lround(bottom * 100)];
        bottoms.push_back(
            std::max_element(count.begin(), count.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; })
                ->first /
            100.0);
    }
    return bottoms;
}

std::string RunPdfcore(const ScratchFolder& scratch, const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto run = RunTool(scratch, command);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

// Words typed into the first line of a LibreOffice paragraph, one letter of them ("x") not in
// the embedded subset and so set in the installed face of the font, which rises higher: the
// paragraph wraps, and each of its lines stands on the baselines LibreOffice set, 13.8 points
// apart (pdftotext's word bottoms), the first where it stood, and the next paragraph as many
// lines lower as the paragraph gained.
TEST_F(LineRewrap, ALineHoldingAnInstalledFacesLetterStaysOnTheParagraphsBaselines) {
    if (!HasFace("Liberation Serif:style=Regular"))
        GTEST_SKIP() << "Liberation Serif is not installed";
    const fs::path pdf = LibreOfficePdf(
        "pilots",
        "<text:p text:style-name=\"P1\">Harbour report for the week.</text:p>"
        "<text:p text:style-name=\"P1\">The pilots worked long hours this week because the fog "
        "stayed over the bay for three days and the ships waited outside until the tide turned. "
        "Every crew kept its log in order and the tug masters reported no damage to the quay or "
        "to the boats that lay at anchor in the shelter of the old pier.</text:p>"
        "<text:p text:style-name=\"P1\">Next paragraph follows here.</text:p>");
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<double> before = LineBottoms(Boxes(pdf));
    // The heading, the paragraph's three lines, the next paragraph.
    ASSERT_EQ(before.size(), 5u);
    const double pitch = before[2] - before[1];
    ASSERT_NEAR(pitch, 13.8, 0.05);
    const fs::path saved = scratch_ / "saved.pdf";
    RunPdfcore(scratch_, {"replace", pdf.string(), saved.string(), "1", "The pilots worked",
                          "The harbour pilots, all six of them, worked"});
    const std::string fonts = RunTool(scratch_, {"pdffonts", saved.string()}).out;
    ASSERT_NE(fonts.find("CID TrueType"), std::string::npos) << "an installed face: " << fonts;
    const std::vector<double> after = LineBottoms(Boxes(saved));
    ASSERT_GE(after.size(), before.size());
    const size_t gained = after.size() - before.size();
    EXPECT_NEAR(after[0], before[0], 0.05);
    for (size_t line = 1; line + 1 < after.size(); ++line)
        EXPECT_NEAR(after[line], before[1] + static_cast<double>(line - 1) * pitch, 0.05)
            << "line " << line;
    EXPECT_NEAR(after.back(), before.back() + static_cast<double>(gained) * pitch, 0.05);
}

// A heading of one line in a LibreOffice report, two of its words typed over with letters its
// subset lacks ("R", "ü"), set in the installed face of its font, which rises higher: the
// words of the heading stand on the baseline LibreOffice gave them (pdftotext's word bottoms,
// of the words whose letters the subset draws).
TEST_F(LineRewrap, AOneLineHeadingKeepsItsBaselineWhenAnInstalledFaceSetsALetter) {
    if (!HasFace("Liberation Serif:style=Regular"))
        GTEST_SKIP() << "Liberation Serif is not installed";
    const fs::path pdf = MakeHeadingReport();
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<Box> original = Boxes(pdf);
    ASSERT_GE(original.size(), 5u);
    ASSERT_EQ(original[0].text, "Quarterly");
    const double bottom = original[0].yMax;
    for (const char* replaced : {"report f\xc3\xbcr", "Report f\xc3\xbcr"}) {
        SCOPED_TRACE(replaced);
        const fs::path saved = scratch_ / "saved.pdf";
        RunPdfcore(scratch_,
                   {"replace", pdf.string(), saved.string(), "1", "report for", replaced});
        const std::string fonts = RunTool(scratch_, {"pdffonts", saved.string()}).out;
        ASSERT_NE(fonts.find("CID TrueType"), std::string::npos) << "an installed face: " << fonts;
        const std::vector<Box> boxes = Boxes(saved);
        ASSERT_GE(boxes.size(), 4u);
        ASSERT_EQ(boxes[2].text, "f\xc3\xbcr");
        for (const size_t word : {0, 2, 3})
            EXPECT_NEAR(boxes[word].yMax, bottom, 0.05) << boxes[word].text;
    }
}

// A heading of one line in a LibreOffice report, its last word typed over with longer words:
// while the page has room (the paragraph's text column, and the page's margin as wide as the
// one at its left) the heading stays one line on the baseline LibreOffice gave it, and the
// paragraph below stays where it was (pdftotext's word boxes); longer than the page, it wraps
// at the margin, and the paragraph stays below its last line, no word drawn over another.
TEST_F(LineRewrap, AOneLineHeadingTypedLongerStaysOneLineWhileThePageHasRoom) {
    const fs::path pdf = MakeHeadingReport();
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<Box> original = Boxes(pdf);
    ASSERT_EQ(original.size(), 19u);
    ASSERT_EQ(original[5].text, "The");
    const double baseline = original[0].yMax;
    const double left = original[0].xMin;
    double column = 0;
    for (const Box& box : original)
        column = std::max(column, box.xMax);
    const std::string pageSize = RunTool(scratch_, {"pdfinfo", pdf.string()}).out;
    std::smatch size;
    ASSERT_TRUE(std::regex_search(pageSize, size, std::regex(R"(Page size:\s+([0-9.]+) x)")));
    const double margin = std::stod(size[1]) - left;
    // Where the heading's words end: within the paragraph's column, past it but within the
    // margin, past the page's width.
    enum class Reach { kColumn, kMargin, kPage };
    const struct {
        const char* name;
        const char* typed;
        Reach reach;
    } cases[] = {
        {"within the paragraph's column", "harbour and the fishing fleet", Reach::kColumn},
        {"past the column, within the margin",
         "harbour and for the fishing fleet of the northern coast", Reach::kMargin},
        {"past the margin",
         "harbour and for the fishing fleet of the northern coast and the islands beyond it",
         Reach::kPage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path saved = scratch_ / "saved.pdf";
        RunPdfcore(scratch_, {"replace", pdf.string(), saved.string(), "1", "harbour", c.typed});
        const std::vector<Box> boxes = Boxes(saved);
        const size_t heading = boxes.size() - (original.size() - 5);
        ASSERT_GT(heading, 5u);
        ASSERT_EQ(boxes[heading].text, "The");
        // The heading's words as one line would set them: their right edge against the room.
        const double reach = boxes[heading - 1].xMax;
        size_t onBaseline = 0;
        for (size_t i = 0; i < heading; ++i)
            onBaseline += std::fabs(boxes[i].yMax - baseline) < 0.05 ? 1 : 0;
        if (c.reach != Reach::kPage) {
            EXPECT_EQ(onBaseline, heading) << "the heading on one line";
            if (c.reach == Reach::kColumn)
                EXPECT_LE(reach, column);
            else
                EXPECT_GT(reach, column);
            EXPECT_LE(reach, margin + 0.5);
            for (size_t i = heading; i < boxes.size(); ++i)
                EXPECT_NEAR(boxes[i].yMax, original[i - heading + 5].yMax, 0.05) << boxes[i].text;
        } else {
            EXPECT_LT(onBaseline, heading) << "the heading wraps";
            EXPECT_GT(onBaseline, 0u);
            for (size_t i = 0; i < heading; ++i)
                EXPECT_LE(boxes[i].xMax, margin + 0.5) << boxes[i].text;
            EXPECT_GT(boxes[heading].yMin, boxes[heading - 1].yMax - 3.0)
                << "the paragraph below the heading's last line";
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const double across =
                    std::min(boxes[i].xMax, boxes[j].xMax) - std::max(boxes[i].xMin, boxes[j].xMin);
                const double down =
                    std::min(boxes[i].yMax, boxes[j].yMax) - std::max(boxes[i].yMin, boxes[j].yMin);
                EXPECT_FALSE(across > 0.5 && down > 3.0)
                    << boxes[i].text << " over " << boxes[j].text;
            }
        }
    }
}

// A pdfTeX paragraph in OT1 encoding, whose umlauts are built with \accent: a diaeresis drawn
// over the u, a glyph kerned back over it. Its first line typed longer, so that the paragraph
// wraps: every word keeps the width it had (pdftotext's boxes), its accents over their letters
// and its kerned letters close, and reads as before (the words typed after "Klüser" follow it
// in the content too).
TEST_F(LineRewrap, AccentsBuiltOverTheirLettersStayThereWhenTheLineIsSetAgain) {
    const fs::path tex = scratch_.Write(
        "umlauts.tex",
        "\\documentclass{article}\n\\begin{document}\n"
        "Herr Kl\\\"user und Frau M\\\"uller gingen am Montag durch den Park und sahen die "
        "Enten auf dem Teich schwimmen, w\\\"ahrend die Sonne langsam hinter den B\\\"aumen "
        "unterging und der Abend kam. Am n\\\"achsten Tag kam Herr Kl\\\"user wieder.\n\n"
        "Der zweite Absatz beginnt hier.\n\\end{document}\n");
    RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                       "-output-directory=" + scratch_.Path().string(), tex.string()});
    const fs::path pdf = scratch_ / "umlauts.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<Box> original = Boxes(pdf);
    const fs::path saved = scratch_ / "saved.pdf";
    RunPdfcore(scratch_,
               {"replace", pdf.string(), saved.string(), "1", "und Frau", "und die gute Frau"});
    std::vector<Box> boxes = Boxes(saved);
    ASSERT_EQ(boxes.size(), original.size() + 2);
    ASSERT_EQ(boxes[3].text, "die");
    ASSERT_EQ(boxes[4].text, "gute");
    boxes.erase(boxes.begin() + 3, boxes.begin() + 5);
    // "sahen" ended the first line and now begins the second.
    ASSERT_EQ(original[12].text, "sahen");
    EXPECT_GT(boxes[12].yMin, boxes[0].yMax);
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].text, original[i].text);
        // "und Frau" was typed again, without the kern of "F" and "rau".
        if (i != 2 && i != 3)
            EXPECT_NEAR(boxes[i].xMax - boxes[i].xMin, original[i].xMax - original[i].xMin, 0.05)
                << original[i].text;
    }
}

// Letters a pdfTeX page's subsets lack, of Computer Modern faces the system does not have, typed
// into its bold heading and its text: they are set in the installed face of the default family
// in the style of the run (embedded), and pdftotext reads every word typed, the heading's
// baseline where it was.
TEST_F(LineRewrap, LettersOfAFaceTheSystemLacksAreSetInTheDefaultFamilysInstalledFace) {
    if (!HasFace("Liberation Serif:style=Bold"))
        GTEST_SKIP() << "Liberation Serif is not installed";
    const fs::path tex = scratch_.Write(
        "heading.tex",
        "\\documentclass{article}\n\\pagestyle{empty}\n\\begin{document}\n"
        "\\section{Introduction}\nSome plain words follow the heading here.\n\\end{document}\n");
    RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                       "-output-directory=" + scratch_.Path().string(), tex.string()});
    const fs::path pdf = scratch_ / "heading.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<Box> original = Boxes(pdf);
    ASSERT_GE(original.size(), 3u);
    ASSERT_EQ(original[1].text, "Introduction");
    const struct {
        const char* found;
        const char* typed;
    } cases[] = {
        // Neither "w", "v" nor "e" is among the bold subset's letters.
        {"Introduction", "Introduction overview"},
        // Nor "q", "k" or "y" among the text's.
        {"plain", "plain quirky"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const fs::path saved = scratch_ / "saved.pdf";
        RunPdfcore(scratch_, {"replace", pdf.string(), saved.string(), "1", c.found, c.typed});
        const std::string text = RunTool(scratch_, {"pdftotext", saved.string(), "-"}).out;
        EXPECT_NE(text.find(c.typed), std::string::npos) << text;
        const std::string fonts = RunTool(scratch_, {"pdffonts", saved.string()}).out;
        EXPECT_NE(fonts.find("LiberationSerif"), std::string::npos) << fonts;
        const std::vector<Box> boxes = Boxes(saved);
        ASSERT_GE(boxes.size(), 3u);
        EXPECT_NEAR(boxes[1].yMax, original[1].yMax, 0.05);
    }
}

// Words typed after a word of a pdfTeX heading and of its text, some of them ending in a letter
// the Computer Modern subset lacks (set in a stand-in face): every space typed keeps the line's
// word gap, after such a letter as after a letter of the subset, as wide as pdfTeX's own gaps
// of the line (pdftotext's word boxes): the fonts have no space glyph, and the bold heading's
// gaps are wider than a third of its size; typed at once (as replace does) or key by key with
// the line set again after each key (as in the window).
TEST_F(LineRewrap, ASpaceTypedAfterAStandInLetterKeepsTheLinesWordGap) {
    if (!HasFace("Liberation Serif:style=Bold"))
        GTEST_SKIP() << "Liberation Serif is not installed";
    const fs::path tex =
        scratch_.Write("gap.tex",
                       "\\documentclass{article}\n\\pagestyle{empty}\n\\begin{document}\n"
                       "\\section{Introduction to it}\nSome plain words follow the heading here.\n"
                       "\\end{document}\n");
    RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                       "-output-directory=" + scratch_.Path().string(), tex.string()});
    const fs::path pdf = scratch_ / "gap.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<Box> original = Boxes(pdf);
    ASSERT_EQ(original.size(), 11u);
    ASSERT_EQ(original[2].text, "to");
    ASSERT_EQ(original[4].text, "Some");
    // pdfTeX's word gaps of the heading and of the text line.
    const double headingGap = original[2].xMin - original[1].xMax;
    const double texGap = original[5].xMin - original[4].xMax;
    const struct {
        const char* name;
        const char16_t* after;
        // Typed after the word: "and" ends in a letter of the subset; "w" of "overview", "f",
        // "e", "y" are not in it.
        const char16_t* typed;
        std::vector<std::string> words;
        bool keys;
        // The gap every pair of the words has.
        double gap;
    } cases[] = {
        {"the heading, at once",
         u"Introduction ",
         u" and overview of the package",
         {"Introduction", "and", "overview", "of", "the", "package"},
         false,
         headingGap},
        {"the heading, key by key",
         u"Introduction ",
         u" and overview of the package",
         {"Introduction", "and", "overview", "of", "the", "package"},
         true,
         headingGap},
        {"the text, at once",
         u"plain ",
         u" and quirky and",
         {"plain", "and", "quirky", "and", "words"},
         false,
         texGap},
        {"the text, key by key",
         u"plain ",
         u" and quirky and",
         {"plain", "and", "quirky", "and", "words"},
         true,
         texGap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenDocument document;
        ASSERT_TRUE(document.Load(pdf, {}));
        const TextLocation word = FindWord(&document.GetPageRepository(), c.after);
        ASSERT_TRUE(word.IsValid());
        CCaret& caret = document.GetCaret();
        caret.HasText();
        // Right behind the word's last letter.
        caret.MoveTo(word.Advanced(static_cast<int32_t>(std::u16string(c.after).size()) - 1));
        const std::u16string typed = c.typed;
        if (c.keys) {
            for (const char16_t key : typed)
                caret.TypeCharacter(key);
        } else {
            caret.TypeText(typed);
        }
        const fs::path saved = scratch_ / "saved.pdf";
        SaveContext context;
        ASSERT_EQ(document.SaveCopy(saved, false, false, context, {}), kSaved);
        const std::vector<Box> boxes = Boxes(saved);
        const auto first = std::find_if(boxes.begin(), boxes.end(),
                                        [&](const Box& box) { return box.text == c.words[0]; });
        ASSERT_LE(static_cast<size_t>(boxes.end() - first), boxes.size());
        ASSERT_GE(static_cast<size_t>(boxes.end() - first), c.words.size());
        for (size_t i = 0; i < c.words.size(); ++i)
            ASSERT_EQ(first[static_cast<std::ptrdiff_t>(i)].text, c.words[i]);
        const double gap = c.gap;
        for (size_t i = 0; i + 1 < c.words.size(); ++i) {
            const Box& left = first[static_cast<std::ptrdiff_t>(i)];
            const Box& right = first[static_cast<std::ptrdiff_t>(i + 1)];
            EXPECT_NEAR(right.xMin - left.xMax, gap, 0.05) << left.text << " " << right.text;
            EXPECT_NEAR(right.yMax, left.yMax, 0.5) << "one line";
        }
    }
}

// Letters of a pdfTeX line typed again as they were: before an accent that \accent built over
// the next letter ("na" of "na\"ive", "caf" of "caf\'e"), before a kerned letter ("W" of "Waldo")
// and at the line's start. The kern that followed them in the TJ array stays: every word stands
// where pdftotext found it in the source, and the line reads as before.
TEST_F(LineRewrap, LettersTypedAgainBeforeAnAccentOrAKernKeepTheKern) {
    const fs::path tex =
        scratch_.Write("naive.tex",
                       "\\documentclass[12pt]{article}\n\\begin{document}\n"
                       "The na\\\"ive Waldo took a coffee at Zo\\\"e's caf\\'e, a AVAT office.\n\n"
                       "Another paragraph follows here.\n\\end{document}\n");
    RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                       "-output-directory=" + scratch_.Path().string(), tex.string()});
    const fs::path pdf = scratch_ / "naive.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<Box> original = Boxes(pdf);
    ASSERT_GE(original.size(), 16u);
    ASSERT_EQ(original[1].text, "na\xc4\xb1\xcc\x88ve");
    for (const char* retyped : {"na", "W", "caf", "Zo", "The"}) {
        SCOPED_TRACE(retyped);
        const fs::path saved = scratch_ / "saved.pdf";
        RunPdfcore(scratch_, {"replace", pdf.string(), saved.string(), "1", retyped, retyped});
        const std::vector<Box> boxes = Boxes(saved);
        ASSERT_EQ(boxes.size(), original.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].text, original[i].text);
            EXPECT_NEAR(boxes[i].xMin, original[i].xMin, 0.01) << original[i].text;
            EXPECT_NEAR(boxes[i].xMax, original[i].xMax, 0.01) << original[i].text;
            EXPECT_NEAR(boxes[i].yMax, original[i].yMax, 0.01) << original[i].text;
        }
    }
}

// A letter the encoding of a pdfTeX subset names but whose glyph the subset's program lacks
// (no word of the page used it), with no installed face of the font: it is never typed where
// it would draw nothing. On a system without fonts it is refused as a letter no font can show;
// otherwise it is set in the default family's installed face.
TEST_F(SubsetTyping, ALetterASubsetNamesButHasNoGlyphOfIsRefusedOrSetInAnInstalledFace) {
    const fs::path tex =
        scratch_.Write("cm.tex",
                       "\\documentclass[12pt]{article}\n\\begin{document}\nbeneath a quiet "
                       "river\n\\end{document}\n");
    RunTool(scratch_, {"pdflatex", "-interaction=batchmode",
                       "-output-directory=" + scratch_.Path().string(), tex.string()});
    const fs::path pdf = scratch_ / "cm.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    OpenDocument document;
    ASSERT_TRUE(document.Load(pdf, {}));
    PageRepository* repository = &document.GetPageRepository();
    const TextLocation quiet = FindWord(repository, u"quiet ");
    ASSERT_TRUE(quiet.IsValid());
    CCaret& caret = document.GetCaret();
    caret.HasText();
    caret.MoveTo(quiet);
    const std::string before = Content(document);
    // "D" is in the subset's encoding, as every letter is, but its program draws only the
    // letters of the page.
    const std::shared_ptr<FontResource> font = quiet.GetPhrase()->GetTextState().font.font;
    ASSERT_TRUE(font->CanEncode(u'D'));
    const SystemFontList none(std::vector<SystemFontEntry>{});
    document.GetRepository()->SetInstalledFonts(&none);
    EXPECT_THROW(caret.TypeCharacter(u'D'), AbsentProperSystemFontException);
    EXPECT_EQ(Content(document), before);
    EXPECT_EQ(document.GetUndoHistory().GetCount(), 0u);
    // A letter the page uses goes in and is drawn.
    caret.TypeCharacter(u'q');
    EXPECT_NE(SavedText(document).find("qquiet"), std::string::npos);
    document.GetRepository()->SetInstalledFonts(nullptr);
    if (!HasFace("Liberation Serif:style=Regular"))
        GTEST_SKIP() << "Liberation Serif is not installed";
    caret.TypeCharacter(u'D');
    const std::shared_ptr<FontResource> typed =
        caret.GetCaret().Retreated(1).GetPhrase()->GetTextState().font.font;
    ASSERT_NE(typed, nullptr);
    EXPECT_NE(typed, font);
    EXPECT_TRUE(document.GetRepository()->Draws(*typed, u'D'));
    EXPECT_NE(SavedText(document).find("qDquiet"), std::string::npos) << SavedText(document);
}

}  // namespace
}  // namespace Core
