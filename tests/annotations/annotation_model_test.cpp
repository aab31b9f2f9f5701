// The annotation base, the pop-up and the markup base on small dictionaries: what loads, what is
// written back and in which order, how the appearance is fitted to Rect and drawn, and what bad
// entries do.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/ui_texts.h"
#include "engine/forms/annotation.h"
#include "engine/forms/markup_annotation.h"
#include "engine/forms/popup_annotation.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/test_canvas.h"
#include "engine/render/colour/color.h"
#include "engine/syntax/objects/pdf_date.h"
#include "engine/syntax/parser/indirect_object_store.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/annotations/annotation_test_support.h"

namespace {

using namespace Core;
using AnnotationTesting::AnnotationFile;
using AnnotationTesting::StoredMarkup;
using AnnotationTesting::Syntax;
using Testing::PdfBuilder;

// A form of a red rectangle over its whole box.
std::string RedForm(const std::string& bbox) {
    // The fill runs from -1000 to 2000 on both axes, far past the boxes the tests pass in, so the
    // red area on the canvas is decided by the clip to /BBox and by the fitting, not by the path.
    // A pixel just outside the expected area would turn red if the clip were lost.
    return PdfBuilder::Stream("/Type /XObject /Subtype /Form /BBox " + bbox,
                              "1 0 0 rg -1000 -1000 3000 3000 re f");
}

// The annotation is handed back even when Load refuses the dictionary, so a test can look at what
// was kept. The outcome goes through the optional pointer, and a test that passes none doesn't
// check it. The type is kOther whatever /Subtype the dictionary holds.
std::unique_ptr<Annotation> Loaded(AnnotationFile& file, uint32_t number, bool* loaded = nullptr) {
    auto annotation = std::make_unique<Annotation>(file.Repository(), Annotation::kOther);
    const PDFObjectReference reference(number, 0);
    const bool ok = annotation->Load(file.Dictionary(number), &reference);
    if (loaded != nullptr)
        *loaded = ok;
    return annotation;
}

// The corners are given in reverse, upper right first, to show that loading sorts them: [110 70 10
// 20] becomes left 10, bottom 20, right 110, top 70.
TEST(AnnotationBaseTest, RectGivesTheUnitSquareMatrixAndFlagsDefaultToZeroWhenAbsent) {
    AnnotationFile file({{1, "<< /Subtype /Foo /Rect [110 70 10 20] >>"}});
    const auto annotation = Loaded(file, 1);
    const Math::Rectangle& rect = annotation->GetRect();
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 20);
    EXPECT_EQ(rect.right, 110);
    EXPECT_EQ(rect.top, 70);
    const Math::Matrix& m = annotation->GetMatrix();
    // The matrix takes the unit square onto Rect: the scales are 110 - 10 = 100 and 70 - 20 = 50,
    // and the offset is the lower left corner (10, 20).
    EXPECT_EQ(std::vector<float>({m.a(), m.b(), m.c(), m.d(), m.e(), m.f()}),
              std::vector<float>({100, 0, 0, 50, 10, 20}));
    EXPECT_EQ(annotation->GetFlags(), 0);
    // A missing /F reads as 0 and is left out again on writing, so rebuilding adds no flags the
    // source didn't have. Loading alone doesn't count as a modification either, as the last check
    // of the test shows.
    EXPECT_EQ(annotation->BuildDictionary()->GetObject("F"), nullptr);
    ASSERT_NE(annotation->GetReference(), nullptr);
    EXPECT_EQ(annotation->GetReference()->GetObjectNumber(), 1u);
    EXPECT_FALSE(annotation->IsModified());
}

TEST(AnnotationBaseTest, NewAnnotationWithOnlyARectBuildsTheDefaults) {
    AnnotationFile file({{1, "null"}});
    Annotation annotation(file.Repository(), Annotation::kOther);
    // Rectangle takes left, top, right, bottom, while the PDF array is written left, bottom,
    // right, top. So (1, 4, 3, 2) comes out below as [1.0 2.0 3.0 4.0].
    annotation.SetRect(Math::Rectangle(1, 4, 3, 2));
    EXPECT_TRUE(annotation.IsModified());
    const std::unique_ptr<PDFObjectDictionary> built = annotation.BuildDictionary();
    std::vector<std::string> keys;
    for (const auto& [key, value] : built->GetEntries())
        keys.push_back(key);
    // The whole key list is compared, not just the expected keys looked up, so an entry that
    // starts to be written by default (an empty NM or C, say) fails here.
    EXPECT_EQ(keys, (std::vector<std::string>{"AP", "Border", "F", "M", "Rect"}));
    // 4 is the Print flag of the PDF format. It is the start value of an annotation made in code;
    // one loaded without /F has 0 instead.
    EXPECT_EQ(Syntax(built->GetObject("F")), "4");
    EXPECT_EQ(Syntax(built->GetObject("AP")), "<<>>");
    EXPECT_EQ(Syntax(built->GetObject("Border")), "[0 0 1]");
    EXPECT_EQ(Syntax(built->GetObject("Rect")), "[1.0 2.0 3.0 4.0]");
    // Just the date prefix is compared, since the test sets no modification date and so has no
    // fixed digits to expect.
    EXPECT_EQ(Syntax(built->GetObject("M")).substr(0, 3), "(D:");
}

// Each row is one entry loaded next to a valid Rect, and the text the rebuilt dictionary then has
// under that key. "(none)" means the key is absent. A value of the wrong kind doesn't make the
// load fail; it gives way to the default or drops out.
TEST(AnnotationBaseTest, EntriesLoadAndWriteBackAsTheModelHoldsThem) {
    struct Case {
        const char* entries;
        const char* key;
        const char* written;
    };
    // Some rows normalise rather than copy. The corner radii of /Border come back as 0, so [1 1 3
    // [4] 5] keeps just its width 3. /C needs one, three or four components, so two give no
    // colour. /Contents is rewritten as UTF-16 with a byte order mark: "ok" is FEFF, then 006F and
    // 006B, while /NM stays a plain string.
    const Case cases[] = {
        // Border widths and dashes keep their fractions; whole values stay integers.
        {"/Border [0 0 0.5]", "Border", "[0 0 0.5]"},
        {"/Border [0 0 1 [2.5 1]]", "Border", "[0 0 1 [2.5 1]]"},
        {"/Border [0 0 2 [3 2]]", "Border", "[0 0 2 [3 2]]"},
        {"/Border [1 1 3 [4] 5]", "Border", "[0 0 3]"},  // five elements: no dash
        {"/Border [0 0]", "Border", "[0 0 1]"},          // too short: the default width
        {"/Border 7", "Border", "[0 0 1]"},
        {"/C []", "C", "(none)"},
        {"/C [0.5]", "C", "[0.5]"},
        {"/C [1 0 0]", "C", "[1.0 0.0 0.0]"},
        {"/C [0 0 0 1]", "C", "[0.0 0.0 0.0 1.0]"},
        {"/C [1 0]", "C", "(none)"},
        {"/Contents (ok)", "Contents", "<FEFF006F006B>"},
        {"/Contents 5", "Contents", "(none)"},
        {"/NM (n-1)", "NM", "(n-1)"},
        {"/AS /On", "AS", "/On"},
        {"/AS (On)", "AS", "(none)"},
        {"/F 6", "F", "6"},
        {"/F /Print", "F", "4"},  // another kind keeps the constructor's flags
        {"/M (D:20240102030405+01'00')", "M", "(D:20240102030405+01'00')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        // A file for each row, so that no row can see what an earlier one left in the object
        // store.
        AnnotationFile file({{1, std::string("<< /Rect [0 0 10 10] ") + c.entries + " >>"}});
        const auto annotation = Loaded(file, 1);
        EXPECT_EQ(Syntax(annotation->BuildDictionary()->GetObject(c.key)), c.written);
    }
}

TEST(AnnotationBaseTest, RectMustBeADirectArray) {
    for (const char* entries : {"", "/Rect 2 0 R", "/Rect (0 0 1 1)", "/Rect << >>"}) {
        SCOPED_TRACE(entries);
        // Object 2 holds a perfectly good rectangle. The "/Rect 2 0 R" case therefore fails
        // because the array is reached through a reference, not because of its contents.
        AnnotationFile file(
            {{1, std::string("<< /Subtype /Text ") + entries + " >>"}, {2, "[0 0 10 10]"}});
        // Starts as true so that the false below must come from Load and can't be a leftover
        // initial value.
        bool loaded = true;
        const auto annotation = Loaded(file, 1, &loaded);
        EXPECT_FALSE(loaded);
        // The own reference is kept even so.
        ASSERT_NE(annotation->GetReference(), nullptr);
        EXPECT_EQ(annotation->GetReference()->GetObjectNumber(), 1u);
    }
}

TEST(AnnotationBaseTest, SetColorTakesAWindowsColourValue) {
    AnnotationFile file({{1, "null"}});
    Annotation annotation(file.Repository(), Annotation::kOther);
    // A Windows colour value has red in its lowest byte: 0x0080FF is red 0xFF, green 0x80, blue
    // 0x00. Divided by 255 that gives 1, 128 / 255 = 0.50196 and 0. Reading it as RRGGBB would
    // swap the first and last components.
    annotation.SetColor(0x0080FF);
    ASSERT_NE(annotation.GetColor(), nullptr);
    const std::vector<float>& rgb = annotation.GetColor()->GetComponents();
    ASSERT_EQ(rgb.size(), 3u);
    EXPECT_FLOAT_EQ(rgb[0], 1.0f);
    EXPECT_NEAR(rgb[1], 0.50196f, 1e-5);
    EXPECT_FLOAT_EQ(rgb[2], 0.0f);
    EXPECT_TRUE(annotation.IsModified());
}

// Setters differ in whether they mark the annotation as modified, and that mark decides whether a
// save rewrites it. The steps build on each other, so their order matters: each check relies on
// the mark left by the calls before it.
TEST(AnnotationBaseTest, SettersTouchAndMarkAsTheyShould) {
    AnnotationFile file({{1, "<< /Rect [0 0 1 1] /F 4 /M (D:20000101000000+00'00') >>"}});
    const auto annotation = Loaded(file, 1);
    const PDFDate old = *annotation->GetModificationDate();
    annotation->SetFlags(4);  // equal: nothing
    EXPECT_FALSE(annotation->IsModified());
    EXPECT_EQ(*annotation->GetModificationDate(), old);
    annotation->SetVisible(false);  // no touch, no mark
    EXPECT_EQ(annotation->GetFlags(), 4 | Annotation::kHidden);
    EXPECT_FALSE(annotation->IsModified());
    // This flag change is what sets the mark checked below, as SetVisible sets none.
    // SetVisible(true) then has to clear both kHidden and kNoView to get back to 4; clearing just
    // one would leave the annotation out of sight.
    annotation->SetFlags(annotation->GetFlags() | Annotation::kNoView);
    annotation->SetVisible(true);
    EXPECT_EQ(annotation->GetFlags(), 4);
    EXPECT_TRUE(annotation->IsModified());
    PDFDate date;
    date.SetDate(2001, 2, 3);
    // Takes the mark off again, so that the next check shows SetModificationDate setting it by
    // itself.
    annotation->SetModified(false);
    annotation->SetModificationDate(date);
    EXPECT_TRUE(annotation->IsModified());
    EXPECT_EQ(annotation->GetModificationDate()->GetYear(), 2001);
}

TEST(AnnotationBaseTest, TypeNamesComeFromTheUITextsOfTheHost) {
    AnnotationFile file({{1, "null"}});
    SetUITextLookup([](uint32_t id) { return u"text " + std::u16string(1, u'0' + id % 10); });
    EXPECT_EQ(Annotation(file.Repository(), Annotation::kText).GetTypeName(), u"text 0");
    EXPECT_EQ(Annotation(file.Repository(), Annotation::kCircle).GetTypeName(), u"text 3");
    // Removes the lookup, which would otherwise stay installed for tests run later in the same
    // process. It also sets up the next check: with no lookup, a type that has a name gives an
    // empty text instead of failing.
    SetUITextLookup(nullptr);
    EXPECT_EQ(Annotation(file.Repository(), Annotation::kLink).GetTypeName(), u"");
    // These types have no name at all, and that is an error even while no lookup is installed. The
    // int32_t braces give all three values one type, which the braced list of a range-based for
    // loop needs.
    for (int32_t type : {int32_t{Annotation::kTrapNet}, int32_t{Annotation::kOther}, -1}) {
        EXPECT_THROW(Annotation(file.Repository(), type).GetTypeName(), std::logic_error);
    }
}

// The three forms differ in box width (1, 2 and 3), so the right edge of the bounding box tells
// which one was picked: 1 is N/On, 2 is N/Off, 3 is D/On.
TEST(AnnotationAppearanceTest, ModesFallBackToTheNormalAppearance) {
    AnnotationFile file({{1,
                          "<< /Rect [0 0 10 10] /AS /On /AP << /N << /On 2 0 R /Off 3 0 R >> "
                          "/D << /On 4 0 R >> >> >>"},
                         {2, RedForm("[0 0 1 1]")},
                         {3, RedForm("[0 0 2 2]")},
                         {4, RedForm("[0 0 3 3]")}});
    const auto annotation = Loaded(file, 1);
    const auto normal = annotation->GetAppearance();
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(annotation->GetAppearances().GetStateNames(), (std::set<std::string>{"Off", "On"}));
    // Mode 1 has no entry of its own in /AP, so the very same appearance object as for the normal
    // mode is expected, not an equal copy.
    annotation->SetAppearanceMode(1);
    EXPECT_EQ(annotation->GetAppearance(), normal);
    annotation->SetAppearanceMode(2);
    EXPECT_NE(annotation->GetAppearance(), normal);
    EXPECT_EQ(annotation->GetAppearance()->GetXObject()->GetBoundingBox().right, 3);
    // An unknown mode is remembered and reported, but the appearance chosen before it, here D/On
    // with width 3, stays in use.
    annotation->SetAppearanceMode(7);  // changes nothing else
    EXPECT_EQ(annotation->GetAppearanceMode(), 7);
    EXPECT_EQ(annotation->GetAppearance()->GetXObject()->GetBoundingBox().right, 3);
    // The state has to change before mode 2 is set again. D has no form for Off, so the choice
    // falls back to N under the same state, which is the form of width 2, and not to D/On.
    annotation->SetAppearanceState("Off");
    annotation->SetAppearanceMode(2);  // no D for Off
    EXPECT_EQ(annotation->GetAppearance()->GetXObject()->GetBoundingBox().right, 2);
    // Forms read from the file are written back as their objects.
    EXPECT_EQ(Syntax(annotation->BuildDictionary()->GetObject("AP")),
              "<</D<</On 4 0 R>>/N<</Off 3 0 R/On 2 0 R>>>>");
}

TEST(AnnotationAppearanceTest, TheFormsBoxIsFittedOntoRect) {
    AnnotationFile file({{1, "<< /Rect [100 100 140 120] /AP << /N 2 0 R >> >>"},
                         {2, RedForm("[0 0 20 10]")},
                         {3, "<< /Rect [10 10 30 30] /AP << /N 4 0 R >> >>"},
                         {4, PdfBuilder::Stream("/Subtype /Form /BBox [0 0 10 10] /Matrix [0 1 -1 "
                                                "0 0 0]",
                                                "1 0 0 rg -1000 -1000 3000 3000 re f")}});
    const auto annotation = Loaded(file, 1);
    Testing::Canvas canvas(200, 200);
    DrawContext context = canvas.Context();
    annotation->Draw(context, false);
    const Math::Matrix& m = annotation->GetAppearance()->params.ctm;
    // Rect is 40 by 20 and the form's box 20 by 10, so both scales are 2. The box starts at the
    // origin, which leaves Rect's lower left corner (100, 100) as the offset.
    EXPECT_EQ(std::vector<float>({m.a(), m.b(), m.c(), m.d(), m.e(), m.f()}),
              std::vector<float>({2, 0, 0, 2, 100, 100}));
    EXPECT_EQ(context.area.left, 100);
    EXPECT_EQ(context.area.top, 120);
    // One sample inside Rect, then one just beyond its left, right and upper edge. The form paints
    // far past its box, so white there shows that drawing was clipped to the fitted box.
    EXPECT_EQ(canvas.Rgb(120, 110), 0xFF0000u);
    EXPECT_EQ(canvas.Rgb(99, 110), 0xFFFFFFu);
    EXPECT_EQ(canvas.Rgb(141, 110), 0xFFFFFFu);
    EXPECT_EQ(canvas.Rgb(120, 121), 0xFFFFFFu);

    // A turned form: its box through its matrix is what is fitted.
    const auto turned = Loaded(file, 3);
    Testing::Canvas second(50, 50);
    DrawContext secondContext = second.Context();
    // The form's matrix takes (x, y) to (-y, x), so its box 0..10 by 0..10 becomes -10..0 by
    // 0..10. Fitted onto 10..30 this needs a scale of 2 and an x offset of 30. Fitting the
    // unturned box would use an offset of 10 and put the red at -10..10, leaving the sample at
    // (20, 20) white.
    turned->Draw(secondContext, false);
    EXPECT_EQ(second.Rgb(20, 20), 0xFF0000u);
    EXPECT_EQ(second.Rgb(9, 20), 0xFFFFFFu);
    EXPECT_EQ(second.Rgb(31, 20), 0xFFFFFFu);
}

// Object 1 has a form whose box has no width, so no scale onto Rect exists. Object 3 names a form
// that isn't in the file, object 4 has states but no /AS to choose one, and in object 5 /AP is
// itself a form instead of a dictionary of modes. Drawing must get through all of them without an
// exception.
TEST(AnnotationAppearanceTest, DegenerateBoxesAndMissingAppearancesDrawNothing) {
    AnnotationFile file({{1, "<< /Rect [0 0 40 40] /AP << /N 2 0 R >> >>"},
                         {2, RedForm("[5 0 5 10]")},
                         {3, "<< /Rect [0 0 40 40] /AP << /N 9 0 R >> >>"},
                         {4, "<< /Rect [0 0 40 40] /AP << /N << /On 2 0 R >> >> >>"},
                         {5, "<< /Rect [0 0 40 40] /AP 2 0 R >>"}});
    for (uint32_t number : {1u, 3u, 4u, 5u}) {
        SCOPED_TRACE(number);
        const auto annotation = Loaded(file, number);
        Testing::Canvas canvas(50, 50);
        DrawContext context = canvas.Context();
        annotation->Draw(context, true);
        for (float x : {1.0f, 20.0f, 39.0f})
            EXPECT_EQ(canvas.Rgb(x, 20), 0xFFFFFFu);
    }
}

TEST(AnnotationAppearanceTest, HiddenAnnotationsDrawOnlyWhenForcedAndThenHalfTransparent) {
    for (int32_t flags : {Annotation::kHidden, Annotation::kNoView}) {
        SCOPED_TRACE(flags);
        AnnotationFile file(
            {{1, "<< /Rect [0 0 40 40] /F " + std::to_string(flags) + " /AP << /N 2 0 R >> >>"},
             {2, RedForm("[0 0 1 1]")}});
        const auto annotation = Loaded(file, 1);
        Testing::Canvas canvas(50, 50);
        DrawContext context = canvas.Context();
        annotation->Draw(context, false);
        EXPECT_EQ(canvas.Rgb(20, 20), 0xFFFFFFu);
        // Drawn on the same canvas, which the unforced call left white. Red at half opacity over
        // white keeps red at 255 and brings the other channels to 255 * 0.5, about 128; the
        // tolerance of 2 allows for rounding in the rasteriser.
        annotation->Draw(context, true);
        const uint32_t pixel = canvas.Rgb(20, 20);
        EXPECT_EQ(pixel >> 16, 0xFFu);
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 128, 2);
        EXPECT_EQ(annotation->GetAppearance()->params.fillAlpha, 0.5f);
    }
}

// Object 2 is the boolean true, so the "/Open 2 0 R" case shows that the reference isn't followed.
// Everything but a direct true leaves the pop-up closed, and none of these values makes the load
// fail.
TEST(PopupAnnotationTest, OpenIsReadOnlyFromADirectBoolean) {
    const std::pair<const char*, bool> cases[] = {{"/Open true", true},
                                                  {"/Open false", false},
                                                  {"/Open 2 0 R", false},
                                                  {"/Open 1", false},
                                                  {"", false}};
    for (const auto& [entries, open] : cases) {
        SCOPED_TRACE(entries);
        AnnotationFile file(
            {{1, std::string("<< /Subtype /Popup /Rect [0 0 1 1] ") + entries + " >>"},
             {2, "true"}});
        PopupAnnotation popup(file.Repository());
        ASSERT_TRUE(popup.Load(file.Dictionary(1), nullptr));
        EXPECT_EQ(popup.IsOpen(), open);
    }
}

TEST(PopupAnnotationTest, SavedWithItsParentAndBeforeItInAnnots) {
    AnnotationFile file({{1, "null"}});
    PopupAnnotation popup(file.Repository(), Math::Rectangle(0, 10, 10, 0));
    EXPECT_TRUE(popup.IsModified());
    PDFObjectArray annots;
    const PDFObjectReference parent(12, 0);
    // Save stores the pop-up, appends its reference to the array and returns that reference. The
    // parent is passed in by number alone: object 12 doesn't exist in this file.
    const std::unique_ptr<PDFObjectReference> own = popup.Save(&annots, &parent);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(popup.IsModified());
    EXPECT_EQ(Syntax(&annots), Syntax(own.get()).insert(0, "[") + "]");
    const PDFObjectDictionary* stored = file.Get(own->GetObjectNumber())->AsDictionary(file.File());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Syntax(stored->GetObject("Parent")), "12 0 R");
    EXPECT_EQ(Syntax(stored->GetObject("Subtype")), "/Popup");
    EXPECT_EQ(Syntax(stored->GetObject("Open")), "false");

    // Toggling open marks it, so the next save stores it again under the same number.
    popup.SetOpen(true);
    EXPECT_TRUE(popup.IsModified());
    // With a null array the pop-up is still stored but listed nowhere.
    const std::unique_ptr<PDFObjectReference> again = popup.Save(nullptr, &parent);
    EXPECT_EQ(again->GetObjectNumber(), own->GetObjectNumber());
    // Looked up afresh, as the save may have put a new object in place of the one the earlier
    // pointer leads into.
    stored = file.Get(own->GetObjectNumber())->AsDictionary(file.File());
    EXPECT_EQ(Syntax(stored->GetObject("Open")), "true");
}

// Object 1 has all the markup entries in good form; object 3 has several of them with the wrong
// kind of value, to show that the load still succeeds and falls back to defaults.
TEST(MarkupAnnotationTest, MarkupEntriesLoadAndWriteBack) {
    AnnotationFile file(
        {{1,
          "<< /Subtype /Square /Rect [0 0 10 10] /T (Ann) /Subj (Check) "
          "/RC (<p/>) /CA 0.25 /CreationDate (D:20200102030405+02'00') "
          "/IRT 7 0 R /Popup 2 0 R >>"},
         {2, "<< /Subtype /Popup /Rect [20 20 40 40] /Open true /Parent 1 0 R >>"},
         {3, "<< /Subtype /Square /Rect [0 0 10 10] /CA (x) /T 5 /IRT [7 0 R] >>"}});
    StoredMarkup markup(file.Repository());
    const PDFObjectReference reference(1, 0);
    ASSERT_TRUE(markup.Load(file.Dictionary(1), &reference));
    EXPECT_EQ(markup.GetAuthor(), "Ann");
    EXPECT_EQ(markup.GetSubject(), "Check");
    EXPECT_EQ(markup.GetRichContents(), "<p/>");
    EXPECT_FLOAT_EQ(markup.GetOpacity(), 0.25f);
    EXPECT_EQ(markup.GetCreationDate()->GetYear(), 2020);
    ASSERT_NE(markup.GetPopup(), nullptr);
    EXPECT_TRUE(markup.GetPopup()->IsOpen());
    EXPECT_EQ(markup.GetPopup()->GetReference()->GetObjectNumber(), 2u);
    // Deliberately not the 7 that was loaded: /IRT must be written with the reference handed in by
    // the caller, who knows the number the answered annotation is stored under.
    const PDFObjectReference parent(9, 0);
    const auto built = markup.BuildMarkupDictionary(&parent);
    EXPECT_EQ(Syntax(built->GetObject("IRT")), "9 0 R");  // the caller's reference
    EXPECT_EQ(Syntax(built->GetObject("CA")), "0.25");
    EXPECT_EQ(Syntax(built->GetObject("T")), "(Ann)");
    EXPECT_EQ(Syntax(built->GetObject("RC")), "(<p/>)");
    EXPECT_EQ(Syntax(built->GetObject("CreationDate")), "(D:20200102030405+02'00')");

    // Entries of other kinds are skipped; an empty author and subject are not written, CA is.
    StoredMarkup plain(file.Repository());
    ASSERT_TRUE(plain.Load(file.Dictionary(3), nullptr));
    EXPECT_EQ(plain.GetInReplyTo(), nullptr);
    const auto plainBuilt = plain.BuildMarkupDictionary(&parent);
    EXPECT_EQ(plainBuilt->GetObject("T"), nullptr);
    EXPECT_EQ(plainBuilt->GetObject("Subj"), nullptr);
    EXPECT_EQ(plainBuilt->GetObject("RC"), nullptr);
    // The caller's reference was passed here too, but an annotation that loaded no usable /IRT is
    // no reply, so the reference isn't written.
    EXPECT_EQ(plainBuilt->GetObject("IRT"), nullptr);
    // The unreadable /CA (x) left the opacity at its default of 1, which is written out in full.
    EXPECT_EQ(Syntax(plainBuilt->GetObject("CA")), "1.0");
    // No CreationDate: the time of loading.
    const PDFDate now;
    EXPECT_EQ(plain.GetCreationDate()->GetYear(), now.GetYear());
    EXPECT_NE(plainBuilt->GetObject("CreationDate"), nullptr);
}

// The five cases are an array, a dictionary without Rect, a number, a value that is no reference,
// and no entry at all. After each, the markup still has a pop-up, since a changed markup can't be
// saved without one.
TEST(MarkupAnnotationTest, AnUnusablePopupIsReplacedByANewOneOnTheRect) {
    const char* popups[] = {"/Popup 2 0 R", "/Popup 3 0 R", "/Popup 4 0 R", "/Popup [1 2]", ""};
    for (const char* entry : popups) {
        SCOPED_TRACE(entry);
        AnnotationFile file({{1, std::string("<< /Rect [5 6 7 8] ") + entry + " >>"},
                             {2, "[1 2 3]"},
                             {3, "<< /Subtype /Popup >>"},  // no Rect
                             {4, "42"}});
        StoredMarkup markup(file.Repository());
        ASSERT_TRUE(markup.Load(file.Dictionary(1), nullptr));
        ASSERT_NE(markup.GetPopup(), nullptr);
        // No reference means the replacement isn't tied to the unusable object, which a save would
        // otherwise overwrite.
        EXPECT_EQ(markup.GetPopup()->GetReference(), nullptr);
        EXPECT_EQ(markup.GetPopup()->GetRect().left, 5);
        EXPECT_EQ(markup.GetPopup()->GetRect().top, 8);
        // Made for the annotation, not a change of it: an untouched annotation stays without.
        EXPECT_FALSE(markup.GetPopup()->IsModified());
        EXPECT_FALSE(markup.HasChanges());
    }
}

// The annotation covers 10..60 by 200..300. The pop-up starts 50 right of its right edge (60 + 50
// = 110) and 50 below its bottom (200 - 50 = 150), and is 180 wide and 120 high, which gives right
// 290 and bottom 30.
TEST(MarkupAnnotationTest, DefaultPopupRectLiesRightOfAndBelowTheAnnotation) {
    AnnotationFile file({{1, "null"}});
    StoredMarkup markup(file.Repository());
    markup.SetRect(Math::Rectangle(10, 300, 60, 200));
    markup.CreateDefaultPopup();
    const Math::Rectangle& rect = markup.GetPopup()->GetRect();
    EXPECT_EQ(rect.left, 110);
    EXPECT_EQ(rect.right, 290);
    EXPECT_EQ(rect.top, 150);
    EXPECT_EQ(rect.bottom, 30);
}

// Markup and pop-up name each other, through /Popup and /Parent, so both object numbers must be
// known before the two dictionaries are complete. In the array the pop-up comes first.
TEST(MarkupAnnotationTest, SaveStoresTheMarkupThenItsPopupBeforeItInAnnots) {
    AnnotationFile file({{1, "null"}});
    StoredMarkup markup(file.Repository());
    markup.SetRect(Math::Rectangle(0, 10, 10, 0));
    markup.CreateDefaultPopup();
    // Set after the pop-up exists, because the colour is passed on to it. 0xFF0000 is blue in a
    // Windows colour value, hence [0.0 0.0 1.0] in both stored dictionaries.
    markup.SetColor(0xFF0000);
    PDFObjectArray annots;
    markup.Save(&annots, nullptr);
    EXPECT_FALSE(markup.IsModified());
    EXPECT_FALSE(markup.HasChanges());
    const uint32_t own = markup.GetReference()->GetObjectNumber();
    const uint32_t popup = markup.GetPopup()->GetReference()->GetObjectNumber();
    EXPECT_EQ(Syntax(&annots),
              "[" + std::to_string(popup) + " 0 R " + std::to_string(own) + " 0 R]");
    const PDFObjectDictionary* stored = file.Get(own)->AsDictionary(file.File());
    EXPECT_EQ(Syntax(stored->GetObject("Popup")), std::to_string(popup) + " 0 R");
    EXPECT_EQ(Syntax(stored->GetObject("C")), "[0.0 0.0 1.0]");
    const PDFObjectDictionary* storedPopup = file.Get(popup)->AsDictionary(file.File());
    EXPECT_EQ(Syntax(storedPopup->GetObject("Parent")), std::to_string(own) + " 0 R");
    EXPECT_EQ(Syntax(storedPopup->GetObject("C")), "[0.0 0.0 1.0]");  // coloured with it

    // Unchanged: only the pop-up is saved, nothing rewritten, the references appended again.
    PDFObjectArray second;
    // The object's address serves as the proof: if the second save stored the markup again, the
    // store would be expected to hold another object under this number.
    const PDFObject* before = file.Get(own);
    markup.Save(&second, nullptr);
    EXPECT_EQ(Syntax(&second), Syntax(&annots));
    EXPECT_EQ(file.Get(own), before);
}

TEST(MarkupAnnotationTest, AMarkupWithoutPopupIsNotStored) {
    AnnotationFile file({{1, "<< /Rect [0 0 1 1] >>"}});
    StoredMarkup markup(file.Repository());
    ASSERT_TRUE(markup.Load(file.Dictionary(1), nullptr));
    // Loading without /Popup made a default one, so it has to be taken away by hand to reach this
    // state.
    markup.SetPopup(nullptr);
    // Makes the annotation changed, so that Save really tries to store it; an unchanged one isn't
    // written again.
    markup.SetAuthor("me");
    const int32_t next = file.File().GetObjectStore()->GetNextNumber();
    PDFObjectArray annots;
    try {
        markup.Save(&annots, nullptr);
        FAIL() << "stored without a pop-up";
    } catch (const CAnnotations_Exception& error) {
        EXPECT_EQ(error.GetCode(), 59);
        EXPECT_NE(std::string(error.what()).find("Missing markup annotation Popup"),
                  std::string::npos);
    }
    // The failed save must leave no trace: the change is still pending, no reference was given,
    // the array is empty and no object number was used up. The check for the pop-up therefore has
    // to come before a number is reserved.
    EXPECT_TRUE(markup.IsModified());
    EXPECT_EQ(markup.GetReference(), nullptr);
    EXPECT_EQ(annots.GetCount(), 0u);
    EXPECT_EQ(file.File().GetObjectStore()->GetNextNumber(), next);
}

// Object 2 answers 1, object 3 answers 2, and object 4 answers an object that isn't in the tree.
// Each reply is offered to the top annotation, which searches itself and the replies already
// attached.
TEST(MarkupAnnotationTest, RepliesAttachDepthFirstSoAReplyToAReplyLandsUnderIt) {
    AnnotationFile file({{1, "<< /Rect [0 0 1 1] /NM (top) >>"},
                         {2, "<< /Rect [0 0 1 1] /IRT 1 0 R /NM (first) >>"},
                         {3, "<< /Rect [0 0 1 1] /IRT 2 0 R >>"},
                         {4, "<< /Rect [0 0 1 1] /IRT 8 0 R >>"}});
    std::vector<std::shared_ptr<StoredMarkup>> markups;
    for (uint32_t number = 1; number <= 4; ++number) {
        auto markup = std::make_shared<StoredMarkup>(file.Repository());
        const PDFObjectReference reference(number, 0);
        ASSERT_TRUE(markup->Load(file.Dictionary(number), &reference));
        markups.push_back(markup);
    }
    EXPECT_TRUE(markups[0]->AttachReply(markups[1]));
    // Works because object 2 was attached just before. Offered first, object 3 would have found no
    // annotation numbered 2 in the tree.
    EXPECT_TRUE(markups[0]->AttachReply(markups[2]));
    EXPECT_FALSE(markups[0]->AttachReply(markups[3]));
    ASSERT_EQ(markups[0]->GetReplies().size(), 1u);
    ASSERT_EQ(markups[1]->GetReplies().size(), 1u);
    EXPECT_EQ(markups[1]->GetReplies()[0], markups[2]);
    // By name, depth first as well.
    auto named = std::make_shared<StoredMarkup>(file.Repository());
    // "first" is the /NM of object 2, one level down, so the new reply lands beside object 3 and
    // makes two replies there.
    EXPECT_TRUE(markups[0]->AddReplyByName("first", named));
    EXPECT_EQ(markups[1]->GetReplies().size(), 2u);
    // Attaching replies isn't itself a change. Once the nested reply is edited, HasChanges on the
    // top annotation must report it, so the question has to go down through every level of
    // replies.
    EXPECT_FALSE(markups[0]->HasChanges());
    named->SetAuthor("x");
    EXPECT_TRUE(markups[0]->HasChanges());
}

TEST(MarkupAnnotationTest, OpacityIsAppliedToTheAppearance) {
    AnnotationFile file(
        {{1, "<< /Rect [0 0 40 40] /CA 0.5 /AP << /N 2 0 R >> >>"}, {2, RedForm("[0 0 1 1]")}});
    StoredMarkup markup(file.Repository());
    ASSERT_TRUE(markup.Load(file.Dictionary(1), nullptr));
    Testing::Canvas canvas(50, 50);
    DrawContext context = canvas.Context();
    markup.Draw(context, false);
    // The annotation isn't hidden and drawing isn't forced, so the half transparency comes from
    // /CA 0.5 alone: 255 * 0.5 is about 128 in the blue channel.
    EXPECT_NEAR(static_cast<int>(canvas.Rgb(20, 20) & 0xFF), 128, 2);
}

// Keys no class models are written back as they were; modelled ones take the model's value or
// go when the model writes none.
TEST(MarkupAnnotationTest, AChangedLoadedAnnotationKeepsTheEntriesNoClassModels) {
    // Objects 5 and 6, named by /P and /OC, aren't in the file, so those references must be
    // carried over as they stand, without being resolved.
    AnnotationFile file(
        {{1,
          "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /P 5 0 R /StructParent 3 "
          "/OC 6 0 R /BM /Multiply /Name /Comment /C [0 1 0] /NM (x) /AS /Off /Popup 2 0 R "
          "/Contents (text) /Border [0 0 2] >>"},
         {2, "<< /Subtype /Popup /Rect [20 20 40 40] /Parent 1 0 R /P 5 0 R /Open false >>"}});
    StoredMarkup markup(file.Repository());
    const PDFObjectReference reference(1, 0);
    ASSERT_TRUE(markup.Load(file.Dictionary(1), &reference));
    // SetName works on /NM; the separate entry /Name, the icon name, must come through untouched,
    // as checked below.
    markup.SetName("");  // modelled: written nowhere now
    markup.SetColor(0x0000FF);
    markup.Save(nullptr, nullptr);
    // The annotation was loaded with reference 1 0, so the save goes back to the same number and
    // the result is read from there.
    const PDFObjectDictionary* stored = file.Get(1)->AsDictionary(file.File());
    EXPECT_EQ(Syntax(stored->GetObject("P")), "5 0 R");
    EXPECT_EQ(Syntax(stored->GetObject("StructParent")), "3");
    EXPECT_EQ(Syntax(stored->GetObject("OC")), "6 0 R");
    EXPECT_EQ(Syntax(stored->GetObject("BM")), "/Multiply");
    EXPECT_EQ(Syntax(stored->GetObject("Name")), "/Comment");
    EXPECT_EQ(Syntax(stored->GetObject("Type")), "/Annot");
    // The loaded green [0 1 0] gives way to the new colour: 0x0000FF is red in a Windows colour
    // value.
    EXPECT_EQ(Syntax(stored->GetObject("C")), "[1.0 0.0 0.0]");
    EXPECT_EQ(stored->GetObject("NM"), nullptr);
    EXPECT_EQ(Syntax(stored->GetObject("AS")), "/Off");
    EXPECT_EQ(Syntax(stored->GetObject("Border")), "[0 0 2]");
    EXPECT_EQ(Syntax(stored->GetObject("Popup")), "2 0 R");
    // The pop-up, coloured too, keeps its own /P.
    const PDFObjectDictionary* popup = file.Get(2)->AsDictionary(file.File());
    EXPECT_EQ(Syntax(popup->GetObject("P")), "5 0 R");
    EXPECT_EQ(Syntax(popup->GetObject("Parent")), "1 0 R");
}

}  // namespace
