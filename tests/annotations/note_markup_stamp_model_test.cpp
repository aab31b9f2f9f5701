// Sticky notes, text markups and stamps on small dictionaries: the note's size cap and its
// built-in icon, highlights made from a selection, the standard stamps with their names,
// colours and pictures, custom and dynamic stamps, and every built-in picture parsed.
#include <gtest/gtest.h>

#include <ctime>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/forms/annotation_pictures.h"
#include "engine/forms/popup_annotation.h"
#include "engine/forms/predefined_app_streams_man.h"
#include "engine/forms/stamp_annotation.h"
#include "engine/forms/text_annotation.h"
#include "engine/forms/text_markup_annotation.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/test_canvas.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/render/colour/color.h"
#include "engine/syntax/objects/pdf_date.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/annotations/annotation_test_support.h"

namespace {

using namespace Core;
using AnnotationTesting::AnnotationFile;
using AnnotationTesting::Syntax;

// A file for new annotations and the document's built-in pictures over it.
class ModelTest : public ::testing::Test {
protected:
    // Replaces the file and the pictures together, because the pictures are built over that file's
    // repository. SetUp has already opened a default file, so tests that need other objects call
    // this before they make an annotation. Repository pointers taken earlier belong to the file
    // that is gone.
    void Open(std::map<uint32_t, std::string> objects = {{1, "null"}}) {
        file_ = std::make_unique<AnnotationFile>(objects);
        predefined_ = std::make_unique<PredefinedAppStreamsMan>();
        // Until Build has run, the stamp and icon getters answer null.
        predefined_->Build(file_->Repository());
    }
    void SetUp() override { Open(); }
    // Finds the annotation's dictionary by its object number. It needs a reference, which a new
    // annotation does not have before its first successful Save.
    const PDFObjectDictionary* Stored(const Annotation& annotation) {
        return file_->Get(annotation.GetReference()->GetObjectNumber())
            ->GetDictionary(file_->File());
    }

    // Declared before predefined_, so it is destroyed after the pictures built over its
    // repository.
    std::unique_ptr<AnnotationFile> file_;
    std::unique_ptr<PredefinedAppStreamsMan> predefined_;
};

// Puts the six coefficients in one vector, so that a single EXPECT_EQ compares a whole matrix and
// prints it on failure.
std::vector<float> Coefficients(const Math::Matrix& m) {
    return {m.a(), m.b(), m.c(), m.d(), m.e(), m.f()};
}

TEST_F(ModelTest, ANoteIsCappedAtTwentyAndShowsTheBuiltInIconOnlyWithoutItsOwn) {
    // A box 5 wide marks this as the annotation's own picture, since the built-in icon's box is 24
    // wide.
    const std::string icon = Testing::PdfBuilder::Stream("/Subtype /Form /BBox [0 0 5 5]", "0 g");
    // Object 1 is 100 by 50, over the cap in both directions, and has no AP. Object 2 is 8 by 9,
    // under the cap, with its own picture in object 3.
    Open({{1, "<< /Subtype /Text /Rect [10 10 110 60] /Open true /Subj (mine) >>"},
          {2, "<< /Subtype /Text /Rect [0 0 8 9] /AP << /N 3 0 R >> >>"},
          {3, icon}});
    TextAnnotation note(file_->Repository(), predefined_.get());
    ASSERT_TRUE(note.Load(file_->Dictionary(1), nullptr));
    // The lower left corner stays at (10, 10) and the size falls to 20 by 20, so right and top
    // both become 30.
    EXPECT_EQ(note.GetRect().right, 30);
    EXPECT_EQ(note.GetRect().top, 30);
    // The matrix takes the unit square to the rect: (0, 0) goes to (10, 10) and (1, 1) to (30,
    // 30).
    EXPECT_EQ(Coefficients(note.GetMatrix()), (std::vector<float>{20, 0, 0, 20, 10, 10}));
    EXPECT_TRUE(note.IsOpen());
    EXPECT_TRUE(note.HasBuiltInAppearance());
    ASSERT_NE(note.GetAppearance(), nullptr);
    EXPECT_EQ(note.GetAppearance()->GetXObject()->GetBoundingBox().right, 24);
    EXPECT_NE(note.GetAppearances().GetDown(""), nullptr);
    // Capping the rect and supplying the icon during Load do not count as a change, so the test
    // sets the flag itself before saving.
    EXPECT_FALSE(note.IsModified());
    note.SetModified(true);
    note.Save(nullptr, nullptr);
    const PDFObjectDictionary* stored = Stored(note);
    // The subject is written afresh: "mine" from the loaded dictionary is replaced.
    EXPECT_EQ(Syntax(stored->GetObject("Subj")), "(Sticky Note)");
    // The saved dictionary has no Open entry, although the note was loaded as open.
    EXPECT_EQ(stored->GetObject("Open"), nullptr);
    EXPECT_EQ(Syntax(stored->GetObject("Subtype")), "/Text");

    // A small note keeps its size; its own appearance stays.
    TextAnnotation own(file_->Repository(), predefined_.get());
    ASSERT_TRUE(own.Load(file_->Dictionary(2), nullptr));
    EXPECT_EQ(own.GetRect().right, 8);
    EXPECT_EQ(own.GetRect().top, 9);
    EXPECT_FALSE(own.HasBuiltInAppearance());
    EXPECT_EQ(own.GetAppearance()->GetXObject()->GetBoundingBox().right, 5);
}

TEST_F(ModelTest, ANewNoteHasItsColourPopupAndIcon) {
    PDFDate date;
    date.SetDate(2026, 12, 19);
    // The contents arrive as single bytes: \xE9 is é in Latin-1 and must come out as one UTF-16
    // unit.
    TextAnnotation note(Math::Rectangle(100, 720, 120, 700), "caf\xE9", "n1", date, "Ann",
                        file_->Repository(), predefined_.get());
    EXPECT_EQ(note.GetContents(), u"café");
    EXPECT_EQ(note.GetName(), "n1");
    EXPECT_EQ(note.GetAuthor(), "Ann");
    ASSERT_NE(note.GetPopup(), nullptr);
    // The pop-up starts 50 to the right of the note, whose right edge is 120.
    EXPECT_EQ(note.GetPopup()->GetRect().left, 170);
    const std::vector<float>& rgb = note.GetColor()->GetComponents();
    EXPECT_NEAR(rgb[0], 1.0f, 1e-6);
    EXPECT_NEAR(rgb[1], 199 / 255.0f, 1e-6);
    EXPECT_NEAR(rgb[2], 104 / 255.0f, 1e-6);
    EXPECT_TRUE(note.HasBuiltInAppearance());
    PDFObjectArray annots;
    note.Save(&annots, nullptr);
    // One Save lists two entries, the note and its pop-up.
    EXPECT_EQ(annots.GetCount(), 2u);
    // Stamped with today's date.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // "(D:" and eight digits make 11 characters and a terminator, which fits in 16.
    char today[16];
    std::strftime(today, sizeof today, "(D:%Y%m%d", &local);
    // The first 11 characters stop after the day, so the time and zone are not compared. The date
    // is the day of saving, not the one passed to the constructor.
    EXPECT_EQ(Syntax(Stored(note)->GetObject("M")).substr(0, 11), today);

    note.SetPopup(nullptr);
    note.SetOpen(true);
    // A try block is used instead of EXPECT_THROW because the code and the message are checked
    // too. FAIL is reached if Save returns normally.
    try {
        note.Save(nullptr, nullptr);
        FAIL() << "saved without a pop-up";
    } catch (const CAnnotations_Exception& error) {
        EXPECT_EQ(error.GetCode(), 59);
        EXPECT_NE(std::string(error.what()).find("Missing text annotation Popup"),
                  std::string::npos);
    }
    // A failed Save leaves the note marked as modified, so the change is not taken for stored.
    EXPECT_TRUE(note.IsModified());
}

TEST_F(ModelTest, AHighlightOfThreeLinesHasThreeBandsAndOneQuadrilateral) {
    // Lines of 14 high with different right edges. The bounds below take the widest, 300, and run
    // from the first line's top to the last line's bottom.
    const std::vector<Math::Tetragon> lines = {
        Math::Tetragon(Math::Rectangle(72, 610, 300, 596)),
        Math::Tetragon(Math::Rectangle(72, 590, 280, 576)),
        Math::Tetragon(Math::Rectangle(72, 570, 260, 556)),
    };
    const Math::Rectangle bounds(72, 610, 300, 556);
    TextMarkupAnnotation highlight(bounds, "hl", "h1", "Hal", 0x00FFFF, lines, file_->Repository());
    EXPECT_EQ(highlight.GetKind(), TextMarkupAnnotation::kHighlight);
    // 10 % of the first line's height on every side.
    const Math::Rectangle& rect = highlight.GetRect();
    // The first line is 610 - 596 = 14 high, so the margin is 1.4: 72 becomes 70.6, 300 becomes
    // 301.4, 610 becomes 611.4 and 556 becomes 554.6.
    EXPECT_FLOAT_EQ(rect.left, 70.6f);
    EXPECT_FLOAT_EQ(rect.right, 301.4f);
    EXPECT_FLOAT_EQ(rect.top, 611.4f);
    EXPECT_FLOAT_EQ(rect.bottom, 554.6f);
    ASSERT_NE(highlight.GetAppearance(), nullptr);
    auto form = std::static_pointer_cast<XObjectForm>(highlight.GetAppearance()->GetXObject());
    // The form's box is as wide as the grown rect, so the bands are not stretched sideways when
    // the form is placed.
    EXPECT_FLOAT_EQ(form->GetBBox().Width(), rect.Width());
    // The three bands are one path element, so they are filled in one operation.
    ASSERT_EQ(form->GetContent()->size(), 1u);
    const auto& band = static_cast<const VectorImage&>(*form->GetContent()->GetChild(0));
    // The transparency sits on the path inside the form, while the element that paints the form
    // stays opaque, as checked below. With 0.35 on both, the two would multiply to about 0.12.
    EXPECT_EQ(band.params.fillAlpha, 0.35f);
    EXPECT_EQ(band.GetPaintOperation(), VectorImage::Fill);
    EXPECT_EQ(highlight.GetAppearance()->params.fillAlpha, 1.0f);
    highlight.Save(nullptr, nullptr);
    const PDFObjectDictionary* stored = Stored(highlight);
    // The quadrilateral comes from the bounds passed in, without the 1.4 margin. Its corners are
    // written as lower left, upper left, lower right, upper right.
    EXPECT_EQ(Syntax(stored->GetObject("QuadPoints")),
              "[72.0 556.0 72.0 610.0 300.0 556.0 300.0 610.0]");
    EXPECT_EQ(Syntax(stored->GetObject("Subtype")), "/Highlight");
    EXPECT_EQ(Syntax(stored->GetObject("Subj")), "(Highlight)");
    // Three closed subpaths, one per line: the form's content written back shows three "h".
    PDFObject* normal = const_cast<PDFObject*>(
        stored->GetObject("AP")->GetDictionary(file_->File())->GetObject("N"));
    // The stored stream is decoded to see the operators as they were written, not the elements
    // held in memory.
    const std::string data = normal->GetStream(file_->File())->GetDecodedData(file_->File());
    size_t closes = 0;
    // In a content stream h closes the current subpath. The search resumes one character after
    // each hit, so each h that ends a line is counted once.
    for (size_t at = data.find("h\n"); at != std::string::npos; at = data.find("h\n", at + 1))
        ++closes;
    EXPECT_EQ(closes, 3u) << data;
    EXPECT_NE(data.find(" c\n"), std::string::npos);  // the bulging ends are curves
}

TEST_F(ModelTest, OffsetFromEdgeMovesAwayFromTheOtherPoint) {
    // The direction from the second point to the first is (-1, 0), and a distance of 2 along it
    // gives (-2, 0).
    const Math::Point a = OffsetFromEdge(Math::Point(0, 0), Math::Point(10, 0), 2);
    EXPECT_FLOAT_EQ(a.x, -2);
    EXPECT_FLOAT_EQ(a.y, 0);
    // Equal points have no direction. The point comes back unchanged, where dividing by the zero
    // length would give NaN.
    const Math::Point same = OffsetFromEdge(Math::Point(3, 4), Math::Point(3, 4), 2);
    EXPECT_FLOAT_EQ(same.x, 3);
    EXPECT_FLOAT_EQ(same.y, 4);
}

TEST_F(ModelTest, ALoadedUnderlineKeepsItsSubtypeQuadPointsAndAppearance) {
    const std::string ap = Testing::PdfBuilder::Stream("/Subtype /Form /BBox [0 0 5 5]", "0 g");
    // Object 1 has an appearance and a blue colour of its own. Object 3 has a number as its
    // Subtype, which matches no markup kind.
    Open({{1,
           "<< /Subtype /Underline /Rect [0 0 50 10] /QuadPoints [0 10 50 10 0 0 50 0] "
           "/AP << /N 2 0 R >> /C [0 0 1] >>"},
          {2, ap},
          {3, "<< /Subtype 4 /Rect [0 0 1 1] >>"}});
    TextMarkupAnnotation underline(file_->Repository());
    const PDFObjectReference reference(1, 0);
    // The reference ties the annotation to object 1, which is where Stored looks after the save.
    ASSERT_TRUE(underline.Load(file_->Dictionary(1), &reference));
    EXPECT_EQ(underline.GetKind(), TextMarkupAnnotation::kUnderline);
    // Red is the low byte, so 0x0000FF turns the loaded blue [0 0 1] into [1 0 0]. The change also
    // marks the annotation as modified.
    underline.SetColor(0x0000FF);
    underline.Save(nullptr, nullptr);
    const PDFObjectDictionary* stored = Stored(underline);
    EXPECT_EQ(Syntax(stored->GetObject("Subtype")), "/Underline");
    // The numbers stay integers in their loaded order, which is not the corner order written for a
    // new highlight.
    EXPECT_EQ(Syntax(stored->GetObject("QuadPoints")), "[0 10 50 10 0 0 50 0]");
    // Still refers to object 2: changing the colour of a loaded markup does not replace the
    // appearance it came with.
    EXPECT_EQ(Syntax(stored->GetObject("AP")), "<</N 2 0 R>>");
    EXPECT_EQ(Syntax(stored->GetObject("C")), "[1.0 0.0 0.0]");

    // A markup of no known kind is neither stored nor listed.
    TextMarkupAnnotation unknown(file_->Repository());
    // Load succeeds even though the kind is unknown, and the refusal comes at Save.
    ASSERT_TRUE(unknown.Load(file_->Dictionary(3), nullptr));
    unknown.SetColor(1);
    PDFObjectArray annots;
    unknown.Save(&annots, nullptr);
    // Save returns without throwing and without storing: nothing is listed, no object number is
    // given out, and the change stays pending.
    EXPECT_EQ(annots.GetCount(), 0u);
    EXPECT_EQ(unknown.GetReference(), nullptr);
    EXPECT_TRUE(unknown.IsModified());
}

TEST_F(ModelTest, AHighlightWithoutPopupIsNotStored) {
    // Built with no lines at all, so the constructor has to cope without a first line to take the
    // margin from.
    TextMarkupAnnotation highlight(Math::Rectangle(0, 10, 10, 0), "", "", "", 0, {},
                                   file_->Repository());
    highlight.SetPopup(nullptr);
    EXPECT_THROW(highlight.Save(nullptr, nullptr), CAnnotations_Exception);
    // The exception comes before the highlight receives an object number, so a failed save leaves
    // no reference to a half-written object.
    EXPECT_EQ(highlight.GetReference(), nullptr);
}

TEST_F(ModelTest, StandardStampsTakeTheirNameColourAndPicture) {
    struct Case {
        // The index selects the stamp; the remaining fields are what that choice must produce.
        int32_t index;
        const char* subject;
        std::vector<int> rgb;
        float width;
    };
    // Two stamps from each colour group, with four different widths among them, so an index
    // shifted by one would show up in the subject, colour or width.
    const Case cases[] = {
        {0, "Approved", {112, 159, 131}, 182},  {7, "Final", {108, 140, 199}, 142},
        {2, "NotApproved", {255, 126, 0}, 232}, {14, "Completed", {112, 159, 131}, 182},
        {17, "Void", {255, 126, 0}, 142},       {5, "NotForPublicRelease", {108, 140, 199}, 322},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        StampAnnotation stamp(file_->Repository(), predefined_.get());
        stamp.SelectStandardStamp(c.index);
        EXPECT_EQ(stamp.GetKind(), StampAnnotation::kStandard);
        EXPECT_EQ(stamp.GetSubject(), c.subject);
        const std::vector<float>& rgb = stamp.GetColor()->GetComponents();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(rgb[i], c.rgb[i] / 255.0f, 1e-6);
        ASSERT_NE(stamp.GetAppearance(), nullptr);
        // Pointers are compared: the stamp shows the very form the shared picture holds, not a
        // copy of it. The element that draws the form is a different matter, tested further down.
        EXPECT_EQ(stamp.GetAppearance()->GetXObject(),
                  predefined_->GetStampAppearance(c.index)->GetXObject());
        EXPECT_EQ(stamp.GetAppearance()->GetXObject()->GetBoundingBox().Width(), c.width);
        // Choosing a standard stamp counts as a change, so no separate SetModified is needed.
        EXPECT_TRUE(stamp.IsModified());
    }
    // Final's picture is the green family's although its colour is blue.
    EXPECT_EQ(StandardStamp(7).stream == StandardStamp(14).stream, false);
    // Boxes of indexes outside 1 to 17 are index 0's.
    for (int32_t index : {-1, 18, 100})
        EXPECT_EQ(StampRectAt(Math::Point(10, 100), index).Width(), 182) << index;
    // The point is the top left corner. Box 3 is 142 by 52, so right is 10 + 142 = 152 and bottom
    // is 100 - 52 = 48.
    const Math::Rectangle at = StampRectAt(Math::Point(10, 100), 3);
    EXPECT_EQ(at.left, 10);
    EXPECT_EQ(at.top, 100);
    EXPECT_EQ(at.right, 152);
    EXPECT_EQ(at.bottom, 48);
    // From a top of 0 the box reaches down to -100, so the dynamic stamp's box is 100 high.
    EXPECT_EQ(StampRectOfSize(Math::Point(0, 0), DynamicStampBox).bottom, -100);
}

TEST_F(ModelTest, StampNamesLoadAndSave) {
    const std::string ap = Testing::PdfBuilder::Stream("/Subtype /Form /BBox [0 0 5 5]", "0 g");
    // Each object varies one thing: a standard name alone, the same name with its own AP, the name
    // in lower case, a wrong Subtype, and no name.
    Open({{1, "<< /Subtype /Stamp /Rect [0 0 182 52] /Name /Approved >>"},
          {2, "<< /Subtype /Stamp /Rect [0 0 10 10] /Name /Approved /AP << /N 5 0 R >> >>"},
          {3, "<< /Subtype /Stamp /Rect [0 0 10 10] /Name /approved >>"},
          {4, "<< /Subtype /Square /Rect [0 0 10 10] /Name /Approved >>"},
          {5, ap},
          {6, "<< /Subtype /Stamp /Rect [0 0 10 10] >>"}});
    StampAnnotation standard(file_->Repository(), predefined_.get());
    ASSERT_TRUE(standard.Load(file_->Dictionary(1), nullptr));
    EXPECT_EQ(standard.GetKind(), StampAnnotation::kStandard);
    EXPECT_EQ(standard.GetStandardIndex(), 0);
    // With no AP in the dictionary, the name alone brings in the shared built-in picture.
    EXPECT_EQ(standard.GetAppearance()->GetXObject(),
              predefined_->GetStampAppearance(0)->GetXObject());

    StampAnnotation own(file_->Repository(), predefined_.get());
    ASSERT_TRUE(own.Load(file_->Dictionary(2), nullptr));
    EXPECT_EQ(own.GetKind(), StampAnnotation::kStandard);
    // The annotation's own appearance wins over the built-in one, although the name still makes it
    // a standard stamp.
    EXPECT_EQ(own.GetAppearance()->GetXObject()->GetBoundingBox().Width(), 5);

    StampAnnotation custom(file_->Repository(), predefined_.get());
    const PDFObjectReference reference(3, 0);
    ASSERT_TRUE(custom.Load(file_->Dictionary(3), &reference));
    // PDF names are case sensitive, so /approved is not /Approved and the stamp becomes a custom
    // one.
    EXPECT_EQ(custom.GetKind(), StampAnnotation::kCustom);
    custom.SetModified(true);
    custom.Save(nullptr, nullptr);
    // The unrecognised name is not kept: saving writes /Custom in its place.
    EXPECT_EQ(Syntax(Stored(custom)->GetObject("Name")), "/Custom");

    StampAnnotation square(file_->Repository(), predefined_.get());
    // A different Subtype is reported through the return value, not an exception, even when the
    // Name would match.
    EXPECT_FALSE(square.Load(file_->Dictionary(4), nullptr));

    StampAnnotation unnamed(file_->Repository(), predefined_.get());
    ASSERT_TRUE(unnamed.Load(file_->Dictionary(6), nullptr));
    // A missing Name is not an error; the stamp loads as custom.
    EXPECT_EQ(unnamed.GetKind(), StampAnnotation::kCustom);
}

TEST_F(ModelTest, WithoutPredefinedPicturesAStandardStampHasNoAppearance) {
    StampAnnotation stamp(file_->Repository(), nullptr);
    stamp.SelectStandardStamp(3);
    EXPECT_EQ(stamp.GetAppearance(), nullptr);
    // Pictures exist for 0 to 17. Other indexes answer null here, unlike StampRectAt, which falls
    // back to the box of index 0.
    EXPECT_EQ(predefined_->GetStampAppearance(18), nullptr);
    EXPECT_EQ(predefined_->GetStampAppearance(-1), nullptr);
    Testing::Canvas canvas(10, 10);
    DrawContext context = canvas.Context();
    stamp.Draw(context, true);  // nothing, and no crash
}

// The text run and the frame of a dynamic stamp's appearance.
struct DynamicParts {
    // These are borrowed pointers into the stamp's current appearance. They must not be used once
    // the stamp has rebuilt it, for example after SetText or SetColor.
    const VectorImage* frame = nullptr;
    // Null when the stamp has no text.
    const CPhrase* run = nullptr;
    const XObjectForm* textForm = nullptr;
};

// Walks the composite form. Child 0 draws the background form, whose marked sequence holds the
// frame, and child 1 draws the text form, whose first text object holds the run.
DynamicParts PartsOf(const StampAnnotation& stamp) {
    DynamicParts parts;
    auto composite = std::static_pointer_cast<XObjectForm>(stamp.GetAppearance()->GetXObject());
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns one. The casts below still assume that this structure holds.
    EXPECT_EQ(composite->GetContent()->size(), 2u);
    const auto& background = static_cast<const RasterImage&>(*composite->GetContent()->GetChild(0));
    const auto& text = static_cast<const RasterImage&>(*composite->GetContent()->GetChild(1));
    const auto* backgroundForm = static_cast<const XObjectForm*>(background.GetXObject().get());
    const auto& marked = static_cast<const BMCElement&>(*backgroundForm->GetContent()->GetChild(0));
    EXPECT_EQ(marked.GetTag(), "Dynamic Background");
    parts.frame = static_cast<const VectorImage*>(marked.GetChild(0));
    parts.textForm = static_cast<const XObjectForm*>(text.GetXObject().get());
    // A stamp without text has an empty text form, so there is no child 0 to read.
    if (!parts.textForm->GetContent()->empty()) {
        const auto& object =
            static_cast<const TextObject&>(*parts.textForm->GetContent()->GetChild(0));
        parts.run = object.GetRuns().front().get();
    }
    return parts;
}

TEST_F(ModelTest, DynamicStampsFitTheirTextIntoTheBoxWithoutEnlargingIt) {
    StampAnnotation empty(file_->Repository(), predefined_.get());
    empty.MakeDynamic();
    EXPECT_EQ(empty.GetKind(), StampAnnotation::kDynamic);
    const DynamicParts frameOnly = PartsOf(empty);
    ASSERT_NE(frameOnly.frame, nullptr);
    EXPECT_EQ(frameOnly.frame->params.lineWidth, 10.0f);
    EXPECT_EQ(frameOnly.run, nullptr);  // only the frame
    // The text form keeps its full width of 280 even with nothing in it.
    EXPECT_EQ(frameOnly.textForm->GetBBox().Width(), 280);

    StampAnnotation long_(file_->Repository(), predefined_.get());
    long_.MakeDynamic();
    // Long enough to need shrinking, so the run has to be scaled into the 280 by 80 text box.
    long_.SetText(u"REVIEWED 2026-12-19 BY THE WHOLE TEAM");
    const DynamicParts scaled = PartsOf(long_);
    ASSERT_NE(scaled.run, nullptr);
    const Math::Rectangle bounds = scaled.run->GetBounds();
    // The extra 0.01 absorbs float rounding in the scaling.
    EXPECT_LE(bounds.Width(), 280.01f);
    EXPECT_LE(bounds.Height(), 80.01f);
    // The text shrinks just until its tighter side fits, so one side must reach its limit. Without
    // this check, text scaled far too small would pass.
    EXPECT_TRUE(std::abs(bounds.Width() - 280) < 0.1f || std::abs(bounds.Height() - 80) < 0.1f);
    // Centred in the text box.
    EXPECT_NEAR(std::min(bounds.left, bounds.right) + bounds.Width() / 2, 150, 0.1);
    // The centre (150, 50) with a size of 280 by 80 puts the text box at 10 to 290 across and 10
    // to 90 up. Taking the smaller edge first works for bounds with swapped edges too.
    EXPECT_NEAR(std::min(bounds.bottom, bounds.top) + bounds.Height() / 2, 50, 0.1);

    StampAnnotation short_(file_->Repository(), predefined_.get());
    short_.MakeDynamic();
    short_.SetFontSize(12.0f);
    short_.SetText(u"OK");
    const DynamicParts kept = PartsOf(short_);
    ASSERT_NE(kept.run, nullptr);
    // Bounds equal to the run's own height mean that no scaling was applied. Two letters at size
    // 12 are far below 80 high and must not be blown up to fill it.
    EXPECT_NEAR(kept.run->GetBounds().Height(), kept.run->GetHeight(), 0.01);
    EXPECT_NEAR(kept.run->GetFontSize(), 12.0f, 0.01);

    // A colour change rebuilds the frame and the text in the new colour.
    short_.SetColor(0x0000FF);
    // The parts are fetched again because the colour change replaced the appearance that kept
    // points into.
    const DynamicParts recoloured = PartsOf(short_);
    // The frame is a stroked line and the text is filled, so the new colour must reach the stroke
    // of one and the fill of the other.
    EXPECT_EQ(recoloured.frame->params.strokeColor->GetComponents(), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(recoloured.run->params.fillColor->GetComponents(), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(short_.GetColor()->GetComponents(), (std::vector<float>{1, 0, 0}));
}

TEST_F(ModelTest, EveryBuiltInPictureInflatesAndParsesIntoItsLayers) {
    // Slots 0 and 1 are the two comment icons, and slots 2 to 19 are the stamps 0 to 17.
    for (int32_t slot = 0; slot < 20; ++slot) {
        SCOPED_TRACE(slot);
        const bool icon = slot < 2;
        const std::shared_ptr<RasterImage> element =
            slot == 0   ? predefined_->GetCommentIconNormal()
            : slot == 1 ? predefined_->GetCommentIconDown()
                        : predefined_->GetStampAppearance(slot - 2);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetResourceName(), "");
        auto form = std::static_pointer_cast<XObjectForm>(element->GetXObject());
        ASSERT_NE(form->GetContent(), nullptr);
        // Stamps: background and caption; icons: the artwork, then two empty forms drawn.
        ASSERT_EQ(form->GetContent()->size(), icon ? 3u : 2u);
        // In an icon just the first child is a marked layer; in a stamp both children are.
        const size_t layers = icon ? 1 : 2;
        for (size_t i = 0; i < layers; ++i) {
            const PageElement* layer = form->GetContent()->GetChild(i);
            // The type is checked first because the cast below does not check it.
            ASSERT_EQ(layer->GetType(), PageElement::kMarkedSequenceWithProperties);
            const auto& marked = static_cast<const BDCElement&>(*layer);
            EXPECT_EQ(marked.GetTag(), "Layer");
            // The stamps' names became empty inline lists; the icons keep theirs.
            EXPECT_EQ(marked.GetPropertiesName(), icon ? "MC0" : "");
            // An empty layer would mean that the picture was read but its artwork was lost.
            EXPECT_FALSE(marked.empty());
        }
        if (icon) {
            // The icon's remaining two children are images. dynamic_cast makes a wrong type fail
            // the assertion instead of being read as an image.
            for (size_t i = 1; i < 3; ++i) {
                const auto* drawn =
                    dynamic_cast<const RasterImage*>(form->GetContent()->GetChild(i));
                ASSERT_NE(drawn, nullptr);
                const auto inner = std::dynamic_pointer_cast<XObjectForm>(drawn->GetXObject());
                ASSERT_NE(inner, nullptr);
                EXPECT_EQ(inner->GetBBox().Width(), 24);
                EXPECT_TRUE(inner->GetContent()->empty());
                EXPECT_FALSE(drawn->GetResourceName().empty());
            }
        }
        const Math::Rectangle box = form->GetBBox();
        // The height is fixed per group, 24 for icons and 52 for stamps, while a stamp's width
        // depends on its index.
        EXPECT_EQ(box.Height(), icon ? 24 : 52);
        // Every request answers the one shared element.
        const std::shared_ptr<RasterImage> again = slot == 0 ? predefined_->GetCommentIconNormal()
                                                   : slot == 1
                                                       ? predefined_->GetCommentIconDown()
                                                       : predefined_->GetStampAppearance(slot - 2);
        EXPECT_EQ(again, element);
    }
    EXPECT_EQ(predefined_->GetStampAppearance(17)->GetXObject()->GetBoundingBox().Width(), 142);
}

TEST_F(ModelTest, AnnotationsShowingOneBuiltInPictureAreDrawnEachWithItsOwnPlacement) {
    PDFDate date;
    date.SetDate(2026, 12, 20);
    StampAnnotation hiddenStamp(file_->Repository(), predefined_.get());
    StampAnnotation shownStamp(file_->Repository(), predefined_.get());
    TextAnnotation hiddenNote(Math::Rectangle(10, 30, 30, 10), "", "n1", date, "Ann",
                              file_->Repository(), predefined_.get());
    TextAnnotation shownNote(Math::Rectangle(50, 90, 70, 70), "", "n2", date, "Ann",
                             file_->Repository(), predefined_.get());
    // Both stamps take picture 3, so any state kept on a shared element would show up in the other
    // stamp.
    hiddenStamp.SelectStandardStamp(3);
    shownStamp.SelectStandardStamp(3);
    // Both rects have the picture's own size of 142 by 52 and differ in position, so the
    // placements can differ only by a shift.
    hiddenStamp.SetRect(Math::Rectangle(0, 52, 142, 0));
    shownStamp.SetRect(Math::Rectangle(20, 100, 162, 48));
    const std::pair<Annotation*, Annotation*> pairs[] = {{&hiddenStamp, &shownStamp},
                                                         {&hiddenNote, &shownNote}};
    for (const auto& [hidden, shown] : pairs) {
        // One picture: the same form is written for both.
        ASSERT_NE(hidden->GetAppearance(), nullptr);
        // The form itself is shared, so the file needs it once however many annotations show it.
        EXPECT_EQ(hidden->GetAppearance()->GetXObject(), shown->GetAppearance()->GetXObject());
        hidden->SetFlags(Annotation::kHidden);
        Testing::Canvas canvas(200, 200);
        DrawContext context = canvas.Context();
        // The hidden annotation goes first on purpose: if the pair shared one drawing element, its
        // half transparency or its position could leak into the next draw.
        hidden->Draw(context, true);
        shown->Draw(context, false);
        // The hidden one drawn on request is half transparent; the other is not.
        EXPECT_EQ(hidden->GetAppearance()->params.fillAlpha, 0.5f);
        EXPECT_EQ(shown->GetAppearance()->params.fillAlpha, 1.0f);
        // The left edges differ, 0 and 20 for the stamps, 10 and 50 for the notes, so each matrix
        // must keep its own horizontal shift.
        EXPECT_NE(hidden->GetAppearance()->params.ctm.e(), shown->GetAppearance()->params.ctm.e());
    }
    // Drawing must not touch the shared elements either, or annotations made later would start out
    // half transparent.
    EXPECT_EQ(predefined_->GetStampAppearance(3)->params.fillAlpha, 1.0f);
    EXPECT_EQ(predefined_->GetCommentIconNormal()->params.fillAlpha, 1.0f);
}

TEST_F(ModelTest, BeforeBuildNothingAndEverySealIsANewThreeLevelForm) {
    PredefinedAppStreamsMan empty;
    // Asking before Build is allowed and answers null, so callers can test for it.
    EXPECT_EQ(empty.GetStampAppearance(0), nullptr);
    EXPECT_EQ(empty.GetCommentIconNormal(), nullptr);
    EXPECT_EQ(empty.GetCommentIconDown(), nullptr);
    // A second Build keeps the stamps and replaces the icons.
    const std::shared_ptr<RasterImage> stamp = predefined_->GetStampAppearance(4);
    // Holding the old pointers keeps those objects alive, so a new icon cannot land at the old
    // address and look unchanged.
    const std::shared_ptr<RasterImage> icon = predefined_->GetCommentIconNormal();
    predefined_->Build(file_->Repository());
    EXPECT_EQ(predefined_->GetStampAppearance(4), stamp);
    EXPECT_NE(predefined_->GetCommentIconNormal(), icon);

    const std::shared_ptr<RasterImage> first = predefined_->GetSignatureSeal();
    const std::shared_ptr<RasterImage> second = predefined_->GetSignatureSeal();
    ASSERT_NE(first, nullptr);
    // Two calls share neither the element nor the form, unlike the stamps and icons, which are
    // handed out as shared elements.
    EXPECT_NE(first, second);
    EXPECT_NE(first->GetXObject(), second->GetXObject());
    // C draws B, B draws A, A holds the artwork.
    auto level = std::dynamic_pointer_cast<XObjectForm>(first->GetXObject());
    // Starts at C. The first pass steps to B and the second to A, and at both levels the form must
    // be 230 wide and do nothing but draw the next one.
    for (int depth = 0; depth < 2; ++depth) {
        SCOPED_TRACE(depth);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->GetBBox().Width(), 230);
        ASSERT_EQ(level->GetContent()->size(), 1u);
        const auto* drawn = dynamic_cast<const RasterImage*>(level->GetContent()->GetChild(0));
        ASSERT_NE(drawn, nullptr);
        level = std::dynamic_pointer_cast<XObjectForm>(drawn->GetXObject());
    }
    // A failed cast in the last pass leaves null here, so A is checked before its content is read.
    ASSERT_NE(level, nullptr);
    // The innermost form holds several elements, where the two wrappers around it hold one each.
    EXPECT_GT(level->GetContent()->size(), 1u);
}

}  // namespace
