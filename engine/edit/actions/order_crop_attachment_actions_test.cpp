/*
 * Checks three kinds of undoable edits against small documents: moving an element to the front or
 * back, cropping an inline image, and adding or removing an attachment. The page tests build their
 * content from a string and then look at positions in the resulting element tree, where a
 * marked-content group is one child of the page with children of its own. The attachment tests
 * follow one file object between the manager and the action. In both, pointers are compared, so an
 * undo has to bring back the same object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/document/filespec/pdf_file_specification.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/embedded_file_manager.h"
#include "engine/edit/actions/crop_action.h"
#include "engine/edit/actions/embedded_file_action.h"
#include "engine/edit/actions/page_layout_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/render/images/image1.h"

namespace Core {
namespace {

// Opens a marked-content sequence and does not close it: the content that follows must supply the
// EMC.
const char* kBackground = "/Artifact << /Type /Pagination /Subtype /Background >> BDC ";

class OrderCropAttachmentActionsTest : public Testing::DocumentTest {
protected:
    // Opens a document with this content on its single page and loads the page. The document is
    // kept in document_, so it stays open while the test uses the reference.
    Page& OnePage(const std::string& content) {
        document_ = Open({
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
            {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>"},
            {4, Testing::PdfBuilder::Stream("", content)},
        });
        Page& page = *document_->GetPageRepository().Find(0);
        page.Load();
        return page;
    }

    std::unique_ptr<Testing::TestDocument> document_;
};

TEST_F(OrderCropAttachmentActionsTest, BringToFrontFromANestedSequenceComesBackThereOnUndo) {
    Page& page = OnePage("/P BMC 0 0 1 1 re f 0 0 2 2 re f EMC 0 0 3 3 re f 0 0 4 4 re f");
    auto* group = dynamic_cast<PageElementSequence*>(page.GetContent().GetChild(0));
    ASSERT_NE(group, nullptr);
    PageElement* first = group->GetChild(0);
    // The last two arguments say where the element stands now, at index 0 of the group, and this
    // is where Revert puts it back.
    PageLayoutAction front(true, 0, *first, group, 0);
    front.Apply(*document_);
    EXPECT_EQ(page.GetContent().GetChildren().back().get(), first);
    EXPECT_FALSE(group->Contains(first));
    EXPECT_TRUE(page.IsModified());
    front.Revert(*document_);
    EXPECT_EQ(group->GetChild(0), first);
    EXPECT_EQ(group->size(), 2u);
    // The group and the two paths after it: the moved path is no longer a fourth child of the
    // page.
    EXPECT_EQ(page.GetContent().size(), 3u);
    // A path has its CTM's centre as location.
    EXPECT_TRUE(front.GetStartLocation().HasPoint());
}

TEST_F(OrderCropAttachmentActionsTest, SendToBackStopsRightAfterTheBackgrounds) {
    Page& page = OnePage(std::string(kBackground) +
                         "0 0 5 5 re f EMC 0 0 1 1 re f 0 0 2 2 re f 0 0 3 3 re f");
    PageElement* last = page.GetContent().GetChild(3);
    // The page's children are the background group at 0 and the paths at 1 to 3. The last path
    // should stop at index 1, as index 0 would put it beneath the background.
    PageLayoutAction back(false, 0, *last, &page.GetContent(), 3);
    back.Apply(*document_);
    EXPECT_EQ(page.GetContent().GetChild(1), last);
    back.Revert(*document_);
    EXPECT_EQ(page.GetContent().GetChild(3), last);
    // A second Apply after the Revert must reach the same place, as a redo does.
    back.Apply(*document_);
    EXPECT_EQ(page.GetContent().GetChild(1), last);
}

// A marked-content group between the background and the element: the element goes past it to
// stand right after the background, in neither group; from inside the group it leaves it.
TEST_F(OrderCropAttachmentActionsTest, SendToBackPassesGroupsWithoutEnteringThem) {
    Page& page = OnePage(std::string(kBackground) +
                         "0 0 5 5 re f EMC /P BMC 0 0 1 1 re f 0 0 2 2 re f EMC 0 0 3 3 re f");
    ASSERT_EQ(page.GetContent().size(), 3u);
    auto* background = dynamic_cast<PageElementSequence*>(page.GetContent().GetChild(0));
    auto* group = dynamic_cast<PageElementSequence*>(page.GetContent().GetChild(1));
    ASSERT_NE(background, nullptr);
    ASSERT_NE(group, nullptr);
    PageElement* last = page.GetContent().GetChild(2);
    PageLayoutAction back(false, 0, *last, &page.GetContent(), 2);
    back.Apply(*document_);
    EXPECT_EQ(page.GetContent().GetChild(1), last);
    // The sizes show that neither group took the element in: one path in the background, two in
    // the other group.
    EXPECT_EQ(background->size(), 1u);
    EXPECT_EQ(group->size(), 2u);
    back.Revert(*document_);
    EXPECT_EQ(page.GetContent().GetChild(2), last);

    PageElement* inside = group->GetChild(1);
    // This time the element starts inside the group, at index 1. It ends as a direct child of the
    // page right after the background, so the group loses one child and moves up to index 2.
    PageLayoutAction out(false, 0, *inside, group, 1);
    out.Apply(*document_);
    EXPECT_EQ(page.GetContent().GetChild(1), inside);
    EXPECT_EQ(background->size(), 1u);
    EXPECT_EQ(group->size(), 1u);
    out.Revert(*document_);
    EXPECT_EQ(group->GetChild(1), inside);
    // Already right above the background: nothing moves.
    PageElement* lowest = page.GetContent().GetChild(1);
    // After the Revert this child is the group itself, so the call is also made with a whole
    // sequence.
    page.SendToBack(lowest);
    EXPECT_EQ(page.GetContent().GetChild(1), lowest);
}

TEST_F(OrderCropAttachmentActionsTest, CropUndoRedoReuseTheCroppedImageAndAlternateTheMatrix) {
    Page& page = OnePage("q 100 0 0 50 10 20 cm BI /W 2 /H 2 /BPC 8 /CS /G ID abcd\nEI Q");
    auto& image = dynamic_cast<InlineImage&>(*page.GetContent().GetChild(0));
    const std::shared_ptr<Image1> original = image.GetImage();
    ASSERT_NE(original, nullptr);
    const Math::Matrix before = image.params.ctm;
    // The matrix that keeps the top left quarter where it was: the image covers x 10 to 110 and y
    // 20 to 70, so that quarter covers x 10 to 60 and y 45 to 70.
    const Math::Matrix after = Math::Matrix::MatrixFromCoefficients(50, 0, 0, 25, 10, 45);
    CropAction crop(0, Math::Rectangle(0, 0, 0.5f, 0.5f), after, image);
    // An inline image gets no mask recorded, so the action has none to crop later either.
    EXPECT_EQ(crop.GetMask(), nullptr);
    crop.Apply(*document_);
    const std::shared_ptr<Image1> cropped = crop.GetCroppedImage();
    ASSERT_NE(cropped, nullptr);
    // Half of 2 samples in each direction leaves 1 by 1.
    EXPECT_EQ(cropped->GetWidth(), 1);
    EXPECT_EQ(cropped->GetHeight(), 1);
    EXPECT_EQ(image.GetImage(), cropped);
    EXPECT_EQ(image.params.ctm, after);
    // The centre through the new matrix: 0.5 * 50 + 10 = 35.
    EXPECT_FLOAT_EQ(crop.GetStartLocation().point.x, 35);
    crop.Revert(*document_);
    EXPECT_EQ(image.GetImage(), original);
    EXPECT_EQ(image.params.ctm, before);
    crop.Apply(*document_);
    // The same pointer as after the first Apply shows that the redo did not crop again.
    EXPECT_EQ(crop.GetCroppedImage(), cropped);
    EXPECT_EQ(image.GetImage(), cropped);
    EXPECT_EQ(crop.GetCroppedMask(), nullptr);
    // Exactly the matrices, not within a tolerance.
    EXPECT_EQ(image.params.ctm.e(), 10.0f);
    EXPECT_EQ(image.params.ctm.f(), 45.0f);
}

class AttachmentActionsTest : public Testing::DocumentTest {
protected:
    void SetUp() override {
        document_ = Open(Testing::RichObjects(Testing::kAttachmentEntry));
        manager_ = document_->GetEmbeddedFileManager();
        ASSERT_NE(manager_, nullptr);
        // The tests use this file as the one present from the start, so its absence stops them
        // here.
        original_ = manager_->Find(u"notes.txt");
        ASSERT_NE(original_, nullptr);
    }
    // Writes a scratch file and makes a specification for it. This alone does not attach it: a new
    // notes.txt leaves the original one under that name until an action is applied.
    std::shared_ptr<PDFFileSpecification> NewFile(const std::string& name) {
        return manager_->CreateFileSpecification(scratch_.Write(name, "new content"));
    }

    std::unique_ptr<Testing::TestDocument> document_;
    std::shared_ptr<EmbeddedFileManager> manager_;
    std::shared_ptr<PDFFileSpecification> original_;
};

TEST_F(AttachmentActionsTest, AddUndoRedoHoldTheSameFileObject) {
    const std::shared_ptr<PDFFileSpecification> added = NewFile("a.txt");
    UndoHistory& history = document_->GetUndoHistory();
    auto action = std::make_unique<EmbeddedFileAction>(manager_, u"a.txt", added);
    // The action is applied by hand before it is added, as the history receives edits already made
    // and here only undoes and redoes them.
    action->Apply(*document_);
    history.Add(std::move(action));
    EXPECT_EQ(manager_->Find(u"a.txt"), added);
    history.Undo(*document_);
    EXPECT_EQ(manager_->Find(u"a.txt"), nullptr);
    history.Redo(*document_);
    EXPECT_EQ(manager_->Find(u"a.txt"), added);
    // Attachments belong to no page, so the undo reports none to go to.
    EXPECT_EQ(history.Undo(*document_).pageIndex, NoPage);
}

TEST_F(AttachmentActionsTest, AnAdditionOverANameKeepsTheReplacedFileForTheUndo) {
    const std::shared_ptr<PDFFileSpecification> added = NewFile("notes.txt");
    EmbeddedFileAction action(manager_, u"notes.txt", added);
    action.Apply(*document_);
    EXPECT_EQ(manager_->Find(u"notes.txt"), added);
    // The replaced file moves into the action, and the Revert below exchanges the two: the
    // original returns to the manager and the added file is held.
    EXPECT_EQ(action.GetReplacedFile(), original_);
    action.Revert(*document_);
    EXPECT_EQ(manager_->Find(u"notes.txt"), original_);
    EXPECT_EQ(action.GetHeldFile(), added);
    action.Apply(*document_);
    EXPECT_EQ(manager_->Find(u"notes.txt"), added);
}

TEST_F(AttachmentActionsTest, ARemovalIsUndoneWithTheFileItTookAndAnAbsentNameAddsNothing) {
    EmbeddedFileAction removal(manager_, u"notes.txt");
    removal.Apply(*document_);
    EXPECT_EQ(manager_->Find(u"notes.txt"), nullptr);
    EXPECT_EQ(removal.GetHeldFile(), original_);
    removal.Revert(*document_);
    EXPECT_EQ(manager_->Find(u"notes.txt"), original_);
    // Once the file is back in the manager the action holds nothing.
    EXPECT_EQ(removal.GetHeldFile(), nullptr);

    EmbeddedFileAction absent(manager_, u"missing.txt");
    absent.Apply(*document_);
    // Removing an unknown name yields no file, so the undo has nothing to add and must not create
    // an entry. The one name left is notes.txt.
    absent.Revert(*document_);
    EXPECT_EQ(manager_->Find(u"missing.txt"), nullptr);
    EXPECT_EQ(manager_->GetNames().size(), 1u);
}

}  // namespace
}  // namespace Core
