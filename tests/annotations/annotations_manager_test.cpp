// The page's annotation list, and ink, squares and circles, on small files: the dispatch of
// /Annots entries, replies, what a save writes in place or in a new array, what is kept, and
// the shapes' paths and borders.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/document/structure/pdf_root.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/border_effect.h"
#include "engine/forms/border_style.h"
#include "engine/forms/ink_annotation.h"
#include "engine/forms/link_annotation.h"
#include "engine/forms/popup_annotation.h"
#include "engine/forms/predefined_app_streams_man.h"
#include "engine/forms/square_annotation.h"
#include "engine/forms/text_annotation.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/test_canvas.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/render/colour/color.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/annotations/annotation_test_support.h"

namespace {

using namespace Core;
using AnnotationTesting::AnnotationFile;
using AnnotationTesting::Syntax;

// Only the ink test uses this stream, as object 20: an ink whose /AP points at it loads even
// though its /InkList is [].
const std::string kForm =
    Testing::PdfBuilder::Stream("/Subtype /Form /BBox [0 0 10 10]", "0 g 0 0 10 10 re f");

// A list loaded from the array of object 3 (or given in place) with a catalog of object 1.
class ManagerTest : public ::testing::Test {
protected:
    // The map is taken by value because entries 1 and 2 are overwritten with the catalog and the
    // page tree. A test therefore numbers its own objects from 3, and object 3 must be the
    // annotation array. With direct set, the manager gets no reference for that array, as if it
    // stood inside the page dictionary.
    void Open(std::map<uint32_t, std::string> objects, bool direct = false) {
        objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
        objects[2] = "<< /Type /Pages /Kids [] /Count 0 >>";
        file_ = std::make_unique<AnnotationFile>(objects);
        catalog_ = std::make_unique<CPDF_Root>(file_->File(), file_->Dictionary(1),
                                               PDFObjectReference(1, 0));
        predefined_ = std::make_unique<PredefinedAppStreamsMan>();
        predefined_->Build(file_->Repository());
        // The manager takes a raw pointer to the predefined appearances, so predefined_ is built
        // first and must stay alive as long as the manager is in use.
        manager_ = std::make_unique<AnnotationsManager>(predefined_.get());
        const PDFObjectArray* annots = file_->Get(3)->AsArray(file_->File());
        const PDFObjectReference reference(3, 0);
        manager_->Load(annots, direct ? nullptr : &reference, catalog_.get(), file_->Repository(),
                       nullptr);
    }
    // This really saves: annotations are written into the file before the array is read back, so a
    // test looks at stored objects after calling it. "(none)" means that Save gave no reference,
    // which is the answer for a direct array whose list did not change.
    std::string SavedArray() {
        std::unique_ptr<PDFObjectReference> saved = manager_->Save(file_->File());
        if (saved == nullptr)
            return "(none)";
        return Syntax(file_->File().LoadObjByRef(*saved));
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // manager goes before the appearances, the catalog and the file it was loaded from.
    std::unique_ptr<AnnotationFile> file_;
    std::unique_ptr<CPDF_Root> catalog_;
    std::unique_ptr<PredefinedAppStreamsMan> predefined_;
    std::unique_ptr<AnnotationsManager> manager_;
};

// The array has two entries but one markup results, because the pop-up is claimed by the note and
// reached through GetPopup. It must not turn up again among the other annotations or the kept
// entries.
TEST_F(ManagerTest, ANoteAndItsPopupLoadAsOneMarkup) {
    Open({{3, "[4 0 R 5 0 R]"},
          {4, "<< /Subtype /Text /Rect [0 0 20 20] /Popup 5 0 R >>"},
          {5, "<< /Subtype /Popup /Rect [30 0 90 40] /Parent 4 0 R >>"}});
    ASSERT_EQ(manager_->GetMarkups().size(), 1u);
    EXPECT_EQ(manager_->GetMarkups()[0]->GetPopup()->GetReference()->GetObjectNumber(), 5u);
    EXPECT_TRUE(manager_->GetLinks().empty());
    EXPECT_TRUE(manager_->GetOtherAnnotations().empty());
    EXPECT_TRUE(manager_->GetKeptEntries().empty());
    EXPECT_TRUE(manager_->IsLoaded());
    // Saving with no change answers the same /Annots and writes no annotation anew.
    const PDFObject* note = file_->Get(4);
    const PDFObject* popup = file_->Get(5);
    const std::unique_ptr<PDFObjectReference> saved = manager_->Save(file_->File());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetObjectNumber(), 3u);
    // The addresses are compared, not the syntax, so replacing the object with a new one of equal
    // content would also count as a rewrite.
    EXPECT_EQ(file_->Get(4), note);
    EXPECT_EQ(file_->Get(5), popup);
}

// The circle loads as a markup and claims pop-up 7. The FreeText does not become a markup here, so
// nothing claims its pop-up 5, and both stay as kept entries beside the parentless 8.
TEST_F(ManagerTest, PopupsGoToTheirMarkupParentsOthersAreKept) {
    Open({{3, "[4 0 R 5 0 R 6 0 R 7 0 R 8 0 R]"},
          {4, "<< /Subtype /FreeText /Rect [0 0 20 20] /Popup 5 0 R >>"},
          {5, "<< /Subtype /Popup /Rect [30 0 90 40] /Parent 4 0 R >>"},
          {6, "<< /Subtype /Circle /Rect [0 0 20 20] /Popup 7 0 R >>"},
          {7, "<< /Subtype /Popup /Rect [30 0 90 40] /Parent 6 0 R >>"},
          {8, "<< /Subtype /Popup /Rect [30 0 90 40] >>"}});
    ASSERT_EQ(manager_->GetMarkups().size(), 1u);
    EXPECT_EQ(manager_->GetMarkups()[0]->GetType(), Annotation::kCircle);
    EXPECT_EQ(manager_->GetMarkups()[0]->GetPopup()->GetReference()->GetObjectNumber(), 7u);
    ASSERT_EQ(manager_->GetOtherAnnotations().size(), 1u);  // the FreeText, drawn
    // The entries are compared as references in a vector, so the check covers their order in the
    // original array as well as their presence.
    std::vector<std::string> kept;
    for (const auto& entry : manager_->GetKeptEntries())
        kept.push_back(Syntax(entry.get()));
    // The FreeText and its pop-up, and the pop-up of no parent.
    EXPECT_EQ(kept, (std::vector<std::string>{"4 0 R", "5 0 R", "8 0 R"}));
}

// Of the twelve entries only 10 becomes a markup of the list, with 13 as its reply. The rest must
// survive as they stand, including the two with no object number of their own: the /Foo dictionary
// and the number 42.
TEST_F(ManagerTest, EntriesThatDoNotLoadAreKeptAndARebuiltArrayLosesNothing) {
    Open({{3,
           "[4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R 13 0 R "
           "<< /Subtype /Foo /Rect [0 0 1 1] >> 42]"},
          {4, "<< /Rect [0 0 1 1] >>"},                             // no Subtype
          {5, "<< /Subtype /Ink /Rect [0 0 1 1] /Popup 6 0 R >>"},  // no InkList
          {6, "<< /Subtype /Popup /Rect [0 0 1 1] /Parent 5 0 R >>"},
          {7, "<< /Subtype /TrapNet /Rect [0 0 1 1] >>"},
          {8, "<< /Subtype /Text /Rect [0 0 1 1] /IRT 40 0 R >>"},       // a reply of no parent
          {9, "<< /Subtype /Widget /Rect [0 0 1 1] /AA << /D 5 >> >>"},  // throws
          {10, "<< /Subtype /Text /Rect [0 0 1 1] >>"},
          {11, "<< /Subtype /Ink /Rect [0 0 1 1] /InkList [[1 2 3 /x]] >>"},
          {12, "<< /Subtype /Link >>"},                                // no Rect
          {13, "<< /Subtype /Text /Rect [0 0 1 1] /IRT 10 0 R >>"}});  // a reply
    ASSERT_EQ(manager_->GetMarkups().size(), 1u);
    ASSERT_EQ(manager_->GetMarkups()[0]->GetReplies().size(), 1u);
    EXPECT_TRUE(manager_->GetWidgets().empty());
    // A link added: the array is written anew.
    auto link = std::make_shared<LinkAnnotation>(file_->Repository(), catalog_.get());
    link->SetRect(Math::Rectangle(0, 10, 10, 0));
    // Adding the link is what marks the list as changed. Without it Save could answer the old
    // array, as in the first test, and the rebuilding would not be exercised.
    manager_->AddLink(link);
    const std::string array = SavedArray();
    std::set<std::string> references;
    // Whole object numbers are collected because a plain search for "3 0 R" would also match
    // inside "13 0 R". In "[4 0 R 5 0 R" the first " 0 R" is at 2, the bracket before it at 0, so
    // the number is the text from 1 to 2, "4". The search goes on at 6 and finds "5".
    for (size_t at = 0; at < array.size();) {
        const size_t end = array.find(" 0 R", at);
        if (end == std::string::npos)
            break;
        const size_t start = array.find_last_of("[ ", end - 1) + 1;
        references.insert(array.substr(start, end - start));
        at = end + 4;
    }
    for (const char* number : {"4", "5", "6", "7", "8", "9", "10", "11", "12", "13"})
        EXPECT_EQ(references.count(number), 1u) << number << " in " << array;
    // The direct entries have no reference to collect, so they are looked up by their content.
    EXPECT_NE(array.find("/Foo"), std::string::npos) << array;
    EXPECT_NE(array.find(" 42"), std::string::npos) << array;
    // The link was created in memory, and its object number is read only after SavedArray has
    // stored it.
    EXPECT_EQ(references.count(std::to_string(link->GetReference()->GetObjectNumber())), 1u);
    // The reply after its parent, stored with the parent's reference as IRT.
    EXPECT_LT(array.find("10 0 R"), array.find("13 0 R"));
    // The widget that threw is written back unchanged.
    EXPECT_EQ(Syntax(file_->Get(9)->GetDictionary(file_->File())->GetObject("AA")), "<</D 5>>");
}

// The order of the two halves matters: the edit is saved while the list is still as loaded, and
// only then is a link added. The other way round, the first save would already need a new array.
TEST_F(ManagerTest, ADirectArrayGetsAnObjectOnlyWhenTheListChanged) {
    Open({{3, "[4 0 R << /Subtype /Foo /Rect [0 0 1 1] /Keep true >>]"},
          {4, "<< /Subtype /Square /Rect [0 0 10 10] >>"}},
         true);
    // Only edited: stored in place, the page keeps its direct array.
    static_cast<SquareAnnotation&>(*manager_->GetMarkups()[0]).SetColor(0xFF);
    EXPECT_EQ(SavedArray(), "(none)");
    EXPECT_EQ(Syntax(file_->Get(4)->GetDictionary(file_->File())->GetObject("C")), "[1.0 0.0 0.0]");
    // One link added: a new array of markups, links, widgets and kept entries, in this order.
    auto link = std::make_shared<LinkAnnotation>(file_->Repository(), catalog_.get());
    link->SetRect(Math::Rectangle(0, 10, 10, 0));
    manager_->AddLink(link);
    const std::string array = SavedArray();
    const std::string linkReference =
        std::to_string(link->GetReference()->GetObjectNumber()) + " 0 R";
    // The square's pop-up, coloured with it, stands before it.
    const std::string popup =
        std::to_string(manager_->GetMarkups()[0]->GetPopup()->GetReference()->GetObjectNumber()) +
        " 0 R";
    // Position 0 is the opening bracket, so position 1 makes the pop-up the first entry of the
    // array.
    EXPECT_EQ(array.find(popup), 1u) << array;
    EXPECT_LT(array.find(popup), array.find("4 0 R"));
    EXPECT_LT(array.find("4 0 R"), array.find(linkReference));
    // The kept /Foo dictionary is direct and has no reference, so its /Keep key serves to find it.
    // It comes last, after the markups and links.
    EXPECT_LT(array.find(linkReference), array.find("/Keep true"));
}

TEST_F(ManagerTest, NotificationsAndDeletions) {
    Open({{3, "[]"}});
    int links = 0;
    int markups = 0;
    // A change before anyone listens reaches no one; those after reach every listener.
    auto early = std::make_shared<LinkAnnotation>(file_->Repository(), catalog_.get());
    manager_->AddLink(early);
    manager_->ConnectLinksChanged([&links] { ++links; });
    manager_->ConnectMarkupsChanged([&markups] { ++markups; });
    int secondListener = 0;
    // The scoped connection lets this listener be cut off halfway through. The connections of the
    // other two listeners are dropped at once, which does not disconnect them.
    boost::signals2::scoped_connection second =
        manager_->ConnectLinksChanged([&secondListener] { ++secondListener; });
    manager_->DeleteLink(early);
    EXPECT_EQ(links, 1);
    EXPECT_EQ(secondListener, 1);
    second.disconnect();
    // The count starts again, so the 2 expected below stands for one AddLink and one DeleteLink.
    // The second listener, disconnected by then, stays at 1.
    links = 0;
    auto link = std::make_shared<LinkAnnotation>(file_->Repository(), catalog_.get());
    manager_->AddLink(link);
    auto square = SquareAnnotation::CreateNew(file_->Repository());
    // The name is the key by which AddReplyByName finds the parent.
    square->SetName("top");
    manager_->AddMarkup(square);
    EXPECT_TRUE(manager_->HasMarkups());
    auto reply = SquareAnnotation::CreateNew(file_->Repository());
    EXPECT_TRUE(manager_->AddReplyByName("top", reply));
    // An unknown parent name is refused and must not notify anyone, or the markup count below
    // would be 4.
    EXPECT_FALSE(manager_->AddReplyByName("missing", reply));
    manager_->DeleteMarkup(square);
    manager_->DeleteLink(link);
    EXPECT_EQ(links, 2);
    EXPECT_EQ(secondListener, 1);
    // The three are the added square, its reply and the deletion of the square.
    EXPECT_EQ(markups, 3);
    // The reply is not deleted separately: it hangs on the square and leaves the list with it.
    EXPECT_FALSE(manager_->HasMarkups());
    EXPECT_FALSE(manager_->HasLinks());
    // The list is empty again, just as it was loaded, yet it still counts as changed.
    EXPECT_TRUE(manager_->IsChanged());
    manager_->Clear();
    EXPECT_FALSE(manager_->IsLoaded());
    EXPECT_TRUE(manager_->GetMarkups().empty());
}

TEST_F(ManagerTest, InkStrokesLoadIntoTheirAppearance) {
    // Object 4 fails to load, so the indices shift: markups[0] is object 5, markups[1] is object
    // 6, and so on up to markups[4] for object 9.
    Open({{3, "[4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R]"},
          {4, "<< /Subtype /Ink /Rect [0 0 50 40] /InkList [] >>"},
          {5, "<< /Subtype /Ink /Rect [0 0 50 40] /InkList [] /AP << /N 20 0 R >> >>"},
          {6, "<< /Subtype /Ink /Rect [10 10 60 50] /InkList [[]] >>"},
          {7, "<< /Subtype /Ink /Rect [0 0 50 40] /InkList 21 0 R /BS 22 0 R >>"},
          {8, "<< /Subtype /Ink /Rect [0 0 50 40] /InkList [[1 2 3 4 5]] >>"},
          {9, "<< /Subtype /Ink /Rect [0 0 50 40] /InkList [[7 8]] /Border [0 0 3] >>"},
          {20, kForm},
          {21, "[23 0 R]"},
          {22, "<< /W 2 /S /D /D [1 1] >>"},
          {23, "[1 2 3 4]"}});
    const auto& markups = manager_->GetMarkups();
    ASSERT_EQ(markups.size(), 5u);  // [] without AP fails
    EXPECT_TRUE(static_cast<InkAnnotation&>(*markups[0]).GetStrokes().empty());
    // One empty stroke: an empty path in a form over Rect moved to the origin.
    const auto& empty = static_cast<InkAnnotation&>(*markups[1]);
    // The Rect is [10 10 60 50], so the box runs from 0 to 60 - 10 = 50 across and to 50 - 10 = 40
    // upwards.
    auto form = std::static_pointer_cast<XObjectForm>(empty.GetAppearance()->GetXObject());
    EXPECT_EQ(form->GetBBox().left, 0);
    EXPECT_EQ(form->GetBBox().right, 50);
    EXPECT_EQ(form->GetBBox().top, 40);
    // Indirect InkList, stroke and BS read like direct ones.
    const auto& indirect = static_cast<InkAnnotation&>(*markups[2]);
    // The stroke is reached through two references, 21 to 23, and its four numbers make the two
    // points (1, 2) and (3, 4).
    ASSERT_EQ(indirect.GetStrokes().size(), 1u);
    EXPECT_EQ(indirect.GetStrokes()[0]->size(), 2u);
    EXPECT_EQ(indirect.GetLineWidth(), 2.0f);
    // An odd count drops the last x.
    EXPECT_EQ(static_cast<InkAnnotation&>(*markups[3]).GetStrokes()[0]->size(), 2u);
    // Without BS: lines 1 wide, the width reported the Border's.
    const auto& tap = static_cast<InkAnnotation&>(*markups[4]);
    EXPECT_EQ(tap.GetLineWidth(), 3.0f);
    auto tapForm = std::static_pointer_cast<XObjectForm>(tap.GetAppearance()->GetXObject());
    // A stroke of a single point, [7 8], still produces a path as the first child of the form.
    const auto& path = static_cast<const VectorImage&>(*tapForm->GetContent()->GetChild(0));
    EXPECT_EQ(path.params.lineWidth, 1.0f);
    EXPECT_EQ(path.GetPaintOperation(), VectorImage::Stroke);
}

TEST_F(ManagerTest, NewInkFitsItsRectAndMovesWithIt) {
    Open({{3, "[]"}});
    // The test keeps its own pointer to the stroke that the annotation holds. SetRect changes the
    // points in place, so the moves can be read through this pointer.
    auto stroke = std::make_shared<InkAnnotation::Stroke>(
        InkAnnotation::Stroke{{100, 300}, {150, 350}, {200, 320}});
    InkAnnotation ink(file_->Repository(), {stroke}, "me", 0x0000FF, 2.0f, 0.5f);
    // The points span 100 to 200 in x and 300 to 350 in y. The rectangle lies 12 outside them on
    // each side: 88, 212, 288 and 362.
    EXPECT_EQ(ink.GetRect().left, 88);
    EXPECT_EQ(ink.GetRect().bottom, 288);
    EXPECT_EQ(ink.GetRect().right, 212);
    EXPECT_EQ(ink.GetRect().top, 362);
    EXPECT_EQ(ink.GetSubject(), "Pencil");
    EXPECT_FLOAT_EQ(ink.GetOpacity(), 0.5f);
    ASSERT_NE(ink.GetAppearance(), nullptr);
    // The same rectangle changes nothing; a move by 10 adds 10 to every x.
    ink.SetRect(ink.GetRect());
    EXPECT_EQ((*stroke)[0].x, 100);
    // The arguments are left, top, right, bottom. Width and height stay 124 and 74, so this is a
    // pure move: x goes from 100 to 110 and y stays 320.
    ink.SetRect(Math::Rectangle(98, 362, 222, 288));
    EXPECT_EQ((*stroke)[0].x, 110);
    EXPECT_EQ((*stroke)[2].y, 320);
    // A rectangle of zero width: the points keep their x (no NaN).
    InkAnnotation flat(file_->Repository(),
                       {std::make_shared<InkAnnotation::Stroke>(InkAnnotation::Stroke{{5, 5}})}, "",
                       0, 1.0f, 1.0f);
    // The qualified call sets the rectangle through the base class and leaves the points alone.
    // That is how the zero width arises, which the ink's own SetRect must then cope with.
    flat.Annotation::SetRect(Math::Rectangle(5, 10, 5, 0));
    // The old width of 0 cannot give a scale for x, so x only follows the left edge, from 5 to 7.
    // The height doubles from 10 to 20, so y goes from 5 to 10, as the stored InkList shows.
    flat.SetRect(Math::Rectangle(7, 20, 9, 0));
    EXPECT_FALSE(std::isnan(flat.GetStrokes()[0]->front().x));
    EXPECT_EQ(flat.GetStrokes()[0]->front().x, 7);
    // InkList and BS written back.
    flat.CreateDefaultPopup();
    flat.Save(nullptr, nullptr);
    const PDFObjectDictionary* stored =
        file_->Get(flat.GetReference()->GetObjectNumber())->GetDictionary(file_->File());
    EXPECT_EQ(Syntax(stored->GetObject("InkList")), "[[7.0 10.0]]");
    // The width is the 1.0 given to the constructor. A dash array is written too, although the
    // style is solid.
    EXPECT_EQ(Syntax(stored->GetObject("BS")), "<</D[3.0]/S/S/W 1.0>>");
}

TEST_F(ManagerTest, SquaresAndCirclesDrawTheirShapeAtFullAlpha) {
    // Object 8 has a number as its Subtype and is not loaded, so markups[0] to markups[3] are
    // objects 4 to 7.
    Open({{3, "[4 0 R 5 0 R 6 0 R 7 0 R 8 0 R]"},
          {4,
           "<< /Subtype /Square /Rect [10 10 110 60] /BS << /W 4 >> /IC [0 1 0] /C [1 0 0] "
           "/CA 0.5 >>"},
          {5, "<< /Subtype /Circle /Rect [0 0 20 10] /Border [0 0 2 [3 2]] >>"},
          {6, "<< /Subtype /Square /Rect [0 0 20 10] /BE << /S /C /I 5 >> /RD [1 1 1 1] >>"},
          {7, "<< /Subtype /Square /Rect [0 0 20 10] /BE << /S /S /I 0 >> /Border [0 0 2] >>"},
          {8, "<< /Subtype 4 /Rect [0 0 1 1] >>"}});
    const auto& markups = manager_->GetMarkups();
    ASSERT_EQ(markups.size(), 4u);
    auto& square = static_cast<SquareAnnotation&>(*markups[0]);
    EXPECT_EQ(square.GetAppearance(), nullptr);  // none until a setter rebuilds it
    square.UpdateAppearance();
    auto form = std::static_pointer_cast<XObjectForm>(square.GetAppearance()->GetXObject());
    // Unlike the ink's form, this one keeps the coordinates of the Rect instead of moving to the
    // origin.
    EXPECT_EQ(form->GetBBox().left, 10);
    EXPECT_EQ(form->GetBBox().top, 60);
    const auto& path = static_cast<const VectorImage&>(*form->GetContent()->GetChild(0));
    // The square has an interior colour, so it is filled and stroked. The circle below has none
    // and is only stroked.
    EXPECT_EQ(path.GetPaintOperation(), VectorImage::FillStroke);
    // The /CA of 0.5 must not reach the path. It applies when the annotation is drawn, and would
    // otherwise count twice.
    EXPECT_EQ(path.params.fillAlpha, 1.0f);
    EXPECT_EQ(path.params.strokeAlpha, 1.0f);
    square.Save(nullptr, nullptr);
    const PDFObject* normal = file_->Get(4)
                                  ->GetDictionary(file_->File())
                                  ->GetObject("AP")
                                  ->GetDictionary(file_->File())
                                  ->GetObject("N");
    const std::string content =
        const_cast<PDFObject*>(normal)->GetStream(file_->File())->GetDecodedData(file_->File());
    // The path lies half the border width inside the Rect so that the stroke does not reach beyond
    // it. With a width of 4, [10 10 110 60] becomes 12 to 108 and 12 to 58, drawn clockwise from
    // the top left.
    EXPECT_NE(content.find("12.0 58.0 m\n108.0 58.0 l\n108.0 12.0 l\n12.0 12.0 l\n12.0 58.0 l\nh"),
              std::string::npos)
        << content;
    EXPECT_NE(content.find("B\n"), std::string::npos) << content;
    EXPECT_EQ(content.find(" gs"), std::string::npos) << "no alpha of its own";

    auto& circle = static_cast<SquareAnnotation&>(*markups[1]);
    EXPECT_EQ(circle.GetType(), Annotation::kCircle);
    // In /Border the third number is the width, and the dash array after it makes the style
    // dashed. Object 7 has no such array and is solid.
    EXPECT_EQ(circle.GetBorderStyle()->GetStyle(), BorderStyle::Dashed);
    EXPECT_EQ(circle.GetBorderStyle()->GetWidth(), 2.0f);
    EXPECT_EQ(circle.GetBorderStyle()->GetDashArray(), (std::vector<float>{3, 2}));
    // UpdateAppearance is not called for the circle: setting the colour and saving is enough to
    // give it the appearance read below.
    circle.SetColor(0xFF);
    circle.Save(nullptr, nullptr);
    // One class serves both shapes, so the save has to keep the subtype that was loaded.
    EXPECT_EQ(Syntax(file_->Get(5)->GetDictionary(file_->File())->GetObject("Subtype")), "/Circle");
    const auto& circlePath = static_cast<const VectorImage&>(
        *std::static_pointer_cast<XObjectForm>(circle.GetAppearance()->GetXObject())
             ->GetContent()
             ->GetChild(0));
    EXPECT_EQ(circlePath.GetPaintOperation(), VectorImage::Stroke);

    auto& cloudy = static_cast<SquareAnnotation&>(*markups[2]);
    EXPECT_EQ(*cloudy.GetBorderEffect()->GetStyle(), 1);
    // The intensity 5 is not accepted and reads as absent, so the /BE written below has no /I. A 0
    // is a real value and is written back, as for object 7.
    EXPECT_EQ(cloudy.GetBorderEffect()->GetIntensity(), nullptr);
    ASSERT_NE(cloudy.GetRectDifferences(), nullptr);
    // No setter has changed this annotation, so it is marked as modified to make the save write
    // its dictionary.
    cloudy.SetModified(true);
    cloudy.Save(nullptr, nullptr);
    EXPECT_EQ(Syntax(file_->Get(6)->GetDictionary(file_->File())->GetObject("BE")), "<</S/C>>");
    EXPECT_EQ(Syntax(file_->Get(6)->GetDictionary(file_->File())->GetObject("RD")),
              "[1.0 1.0 1.0 1.0]");
    auto& plain = static_cast<SquareAnnotation&>(*markups[3]);
    EXPECT_EQ(plain.GetBorderStyle()->GetStyle(), BorderStyle::Solid);
    plain.SetModified(true);
    plain.Save(nullptr, nullptr);
    EXPECT_EQ(Syntax(file_->Get(7)->GetDictionary(file_->File())->GetObject("BE")), "<</I 0/S/S>>");

    // A square of opacity 0.5 drawn over white: its border at half strength, once.
    Testing::Canvas canvas(120, 70);
    DrawContext context = canvas.Context();
    square.Draw(context, false);
    // The path runs at 58 and is 4 wide, so the border covers 56 to 60 and this pixel lies within
    // it.
    const uint32_t border = canvas.Rgb(60, 59);  // the top border, 4 wide, red
    EXPECT_EQ(border >> 16, 0xFFu);
    // Red over white at 0.5 leaves green at about 255 * 0.5 = 128. With the opacity applied twice
    // it would be about 191.
    EXPECT_NEAR(static_cast<int>((border >> 8) & 0xFF), 128, 3);  // at half, not a quarter
    const uint32_t inside = canvas.Rgb(60, 35);                   // the green interior
    // The interior is pure green, so here it is the red channel that falls to half of the white
    // beneath.
    EXPECT_NEAR(static_cast<int>(inside >> 16), 128, 3);
}

TEST_F(ManagerTest, NewShapesOfTheTools) {
    Open({{3, "[]"}});
    std::shared_ptr<SquareAnnotation> circle = SquareAnnotation::CreateNew(file_->Repository());
    circle->MakeCircle();
    EXPECT_EQ(circle->GetType(), Annotation::kCircle);
    // MakeCircle changes the type but not the subject that CreateNew gave.
    EXPECT_EQ(circle->GetSubject(), "Rectangle");
    EXPECT_EQ(circle->GetColor()->GetComponents(), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(circle->GetBorderStyle()->GetWidth(), 1.0f);
    EXPECT_EQ(circle->GetInteriorColor(), nullptr);
    EXPECT_EQ(GetDefaultShapeRect().Width(), 100);
    auto effect = BorderEffect::CreateDefault();
    // An intensity of 3 is refused, and the refusal leaves the default of 0 in place.
    EXPECT_FALSE(effect->SetIntensity(3));
    EXPECT_EQ(*effect->GetIntensity(), 0u);
}

}  // namespace
