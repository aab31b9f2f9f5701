// The generator on the program's own templates: the company lines and their separators, the
// e-mail script's string literal, and whole forms saved and read back by qpdf, pdftotext,
// pdfimages and pdftoppm.
#include "app/document/form_templates/form_template_generator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/document/form_templates/form_button_artwork.h"
#include "engine/document/model/document.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/syntax/codecs/flate_filter.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;

// Answers the password request itself, so that loading a template in a test never needs a window.
class FormDocument final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

// One row of the company line table; the name is only printed when the row fails, and the order of
// the lines counts.
struct LineCase {
    const char* name;
    FormTemplateAnswers answers;
    std::vector<std::u16string> lines;
};

// Lets a table row build its answers inside the initializer and name just the fields it sets; the
// others keep their defaults.
FormTemplateAnswers With(const std::function<void(FormTemplateAnswers&)>& fill) {
    FormTemplateAnswers answers;
    fill(answers);
    return answers;
}

TEST(FormTemplateGeneratorLines, CompanyLinesJoinTheirPartsAsTheFormShowsThem) {
    // Address, city and state each bring their own ", " even at the end of their line, so a state
    // alone gives "IL, ". Zip, phone and fax alone carry no separator, and default answers give no
    // line rather than an empty one.
    const LineCase cases[] = {
        {"nothing", {}, {}},
        {"address and city, no state",
         With([](auto& a) {
             a.address = u"1 Main St";
             a.city = u"Springfield";
         }),
         {u"1 Main St, Springfield, "}},
        {"state alone", With([](auto& a) { a.state = u"IL"; }), {u"IL, "}},
        {"country and zip",
         With([](auto& a) {
             a.country = u"USA";
             a.zip = u"62701";
         }),
         {u"USA, 62701"}},
        {"zip alone", With([](auto& a) { a.zip = u"62701"; }), {u"62701"}},
        {"phone alone", With([](auto& a) { a.phone = u"555-0100"; }), {u"555-0100"}},
        {"fax alone", With([](auto& a) { a.fax = u"555-0101"; }), {u"555-0101"}},
        {"everything",
         With([](auto& a) {
             // Nine answers become five lines. The order is the form's, not that of the
             // assignments: the country comes before the zip, on a line below the state.
             a.companyName = u"Acme";
             a.address = u"1 Main St";
             a.city = u"Springfield";
             a.state = u"IL";
             a.zip = u"62701";
             a.country = u"USA";
             a.phone = u"555-0100";
             a.fax = u"555-0101";
             a.website = u"www.acme.test";
         }),
         {u"Acme", u"1 Main St, Springfield, IL, ", u"USA, 62701", u"555-0100, 555-0101",
          u"www.acme.test"}},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(FormTemplateGenerator::CompanyLines(c.answers), c.lines) << c.name;
}

TEST(FormTemplateGeneratorLines, ConferenceLinesAreNameLocationAndDate) {
    FormTemplateAnswers answers;
    answers.conferenceName = u"Forms Summit";
    // The date is set before the location, yet the location must come out first.
    answers.conferenceDate = u"May 4-6";
    answers.conferenceLocation = u"Lisbon";
    EXPECT_EQ(FormTemplateGenerator::ConferenceLines(answers),
              (std::vector<std::u16string>{u"Forms Summit", u"Lisbon", u"May 4-6"}));
    // An empty part closes the gap: two lines are expected, not three with a blank one in the
    // middle.
    answers.conferenceLocation.clear();
    EXPECT_EQ(FormTemplateGenerator::ConferenceLines(answers),
              (std::vector<std::u16string>{u"Forms Summit", u"May 4-6"}));
}

TEST(FormTemplateGeneratorScript, TheReturnAddressStaysInsideItsStringLiteral) {
    const struct {
        std::u16string address;
        std::string script;
    } cases[] = {
        {u"forms@example.org", "this.mailDoc(true, 'forms@example.org');"},
        {u"a'b\\c@example.org", "this.mailDoc(true, 'a\\'b\\\\c@example.org');"},
        {u"x');app.alert(1);('", "this.mailDoc(true, 'x\\');app.alert(1);(\\'');"},
        {u"a\nb", "this.mailDoc(true, 'a\\u000ab');"},
        {u"", "this.mailDoc(true, '');"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormTemplateGenerator::EmailScript(c.address), c.script);
}

TEST(FormButtonArtwork, ThePicturesAreClippedToTheirBoxesAndStoredCompressed) {
    // "re W n" makes the rectangle the clip without painting it. The 90 by 15 box has the size of
    // the e-mail link's rectangle, the 60 by 15 box that of the print link's. The print box starts
    // at y 15 with height -15, which covers the same area as 0 to 15.
    EXPECT_NE(FormButtonArtwork::EmailContent().find("0 0 90 15 re W n"), std::string::npos);
    EXPECT_NE(FormButtonArtwork::PrintContent().find("0 15 60 -15 re W n"), std::string::npos);
    for (const std::string* content :
         {&FormButtonArtwork::EmailContent(), &FormButtonArtwork::PrintContent()}) {
        // RG sets the stroke colour; scaled to 255 it is about 21, 97 and 186, so blue outweighs
        // red, which the pixel search in the invoice test relies on.
        EXPECT_NE(content->find("0.082 0.3799 0.7289 RG"), std::string::npos);
        // Strokes only: no text operators, so no font.
        EXPECT_EQ(content->find("Tj"), std::string::npos);
        EXPECT_EQ(content->find("BT"), std::string::npos);
    }
    // Inflated by the engine's own filter, the stored bytes give the content back.
    Core::CFlate_Filter filter;
    Core::MallocBuffer inflated;
    const std::string& stored = FormButtonArtwork::EmailCompressed();
    // A failed inflate ends the test here, as the comparison below needs the whole output.
    ASSERT_TRUE(filter.DecodeMemory(
        std::span(reinterpret_cast<const uint8_t*>(stored.data()), stored.size()), inflated));
    // Built from pointer and size, so a difference in length fails as well as a differing byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(inflated.Data()), inflated.Size()),
              FormButtonArtwork::EmailContent());
}

// A P6 picture of pdftoppm.
struct Pixels {
    int width = 0;
    int height = 0;
    // Three bytes a pixel in the order red, green, blue, rows from the top down without padding.
    std::string rgb;
    // Gives 0xRRGGBB. In a picture 612 wide, At(45, 34) reads from byte (34 * 612 + 45) * 3 =
    // 62559. The casts to uint8_t matter where char is signed: 0xD0 would otherwise turn negative
    // and its sign bits would spoil the other channels. The point must lie inside the picture.
    uint32_t At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return static_cast<uint8_t>(rgb[i]) << 16 | static_cast<uint8_t>(rgb[i + 1]) << 8 |
               static_cast<uint8_t>(rgb[i + 2]);
    }
};

// Reads the text header with formatted input and the samples as raw bytes, one byte a sample,
// which is P6's layout for depths up to 255.
Pixels ReadPpm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    Pixels picture;
    int depth = 0;
    in >> magic >> picture.width >> picture.height >> depth;
    // Exactly one whitespace character parts the depth from the samples. Left in the stream, it
    // would shift every sample by one byte and mix up the colours.
    in.get();
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    in.read(picture.rgb.data(), static_cast<std::streamsize>(picture.rgb.size()));
    return picture;
}

// Makes each form through the generator, then judges the saved file by what outside tools read
// from it, not by the document in memory.
class FormTemplateGeneratorTest : public ::testing::Test {
protected:
    // Takes the template's name without its extension, from the build folder.
    static fs::path Template(const std::string& name) {
        return fs::path(VORLA_BINARY_DIR) / "Templates" / (name + ".template");
    }
    // The template filled and saved, qpdf finding it sound.
    fs::path Generate(const std::string& name, const FormTemplateAnswers& answers,
                      const std::string& out) {
        FormDocument document;
        // EXPECT rather than ASSERT throughout this helper: a fatal gtest assertion needs a
        // function that returns void, and this one returns the path.
        EXPECT_TRUE(document.Load(Template(name), {}));
        FormTemplateGenerator::Generate(document, answers);
        // Asked before the save, so it is the generator that must have left nothing to undo.
        EXPECT_FALSE(document.GetUndoHistory().CanUndo());
        const fs::path saved = scratch_ / out;
        SaveContext context;
        EXPECT_EQ(document.SaveAs(saved, false, false, context, {}), Core::kSaved);
        const auto check = RunTool(scratch_, {"qpdf", "--check", saved.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        return saved;
    }
    // The closing "-" sends the text to standard output, where RunTool picks it up.
    std::string FirstPageText(const fs::path& file) {
        return RunTool(scratch_, {"pdftotext", "-f", "1", "-l", "1", file.string(), "-"}).out;
    }
    // qpdf marks text strings with "u:" and puts each array item on its own indented line; the
    // strings searched for below copy both.
    std::string Json(const fs::path& file) {
        return RunTool(scratch_, {"qpdf", "--json", file.string()}).out;
    }
    // The company fields alone: logo, buttons and conference stay at their defaults until a test
    // sets them.
    static FormTemplateAnswers Company() {
        FormTemplateAnswers answers;
        answers.companyName = u"Acme Tools";
        answers.address = u"1 Main St";
        answers.city = u"Springfield";
        answers.state = u"IL";
        answers.zip = u"62701";
        answers.country = u"USA";
        answers.phone = u"555-0100";
        answers.fax = u"555-0101";
        answers.website = u"www.acme.test";
        return answers;
    }

    // gtest builds a new fixture for each test, so tests do not share this object.
    Core::Testing::ScratchFolder scratch_;
};

TEST_F(FormTemplateGeneratorTest, AnInvoiceGetsTheCompanyBlockButtonsLogoAndTodaysDate) {
    // A logo twice as wide as high: red on the left, blue on the right.
    const fs::path logo = scratch_ / "logo.png";
    // The rectangle's corners are inclusive: columns 60 to 119 turn blue and 0 to 59 stay red, 60
    // columns each.
    ASSERT_EQ(RunTool(scratch_, {"convert", "-size", "120x60", "xc:#d01010", "-fill", "#1010d0",
                                 "-draw", "rectangle 60,0 119,59", logo.string()})
                  .exitCode,
              0);
    FormTemplateAnswers answers = Company();
    answers.logoPath = logo.u16string();
    answers.emailButton = 1;
    answers.returnEmail = u"forms@example.org";
    answers.printButton = 1;
    const fs::path form = Generate("Invoice", answers, "invoice.pdf");

    // rfind with position 0 can match only at the start, so this asks whether the page's text
    // begins with the block. The second line ends in "IL," here, although CompanyLines gives it a
    // trailing space.
    EXPECT_EQ(FirstPageText(form).rfind("Acme Tools\n1 Main St, Springfield, IL,\nUSA, 62701\n"
                                        "555-0100, 555-0101\nwww.acme.test\n",
                                        0),
              0u)
        << FirstPageText(form);

    const std::string json = Json(form);
    EXPECT_NE(json.find("\"/JS\": \"u:this.mailDoc(true, 'forms@example.org');\""),
              std::string::npos);
    EXPECT_NE(json.find("\"/JS\": \"u:this.print(true);\""), std::string::npos);
    // The link is 470 - 380 = 90 points wide and 15 high, the size of the e-mail picture's clip
    // box.
    EXPECT_NE(json.find("\"/Rect\": [\n            380.0,\n            740.0,\n            470.0,\n"
                        "            755.0\n"),
              std::string::npos)
        << json;
    // On the same row as the e-mail link and 60 wide, 40 points to the right of its end.
    EXPECT_NE(json.find("\"/Rect\": [\n            510.0,\n            740.0,\n            570.0,\n"
                        "            755.0\n"),
              std::string::npos);
    const std::string today = RunTool(scratch_, {"date", "+%m/%d/%y"}).out;
    // Eight characters of date and the line feed; the substr below drops the line feed before the
    // comparison.
    ASSERT_EQ(today.size(), 9u);
    EXPECT_NE(json.find("\"/V\": \"u:" + today.substr(0, 8) + "\""), std::string::npos);

    const std::string images = RunTool(scratch_, {"pdfimages", "-list", form.string()}).out;
    // The picture is stored with its own 120 by 60 pixels, whatever size it is drawn at.
    EXPECT_NE(images.find("     120    60  rgb "), std::string::npos) << images;

    // At 72 dpi a pixel is a point: the square runs from x 43 to 101 and from y 32 to 90 from
    // the top; the picture's two halves meet in its middle.
    ASSERT_EQ(RunTool(scratch_, {"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-singlefile",
                                 form.string(), (scratch_ / "page").string()})
                  .exitCode,
              0);
    const Pixels page = ReadPpm(scratch_ / "page.ppm");
    ASSERT_EQ(page.width, 612);
    // Rows near the top, middle and bottom of the square. A logo drawn in its own 2:1 proportion
    // would be only 29 points high and could not reach all three, so this also proves that it is
    // stretched to fill the square.
    for (const int y : {34, 60, 88}) {
        EXPECT_EQ(page.At(45, y) >> 16 & 0xFF, 0xD0u) << y;
        // The halves meet at x 43 + 29 = 72. Columns 70 and 74 stand two pixels to either side,
        // clear of blended edge pixels; the blue channel is 0x10 in the red half and 0xD0 in the
        // blue one.
        EXPECT_EQ(page.At(70, y) & 0xFF, 0x10u) << y;
        EXPECT_EQ(page.At(74, y) & 0xFF, 0xD0u) << y;
        EXPECT_EQ(page.At(99, y) & 0xFF, 0xD0u) << y;
    }
    // Three pixels beyond the right edge at 101 and, on the next line, below the lower edge at 90:
    // the paper must still be white.
    EXPECT_EQ(page.At(104, 60), 0xFFFFFFu);
    EXPECT_EQ(page.At(45, 93), 0xFFFFFFu);
    // The button pictures in their colour.
    bool blue = false;
    // The e-mail link's area counted from the top of a 792-point page: 792 - 755 = 37 to 792 - 740
    // = 52. Thin strokes are blended with the paper, so any pixel that is not white and has more
    // blue than red will do.
    for (int x = 380; x < 470 && !blue; ++x)
        for (int y = 37; y < 52 && !blue; ++y)
            blue = page.At(x, y) != 0xFFFFFFu && (page.At(x, y) & 0xFF) > (page.At(x, y) >> 16);
    EXPECT_TRUE(blue);
}

TEST_F(FormTemplateGeneratorTest, AFormWithoutDateFieldAndACharacterNoFontHasIsStillMade) {
    FormTemplateAnswers answers;
    // U+E000 lies in Unicode's private use area. Only that character may vanish: the space after
    // it stays, which gives "Acme Tools".
    answers.companyName = u"Acme\uE000 Tools";
    answers.printButton = 1;
    const fs::path form = Generate("Empty", answers, "empty.pdf");
    EXPECT_EQ(FirstPageText(form).rfind("Acme Tools\n", 0), 0u) << FirstPageText(form);
    EXPECT_NE(Json(form).find("this.print(true);"), std::string::npos);
}

TEST_F(FormTemplateGeneratorTest, ALogoThatCannotBeDecodedIsLeftOutAndTheRestIsMade) {
    const fs::path logo = scratch_ / "logo.png";
    // The name promises a PNG but the content is plain text, so the decoding fails although the
    // file exists.
    std::ofstream(logo) << "not a picture";
    FormTemplateAnswers answers = Company();
    answers.logoPath = logo.u16string();
    const fs::path form = Generate("PurchaseOrder", answers, "order.pdf");
    const std::string images = RunTool(scratch_, {"pdfimages", "-list", form.string()}).out;
    // pdfimages lists each picture with the type "image"; finding none shows that no placeholder
    // was put in the logo's place.
    EXPECT_EQ(images.find(" image "), std::string::npos) << images;
    EXPECT_EQ(FirstPageText(form).rfind("Acme Tools\n", 0), 0u);
    // No buttons asked for: no links.
    EXPECT_EQ(Json(form).find("/Link"), std::string::npos);
}

TEST_F(FormTemplateGeneratorTest, TheConferenceBlockStandsUnderTheButtons) {
    FormTemplateAnswers answers;
    answers.companyName = u"Acme Tools";
    answers.conferenceName = u"Forms Summit";
    answers.conferenceLocation = u"Lisbon";
    answers.conferenceDate = u"May 4-6";
    const fs::path form = Generate("ConferenceRegistration", answers, "conference.pdf");
    // Word boxes: the conference name starts at x 380, under the buttons' row (y 725 from
    // the bottom is 67 from the top).
    const std::string boxes =
        RunTool(scratch_, {"pdftotext", "-bbox", "-f", "1", "-l", "1", form.string(), "-"}).out;
    // The brackets around the word make it match a whole word, not part of a longer one.
    const size_t word = boxes.find(">Forms</word>");
    // Must hold before the search below: from npos, rfind would start at the end of the text and
    // find some other word's tag.
    ASSERT_NE(word, std::string::npos) << boxes;
    // Searches backwards from the match, so the tag found is the one that opens this very word.
    const size_t start = boxes.rfind("<word", word);
    const std::string tag = boxes.substr(start, word - start);
    float xMin = 0, yMin = 0;
    ASSERT_EQ(std::sscanf(tag.c_str(), "<word xMin=\"%f\" yMin=\"%f\"", &xMin, &yMin), 2) << tag;
    EXPECT_NEAR(xMin, 380.0f, 1.5f);
    // pdftotext measures y from the top: the block's upper edge is at 792 - 725 = 67, and half a
    // point is allowed for rounding. The limit of 90 keeps the name within the first 23 points of
    // the block.
    EXPECT_GE(yMin, 66.5f);
    EXPECT_LT(yMin, 90.0f);
    const std::string text = FirstPageText(form);
    EXPECT_NE(text.find("Lisbon"), std::string::npos);
    EXPECT_NE(text.find("May 4-6"), std::string::npos);
}

}  // namespace
