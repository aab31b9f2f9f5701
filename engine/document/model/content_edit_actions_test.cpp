/*
 * Checks the undoable edits of page content against one small document built afresh for each
 * fixture test: removing and inserting elements, images and runs, and changing an image's
 * resolution. The tests apply an action, look at the content, revert it and compare object
 * addresses, since an undo must bring back the same objects and not copies. Failure cases cover
 * indexes outside the content and actions without a page. The resampling arithmetic is tested
 * apart from the document, through the static Resample.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/document/model/change_resolution_action.h"
#include "engine/document/model/image_action.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_element_action.h"
#include "engine/document/model/phrase_action.h"
#include "engine/document/model/test_document.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/image1.h"

namespace Core {
namespace {

using Testing::PdfBuilder;

// One page: an 8 x 4 grey image XObject with a 1-bit stencil /Mask placed at (50, 50) 100 x 40,
// a path, a text object of three runs, an inline 4 x 2 grey image, and the image again.
class ContentEditActionsTest : public Testing::DocumentTest {
protected:
    // Children are numbered in the order of the content stream: image 0, path 1, text 2, inline
    // image 3, and the second use of the image 4. The tests rely on these positions, so a new
    // element belongs at the end.
    void SetUp() override {
        document = Open({
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
            {3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R "
             "/Resources << /XObject << /Im0 5 0 R >> /Font << /F1 7 0 R >> >> >>"},
            {4, PdfBuilder::Stream("",
                                   "q 100 0 0 40 50 50 cm /Im0 Do Q 0 0 m 10 10 l S "
                                   "BT /F1 10 Tf 10 200 Td (a) Tj (b) Tj (c) Tj ET "
                                   "q 20 0 0 10 0 0 cm BI /W 4 /H 2 /CS /G /BPC 8 ID "
                                   "abcdefgh\nEI Q "
                                   "q 10 0 0 10 0 0 cm /Im0 Do Q")},
            {5, PdfBuilder::Stream("/Type /XObject /Subtype /Image /Width 8 /Height 4 "
                                   "/ColorSpace /DeviceGray /BitsPerComponent 8 /Mask 6 0 R",
                                   std::string(32, '\x7f'))},
            // A stencil over the left half, a little less in the lower rows.
            {6, PdfBuilder::Stream("/Type /XObject /Subtype /Image /Width 8 /Height 4 "
                                   "/ImageMask true /BitsPerComponent 1",
                                   std::string("\xF0\xF0\xE0\xC0", 4))},
            {7, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
        });
        page = document->GetPageRepository().GetLoadedPage(0);
        ASSERT_NE(page, nullptr);
    }

    PageElement* Child(size_t index) { return page->GetContent().GetChild(index); }
    // Child 2 must be the text object, as the result of the cast is used unchecked.
    TextObject& Text() { return *dynamic_cast<TextObject*>(Child(2)); }

    std::unique_ptr<Testing::TestDocument> document;
    // Belongs to the document, so it is valid as long as the document is.
    Page* page = nullptr;
};

TEST_F(ContentEditActionsTest, ARemovedElementComesBackAsTheSameObjectAndStaysThePages) {
    PageElement* third = Child(2);
    const size_t count = page->GetContent().size();
    {
        // The inner scope destroys the action after its Revert. If the action still owned the
        // element then, the check after the scope would read a freed object.
        auto removal = PageElementAction::Removal(0, 2);
        removal->Apply(*document);
        EXPECT_EQ(page->GetContent().size(), count - 1);
        // While the removal is applied, the action holds the element; after Revert it holds
        // nothing.
        EXPECT_EQ(removal->GetHeldElement(), third);
        removal->Revert(*document);
        EXPECT_EQ(Child(2), third);
        EXPECT_EQ(removal->GetHeldElement(), nullptr);
    }
    // The action is gone; the element is still the page's.
    EXPECT_EQ(Child(2)->GetType(), PageElement::kTextObject);
}

TEST_F(ContentEditActionsTest, AnElementIndexOutsideTheContentThrowsAndChangesNothing) {
    const size_t count = page->GetContent().size();
    // With five children the valid removal indexes are 0 to 4, so the count itself is already
    // outside.
    EXPECT_THROW(PageElementAction::Removal(0, static_cast<int32_t>(count))->Apply(*document),
                 std::out_of_range);
    // An insertion may use the count itself, which appends; one more than that is the first index
    // that must fail.
    auto insertion = PageElementAction::Insertion(0, static_cast<int32_t>(count) + 1,
                                                  std::make_unique<TextObject>(nullptr));
    EXPECT_THROW(insertion->Apply(*document), std::out_of_range);
    // A failed insertion must keep its element, or the object would be lost with the exception.
    EXPECT_NE(insertion->GetHeldElement(), nullptr);
    EXPECT_EQ(page->GetContent().size(), count);
    // Another page index: nothing at all.
    EXPECT_NO_THROW(PageElementAction::Removal(5, 0)->Apply(*document));
}

TEST_F(ContentEditActionsTest, AnImageRemovalFindsItsLastPlaceAndLocatesTheImageCentre) {
    PageElement& image = *Child(0);
    // Given a reference to an element, the action is a removal and looks up the index itself;
    // given a unique_ptr, as in the next test, it is an insertion.
    ImageAction removal(0, page->GetContent(), image, *page);
    EXPECT_EQ(removal.GetIndex(), 0);
    const ActionLocation location = removal.GetStartLocation();
    EXPECT_EQ(location.pageIndex, 0);
    // The image is 100 x 40 with its corner at (50, 50), so its centre is 50 + 100 / 2 = 100 and
    // 50 + 40 / 2 = 70.
    EXPECT_FLOAT_EQ(location.point.x, 100.0f);
    EXPECT_FLOAT_EQ(location.point.y, 70.0f);
    removal.Apply(*document);
    // Ownership follows the state of the edit: the action owns the image while it is off the page
    // and gives it up on Revert.
    EXPECT_TRUE(removal.OwnsElement());
    EXPECT_NE(Child(0), &image);
    removal.Revert(*document);
    EXPECT_FALSE(removal.OwnsElement());
    EXPECT_EQ(Child(0), &image);
}

TEST_F(ContentEditActionsTest, AnAppendedImageTakesTheLengthAtConstructionAndIsOwnedAfterUndo) {
    const size_t count = page->GetContent().size();
    auto element = std::make_unique<TextObject>(nullptr);
    // The raw pointer is kept because the unique_ptr is moved into the action; it identifies the
    // element later.
    PageElement* made = element.get();
    ImageAction insertion(0, page->GetContent(), std::move(element), *page);
    // The index equals the number of children at construction, which is the place just past the
    // last one.
    EXPECT_EQ(insertion.GetIndex(), static_cast<int32_t>(count));
    insertion.Apply(*document);
    EXPECT_EQ(Child(count), made);
    insertion.Revert(*document);
    // After the undo the element is in no container, so the action must own it to be able to
    // insert it again.
    EXPECT_TRUE(insertion.OwnsElement());
    EXPECT_EQ(page->GetContent().size(), count);
}

TEST_F(ContentEditActionsTest, AnImageNotInItsContainerFailsToBeRemoved) {
    TextObject stranger(nullptr);
    ImageAction removal(0, page->GetContent(), stranger, *page);
    // An element that is not found gives -1. Construction accepts it, and the error shows up as an
    // exception from Apply.
    EXPECT_EQ(removal.GetIndex(), -1);
    EXPECT_THROW(removal.Apply(*document), std::out_of_range);
}

TEST_F(ContentEditActionsTest, ARunLeavesItsTextObjectAndReturnsToItsIndex) {
    TextObject& text = Text();
    const CPhrase* b = text.GetRuns()[1].get();
    PhraseAction removal(&text, 1);
    EXPECT_FALSE(removal.IsForward());
    // A run action starts without a page. Apply does nothing until SetPageIndex is called, so
    // callers must set the page first.
    EXPECT_EQ(removal.GetPageIndex(), NoPage);
    removal.Apply(*document);
    EXPECT_EQ(text.GetRuns().size(), 3u);  // no page: nothing happened
    removal.SetPageIndex(0);
    removal.Apply(*document);
    EXPECT_EQ(text.GetRuns().size(), 2u);
    // The address is compared, so the run held is the one removed and not a copy.
    EXPECT_EQ(removal.GetHeldPhrase(), b);
    removal.Revert(*document);
    EXPECT_EQ(text.GetRuns()[1].get(), b);
    // Three runs have indexes 0 to 2, which makes 3 the first one outside.
    PhraseAction outside(&text, 3);
    outside.SetPageIndex(0);
    EXPECT_THROW(outside.Apply(*document), std::out_of_range);
}

// Makes an 8-bit grey image with the given size and resolution. The samples do not matter to the
// size tests that use it.
std::shared_ptr<Image1> Grey(int32_t width, int32_t height, float dpiX, float dpiY) {
    auto image = std::make_shared<Image1>(width, height, 8, ColorSpaceDeviceGray::GetShared());
    image->SetResolution(dpiX, dpiY);
    image->GetData(Image1::kWrite);
    return image;
}

TEST(ChangeResolutionSizes, TheNewSizeFollowsTheResolutionsAndIsNeverBelowOnePixel) {
    struct Case {
        int32_t width, height;
        float dpiX, dpiY;
        int32_t toX, toY;
        int32_t wantWidth, wantHeight;
    };
    // Each size is old size * new resolution / old resolution, with the fraction dropped: 600 *
    // 150 / 300 = 300, and 7 * 50 / 96 = 3.6 gives 3. For 10 * 1 / 300 the result would be 0, so
    // it is raised to 1. The two directions are computed separately, as the first case shows with
    // 150 and 100.
    const Case cases[] = {
        {600, 300, 300, 300, 150, 100, 300, 100},
        {600, 300, 300, 300, 600, 300, 1200, 300},
        {10, 10, 300, 300, 1, 1, 1, 1},
        {7, 5, 96, 96, 50, 50, 3, 2},
    };
    for (const Case& c : cases) {
        const auto resampled =
            ChangeResolutionAction::Resample(Grey(c.width, c.height, c.dpiX, c.dpiY), c.toX, c.toY);
        ASSERT_NE(resampled, nullptr);
        EXPECT_EQ(resampled->GetWidth(), c.wantWidth) << c.width << " at " << c.dpiX;
        EXPECT_EQ(resampled->GetHeight(), c.wantHeight) << c.height << " at " << c.dpiY;
        // The result carries the new resolution, so a further change would be computed from it.
        EXPECT_EQ(resampled->GetXResolution(), static_cast<float>(c.toX));
    }
}

TEST(ChangeResolutionSizes, AStencilIsAveragedAndCutAtOneHalfStayingOneBit) {
    // 4 x 1 stencil 1 1 1 0 halved: (1 + 1) / 2 = 1 and (1 + 0) / 2 = 0.5, which is kept.
    auto stencil =
        std::make_shared<Image1>(4, 1, 1, nullptr, std::vector<Math::Point>{}, 1, false, true);
    stencil->SetResolution(100, 100);
    // One bit per pixel from the top of the byte: 0xE0 starts with 1 1 1 0, and the lower four
    // bits are past the width of 4.
    stencil->FillSamples(std::vector<uint8_t>{0xE0});
    auto halved = ChangeResolutionAction::Resample(stencil, 50, 100);
    ASSERT_EQ(halved->GetWidth(), 2);
    EXPECT_EQ(halved->GetBitsPerComponent(), 1);
    EXPECT_TRUE(halved->IsImageMask());
    // Two pixels are left, held in the top two bits, so the mask 0xC0 ignores the unused rest of
    // the byte.
    EXPECT_EQ(halved->GetData(Image1::kRead)[0] & 0xC0, 0xC0);
    // 1 0 0 0: a quarter covered at a quarter of the width falls below the half.
    stencil->FillSamples(std::vector<uint8_t>{0x80});
    // 4 * 25 / 100 = 1, so all four samples fall into one pixel: (1 + 0 + 0 + 0) / 4 = 0.25, which
    // is below one half and becomes 0.
    auto quarter = ChangeResolutionAction::Resample(stencil, 25, 100);
    ASSERT_EQ(quarter->GetWidth(), 1);
    EXPECT_EQ(quarter->GetData(Image1::kRead)[0] & 0x80, 0);
}

TEST_F(ContentEditActionsTest, AResolutionChangeResamplesOnceAndRedoInstallsTheSameImages) {
    auto& raster = dynamic_cast<RasterImage&>(*Child(0));
    auto xobject = std::dynamic_pointer_cast<XObjectImage>(raster.GetXObject());
    ASSERT_NE(xobject, nullptr);
    // Both originals are kept so that Revert can be checked to restore these very objects, the
    // image as well as its mask.
    const std::shared_ptr<Image1> original = xobject->GetDecodedImage();
    const std::shared_ptr<Image1> originalMask = xobject->GetMask()->GetDecodedImage();
    // At 96 the requested 48 halves both sides, so 8 x 4 becomes 4 x 2.
    original->SetResolution(96, 96);
    ChangeResolutionAction change(true, 0, 48, 48, raster);
    change.Apply(*document);
    const std::shared_ptr<Image1> resampled = xobject->GetDecodedImage();
    ASSERT_NE(resampled, original);
    EXPECT_EQ(resampled->GetWidth(), 4);
    EXPECT_EQ(resampled->GetHeight(), 2);
    EXPECT_EQ(change.GetResampledImage(), resampled);
    // The stencil stays the explicit mask, resampled, 1-bit.
    ASSERT_NE(xobject->GetMask(), nullptr);
    EXPECT_EQ(xobject->GetSoftMask(), nullptr);
    // The mask is replaced together with the image and must be the one the action keeps, since a
    // redo installs it again.
    EXPECT_EQ(xobject->GetMask()->GetDecodedImage(), change.GetResampledMask());
    EXPECT_EQ(change.GetResampledMask()->GetBitsPerComponent(), 1);
    change.Revert(*document);
    EXPECT_EQ(xobject->GetDecodedImage(), original);
    EXPECT_EQ(xobject->GetMask()->GetDecodedImage(), originalMask);
    change.Apply(*document);
    // The redo gives the same object as the first Apply, which shows that the image was not
    // resampled a second time.
    EXPECT_EQ(xobject->GetDecodedImage(), resampled);
    EXPECT_TRUE(xobject->IsModified());
    EXPECT_FLOAT_EQ(change.GetStartLocation().point.x, 100.0f);
}

TEST_F(ContentEditActionsTest, AnInlineImageTakesTheResampledImageAndAPathNothing) {
    InlineImage* inlineImage = nullptr;
    // The page has one inline image, found by its type so that the test does not depend on its
    // position.
    for (const auto& child : page->GetContent().GetChildren()) {
        if (auto* found = dynamic_cast<InlineImage*>(child.get()))
            inlineImage = found;
    }
    ASSERT_NE(inlineImage, nullptr);
    const std::shared_ptr<Image1> original = inlineImage->GetImage();
    // The directions differ on purpose: the width goes from 4 to 2 while the height stays 2, so a
    // mix-up of the two would show.
    ChangeResolutionAction change(true, 0, 48, 96, *inlineImage);
    change.Apply(*document);
    EXPECT_EQ(inlineImage->GetImage()->GetWidth(), 2);
    EXPECT_EQ(inlineImage->GetImage()->GetHeight(), 2);
    change.Revert(*document);
    EXPECT_EQ(inlineImage->GetImage(), original);

    // A path has no image to resample, so Apply and Revert must both pass over it and leave no
    // resampled image.
    PageElement& path = *Child(1);
    ChangeResolutionAction none(true, 0, 10, 10, path);
    none.Apply(*document);
    none.Revert(*document);
    EXPECT_EQ(none.GetResampledImage(), nullptr);
}

}  // namespace
}  // namespace Core
