// Links and the widget base on small dictionaries: targets resolved directly, through Dests and
// through the name tree, highlight modes, PA, border styles; widget H, MK, IF, BS, flags of
// the field, the Parent of merged and separate widgets, the resize rule, down-mode inversion,
// and the command history.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/pdf_action.h"
#include "engine/document/structure/pdf_action_kinds.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/border_style.h"
#include "engine/forms/command_interface.h"
#include "engine/forms/form_field.h"
#include "engine/forms/link_annotation.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/test_canvas.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/render/colour/color.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/annotations/annotation_test_support.h"
#include "tests/annotations/widget_form_fixture.h"

namespace {

using namespace Core;
using AnnotationTesting::AnnotationFile;
using AnnotationTesting::Syntax;

// A catalog with a destination name tree and a Dests dictionary, and a page 3.
std::map<uint32_t, std::string> CatalogObjects() {
    // The name chapter1 stands in both places on purpose: /XYZ in the Dests dictionary (object 6)
    // and /Fit in the name tree (object 7), so the kind of a resolved destination tells which of
    // the two was searched. The entries broken, bad and empty are dictionaries without a usable D
    // array.
    return {
        {1, "<< /Type /Catalog /Pages 2 0 R /Dests 6 0 R /Names << /Dests 7 0 R >> >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"},
        {6, "<< /chapter1 [3 0 R /XYZ 0 792 0] /broken << /S /GoTo >> >>"},
        {7,
         "<< /Names [(chapter1) [3 0 R /Fit] (wrapped) << /D [3 0 R /FitH 5] >> "
         "(bad) << /D /Fit >> (empty) << /S /GoTo >>] >>"},
    };
}

// Each test opens one or more small files in turn, with the link under test as object 10. A loaded
// link is given a bare pointer to catalog_, which the next Open replaces, so load the link again
// after each Open.
class LinkTest : public ::testing::Test {
protected:
    void Open(const std::string& link, std::map<uint32_t, std::string> more = {}) {
        std::map<uint32_t, std::string> objects = CatalogObjects();
        objects[10] = link;
        // merge moves over only the numbers that are not there yet: an entry of more numbered 1,
        // 2, 3, 6, 7 or 10 is left out, and the catalog's own object or the link stays.
        objects.merge(more);
        file_ = std::make_unique<AnnotationFile>(objects);
        catalog_ = std::make_unique<CPDF_Root>(file_->File(), file_->Dictionary(1),
                                               PDFObjectReference(1, 0));
    }
    // A failed Load is reported but does not stop the test, and the link is returned all the same.
    // The reference 10 0 is what ties the link to its object, so that Saved can read the result
    // back from there.
    std::unique_ptr<LinkAnnotation> Load() {
        auto link = std::make_unique<LinkAnnotation>(file_->Repository(), catalog_.get());
        const PDFObjectReference reference(10, 0);
        EXPECT_TRUE(link->Load(file_->Dictionary(10), &reference));
        return link;
    }
    std::string Saved(LinkAnnotation& link, const char* key) {
        // Marked as changed first, so the save does not depend on whether the test touched the
        // link. This also means a test can't learn from Saved whether a setter marked the link; it
        // has to ask IsModified before.
        link.SetModified(true);
        link.Save(nullptr, nullptr);
        // Reads the object as the repository holds it after the save, not the link's own fields. A
        // key that was not written comes back as "(none)", which the tests compare with.
        return Syntax(file_->Get(10)->GetDictionary(file_->File())->GetObject(key));
    }

    // Declared before catalog_, so it is destroyed after it: the catalog is built on this file and
    // its dictionary 1.
    std::unique_ptr<AnnotationFile> file_;
    std::unique_ptr<CPDF_Root> catalog_;
};

TEST_F(LinkTest, DestinationsResolveDirectlyByNameAndByString) {
    struct Case {
        const char* dest;
        int kind;  // -1: no destination
    };
    // The space inside the hex string is white space that PDF syntax skips, so its eight byte
    // pairs match the eight letters of chapter1 in the tree.
    const Case cases[] = {
        {"[3 0 R /FitV 5]", CPDF_Destination::kFitV},
        {"(chapter1)", CPDF_Destination::kFit},           // the name tree
        {"<63686170746572 31>", CPDF_Destination::kFit},  // the same as a hex string
        {"(wrapped)", CPDF_Destination::kFitH},           // << /D [...] >> in the tree
        {"/chapter1", CPDF_Destination::kXYZ},            // the Dests dictionary
        {"(missing)", -1},
        {"/missing", -1},
        {"(empty)", -1},  // a tree dictionary without D
        {"12 0 R", -1},   // an indirect array is no destination
        {"5", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dest);
        // Object 12 is a valid destination array in every case. The case "12 0 R" therefore finds
        // no destination because of the reference itself, not because its target is absent.
        Open(std::string("<< /Subtype /Link /Rect [0 0 10 10] /Dest ") + c.dest + " >>",
             {{12, "[3 0 R /Fit]"}});
        const auto link = Load();
        if (c.kind < 0) {
            EXPECT_EQ(link->GetDestination(), nullptr);
            continue;
        }
        // Stops here on null, as the next lines follow the pointer; the same goes for the page
        // reference below.
        ASSERT_NE(link->GetDestination(), nullptr);
        EXPECT_EQ(link->GetDestination()->GetKind(), c.kind);
        ASSERT_NE(link->GetDestination()->GetPageReference(), nullptr);
        EXPECT_EQ(link->GetDestination()->GetPageReference()->GetObjectNumber(), 3u);
    }
}

TEST_F(LinkTest, ADestinationByNameKeepsItsNameUntilItIsSetAnew) {
    Open("<< /Subtype /Link /Rect [0 0 10 10] /Dest (chapter1) >>");
    const auto link = Load();
    EXPECT_EQ(Saved(*link, "Dest"), "(chapter1)");
    // The copy has the same page and kind as the one resolved from the name. Only the act of
    // setting it makes the link forget "(chapter1)" and write the array, so equal content is not
    // enough to keep the name.
    link->SetDestination(std::make_shared<CPDF_Destination>(*link->GetDestination()));
    EXPECT_EQ(Saved(*link, "Dest"), "[3 0 R /Fit]");
}

TEST_F(LinkTest, ActionWinsOverDestination) {
    Open(
        "<< /Subtype /Link /Rect [0 0 10 10] /A << /S /URI /URI (http://a.example) >> "
        "/Dest [3 0 R /Fit] >>");
    const auto link = Load();
    // Dest alone would resolve here, since it is a plain array; it is the presence of A that
    // leaves the link without a destination.
    EXPECT_EQ(link->GetDestination(), nullptr);
    const auto action = link->GetActionTree()->GetRootAction();
    ASSERT_NE(action, nullptr);
    // The cast is not checked. It relies on S being /URI in the link opened above, so a change of
    // the action's type there needs a change here.
    EXPECT_EQ(static_cast<const PDFActionURI&>(*action).GetURI(), "http://a.example");
    // Written back as read while unchanged, and Dest is gone.
    EXPECT_EQ(Saved(*link, "A"), "<</S/URI/URI(http://a.example)>>");
    EXPECT_EQ(Saved(*link, "Dest"), "(none)");
}

TEST_F(LinkTest, AChangedActionIsWrittenAnew) {
    Open("<< /Subtype /Link /Rect [0 0 10 10] /A 12 0 R >>",
         {{12, "<< /S /URI /URI (http://a.example) >>"}});
    const auto link = Load();
    // An action read through a reference is written back as that reference as long as its content
    // is the same, even though Saved marks the link itself as changed.
    EXPECT_EQ(Saved(*link, "A"), "12 0 R");
    // Changes the action through the shared pointer, without a call on the link. The next save
    // must notice the change in the action tree by itself.
    std::static_pointer_cast<PDFActionURI>(link->GetActionTree()->GetRootAction())
        ->SetURI("http://b.example");
    const std::string written = Saved(*link, "A");
    ASSERT_NE(written, "12 0 R");
    // stoul reads the leading digits and stops at the space, so a text such as "15 0 R" gives
    // object number 15. The changed action has to be written as an indirect object for this to
    // work; the generation is taken as 0.
    const PDFObjectReference reference(std::stoul(written), 0);
    EXPECT_EQ(
        Syntax(
            file_->File().LoadObjByRef(reference)->GetDictionary(file_->File())->GetObject("URI")),
        "(http://b.example)");
}

TEST_F(LinkTest, HighlightModesLoadAndSave) {
    const std::pair<const char*, const char*> cases[] = {
        // No mode, or one that is not a mode name, is the format's default, Invert.
        {"", "/I"},      {"/H /I", "/I"}, {"/H /O", "/O"},  {"/H /N", "/N"},
        {"/H /P", "/P"}, {"/H /X", "/I"}, {"/H (N)", "/I"},  // a string is no name here
    };
    for (const auto& [entries, written] : cases) {
        SCOPED_TRACE(entries);
        Open(std::string("<< /Subtype /Link /Rect [0 0 10 10] ") + entries + " >>");
        const auto link = Load();
        EXPECT_EQ(Saved(*link, "H"), written);
    }
    Open("<< /Subtype /Link /Rect [0 0 10 10] >>");
    const auto link = Load();
    // A number that is no mode differs from no mode in the file: the empty case above is written
    // as /I, whereas here H is left out altogether.
    link->SetHighlightMode(9);
    EXPECT_EQ(Saved(*link, "H"), "(none)");
}

TEST_F(LinkTest, PAOnlyWhenDirectAndBorderStylesFromBSOrBorder) {
    Open("<< /Subtype /Link /Rect [0 0 10 10] /PA 12 0 R /Border [0 0 0] >>",
         {{12, "<< /S /URI /URI (x) >>"}});
    auto link = Load();
    EXPECT_EQ(link->GetPA(), nullptr);
    // The reference is not merely ignored on reading: the save drops the entry, so a PA given
    // indirectly is lost.
    EXPECT_EQ(Saved(*link, "PA"), "(none)");
    ASSERT_NE(link->GetBorderStyle(), nullptr);
    EXPECT_EQ(link->GetBorderStyle()->GetStyle(), BorderStyle::Solid);
    EXPECT_EQ(link->GetBorderStyle()->GetWidth(), 0.0f);
    EXPECT_TRUE(link->GetBorderStyle()->GetDashArray().empty());

    Open(
        "<< /Subtype /Link /Rect [0 0 10 10] /PA << /S /URI /URI (x) >> /Border [0 0 2 [3 1]] "
        "/QuadPoints [0 0 1 0 1 1 0 1] >>");
    link = Load();
    EXPECT_NE(link->GetPA(), nullptr);
    EXPECT_EQ(link->GetBorderStyle()->GetStyle(), BorderStyle::Dashed);
    EXPECT_EQ(link->GetBorderStyle()->GetWidth(), 2.0f);
    // Read from Border but written as a BS dictionary: width 2 becomes W 2.0, the dash array [3 1]
    // becomes D, and the presence of dashes gives S the value D.
    EXPECT_EQ(Saved(*link, "BS"), "<</D[3.0 1.0]/S/D/W 2.0>>");
    EXPECT_EQ(Saved(*link, "QuadPoints"), "[0 0 1 0 1 1 0 1]");

    // No Border: the record's default width 1, solid.
    Open("<< /Subtype /Link /Rect [0 0 10 10] >>");
    link = Load();
    EXPECT_EQ(link->GetBorderWidth(), 1.0f);
    EXPECT_EQ(link->GetBorderStyle()->GetStyle(), BorderStyle::Solid);

    Open("<< /Subtype /Link /Rect [0 0 10 10] /BS << /W 3 >> /Border [0 0 7] >>");
    link = Load();
    // Both entries are given with different widths to show the precedence: BS gives 3, and the 7
    // of Border has no effect.
    EXPECT_EQ(link->GetBorderWidth(), 3.0f);
    link->SetBorderWidth(-1.0f);  // ignored by the style, still a change
    EXPECT_EQ(link->GetBorderWidth(), 3.0f);
    EXPECT_TRUE(link->IsModified());
}

TEST_F(LinkTest, ANewLinkIsBlackAndStaysMarkedAfterEverySave) {
    // Object 10 stays unused here. The file is opened only for its repository and catalog, and the
    // link below is built from nothing.
    Open("<< >>");
    LinkAnnotation link(file_->Repository(), catalog_.get());
    ASSERT_NE(link.GetColor(), nullptr);
    EXPECT_EQ(link.GetColor()->GetComponents(), (std::vector<float>{0, 0, 0}));
    link.SetRect(Math::Rectangle(0, 10, 10, 0));
    link.SetDestination(
        std::make_shared<CPDF_Destination>(PDFObjectReference(3, 0), CPDF_Destination::kFit));
    PDFObjectArray annots;
    // A link that was never loaded has no object yet, so the save gives it one and returns its
    // reference; the same reference is added to annots, as the comparison below shows.
    const auto own = link.Save(&annots, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(link.IsModified());
    EXPECT_EQ(Syntax(&annots), Syntax(own.get()).insert(0, "[") + "]");
    // Looked up by the number the save returned, since a new link's number is not known
    // beforehand.
    const PDFObjectDictionary* stored =
        file_->Get(own->GetObjectNumber())->GetDictionary(file_->File());
    EXPECT_EQ(Syntax(stored->GetObject("Dest")), "[3 0 R /Fit]");
    EXPECT_EQ(Syntax(stored->GetObject("Subtype")), "/Link");
    EXPECT_EQ(Syntax(stored->GetObject("C")), "[0.0 0.0 0.0]");
}

TEST_F(LinkTest, MalformedNamedDestinationsThrow) {
    // Here D is found in the name tree but is the name /Fit. That is an error, unlike "(empty)" in
    // the earlier test, where a missing D just means no destination.
    Open("<< /Subtype /Link /Rect [0 0 10 10] /Dest (bad) >>");
    LinkAnnotation bad(file_->Repository(), catalog_.get());
    try {
        bad.Load(file_->Dictionary(10), nullptr);
        FAIL() << "loaded a D of the wrong kind";
    } catch (const CDocument_Exception& error) {
        EXPECT_EQ(error.GetCode(), 61);
        EXPECT_NE(std::string(error.what()).find("Link annotations: Dest not an array"),
                  std::string::npos);
    }
    // The same fault, no D, is treated differently by the two lookups: an entry of the Dests
    // dictionary throws, an entry of the name tree gives no destination.
    Open("<< /Subtype /Link /Rect [0 0 10 10] /Dest /broken >>");
    LinkAnnotation broken(file_->Repository(), catalog_.get());
    try {
        broken.Load(file_->Dictionary(10), nullptr);
        FAIL() << "loaded a Dests entry without D";
    } catch (const CCore_Exception& error) {
        EXPECT_EQ(error.GetCode(), 38);
        EXPECT_NE(std::string(error.what()).find("Destination Wrong Structure"), std::string::npos);
    }
}

// A widget of a form whose fields are given with the objects.
class WidgetTest : public AnnotationTesting::WidgetFormTest {};

TEST_F(WidgetTest, EntriesLoadAndWriteBack) {
    struct Case {
        const char* entries;
        const char* key;
        const char* written;
    };
    // The expected texts list keys in alphabetical order whatever the order in the source: BG, TP,
    // BC comes out as BC, BG, TP. An entry whose values are dropped disappears as a whole, as IF
    // does for A [0.5 0.5], the centred position that is the format's default.
    const Case cases[] = {
        {"", "H", "(none)"},  // invert, the default
        {"/H /N", "H", "/N"},
        {"/H (P)", "H", "/P"},  // a string counts for widgets
        {"/H /T", "H", "/T"},
        {"/MK << /CA /Name /BC [1 0 0] /R 90 >>", "MK", "<</BC[1.0 0.0 0.0]/R 90>>"},
        {"/MK << /BG [0.5] /TP 1 /BC [0 0 1] >>", "MK", "<</BC[0.0 0.0 1.0]/BG[0.5]/TP 1>>"},
        {"/MK << /BC [0] /IF << /A [0.5 0.5] >> >>", "MK", "<</BC[0.0]>>"},
        {"/MK << /BC [0] /IF << /SW /N /S /A >> >>", "MK", "<</BC[0.0]/IF<</S/A>>>>"},
        {"/MK << /BC [0] /IF << /SW /A /FB true /A [0 1] >> >>", "MK",
         "<</BC[0.0]/IF<</A[0.0 1.0]/FB true/SW/A>>>>"},
        {"/MK << /TP 1.5 /BC [0] >>", "MK", "<</BC[0.0]>>"},  // TP an integer only
        {"/BS << /W 2 /S /D /D [2 1] >>", "BS", "<</D[2.0 1.0]/S/D/W 2.0>>"},
        {"/DA (/Helv 9 Tf 1 0 0 rg)", "DA", "(/Helv 9 Tf 1 0 0 rg)"},
        {"/A << /S /URI /URI (u) >>", "A", "<</S/URI/URI(u)>>"},
        {"/AA << /E << /S /URI /URI (e) >> /Bl 20 0 R >>", "AA",
         "<</Bl 20 0 R/E<</S/URI/URI(e)>>>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        // Object 20 is there for every case, but only the AA case refers to it: its Bl action
        // stays a reference while the direct E action is written in place.
        Open({{10, std::string("<< /Subtype /Widget /FT /Btn /T (b) /Rect [0 0 10 10] ") +
                       c.entries + " >>"},
              {20, "<< /S /JavaScript /JS (1) >>"}});
        const auto widget = Widget(10);
        ASSERT_NE(widget, nullptr);
        // Nothing marks the widget as changed before this save, yet its entries are written in
        // their own form: "/H (P)" is stored as /P.
        widget->Save(nullptr, nullptr);
        EXPECT_EQ(Syntax(Stored(10)->GetObject(c.key)), c.written);
    }
}

TEST_F(WidgetTest, CaptionsAreTextsOnlyAndNoBorderColourMeansNoBorder) {
    // Three kinds of caption value: a plain string, a UTF-16 string with its byte order mark, and
    // a number. The number is no text, so that caption reads as empty.
    Open({{10,
           "<< /Subtype /Widget /FT /Btn /T (b) /Rect [0 0 10 10] "
           "/MK << /CA (OK) /RC <FEFF0041> /AC 7 /BC [0] >> >>"}});
    const auto captioned = Widget(10);
    EXPECT_EQ(captioned->GetNormalCaption(), u"OK");
    EXPECT_EQ(captioned->GetRolloverCaption(), u"A");
    EXPECT_EQ(captioned->GetDownCaption(), u"");
    captioned->Save(nullptr, nullptr);
    const PDFObjectDictionary* mk = Stored(10)->GetObject("MK")->GetDictionary(file_->File());
    // Captions are written as UTF-16 with the mark FEFF whatever their source form: O is 004F and
    // K is 004B, so the plain (OK) changes its spelling but not its text.
    EXPECT_EQ(Syntax(mk->GetObject("CA")), "<FEFF004F004B>");
    EXPECT_EQ(Syntax(mk->GetObject("RC")), "<FEFF0041>");
    // An empty caption is left out on saving, so the number 7 does not survive.
    EXPECT_EQ(mk->GetObject("AC"), nullptr);

    Open({{10,
           "<< /Subtype /Widget /FT /Btn /T (b) /Rect [0 0 10 10] /MK << /CA /OK >> "
           "/Border [0 0 3] /BS << /S /D >> >>"}});
    const auto widget = Widget(10);
    EXPECT_EQ(widget->GetNormalCaption(), u"");
    // No BC and no C: the Border record is 0 wide; the BS read after MK keeps its own width.
    EXPECT_EQ(widget->GetBorder()->width, 0.0f);
    // This BS has no W, so its width is the default 1, not the 3 given in Border.
    EXPECT_EQ(widget->GetBorderStyle()->GetWidth(), 1.0f);
    EXPECT_FALSE(widget->IsBorderVisible());

    Open({{10,
           "<< /Subtype /Widget /FT /Btn /T (b) /Rect [0 0 10 10] /MK << >> /C [1 0 0] "
           "/Border [0 0 3] >>"}});
    EXPECT_EQ(Widget(10)->GetBorder()->width, 3.0f);  // C is there
}

TEST_F(WidgetTest, AWidgetMergedWithItsFieldKeepsTheFieldsEntries) {
    // Object 10 is field and widget in one dictionary, so the widget's save and the form's save
    // both write to it and neither may drop what belongs to the other.
    Open({{10,
           "<< /Subtype /Widget /FT /Tx /T (name) /TU (tip) /V (Ada) /DV (x) /Ff 4096 "
           "/MaxLen 20 /Rect [0 0 100 20] /DA (/Helv 9 Tf 0 g) /MK << /BC [0] >> >>"}});
    const auto widget = Widget(10);
    ASSERT_NE(widget->GetFormField(), nullptr);
    widget->SetNoExport(true);
    EXPECT_TRUE(widget->IsModified());
    widget->SetHighlightMode(WidgetAnnotation::kOutline);
    // Saved twice because the second save starts from what the first one wrote: an entry lost,
    // doubled or added on the way, such as a Parent, would show up then.
    for (int save = 0; save < 2; ++save) {
        widget->Save(nullptr, nullptr);
        form_->Save();
        const PDFObjectDictionary* stored = Stored(10);
        EXPECT_EQ(Syntax(stored->GetObject("FT")), "/Tx");
        EXPECT_EQ(Syntax(stored->GetObject("T")), "(name)");
        // Field texts are written as UTF-16.
        const auto text = [&](const char* key) {
            // The class is checked before the cast, so an entry that is absent or of another type
            // is reported as "(none)" and not misread as a string.
            const PDFObject* entry = stored->GetObject(key);
            return entry != nullptr && PDFObjectString::ClassOf(*entry)
                       ? static_cast<const PDFObjectString*>(entry)->GetText()
                       : u"(none)";
        };
        EXPECT_EQ(text("TU"), u"tip");
        EXPECT_EQ(text("V"), u"Ada");
        EXPECT_EQ(text("DV"), u"x");
        EXPECT_EQ(Syntax(stored->GetObject("MaxLen")), "20");
        // The flag set through the widget lands in the field: 4096 + 8 = 4104. The flag that was
        // there before is kept.
        EXPECT_EQ(Syntax(stored->GetObject("Ff")), "4104");  // no-export is the value 8
        EXPECT_EQ(Syntax(stored->GetObject("H")), "/O");
        // The dictionary is its own field, so a Parent would point back to the object itself.
        EXPECT_EQ(stored->GetObject("Parent"), nullptr);
    }
    EXPECT_TRUE(widget->IsNoExport());
    widget->SetNoExport(false);
    // Clearing takes away only the 8: 4104 goes back to 4096.
    EXPECT_EQ(widget->GetFormField()->GetFlags(), 4096);
}

TEST_F(WidgetTest, AWidgetOfAFieldNamesItsParent) {
    // The three widgets are tied to field 10 in different ways: 11 only by Kids, 12 by Kids and
    // Parent, 13 only by Parent. Type and flags stand in the field alone, so IsRadio can be
    // answered only through it.
    Open({{10, "<< /FT /Btn /T (size) /Ff 49152 /Kids [11 0 R 12 0 R] >>"},
          {11, "<< /Subtype /Widget /Rect [0 0 10 10] /AS /Off >>"},
          {12, "<< /Subtype /Widget /Rect [20 0 30 10] /AS /On /Parent 10 0 R >>"},
          {13, "<< /Subtype /Widget /Rect [20 0 30 10] /Parent 10 0 R >>"}});
    for (uint32_t number : {11u, 12u, 13u}) {
        SCOPED_TRACE(number);
        const auto widget = Widget(number);
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(widget->GetFormField(), nullptr);  // 13 through its Parent
        EXPECT_EQ(widget->GetFormField()->GetObjectNumber(), 10u);
        EXPECT_TRUE(widget->IsRadio());
        EXPECT_FALSE(widget->IsPushButton());
        widget->Save(nullptr, nullptr);
        // For widget 11 this entry is new: it had no Parent, and the save adds the one its field
        // implies.
        EXPECT_EQ(Syntax(Stored(number)->GetObject("Parent")), "10 0 R");
    }
    EXPECT_EQ(Widget(11), Widget(11));  // made once
    // A widget without a field keeps the Parent it has and reads as read-only.
    Open({{10, "<< /Fields [] >>"},
          {11, "<< /Subtype /Widget /Rect [0 0 10 10] /Parent 30 0 R >>"}});
    const auto orphan = Widget(11);
    EXPECT_EQ(orphan->GetFormField(), nullptr);
    EXPECT_TRUE(orphan->IsReadOnly());
    // Required is a flag of the field. With no field there is nowhere to keep it, so the call has
    // no effect and raises no error.
    orphan->SetRequired(true);
    EXPECT_FALSE(orphan->IsRequired());
    orphan->Save(nullptr, nullptr);
    EXPECT_EQ(Syntax(Stored(11)->GetObject("Parent")), "30 0 R");
}

TEST_F(WidgetTest, OnlyAResizeOfAtLeastAHundredthRebuildsTheAppearance) {
    const std::string form =
        Testing::PdfBuilder::Stream("/Subtype /Form /BBox [0 0 100 20]", "0 g 0 0 10 10 re f");
    struct Case {
        float wider;
        bool field;
        bool kept;
    };
    // The limit lies between the first two cases: 0.04 more width keeps the appearance, 0.06
    // replaces it. The third shows that the size alone does not decide, as a widget without a
    // field keeps its appearance even when it grows by 5.
    const Case cases[] = {{0.04f, true, true}, {0.06f, true, false}, {5.0f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wider);
        // Object 5 lists the form's fields. When its Fields array is empty, widget 10 has FT and T
        // but belongs to no field.
        Open({{10,
               "<< /Subtype /Widget /FT /Btn /Ff 65536 /T (t) /Rect [0 0 100 20] "
               "/AP << /N 20 0 R >> >>"},
              {5, c.field ? "<< /Fields [10 0 R] >>" : "<< /Fields [] >>"},
              {20, form}});
        const auto widget = Widget(10);
        // Holding the old image keeps it alive, so a newly built one cannot get the same address
        // and the pointer comparison below is reliable.
        const std::shared_ptr<RasterImage> before = widget->GetAppearance();
        ASSERT_NE(before, nullptr);
        // The order is left, top, right, bottom: the Rect [0 0 100 20] of the file with only its
        // right edge moved.
        widget->SetRect(Math::Rectangle(0, 20, 100 + c.wider, 0));
        ASSERT_NE(widget->GetAppearance(), nullptr);
        EXPECT_EQ(widget->GetAppearance() == before, c.kept);
        if (!c.kept) {
            // Built anew on the new size.
            const auto form =
                std::static_pointer_cast<XObjectForm>(widget->GetAppearance()->GetXObject());
            // The tolerance allows for float rounding, yet is far below the 0.06 by which the new
            // width differs from the old one.
            EXPECT_NEAR(form->GetBBox().Width(), 100 + c.wider, 1e-3);
        }
    }
}

TEST_F(WidgetTest, DownModeWithInvertHighlightInvertsExactlyRect) {
    Open({{10, "<< /Subtype /Widget /FT /Btn /T (b) /Rect [10 10 30 20] >>"}});
    const auto widget = Widget(10);
    Testing::Canvas canvas(40, 40);
    DrawContext context = canvas.Context();
    // Mode 2 is the down state. The highlight mode is not set because the widget has no H, and
    // without one it is invert.
    widget->SetAppearanceMode(2);
    widget->Draw(context, false);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Each pixel is sampled at its centre, so the bounds are half open: 29.5 is inside the
            // right edge at 30, 30.5 is outside. White inverted is 0, so a pixel touched twice or
            // missed would show as white.
            const bool inside = x >= 10 && x < 30 && y >= 10 && y < 20;
            ASSERT_EQ(canvas.Rgb(x + 0.5f, y + 0.5f), inside ? 0u : 0xFFFFFFu) << x << "," << y;
        }
    }
    // Forced, or in another highlight mode: nothing inverted.
    Testing::Canvas other(40, 40);
    // A fresh canvas, because the first one already holds the inverted area.
    DrawContext otherContext = other.Context();
    widget->Draw(otherContext, true);
    widget->SetHighlightMode(WidgetAnnotation::kPush);
    widget->Draw(otherContext, false);
    EXPECT_EQ(other.Rgb(20, 15), 0xFFFFFFu);
}

TEST_F(WidgetTest, BadEntries) {
    Open({{10, "<< /Subtype /Widget /FT /Btn /T (b) /Rect [0 0 10 10] /MK 5 >>"}});
    // A wrong MK gives no widget at all, without an exception reaching the caller, while a wrong
    // action in AA does throw.
    EXPECT_EQ(Widget(10), nullptr);
    Open({{10, "<< /Subtype /Widget /FT /Btn /T (b) /Rect [0 0 10 10] /AA << /D 5 >> >>"}});
    try {
        Widget(10);
        FAIL() << "loaded an additional action that is no dictionary";
    } catch (const CDocument_Exception& error) {
        EXPECT_EQ(error.GetCode(), 21);
    }
}

// Writes its calls to a log shared by several commands, so one list shows the order across all of
// them. It keeps a reference, so the log must be alive whenever Do or Undo is called.
class RecordedCommand final : public CommandInterface::Command {
public:
    RecordedCommand(std::vector<std::string>& log, std::string name)
        : log_(log), name_(std::move(name)) {}
    void Do() override { log_.push_back("do " + name_); }
    void Undo() override { log_.push_back("undo " + name_); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(CommandInterfaceTest, UndoRedoAndAnAddAfterUndosDropsTheRedos) {
    // The history needs no document content: the file exists only to supply a repository, and its
    // single object is null.
    AnnotationFile file({{1, "null"}});
    WidgetAnnotation widget(file.Repository(), nullptr);
    std::vector<std::string> log;
    EXPECT_FALSE(widget.CanUndo());
    widget.Undo();  // nothing
    // Adding a command does not run it: the log checked below starts with "undo c" and has no "do
    // a".
    for (const char* name : {"a", "b", "c"})
        widget.AddCommand(std::make_shared<RecordedCommand>(log, name));
    widget.Undo();
    widget.Undo();
    EXPECT_TRUE(widget.CanRedo());
    widget.Redo();
    // Undo goes from the newest back, c and then b; Redo takes up the one undone last, b. That
    // leaves a and b to undo and c to redo.
    EXPECT_EQ(log, (std::vector<std::string>{"undo c", "undo b", "do b"}));
    widget.AddCommand(std::make_shared<RecordedCommand>(log, "d"));
    EXPECT_FALSE(widget.CanRedo());
    widget.Redo();
    // Still the three entries from before: the Redo after adding d found nothing, as c was
    // dropped.
    EXPECT_EQ(log.size(), 3u);
    widget.Undo();
    EXPECT_EQ(log.back(), "undo d");
    // At this point a and b can still be undone and d redone, so both calls have something to
    // clear.
    widget.ClearUndo();
    widget.ClearRedo();
    EXPECT_FALSE(widget.CanUndo());
    EXPECT_FALSE(widget.CanRedo());
}

}  // namespace
