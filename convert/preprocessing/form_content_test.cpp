// What the converters read of a form XObject the page draws: the form's text as text objects
// of the page's working sequence, placed where the form draws them, after the form drawn as a
// picture without its text. What a soft mask of letters lets through is those letters as text,
// in the colour they show on paper.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "convert/preprocessing/image_renderer.h"
#include "convert/preprocessing/page_element_extractor.h"
#include "convert/preprocessing/test_page_files.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/page_element_visitor.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/image.h"

namespace Converter::Preprocessing {
namespace {

using Page = Testing::TestPage;

// The first image element of the page's own content.
class FirstImage final : public Core::PageElementVisitor {
public:
    void VisitRasterImage(Core::RasterImage& element) override {
        if (found == nullptr)
            found = &element;
    }
    Core::RasterImage* found = nullptr;
};

// Resolves the groups as the HTML page does.
class Extractor final : public PageElementExtractor {
protected:
    void ResolveGroups() override {
        ResolveGroupList(MixedGroups(), kMixedGroupLimit,
                         [this](ElementGroup& group) { ResolveMixedGroup(group); });
        ResolveGroupList(VectorGroups(), kVectorGroupLimit,
                         [this](ElementGroup& group) { CollectVectorGroup(group); });
    }
};

Core::RasterImage* PagesOwnForm(Page& page) {
    FirstImage visitor;
    page.data.page->GetContent().Accept(visitor);
    return visitor.found;
}

// The pixels of the picture whose red, green and blue are all below a quarter: black ink.
int DarkPixels(Graphics::Image& image) {
    const Graphics::LockedBits bits = image.LockBits(false);
    int dark = 0;
    for (uint32_t y = 0; y < image.GetHeight(); ++y) {
        for (uint32_t x = 0; x < image.GetWidth(); ++x) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, bits.second + static_cast<size_t>(bits.first) * y + 4 * x, 4);
            const bool opaque = (pixel >> 24) > 0x80;
            if (opaque && ((pixel >> 16) & 0xFF) < 0x40 && ((pixel >> 8) & 0xFF) < 0x40 &&
                (pixel & 0xFF) < 0x40)
                ++dark;
        }
    }
    image.UnlockBits();
    return dark;
}

// The elements of the working sequence as "picture" and text objects' texts.
std::string Kinds(Page& page) {
    std::string kinds;
    for (const auto& element : page.data.elements.GetChildren()) {
        if (!kinds.empty())
            kinds += " ";
        if (element->GetType() == Core::PageElement::kRasterImage) {
            kinds += "picture";
        } else if (element->GetType() == Core::PageElement::kTextObject) {
            for (const auto& run : static_cast<Core::TextObject&>(*element).GetRuns()) {
                const std::u16string text = run->GetText();
                kinds += std::string(text.begin(), text.end());
            }
        } else {
            kinds += "other";
        }
    }
    return kinds;
}

TEST(FormContentTest, AFormsTextIsReadAsTextDrawnOverTheFormsPicture) {
    // The form of a blue box with "Boxed" in black on it, moved 100 units up and right.
    Page page("q 1 0 0 1 100 100 cm /Fm2 Do Q");
    ASSERT_EQ(Kinds(page), "picture Boxed");
    Core::GraphicsObject& picture = page.Graphic(0);
    ASSERT_NE(GetFormXObject(picture), nullptr);
    EXPECT_NE(&picture, PagesOwnForm(page)) << "a picture of the form without its text";
    // The text stands where the form draws it: from 130, 130, 10 units high.
    const Core::TextObject& text = static_cast<Core::TextObject&>(*page.At(1));
    const Math::Rectangle box = text.GetRuns().front()->GetBoundingBox();
    EXPECT_NEAR(box.left, 130, 1);
    EXPECT_NEAR(std::min(box.bottom, box.top), 128, 3);
    EXPECT_LT(std::max(box.bottom, box.top), 142);
    // The picture keeps the blue box and leaves the black words out; the form as the page draws
    // it has them.
    const RenderedImage drawn = RenderElements({&picture}, Math::Matrix(), 0);
    ASSERT_NE(drawn.image, nullptr);
    EXPECT_EQ(DarkPixels(*drawn.image), 0);
    const RenderedImage whole = RenderElements({PagesOwnForm(page)}, Math::Matrix(), 0);
    ASSERT_NE(whole.image, nullptr);
    EXPECT_GT(DarkPixels(*whole.image), 20);
    // Drawn after its picture, the text lies over it in the converters' order.
    Extractor extractor;
    extractor.Extract(page.data);
    const ExtractionResult& result = extractor.GetResult();
    ASSERT_EQ(result.phraseOrder.size(), 1u);
    ASSERT_FALSE(result.rasterImages.empty());
    EXPECT_GT(result.phraseOrder.begin()->second, result.rasterImages.begin()->first);
}

TEST(FormContentTest, AFormWithoutTextStaysAsThePageDrawsItAndTextAloneIsNoPicture) {
    Page box("q 1 0 0 1 100 100 cm /Fm1 Do Q");
    ASSERT_EQ(Kinds(box), "picture");
    EXPECT_EQ(&box.Graphic(0), PagesOwnForm(box));
    Page bare("/Fm3 Do");
    EXPECT_EQ(Kinds(bare), "Bare");
}

// The colour of the text object's first run as the converters read it, 0xRRGGBB.
uint32_t RunColour(Core::PageElement& element) {
    const auto& text = static_cast<Core::TextObject&>(element);
    return text.GetRuns().front()->params.fillColor->ToRGB(0) & 0xFFFFFF;
}

TEST(FormContentTest, WhatAMaskOfLettersLetsThroughIsThoseLettersInTheColourTheyShow) {
    // A blue fill through a mask of "Faded" in white: blue letters, not the mask's white.
    Page blue("q /Letters gs 0 0 1 rg 0 0 300 300 re f Q");
    ASSERT_EQ(Kinds(blue), "Faded");
    const uint32_t colour = RunColour(*blue.At(0));
    EXPECT_LE(Core::GetRed(colour), 8);
    EXPECT_LE(Core::GetGreen(colour), 8);
    EXPECT_EQ(Core::GetBlue(colour), 255);
    // Where the mask's group draws them: from 10, 10, as tall as 20-unit letters.
    const Math::Rectangle box =
        static_cast<Core::TextObject&>(*blue.At(0)).GetRuns().front()->GetBoundingBox();
    EXPECT_NEAR(box.left, 10, 1);
    EXPECT_NEAR(std::min(box.bottom, box.top), 6, 5);
    EXPECT_NEAR(std::max(box.bottom, box.top), 28, 5);
    // A shading and a stroke through one mask, then a black box: the letters once, the box
    // as it is.
    Page two("q /Letters gs /Sh1 sh 0 0 0 RG 0 0 m 300 300 l S Q 0 g 200 200 20 20 re f");
    EXPECT_EQ(Kinds(two), "Faded other");
}

TEST(FormContentTest, AMaskThatLetsMoreThanLettersThroughStaysAPicture) {
    for (const char* state : {"Box", "LightLetters"}) {
        SCOPED_TRACE(state);
        Page page(std::string("q /") + state + " gs 0 0 1 rg 0 0 300 300 re f Q");
        EXPECT_EQ(Kinds(page), "other");
    }
}

}  // namespace
}  // namespace Converter::Preprocessing
