/*
 * Checks a single header or footer without a document: the pages its kind covers, its elements and
 * text runs, hit testing, and the marked content it writes. Content comes from parsed content
 * strings, out of which images and runs are moved into the colontitle. For writing, the form is
 * built first, drawn by WriteContent and then released, and the elements it shows stay the
 * colontitle's own throughout.
 */
#include "engine/document/model/colontitle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/analysis/tables/test_content_page.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/document/model/colontitle_page.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/test_object_file.h"

namespace Core {
namespace {

// With a null document the pseudo page's ResetRendering returns at once, so changing the
// colontitle needs no manager.
std::unique_ptr<Colontitle> MakeColontitle(int32_t kind) {
    return std::make_unique<Colontitle>(kind, std::make_unique<ColontitlePage>(nullptr, nullptr));
}

// An inline image of one grey sample in the square of `size` at (x, y).
std::unique_ptr<PageElement> Image(float x, float y, float size) {
    // Remove hands the image over as an owned element, so the one static page can be loaded again
    // for the next image while earlier ones are in use.
    static Testing::ContentPage page;
    // The matrix maps the unit square of an image to x to x + size and y to y + size.
    // std::to_string writes plain decimals without an exponent, a form that PDF numbers do not
    // allow.
    page.Load(std::to_string(size) + " 0 0 " + std::to_string(size) + " " + std::to_string(x) +
              " " + std::to_string(y) + " cm BI /W 1 /H 1 /CS /G /BPC 8 ID a\nEI\n");
    return page.Sequence().Remove(page.Nth<InlineImage>(0));
}

// The runs of the content, taken out of their text objects.
std::vector<std::unique_ptr<CPhrase>> Runs(Testing::ContentPage& page, const std::string& content) {
    page.Load(content);
    std::vector<std::unique_ptr<CPhrase>> runs;
    TextObject& text = page.Text();
    // Taking the front run until none is left keeps the runs in content order. The page passed in
    // must outlive them, as their fonts live in it; the tests declare it before the colontitle.
    while (!text.GetRuns().empty()) {
        std::unique_ptr<CPhrase> run;
        text.Remove(text.GetRuns().front().get(), run);
        runs.push_back(std::move(run));
    }
    return runs;
}

// Codes follow the page number, which is the index plus one: index 0 is page 1 and odd, index 4 is
// page 5 and odd, and index -1 gives number 0, which is even.
TEST(ColontitleTest, KindsChoosePagesByTheirCodes) {
    EXPECT_EQ(ColontitlePageCode(-1), EvenPages) << "outside the document: an even number";
    EXPECT_EQ(ColontitlePageCode(0), OddPages);
    EXPECT_EQ(ColontitlePageCode(1), EvenPages);
    EXPECT_EQ(ColontitlePageCode(4), OddPages);
    struct Case {
        int32_t kind;
        std::vector<int32_t> indices;
    };
    for (const Case& c : {Case{AllPages, {0, 1, 2, 3, 4, 5}}, Case{EvenPages, {1, 3, 5}},
                          Case{OddPages, {0, 2, 4}}}) {
        const auto colontitle = MakeColontitle(c.kind);
        std::vector<int32_t> applies;
        for (int32_t index = 0; index < 6; ++index) {
            if (colontitle->AppliesTo(index))
                applies.push_back(index);
        }
        EXPECT_EQ(applies, c.indices) << c.kind;
    }
}

TEST(ColontitleTest, ElementListOperations) {
    const auto colontitle = MakeColontitle(AllPages);
    EXPECT_TRUE(colontitle->HasContent()) << "the empty text object counts";
    auto a = Image(0, 0, 10);
    auto b = Image(0, 0, 10);
    auto c = Image(0, 0, 10);
    auto d = Image(0, 0, 10);
    // The plain pointers are taken now because the owning ones are null once moved into the list.
    PageElement* pa = a.get();
    PageElement* pb = b.get();
    PageElement* pc = c.get();
    PageElement* pd = d.get();
    // A negative or too large index appends. The list grows as a, then a b with index 7, then c a
    // b with index 0, and d at index 2 lands between a and b.
    colontitle->InsertElement(std::move(a), -1);
    colontitle->InsertElement(std::move(b), 7);
    colontitle->InsertElement(std::move(c), 0);
    colontitle->InsertElement(std::move(d), 2);
    EXPECT_EQ(colontitle->GetElements(), (std::vector<PageElement*>{pc, pa, pd, pb}));
    auto outside = Image(0, 0, 1);
    EXPECT_EQ(colontitle->IndexOf(outside.get()), 4u) << "absent: the count";
    EXPECT_EQ(colontitle->IndexOf(pd), 2u);
    EXPECT_FALSE(colontitle->Contains(outside.get()));
    EXPECT_TRUE(colontitle->Contains(pd));
    EXPECT_EQ(colontitle->RemoveElement(outside.get()), nullptr);
    EXPECT_EQ(colontitle->RemoveElement(pd).get(), pd);
    EXPECT_EQ(colontitle->GetElementCount(), 3u);
}

TEST(ColontitleTest, RunsGoToTheFirstTextObject) {
    Testing::ContentPage page;
    const auto colontitle = MakeColontitle(AllPages);
    // The first word starts at x 100 and the second 30 units further, at 130. The bounds must
    // reach beyond 140 to include the second run, and the left edge has some slack because the
    // glyphs decide where it lies.
    auto runs = Runs(page, "BT /F1 10 Tf 100 700 Td (Page) Tj 30 0 Td (head) Tj ET");
    ASSERT_EQ(runs.size(), 2u);
    const CPhrase* first = runs[0].get();
    colontitle->AddPhrases(std::move(runs));
    EXPECT_EQ(colontitle->GetPhraseCount(), 2u);
    EXPECT_TRUE(colontitle->Contains(first));
    EXPECT_NE(first->GetTextObject(), nullptr);
    const Math::Rectangle bounds = colontitle->GetBounds();
    EXPECT_LE(bounds.left, 100.5f);
    EXPECT_GT(bounds.right, 140.0f);
    // Clearing takes the runs but leaves the text object, which is why the colontitle still has
    // content.
    colontitle->ClearPhrases();
    EXPECT_EQ(colontitle->GetPhraseCount(), 0u);
    EXPECT_TRUE(colontitle->HasContent());
}

TEST(ColontitleTest, HitsFindTextBeforeImagesAndTheLastImageFirst) {
    Testing::ContentPage page;
    const auto colontitle = MakeColontitle(EvenPages);
    // Both images cover the same square, 100 to 140 by 690 to 730, so only the drawing order can
    // decide between them. The point (105, 703) lies on the text too, while (135, 725) is beyond
    // the word and hits images alone.
    auto under = Image(100, 690, 40);
    auto over = Image(100, 690, 40);
    PageElement* top = over.get();
    colontitle->InsertElement(std::move(under), -1);
    colontitle->InsertElement(std::move(over), -1);
    auto runs = Runs(page, "BT /F1 10 Tf 100 700 Td (Head) Tj ET");
    const CPhrase* run = runs[0].get();
    colontitle->AddPhrases(std::move(runs));
    PageElement* hit = nullptr;
    EXPECT_TRUE(colontitle->HitTest(Math::Point(105, 703), hit, EvenPages));
    EXPECT_EQ(hit, run) << "text first";
    // Cleared so that the result of the last hit cannot pass for this one.
    hit = nullptr;
    EXPECT_TRUE(colontitle->HitTest(Math::Point(135, 725), hit, EvenPages));
    EXPECT_EQ(hit, top) << "the image drawn last";
    EXPECT_FALSE(colontitle->HitTest(Math::Point(135, 725), hit, OddPages)) << "not its pages";
    EXPECT_FALSE(colontitle->HitTest(Math::Point(300, 300), hit, EvenPages));
    const Math::Matrix zoom = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 0, 0);
    // The point is given after the matrix: (270, 1450) is twice (135, 725) and hits, while (135,
    // 725) itself stands for (67.5, 362.5), outside the images.
    EXPECT_TRUE(colontitle->HitTestTransformed(Math::Point(270, 1450), zoom, EvenPages));
    EXPECT_FALSE(colontitle->HitTestTransformed(Math::Point(135, 725), zoom, EvenPages));
}

TEST(ColontitleTest, ContainsPointUpToFiveUnitsOutsideItsBounds) {
    const auto colontitle = MakeColontitle(OddPages);
    colontitle->InsertElement(Image(100, 100, 10), -1);
    const Math::Matrix identity;
    const Math::Rectangle bounds = colontitle->GetBounds();
    EXPECT_EQ(bounds.left, 100.0f);
    EXPECT_EQ(bounds.right, 110.0f);
    struct Case {
        float x, y;
        bool inside;
    };
    // Five units around 100 to 110 give 95 to 115, and the edges themselves count as inside: 115
    // passes and 115.1 does not.
    for (const Case& c : {Case{105, 105, true}, Case{114.9f, 105, true}, Case{115, 115, true},
                          Case{115.1f, 105, false}, Case{105, 94.9f, false}, Case{95, 95, true}}) {
        EXPECT_EQ(colontitle->ContainsPoint(Math::Point(c.x, c.y), identity, OddPages), c.inside)
            << c.x << "," << c.y;
    }
    EXPECT_FALSE(colontitle->ContainsPoint(Math::Point(105, 105), identity, EvenPages));
    const Math::Matrix zoom = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 0, 0);
    // The zoomed bounds run from 200 to 220 and reach 225 with the five units added, so x 224 is
    // inside although it lies beyond the image.
    EXPECT_TRUE(colontitle->ContainsPoint(Math::Point(224, 210), zoom, OddPages))
        << "grown after the matrix";
}

std::string Written(Colontitle& colontitle, int32_t pageCode) {
    // New resources are made for each call, so the form gets the name X0 each time and the written
    // text can be compared exactly.
    Testing::ObjectFile objects({});
    Repository repository(objects.File());
    PageResources resources(&repository);
    ContentWriteContext context;
    colontitle.BuildForm(&repository);
    CMemory_Output_Buffer out;
    colontitle.WriteContent(out, resources, context, objects.File(), pageCode);
    // The form is released before the repository it was built with goes out of scope.
    colontitle.ReleaseForm();
    return out.GetString();
}

TEST(ColontitleTest, WritesOneArtifactDrawingItsForm) {
    Testing::ContentPage page;
    const auto colontitle = MakeColontitle(EvenPages);
    colontitle->AddPhrases(Runs(page, "BT /F1 10 Tf 100 700 Td (Head) Tj ET"));
    auto image = Image(100, 690, 40);
    PageElement* kept = image.get();
    colontitle->InsertElement(std::move(image), -1);
    {
        Testing::ObjectFile objects({});
        Repository repository(objects.File());
        colontitle->BuildForm(&repository);
        ASSERT_NE(colontitle->GetForm(), nullptr);
        EXPECT_EQ(colontitle->GetForm()->GetContent()->size(), 2u) << "the text, then the image";
        colontitle->ReleaseForm();
        EXPECT_EQ(colontitle->GetForm(), nullptr);
        EXPECT_EQ(colontitle->GetElements().at(0), kept) << "the form only borrowed it";
    }
    const std::string written = Written(*colontitle, EvenPages);
    // The result is the shape the importer looks for: a pagination artifact of subtype Header with
    // one child that draws a form. It has no matrix because the form's content is already in page
    // space.
    EXPECT_EQ(written, "/Artifact <</Subtype/Header/Type/Pagination>> BDC\n/X0 Do\nEMC\n");
    EXPECT_EQ(written.find("cm"), std::string::npos) << "no placement: " << written;
    EXPECT_EQ(written.find("q\n"), std::string::npos) << written;
    EXPECT_EQ(Written(*colontitle, OddPages), "") << "not its pages";
    // The kind covers all pages, so the odd page code does not suppress the output here.
    const auto empty = MakeColontitle(AllPages);
    EXPECT_NE(Written(*empty, OddPages).find(" Do"), std::string::npos)
        << "a header without runs or images still draws its empty form";
}

}  // namespace
}  // namespace Core
