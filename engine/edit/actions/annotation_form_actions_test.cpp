/*
 * Runs the undoable annotation and form actions on a small document and checks what they leave in
 * the live objects and, for some, in the stored dictionaries. SetUp opens the document, loads its
 * page and keeps raw pointers to the page and its annotations manager, whose lists the tests index
 * by position. Move and pop-up actions read the new state when they are built, so those tests
 * change the annotation first and call Revert before Apply. The swapping, order and value actions
 * are given the new state instead and start with Apply.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/edit/actions/annotation_actions.h"
#include "engine/edit/actions/form_field_actions.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/annotation.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/border_style.h"
#include "engine/forms/form_field.h"
#include "engine/forms/link_annotation.h"
#include "engine/forms/markup_annotation.h"
#include "engine/forms/popup_annotation.h"
#include "engine/forms/widget_annotation.h"
#include "engine/render/colour/color.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {
namespace {

// A page with a red square (5), a square without a colour (6), two links (7, 8) and a note
// with its pop-up (9, 10); a form of a text field (11) with two widgets (12, 13) on the page
// and a check box (14), with the calculation order [11 14].
class AnnotationFormActionsTest : public Testing::DocumentTest {
protected:
    void SetUp() override {
        document_ = Open({
            {1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 15 0 R >>"},
            {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
            {3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [5 0 R 6 0 R 7 0 R "
             "8 0 R 9 0 R 10 0 R 12 0 R 13 0 R 14 0 R] >>"},
            {5, "<< /Type /Annot /Subtype /Square /Rect [10 10 30 30] /C [1 0 0] >>"},
            {6, "<< /Type /Annot /Subtype /Square /Rect [40 10 60 50] >>"},
            {7,
             "<< /Type /Annot /Subtype /Link /Rect [100 100 120 110] /H /O "
             "/A << /S /URI /URI (https://example.org/) >> >>"},
            {8,
             "<< /Type /Annot /Subtype /Link /Rect [200 200 220 210] /Border [0 0 0] "
             "/A << /S /URI /URI (https://example.org/2) >> >>"},
            {9,
             "<< /Type /Annot /Subtype /Text /Rect [150 150 170 170] /Popup 10 0 R "
             "/Contents (note) >>"},
            {10,
             "<< /Type /Annot /Subtype /Popup /Rect [170 100 270 160] /Parent 9 0 R "
             "/Open false >>"},
            {11, "<< /FT /Tx /T (name) /V (Ada) /Kids [12 0 R 13 0 R] >>"},
            {12,
             "<< /Type /Annot /Subtype /Widget /Parent 11 0 R /Rect [10 250 110 270] "
             "/P 3 0 R >>"},
            {13,
             "<< /Type /Annot /Subtype /Widget /Parent 11 0 R /Rect [10 220 110 240] "
             "/P 3 0 R >>"},
            {14,
             "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Off /AS /Off "
             "/Rect [10 190 24 204] /P 3 0 R /AP << /N << /Yes 16 0 R /Off 16 0 R >> >> >>"},
            {15, "<< /Fields [11 0 R 14 0 R] /CO [11 0 R 14 0 R] >>"},
            {16, Testing::PdfBuilder::Stream("/Type /XObject /Subtype /Form /BBox [0 0 14 14]",
                                             "0 0 14 14 re f")},
        });
        page_ = document_->GetPageRepository().Find(0);
        page_->Load();
        manager_ = &page_->GetAnnotationsManager();
        // A failed count ends the test before its body runs, so a wrong list is not indexed. The
        // three markups are 5, 6 and 9; the pop-up 10 is reached through its note.
        ASSERT_EQ(manager_->GetMarkups().size(), 3u);
        ASSERT_EQ(manager_->GetLinks().size(), 2u);
    }

    // Positions follow the markups on the page: 0 is the red square 5, 1 the square 6 without a
    // colour and 2 the note 9, so not only squares come back. An index past the end throws.
    Annotation& Square(size_t index) { return *manager_->GetMarkups().at(index); }
    LinkAnnotation& Link(size_t index) { return *manager_->GetLinks().at(index); }
    // The dictionary of the object as the file holds it now.
    PDFObjectDictionary& Stored(uint32_t number) {
        // Generation 0 fits the objects of SetUp. The cast is unchecked, so the number must be
        // that of a dictionary object.
        PDFObject* object = document_->GetFile().LoadObjByRef(PDFObjectReference(number, 0));
        return *static_cast<PDFObjectDictionary*>(object);
    }

    // The two raw pointers below lead into this document and are valid only while it lives.
    std::unique_ptr<Testing::TestDocument> document_;
    Page* page_ = nullptr;
    AnnotationsManager* manager_ = nullptr;
};

TEST_F(AnnotationFormActionsTest, AMoveWithEqualRectanglesChangesNothingButReportsBothCentres) {
    Annotation& square = Square(0);
    // The present rectangle is passed as the old one and the action reads the same one as the new,
    // so neither call may set it. The centre is still reported: 10 to 30 gives 20 on both axes.
    CMove_Annotation_Action unchanged(true, 0, square.GetRect(), square);
    // Compared with its own earlier value, so the check does not depend on what loading left in
    // the flag.
    const bool modified = square.IsModified();
    unchanged.Apply(*document_);
    unchanged.Revert(*document_);
    EXPECT_EQ(square.IsModified(), modified);
    EXPECT_FLOAT_EQ(unchanged.GetStartLocation().point.x, 20);
    EXPECT_FLOAT_EQ(unchanged.GetEndLocation().point.y, 20);

    // Moved by the GUI first: the action takes it back and forth.
    const Math::Rectangle old = square.GetRect();
    // This has to come before the constructor, which reads the new rectangle from the annotation.
    // Left 110 and right 130 give the end centre 120, while the old 10 and 30 give 20.
    square.SetRect(Math::Rectangle(110, 130, 130, 110));
    CMove_Annotation_Action moved(true, 0, old, square);
    moved.Revert(*document_);
    EXPECT_FLOAT_EQ(square.GetRect().left, 10);
    moved.Apply(*document_);
    EXPECT_FLOAT_EQ(square.GetRect().left, 110);
    EXPECT_FLOAT_EQ(moved.GetStartLocation().point.x, 20);
    EXPECT_FLOAT_EQ(moved.GetEndLocation().point.x, 120);

    // Zero and minus zero differ bytewise, so the rectangle is set.
    square.SetRect(Math::Rectangle(0.0f, 10, 10, 0));
    const Math::Rectangle zero = square.GetRect();
    // An ordinary comparison calls 0.0 and -0.0 equal and would skip the set; only the bytewise
    // one sees a change here.
    square.SetRect(Math::Rectangle(-0.0f, 10, 10, 0));
    // Cleared because the flag is the only sign that Revert has set a rectangle: the values
    // compare equal before and after.
    square.SetModified(false);
    CMove_Annotation_Action signedZero(true, 0, zero, square);
    signedZero.Revert(*document_);
    EXPECT_TRUE(square.IsModified());
}

TEST_F(AnnotationFormActionsTest, AColourSwapKeepsRedInTheLowestByte) {
    Annotation& square = Square(0);
    // Red goes in as 0x0000FF, with red lowest, but ToRGB answers it as 0xFF0000, with red
    // highest. The square was red already, so this swap leaves the look unchanged and shows both
    // byte orders.
    ColorAnnotationAction action(0, 0x0000FF, square);
    action.Apply(*document_);
    ASSERT_NE(square.GetColor(), nullptr);
    EXPECT_EQ(square.GetColor()->ToRGB(0) & 0xFFFFFFu, 0xFF0000u);
    // The red it replaced, held with red in the lowest byte.
    EXPECT_EQ(action.GetHeldColor(), 0x0000FFu);
    EXPECT_FALSE(action.HoldsNoColor());

    // Here 0xFF0000 means blue and comes out of ToRGB as 0x0000FF. If the action did not reorder
    // the bytes, red and blue would change places.
    ColorAnnotationAction blue(0, 0xFF0000, square);
    blue.Apply(*document_);
    EXPECT_EQ(square.GetColor()->ToRGB(0) & 0xFFFFFFu, 0x0000FFu);
    blue.Revert(*document_);
    EXPECT_EQ(square.GetColor()->ToRGB(0) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_FLOAT_EQ(blue.GetStartLocation().point.x, 20);
}

TEST_F(AnnotationFormActionsTest, UndoingAColourOfAnAnnotationWithoutOneRemovesTheColour) {
    Annotation& plain = Square(1);
    ASSERT_EQ(plain.GetColor(), nullptr);
    UndoHistory& history = document_->GetUndoHistory();
    auto action = std::make_unique<ColorAnnotationAction>(0, 0x00FF00, plain);
    // The action is applied by hand before it is added, so the history's first step on it is the
    // Undo, which swaps the missing colour back in.
    action->Apply(*document_);
    history.Add(std::move(action));
    ASSERT_NE(plain.GetColor(), nullptr);
    history.Undo(*document_);
    EXPECT_EQ(plain.GetColor(), nullptr);
    // The stored dictionary is looked at only after a save, which carries the live annotation's
    // state into it. With no colour, /C has to be gone.
    page_->SaveAnnotations();
    EXPECT_EQ(Stored(6).GetObject("C"), nullptr);
    // The undo left green in the action, so a third swap brings it back and the next save writes
    // /C again.
    history.Redo(*document_);
    page_->SaveAnnotations();
    ASSERT_NE(Stored(6).GetObject("C"), nullptr);
}

TEST_F(AnnotationFormActionsTest, DeletionAndCreationToggleTheFlagAndNotify) {
    Annotation& square = Square(0);
    int notified = 0;
    // The flag is set by hand first, as if the deletion had been made, so Revert has something to
    // take back. The counter then goes up by one for each call, in both directions.
    square.SetDeleted(true);
    CDelete_Annotation_Action deletion(true, 0, square, [&notified] { ++notified; });
    deletion.Revert(*document_);
    EXPECT_FALSE(square.IsDeleted());
    EXPECT_EQ(notified, 1);
    deletion.Apply(*document_);
    EXPECT_TRUE(square.IsDeleted());
    EXPECT_EQ(notified, 2);

    // Built without a callback, so this also covers an empty notify. The directions are the
    // reverse of a deletion: Apply clears the flag and Revert sets it.
    CAdd_Annotation_Action creation(true, 0, square);
    creation.Apply(*document_);
    EXPECT_FALSE(square.IsDeleted());
    creation.Revert(*document_);
    EXPECT_TRUE(square.IsDeleted());
    // A deleted annotation still reports its place, since its rectangle stays: (10 + 30) / 2 = 20.
    EXPECT_FLOAT_EQ(creation.GetStartLocation().point.y, 20);
}

TEST_F(AnnotationFormActionsTest, PopupOpenStateAndLinkSwapsGoBackAndForth) {
    auto* note = dynamic_cast<MarkupAnnotation*>(&Square(2));
    ASSERT_NE(note, nullptr);
    ASSERT_NE(note->GetPopup(), nullptr);
    PopupAnnotation& popup = *note->GetPopup();
    // Opened before the action is built, because the constructor takes the state after the change
    // from the pop-up and only the one before it from the caller.
    popup.SetOpen(true);
    COpen_Popup_Annotation_Action open(true, 0, false, popup);
    open.Revert(*document_);
    EXPECT_FALSE(popup.IsOpen());
    open.Apply(*document_);
    EXPECT_TRUE(popup.IsOpen());
    // The pop-up's own rectangle counts, not the note's: (170 + 270) / 2 = 220.
    EXPECT_FLOAT_EQ(open.GetStartLocation().point.x, 220);

    LinkAnnotation& link = Link(0);
    const int32_t mode = link.GetHighlightMode();
    // The action starts with the new mode. After Apply it holds the link's former mode, which is
    // what Revert puts back.
    HighlightLinkAnnotationAction highlight(0, LinkAnnotation::kPush, link);
    highlight.Apply(*document_);
    EXPECT_EQ(link.GetHighlightMode(), LinkAnnotation::kPush);
    highlight.Revert(*document_);
    EXPECT_EQ(link.GetHighlightMode(), mode);

    // The styles are compared as pointers, so the link must get back the very object it had, not
    // an equal one. The final Apply shows that the action holds the wide style again after a
    // revert.
    const std::shared_ptr<BorderStyle> before = link.GetBorderStyle();
    auto wide = std::make_shared<BorderStyle>();
    wide->SetWidth(3);
    BorderStyleLinkAnnotationAction border(0, wide, link);
    border.Apply(*document_);
    EXPECT_EQ(link.GetBorderStyle(), wide);
    border.Revert(*document_);
    EXPECT_EQ(link.GetBorderStyle(), before);
    border.Apply(*document_);
    EXPECT_EQ(link.GetBorderStyle(), wide);
}

TEST_F(AnnotationFormActionsTest, TabOrderReordersThePageListAndWritesIt) {
    // A copy of the list, so the old order stays at hand for the comparison after the manager has
    // been reordered.
    const std::vector<std::shared_ptr<Annotation>> before = manager_->GetAnnotations();
    std::vector<std::shared_ptr<Annotation>> after(before.rbegin(), before.rend());
    // The new order comes first and the old one second. Reversed, the list begins with a widget
    // and its first link is the one that was last before.
    WidgetTabOrderAction order(after, before, 0);
    order.Apply(*document_);
    EXPECT_EQ(manager_->GetLinks().at(0).get(), before.at(4).get());
    ASSERT_EQ(manager_->GetWidgets().size(), 3u);
    const Annotation* firstWidget = manager_->GetWidgets().at(0).get();
    EXPECT_EQ(firstWidget, after.at(0).get());
    EXPECT_TRUE(manager_->IsChanged());
    // The union of every rectangle: 10 10 220 270.
    EXPECT_FLOAT_EQ(order.GetStartLocation().point.x, 115);
    // The centre of that union is x (10 + 220) / 2 = 115 and y (10 + 270) / 2 = 140. The pop-up,
    // whose right edge is at 270, does not count in it.
    EXPECT_FLOAT_EQ(order.GetEndLocation().point.y, 140);
    order.Revert(*document_);
    EXPECT_EQ(manager_->GetAnnotations(), before);
}

TEST_F(AnnotationFormActionsTest, AnEmptyTabOrderReportsItsPageWithoutAPoint) {
    // With no rectangle to unite there is no centre, so the location carries the page alone.
    WidgetTabOrderAction order({}, {}, 0);
    order.Apply(*document_);
    order.Revert(*document_);
    const ActionLocation location = order.GetStartLocation();
    EXPECT_EQ(location.pageIndex, 0);
    EXPECT_FALSE(location.HasPoint());
    // Nothing the list held is lost by an order that names none of it.
    EXPECT_EQ(manager_->GetMarkups().size(), 3u);
}

TEST_F(AnnotationFormActionsTest, AFieldValueChangeSetsBothValuesThroughTheField) {
    const std::shared_ptr<AcroForm> form = document_->GetAcroForm();
    const std::shared_ptr<FormField> name = form->FindField("name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetValue(), u"Ada");
    // The new value comes before the old one. The old one is read here, before Apply changes the
    // field.
    FormFieldChangeAction change(name, u"Grace", name->GetValue(), 0);
    change.Apply(*document_);
    EXPECT_EQ(name->GetValue(), u"Grace");
    EXPECT_TRUE(name->IsChanged());
    change.Revert(*document_);
    EXPECT_EQ(name->GetValue(), u"Ada");

    // A button's widgets show the state they have an appearance for, else Off.
    const std::shared_ptr<FormField> agree = form->FindField("agree");
    ASSERT_NE(agree, nullptr);
    // The check box has appearances for Yes and Off, so the value Yes can be shown as a state of
    // that name.
    FormFieldChangeAction check(agree, u"Yes", agree->GetValue(), 0);
    check.Apply(*document_);
    EXPECT_EQ(agree->GetValue(), u"Yes");
    // The widget's state, whether or not its page made it.
    const auto state = [&] {
        // The live widget is asked first; the stored /AS stands in when the field has no widget
        // object for 14.
        if (const auto widget = agree->FindWidget(PDFObjectReference(14, 0)))
            return widget->GetAppearanceState();
        const PDFObject* as = Stored(14).GetObject("AS");
        return as != nullptr ? static_cast<const PDFObjectName*>(as)->GetValue() : "(none)";
    };
    EXPECT_EQ(state(), "Yes");
    check.Revert(*document_);
    EXPECT_EQ(state(), "Off");
}

TEST_F(AnnotationFormActionsTest, CalculationOrderIsSetAndRestored) {
    const std::shared_ptr<AcroForm> form = document_->GetAcroForm();
    const std::vector<std::shared_ptr<FormField>> before = form->GetCalculationOrder();
    ASSERT_EQ(before.size(), 2u);
    // Given as new order, then old order: [11 14] becomes [14 11].
    CalculationOrderAction order({before[1], before[0]}, before);
    order.Apply(*document_);
    const std::vector<std::shared_ptr<FormField>> after = form->GetCalculationOrder();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[1]);
    // The order belongs to the whole form, so no page is named.
    EXPECT_EQ(order.GetStartLocation().pageIndex, NoPage);
    order.Revert(*document_);
    EXPECT_EQ(form->GetCalculationOrder(), before);
}

}  // namespace
}  // namespace Core
