/*
 * Checks the equality functions on content streams loaded into pages, and on hand-built clip
 * objects, images and text objects. The table-driven tests load two snippets into one page, a
 * before b, compare the resulting elements and name the failing row in a trace. Because both
 * snippets share one stream, graphics state set by the first reaches the second unless a snippet
 * sets it anew or brackets it with q and Q.
 */
#include "engine/analysis/element_match/element_equality.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/analysis/tables/test_content_page.h"
#include "engine/page/elements/clip_object.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/resources/x_object.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/test_pdf_builder.h"

namespace Core {
namespace {

using Testing::ContentPage;

// Standard fonts F1 and F2, a subset-tagged Helvetica F3, a TrueType Arial F4 and a form Fm.
ContentPage MakePage() {
    // Object 10 ties the names used in the streams to objects 11 to 15, so a further font needs
    // both an entry there and an object of its own.
    return ContentPage(
        {{10,
          "<< /Font << /F1 11 0 R /F2 12 0 R /F3 13 0 R /F4 14 0 R >> /XObject << /Fm 15 0 R >> "
          ">>"},
         {11, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
         {12, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"},
         {13, "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Helvetica >>"},
         {14, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>"},
         {15, Testing::PdfBuilder::Stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "")}});
}

// The font argument carries name and size together, as in "F1 12". A call makes its own BT to ET
// pair, hence a separate text object, and sets the colour first so that the second run does not
// inherit the first one's.
std::string ShowRun(const std::string& font, const std::string& matrix, const std::string& text,
                    const std::string& colour = "0 g") {
    return colour + " BT /" + font + " Tf " + matrix + " Tm (" + text + ") Tj ET\n";
}

TEST(ElementEqualityTest, Runs) {
    struct Case {
        const char* name;
        std::string a;
        std::string b;
        bool same;
        // Kept apart from same because style leaves out text, position and mirroring: the rows
        // "moved" and "other text" differ as phrases but share a style.
        bool sameStyle;
    };
    const Case cases[] = {
        {"equal", ShowRun("F1 12", "1 0 0 1 100 100", "abc"),
         ShowRun("F1 12", "1 0 0 1 100 100", "abc"), true, true},
        {"one mirrored", ShowRun("F1 12", "1 0 0 1 100 100", "abc"),
         ShowRun("F1 12", "1 0 0 -1 100 100", "abc"), false, true},
        {"12 and 12.0001", ShowRun("F1 12", "1 0 0 1 100 100", "abc"),
         ShowRun("F1 12.0001", "1 0 0 1 100 100", "abc"), false, false},
        {"other text", ShowRun("F1 12", "1 0 0 1 100 100", "abc"),
         ShowRun("F1 12", "1 0 0 1 100 100", "abd"), false, true},
        {"moved", ShowRun("F1 12", "1 0 0 1 100 100", "abc"),
         ShowRun("F1 12", "1 0 0 1 100 101", "abc"), false, true},
        {"other font", ShowRun("F1 12", "1 0 0 1 100 100", "abc"),
         ShowRun("F2 12", "1 0 0 1 100 100", "abc"), false, false},
        {"subset tag", ShowRun("F1 12", "1 0 0 1 100 100", "abc"),
         ShowRun("F3 12", "1 0 0 1 100 100", "abc"), true, true},
        {"TrueType of another name", ShowRun("F1 12", "1 0 0 1 100 100", "abc"),
         ShowRun("F4 12", "1 0 0 1 100 100", "abc"), false, false},
        {"other colour", ShowRun("F1 12", "1 0 0 1 100 100", "abc"),
         ShowRun("F1 12", "1 0 0 1 100 100", "abc", "1 0 0 rg"), false, false},
        {"gray and its RGB", ShowRun("F1 12", "1 0 0 1 100 100", "abc", "1 g"),
         ShowRun("F1 12", "1 0 0 1 100 100", "abc", "1 1 1 rg"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentPage page = MakePage();
        page.Load(c.a + c.b);
        // The two snippets become Text(0) and Text(1) in load order; at(0) throws if one of them
        // has no run.
        const CPhrase& a = *page.Text(0).GetRuns().at(0);
        const CPhrase& b = *page.Text(1).GetRuns().at(0);
        EXPECT_EQ(IsSamePhrase(a, b), c.same);
        EXPECT_EQ(IsSamePhrase(b, a), c.same);
        EXPECT_EQ(IsSamePhraseStyle(a, b), c.sameStyle);
    }
}

// A text clip: a clip object that is not a path.
class TextClip final : public CClip_Object {
public:
    // The class does not derive from CVector_Clip_Object, so the cast in IsSameClipping gives
    // null, which is how that function tells this object from a path.
    TextClip() : CClip_Object(kText) {}
    Math::Rectangle GetBoundingBox() const override { return {}; }
    void Apply(DrawContext*, const CancelFlag&) override {}
    void DrawArea(DrawContext*, const CancelFlag&) override {}
    void Write(OutputBuffer&, PageResources&, PDFFile&) override {}
};

TEST(ElementEqualityTest, Clippings) {
    ContentPage page = MakePage();
    // Two triangles that differ in their last corner, 10 10 against 10 20. Below, pathA and pathA2
    // are separate clones of the first, so their match does not rest on being one VectorImage.
    page.Load("0 0 m 10 0 l 10 10 l f 0 0 m 10 0 l 10 20 l f");
    auto pathA = std::shared_ptr<VectorImage>(page.Path(0).Clone());
    auto pathA2 = std::shared_ptr<VectorImage>(page.Path(0).Clone());
    auto pathB = std::shared_ptr<VectorImage>(page.Path(1).Clone());
    // Called with {}, this gives a clipping that exists but holds no objects, unlike none below,
    // which is a null pointer.
    const auto clipping = [](std::initializer_list<std::shared_ptr<CClip_Object>> objects) {
        auto out = std::make_shared<CClipping>();
        for (const auto& object : objects)
            out->AddClipObject(object);
        return out;
    };
    const auto text = [] { return std::make_shared<TextClip>(); };
    const auto path = [](const std::shared_ptr<VectorImage>& p) {
        return std::make_shared<CVector_Clip_Object>(p);
    };
    const std::shared_ptr<CClipping> none;
    EXPECT_TRUE(IsSameClipping(none, none));
    EXPECT_TRUE(IsSameClipping(none, clipping({})));
    EXPECT_TRUE(IsSameClipping(clipping({}), none));
    EXPECT_FALSE(IsSameClipping(none, clipping({text()})));
    EXPECT_FALSE(IsSameClipping(clipping({text()}), none));
    EXPECT_TRUE(IsSameClipping(clipping({text()}), clipping({text()})))
        << "any text clip equals any other";
    EXPECT_FALSE(IsSameClipping(clipping({text()}), clipping({text(), text()})));
    EXPECT_TRUE(IsSameClipping(clipping({path(pathA)}), clipping({path(pathA2)})));
    EXPECT_FALSE(IsSameClipping(clipping({path(pathA)}), clipping({path(pathB)})));
    // Mixed kinds are tried in both orders, as the loop refuses a path on the left and a path on
    // the right in separate branches.
    EXPECT_FALSE(IsSameClipping(clipping({path(pathA)}), clipping({text()})));
    EXPECT_FALSE(IsSameClipping(clipping({text()}), clipping({path(pathA)})));
}

// An XObject of the kind, with nothing to draw.
class StubXObject final : public XObject {
public:
    // IsSameImagePlacement reads the subtype from the XObject, so this value turns the same stub
    // into an image or a form.
    explicit StubXObject(int32_t subtype) : subtype_(subtype) {}
    int32_t GetSubtype() const override { return subtype_; }
    void DoLoad(PDFObject*, ResourceContext*) override {}
    std::unique_ptr<PDFObject> DoSave(ResourceContext*) override { return nullptr; }
    void DoUnload() override {}

private:
    int32_t subtype_;
};

std::string Inline(const std::string& matrix) {
    // One 8-bit gray pixel, whose data byte is the letter a. q and Q keep the matrix from reaching
    // the next snippet: without them, two of 10 0 0 10 100 100 would multiply and place the second
    // image with 100 0 0 100 1100 1100.
    return "q " + matrix + " cm BI /W 1 /H 1 /CS /G /BPC 8 ID a\nEI Q\n";
}

TEST(ElementEqualityTest, ImagePlacements) {
    struct Case {
        const char* name;
        std::string a;
        std::string b;
        bool same;
    };
    // The second row shifts all six coefficients by 0.009 and still matches, as each is held
    // against the limit by itself and the differences are not added up. In the last row the clip
    // stands after the first image, so it reaches the second alone.
    const Case cases[] = {
        {"equal", Inline("10 0 0 10 100 100"), Inline("10 0 0 10 100 100"), true},
        {"0.009 apart everywhere", Inline("10 0 0 10 100 100"),
         Inline("10.009 0.009 0.009 10.009 100.009 100.009"), true},
        {"0.01 apart in one", Inline("10 0 0 10 100 100"), Inline("10 0 0 10 100.01 100"), false},
        {"clipped", Inline("10 0 0 10 100 100"),
         "0 0 m 5 0 l 5 5 l W n " + Inline("10 0 0 10 100 100"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentPage page = MakePage();
        page.Load(c.a + c.b);
        std::vector<PageElement*> images;
        // Nth gives null past the last graphics object, which ends the walk; the type filter
        // passes over anything that is not an image.
        for (size_t i = 0; page.Nth<GraphicsObject>(i) != nullptr; ++i) {
            PageElement* element = page.Nth<GraphicsObject>(i);
            if (element->GetType() == PageElement::kInlineImage ||
                element->GetType() == PageElement::kRasterImage)
                images.push_back(element);
        }
        // Stops the test before the indexing below if an image was not read.
        ASSERT_EQ(images.size(), 2u);
        EXPECT_EQ(IsSameImagePlacement(*images[0], *images[1]), c.same);
    }
    const auto placed = [](int32_t subtype, const Math::Matrix& ctm) {
        GraphicsParameters params;
        params.ctm = ctm;
        return RasterImage("X", std::make_shared<StubXObject>(subtype), params);
    };
    const Math::Matrix ctm = Math::Matrix::MatrixFromCoefficients(10, 0, 0, 10, 1, 1);
    const RasterImage image = placed(XObject::kImage, ctm);
    EXPECT_TRUE(IsSameImagePlacement(image, placed(XObject::kImage, ctm)));
    EXPECT_FALSE(IsSameImagePlacement(
        image, placed(XObject::kImage, Math::Matrix::MatrixFromCoefficients(10, 0, 0, 10, 1, 2))));
    const RasterImage form = placed(XObject::kForm, ctm);
    EXPECT_FALSE(IsSameImagePlacement(form, form)) << "a form is never placed the same";
    EXPECT_TRUE(IsSameImagePlacement(form, image)) << "only the second is asked";
    // The matrix equals that of image, so the element type is what tells the two apart.
    ContentPage inlined = MakePage();
    inlined.Load(Inline("10 0 0 10 1 1"));
    EXPECT_FALSE(IsSameImagePlacement(*inlined.Nth<InlineImage>(0), image)) << "another kind";
    // The path is compared with itself, so the types agree and the refusal comes from their not
    // being an image kind.
    ContentPage path = MakePage();
    path.Load("0 0 m 10 0 l S");
    EXPECT_FALSE(IsSameImagePlacement(path.Path(), path.Path())) << "not an image";
}

TEST(ElementEqualityTest, TextObjects) {
    struct Case {
        const char* name;
        std::string a;
        std::string b;
        bool same;
    };
    // Td offsets add up: a is shown at x 100 and b at 100 + 20 = 120. The reordered row starts at
    // 120 and steps back by 20, so both runs keep their places.
    const std::string ab = "BT /F1 12 Tf 100 100 Td (a) Tj 20 0 Td (b) Tj ET\n";
    // In "a run twice" the counts agree at two runs, and the row fails because the one a in ab can
    // be paired just once.
    const Case cases[] = {
        {"equal", ab, ab, true},
        {"runs in another order", ab, "BT /F1 12 Tf 120 100 Td (b) Tj -20 0 Td (a) Tj ET\n", true},
        {"a run more", ab, "BT /F1 12 Tf 100 100 Td (a) Tj 20 0 Td (b) Tj 20 0 Td (c) Tj ET\n",
         false},
        {"a run twice", "BT /F1 12 Tf 100 100 Td (a) Tj 0 0 Td (a) Tj ET\n", ab, false},
        {"clipped", ab, "0 0 m 5 0 l 5 5 l W n " + ab, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentPage page = MakePage();
        page.Load(c.a + c.b);
        EXPECT_EQ(IsSameTextObject(page.Text(0), page.Text(1)), c.same);
        EXPECT_EQ(IsSameTextObject(page.Text(1), page.Text(0)), c.same);
    }
}

// A header's text holds no clipping while its runs keep the clip of the page they were taken
// from; the form it writes reads back with that clip at BT. Both draw under the same clip.
TEST(ElementEqualityTest, TextObjectsCompareTheClippingTheirRunsDrawUnder) {
    const std::string clip = "0 0 m 500 0 l 500 500 l W n ";
    const std::string ab = "BT /F1 12 Tf 100 100 Td (a) Tj 20 0 Td (b) Tj ET\n";
    ContentPage page = MakePage();
    // q and Q part three text objects with the same runs: Text(0) under the large clip, Text(1)
    // under the small one, Text(2) under neither.
    page.Load("q " + clip + ab + "Q q 0 0 m 5 0 l 5 5 l W n " + ab + "Q " + ab);
    const TextObject& clipped = page.Text(0);
    ASSERT_NE(clipped.GetClipping(), nullptr);
    // The copy gets no clipping of its own, so the comparison falls back to what its runs hold.
    // Resetting a copied run's pointer leaves the source run as it was.
    const auto runsOf = [](const TextObject& from, bool keepClipping) {
        auto copy = std::make_unique<TextObject>(nullptr);
        for (const auto& run : from.GetRuns()) {
            auto each = std::make_unique<CPhrase>(*run);
            if (!keepClipping)
                each->params.clipping.reset();
            copy->Append(std::move(each));
        }
        return copy;
    };
    const std::unique_ptr<TextObject> kept = runsOf(clipped, true);
    EXPECT_TRUE(IsSameTextObject(*kept, clipped));
    EXPECT_TRUE(IsSameTextObject(clipped, *kept));
    const std::unique_ptr<TextObject> dropped = runsOf(clipped, false);
    EXPECT_FALSE(IsSameTextObject(*dropped, clipped)) << "the runs draw unclipped";
    EXPECT_FALSE(IsSameTextObject(clipped, *dropped));
    // The same runs match once both sides are unclipped, so the two failures above come from the
    // clipping alone.
    EXPECT_TRUE(IsSameTextObject(*dropped, page.Text(2)));
    EXPECT_FALSE(IsSameTextObject(*kept, page.Text(1))) << "another clip";
    EXPECT_FALSE(IsSameTextObject(*kept, page.Text(2)));
}

}  // namespace
}  // namespace Core
