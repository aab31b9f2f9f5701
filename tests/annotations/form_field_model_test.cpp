// The interactive form's field tree on small forms: loading (kinds, inherited entries, names,
// damaged trees), finding fields, fresh names, values of the three kinds with their widgets,
// reset, and what a save writes into the field and form dictionaries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/forms/acro_form.h"
#include "engine/forms/button_form_field.h"
#include "engine/forms/button_widget_annotation.h"
#include "engine/forms/choice_form_field.h"
#include "engine/forms/choice_widget_annotation.h"
#include "engine/forms/form_field.h"
#include "engine/forms/signature_form_field.h"
#include "engine/forms/text_form_field.h"
#include "engine/forms/text_widget_annotation.h"
#include "engine/forms/variable_text.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "tests/annotations/widget_form_fixture.h"

namespace {

using namespace Core;
using AnnotationTesting::Syntax;

// Both states draw object 30, the empty form that OpenForm adds; the tests look at state names,
// not at drawings.
constexpr const char* kCheckAppearance = "<< /N << /Yes 30 0 R /Off 30 0 R >> >>";

// Tests describe a file as numbered object texts, change fields or widgets through the loaded
// model, then call Save and read the stored dictionaries back with Entry, Text and FormEntry.
class FormFieldModelTest : public AnnotationTesting::WidgetFormTest {
protected:
    // The map is taken by value because the form dictionary and the appearance are added to it.
    // Object 5 is overwritten, whereas emplace leaves an object 30 of the caller's in place.
    void OpenForm(const std::string& fields, std::map<uint32_t, std::string> objects) {
        objects[5] = "<< /Fields [" + fields + "] /DA (/Helv 0 Tf 0 g) >>";
        objects.emplace(30,
                        "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 0 >>\n"
                        "stream\n\nendstream");
        Open(objects);
    }
    // Writes the loaded widgets and then the form, as a document's save does.
    void Save(const std::vector<std::shared_ptr<WidgetAnnotation>>& widgets) {
        // The array just collects what the widgets write as they are saved; no test looks into it.
        PDFObjectArray annots;
        for (const auto& widget : widgets)
            widget->Save(&annots, nullptr);
        saved_ = form_->Save();
    }
    // An absent entry reads as "(none)", which the tests use to check that a key was dropped.
    std::string Entry(uint32_t number, const char* key) {
        return Syntax(Stored(number)->GetObject(key));
    }
    // A string entry's text.
    std::u16string Text(uint32_t number, const char* key) {
        // Comparing the decoded text keeps the tests independent of how the string was encoded
        // when written. An entry of another type gives "(none)" as well.
        const PDFObject* entry = Stored(number)->GetObject(key);
        return entry != nullptr && PDFObjectString::ClassOf(*entry)
                   ? static_cast<const PDFObjectString*>(entry)->GetText()
                   : u"(none)";
    }
    std::string FormEntry(const char* key) {
        return Syntax(
            file_->File().LoadObjByRef(*saved_)->AsDictionary(file_->File())->GetObject(key));
    }

    // Null until Save has run, and FormEntry dereferences it, so Save has to come first.
    std::shared_ptr<PDFObjectReference> saved_;
};

TEST_F(FormFieldModelTest, FullNamesKindsAndFinding) {
    // Object 13 has no T and sits between a and c, to show what a nameless level does to full
    // names.
    OpenForm("10 0 R 11 0 R 12 0 R", {{10, "<< /T (a) /Kids [13 0 R] >>"},
                                      {13, "<< /Parent 10 0 R /Kids [14 0 R] >>"},
                                      {14, "<< /Parent 13 0 R /T (c) /FT /Tx /V (deep) >>"},
                                      {11, "<< /T (a) /FT /Btn /Kids [15 0 R] >>"},
                                      {15, "<< /Parent 11 0 R /T (b) /FT /Tx >>"},
                                      {12, "<< /T (x) /FT /Zz >>"}});
    // An unknown FT builds no field.
    ASSERT_EQ(form_->GetFieldCount(), 2u);
    const std::shared_ptr<FormField> first = form_->GetFirstField();
    EXPECT_EQ(first->GetKind(), FormField::kPlain);
    ASSERT_EQ(first->GetKids().size(), 1u);
    // A level without a name still adds its dot: 10 gives "a", 13 gives "a." and 14 below it gives
    // "a..c".
    EXPECT_EQ(first->GetKids()[0]->GetFullName(), "a.");
    EXPECT_EQ(first->GetKids()[0]->GetKids()[0]->GetFullName(), "a..c");
    EXPECT_EQ(form_->GetValue("a..c"), u"");  // the later root a is searched
    // Of two roots named a the later; its kid is a button whatever FT it names.
    const std::shared_ptr<FormField> b = form_->FindField("a.b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetKind(), FormField::kButton);
    // Lookups take the full name from the root, so the partial name of a kid finds nothing.
    EXPECT_EQ(form_->FindField("b"), nullptr);
    EXPECT_EQ(form_->FindFieldByReference(PDFObjectReference(15, 0)), b);
    EXPECT_EQ(form_->GetNextField(form_->GetFirstField().get())->GetObjectNumber(), 11u);
}

TEST_F(FormFieldModelTest, DamagedTreesLoadEachFieldOnce) {
    // A lists B and B lists A; a kid under two parents; a Parent loop through non-fields.
    OpenForm("10 0 R 11 0 R 12 0 R", {{10, "<< /T (A) /FT /Tx /Kids [11 0 R 13 0 R] >>"},
                                      {11, "<< /T (B) /FT /Tx /Kids [10 0 R] >>"},
                                      {12, "<< /T (C) /FT /Tx /Kids [13 0 R] >>"},
                                      {13, "<< /T (shared) /FT /Tx /V (s) >>"},
                                      {20, "<< /Subtype /Widget /Parent 21 0 R >>"},
                                      {21, "<< /Parent 22 0 R >>"},
                                      {22, "<< /Parent 21 0 R >>"}});
    // A is loaded first and takes 11 and 13. B then skips 10, which is already loaded, the root
    // entry for 11 adds nothing, and C finds 13 taken. C is left without kids and is listed
    // itself, while A, which has kids, is not.
    EXPECT_EQ(form_->GetFieldNames(), (std::vector<std::string>{"A.B", "A.shared", "C"}));
    // Objects 21 and 22 name each other as Parent, so the climb from widget 20 has to end by
    // itself and report no field.
    EXPECT_EQ(form_->FindFieldByReference(PDFObjectReference(20, 0)), nullptr);
    EXPECT_EQ(form_->FindField("C")->GetKids().size(), 0u);
}

TEST_F(FormFieldModelTest, KidsInheritWhatTheyLeaveOut) {
    OpenForm("10 0 R", {{10,
                         "<< /T (n) /FT /Tx /Ff 4096 /MaxLen 7 /Q 2 /V (p) /DA (/Helv 9 Tf) "
                         "/Kids [11 0 R 12 0 R] >>"},
                        {11, "<< /T (first) /Parent 10 0 R /Subtype /Widget >>"},
                        {12, "<< /T (last) /Parent 10 0 R /V (own) /Subtype /Widget >>"}});
    // Object 11 has no FT, so the cast succeeds because the kind is inherited along with the other
    // entries.
    const auto first = std::dynamic_pointer_cast<TextFormField>(form_->FindField("n.first"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetFlags(), 4096);
    EXPECT_EQ(first->GetMaxLength(), 7);
    EXPECT_EQ(first->GetQuadding(), 2);
    EXPECT_EQ(first->GetValue(), u"p");
    EXPECT_EQ(first->GetDefaultAppearance(), "/Helv 9 Tf");
    // An entry of the kid's own wins over the parent's: "own" here, where first gets "p".
    EXPECT_EQ(form_->GetValue("n.last"), u"own");
    // A named kid is merged with its own widget.
    EXPECT_EQ(form_->FindFieldByReference(PDFObjectReference(11, 0)), first);
}

TEST_F(FormFieldModelTest, FreshNamesSkipTakenOnesAndOnlyGrow) {
    OpenForm("10 0 R 11 0 R", {{10, "<< /T (Text1) /FT /Tx >>"}, {11, "<< /T (Text2) /FT /Tx >>"}});
    // Text1 and Text2 are taken, so the count goes on to 3. The next call gives 4 although no
    // field was made with the name Text3, because a name handed out is not offered again.
    EXPECT_EQ(form_->MakeTextFieldName(nullptr), "Text3");
    EXPECT_EQ(form_->MakeTextFieldName(nullptr), "Text4");
    // Buttons are counted apart from text fields, so theirs start at 1.
    EXPECT_EQ(form_->MakeButtonFieldName(nullptr), "Button1");
    const std::shared_ptr<FormField> created = form_->CreateChoiceField(nullptr, 0x20000);
    EXPECT_EQ(created->GetPartialName(), "Choice1");
    EXPECT_EQ(created->GetKind(), FormField::kChoice);
    EXPECT_TRUE(created->IsChanged());
    EXPECT_FALSE(created->HasReference());
    // A created field counts at once, before it has an object in the file: two loaded and one new.
    EXPECT_EQ(form_->GetFieldCount(), 3u);
    // A new field is written at the first save and keeps its reference for later saves.
    Save({});
    ASSERT_TRUE(created->HasReference());
    EXPECT_EQ(Entry(created->GetObjectNumber(), "T"), "(Choice1)");
    // 131072 is the 0x20000 given to CreateChoiceField, written in decimal.
    EXPECT_EQ(Entry(created->GetObjectNumber(), "Ff"), "131072");
    const uint32_t number = created->GetObjectNumber();
    Save({});
    EXPECT_EQ(created->GetObjectNumber(), number);
}

TEST_F(FormFieldModelTest, SameKindAndChangeMarking) {
    OpenForm("10 0 R 11 0 R 12 0 R 13 0 R", {{10, "<< /T (c1) /FT /Btn >>"},
                                             {11, "<< /T (c2) /FT /Btn >>"},
                                             {12, "<< /T (r) /FT /Btn /Ff 32768 >>"},
                                             {13, "<< /T (s) /FT /Sig /Kids [14 0 R] >>"},
                                             {14, "<< /T (k) /Parent 13 0 R >>"}});
    const auto c1 = form_->FindField("c1"), c2 = form_->FindField("c2"), r = form_->FindField("r");
    const auto s = form_->FindField("s");
    EXPECT_TRUE(c1->IsSameKind(*c2));
    // Both are FT /Btn; the flags in Ff set them apart, so comparing FT alone would not be enough.
    EXPECT_FALSE(c1->IsSameKind(*r));
    // A signature field is not of the same kind even as itself, so code that compares kinds must
    // not expect equality here.
    EXPECT_FALSE(s->IsSameKind(*s));
    // An empty name is refused: the field keeps "c1" and is not marked as changed.
    c1->SetPartialName("");
    EXPECT_FALSE(c1->IsChanged());
    EXPECT_EQ(c1->GetPartialName(), "c1");
    // Changing the kid marks its parent as changed too.
    form_->FindField("s.k")->SetFlags(1);
    EXPECT_TRUE(s->IsChanged());
}

TEST_F(FormFieldModelTest, RadioValuesSetTheWidgetStates) {
    // The file disagrees with itself on purpose: V is /Off while widget 13 shows /C, so the first
    // SetValueFromWidget has a stale state to clear.
    OpenForm("10 0 R", {{10,
                         "<< /T (r) /FT /Btn /Ff 49152 /V /Off /Kids [11 0 R 12 0 R 13 0 R] "
                         "/Opt [(one) (two) (three)] /Lock 7 /Private (kept) >>"},
                        {11,
                         "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 10 10] /AS /Off "
                         "/AP << /N << /A 30 0 R /Off 30 0 R >> >> >>"},
                        {12,
                         "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 10 10] /AS /Off "
                         "/AP << /N << /B 30 0 R /Off 30 0 R >> >> >>"},
                        {13,
                         "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 10 10] /AS /C "
                         "/AP << /N << /C 30 0 R /Off 30 0 R >> >> >>"}});
    const auto a = std::dynamic_pointer_cast<ButtonWidgetAnnotation>(Widget(11));
    const auto b = std::dynamic_pointer_cast<ButtonWidgetAnnotation>(Widget(12));
    const auto c = std::dynamic_pointer_cast<ButtonWidgetAnnotation>(Widget(13));
    ASSERT_TRUE(a && b && c);
    const std::shared_ptr<FormField> field = form_->FindField("r");
    // With no source widget all three are updated. Just widget 12 has an appearance named B, so it
    // turns on and the others go to Off, widget 13 among them.
    field->SetValueFromWidget(u"B", nullptr);
    EXPECT_EQ(a->GetAppearanceState(), "Off");
    EXPECT_EQ(b->GetAppearanceState(), "B");
    EXPECT_EQ(c->GetAppearanceState(), "Off");
    // From the second widget: it keeps the state it has.
    c->SetAppearanceState("C");
    b->SetAppearanceState("Off");
    field->SetValueFromWidget(u"B", b);
    EXPECT_EQ(a->GetAppearanceState(), "Off");
    EXPECT_EQ(b->GetAppearanceState(), "Off");
    EXPECT_EQ(c->GetAppearanceState(), "Off");
    // Repeated without a source so that b is on again before the save.
    field->SetValueFromWidget(u"B", nullptr);
    Save({a, b, c});
    // The group keeps its options, lock and private key; V is a name; the widgets in Kids.
    EXPECT_EQ(Entry(10, "V"), "/B");
    EXPECT_EQ(Entry(10, "Opt"), "[(one) (two) (three)]");
    EXPECT_EQ(Entry(10, "Lock"), "7");
    EXPECT_EQ(Entry(10, "Private"), "(kept)");
    EXPECT_EQ(Entry(10, "Kids"), "[11 0 R 12 0 R 13 0 R]");
    EXPECT_EQ(Entry(12, "AS"), "/B");
    EXPECT_EQ(Entry(11, "Parent"), "10 0 R");
    EXPECT_EQ(FormEntry("Fields"), "[10 0 R]");
}

TEST_F(FormFieldModelTest, PushButtonsTakeNoValueAndResetRestoresTheDefault) {
    OpenForm("10 0 R 11 0 R 12 0 R",
             {{10, "<< /T (push) /FT /Btn /Ff 65536 /Subtype /Widget /Rect [0 0 10 10] >>"},
              {11, std::string("<< /T (box) /FT /Btn /V /Yes /AS /Yes /Subtype /Widget "
                               "/Rect [0 0 10 10] /AP ") +
                       kCheckAppearance + " >>"},
              {12, "<< /T (dv) /FT /Btn /DV /Yes >>"}});
    const std::shared_ptr<FormField> push = form_->FindField("push");
    // A push button holds no value, so the call leaves the field empty and unmarked.
    push->SetValueFromWidget(u"Yes", nullptr);
    EXPECT_EQ(push->GetValue(), u"");
    EXPECT_FALSE(push->IsChanged());
    // A default without a value is the value.
    EXPECT_EQ(form_->GetValue("dv"), u"Yes");

    // The widget is loaded before the reset because its live state is checked right after it,
    // ahead of any save.
    const auto box = std::dynamic_pointer_cast<ButtonWidgetAnnotation>(Widget(11));
    ASSERT_NE(box, nullptr);
    // No names are listed, and box is still reset. It has no DV, so its value becomes empty and
    // its state Off.
    form_->ResetFields({}, false);
    EXPECT_EQ(box->GetAppearanceState(), "Off");
    EXPECT_EQ(form_->GetValue("box"), u"");
    Save({box});
    // One widget: the field is its dictionary, without Kids, and V is gone.
    EXPECT_EQ(Entry(11, "V"), "(none)");
    EXPECT_EQ(Entry(11, "AS"), "/Off");
    EXPECT_EQ(Entry(11, "Kids"), "(none)");
    // T from the field and Rect from the widget end up in the same dictionary, so neither save may
    // wipe the other's entries.
    EXPECT_EQ(Entry(11, "T"), "(box)");
    EXPECT_EQ(Entry(11, "Rect"), "[0.0 0.0 10.0 10.0]");
}

TEST_F(FormFieldModelTest, ButtonsNotLoadedYetFollowTheValue) {
    OpenForm("10 0 R", {{10, "<< /T (r) /FT /Btn /Ff 32768 /Kids [11 0 R 12 0 R] >>"},
                        {11,
                         "<< /Subtype /Widget /Parent 10 0 R /AS /A "
                         "/AP << /N << /A 30 0 R /Off 30 0 R >> >> >>"},
                        {12,
                         "<< /Subtype /Widget /Parent 10 0 R /AS /Off "
                         "/AP << /N << /B 30 0 R /Off 30 0 R >> >> >>"}});
    // No widget was loaded through Widget(), so there are no live objects to update. The AS
    // entries are changed in the stored dictionaries, which is why they can be read before any
    // save: 11 goes from /A to /Off and 12 from /Off to /B.
    form_->FindField("r")->SetValueFromWidget(u"B", nullptr);
    EXPECT_EQ(Entry(11, "AS"), "/Off");
    EXPECT_EQ(Entry(12, "AS"), "/B");
    Save({});
    // Widgets never loaded stay in Kids.
    EXPECT_EQ(Entry(10, "Kids"), "[11 0 R 12 0 R]");
}

TEST_F(FormFieldModelTest, TextValuesReachTheOtherWidgetsAndPasswordsAreNotWritten) {
    OpenForm("10 0 R 20 0 R",
             {{10, "<< /T (t) /FT /Tx /V (old) /Kids [11 0 R 12 0 R 13 0 R] >>"},
              {11, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 100 20] >>"},
              {12, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 100 20] >>"},
              {13, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 100 20] >>"},
              {20,
               "<< /T (pw) /FT /Tx /Ff 8192 /V (secret) /DV (d) /RV (r) /DS (ds) /Q 1 "
               "/Subtype /Widget /Rect [0 0 100 20] >>"}});
    const auto one = std::dynamic_pointer_cast<TextWidgetAnnotation>(Widget(11));
    const auto two = std::dynamic_pointer_cast<TextWidgetAnnotation>(Widget(12));
    const auto three = std::dynamic_pointer_cast<TextWidgetAnnotation>(Widget(13));
    ASSERT_TRUE(one && two && three);
    // Widget 12 is passed as the source, so the new text goes to the other two. It is neither
    // given the text nor marked, which is why it still reads "old" below.
    form_->FindField("t")->SetValueFromWidget(u"typed", two);
    EXPECT_EQ(one->GetText(), u"typed");
    EXPECT_EQ(two->GetText(), u"old");
    EXPECT_EQ(three->GetText(), u"typed");
    EXPECT_TRUE(one->IsValueChanged());
    EXPECT_FALSE(two->IsValueChanged());

    const auto password = Widget(20);
    // The password gets a new value so that its field is changed and goes through the save.
    form_->FindField("pw")->SetValueFromWidget(u"new", nullptr);
    Save({one, two, three, password});
    EXPECT_EQ(Text(10, "V"), u"typed");
    // No limit is written as MaxLen 0.
    EXPECT_EQ(Entry(10, "MaxLen"), "0");
    EXPECT_EQ(Entry(10, "Kids"), "[11 0 R 12 0 R 13 0 R]");
    // Neither the new value nor the one loaded from the file may remain, and the default and rich
    // text go with it. Entries that hold no value, such as Q and DS, are kept.
    EXPECT_EQ(Entry(20, "V"), "(none)");
    EXPECT_EQ(Entry(20, "DV"), "(none)");
    EXPECT_EQ(Entry(20, "RV"), "(none)");
    EXPECT_EQ(Entry(20, "FT"), "/Tx");
    EXPECT_EQ(Entry(20, "Q"), "1");
    EXPECT_EQ(Entry(20, "DS"), "(ds)");
}

TEST_F(FormFieldModelTest, ChoiceOptionsAndSelection) {
    // Opt mixes the forms an option can take: a pair of export value and display text, a plain
    // string, null, an array of one string, and a number.
    OpenForm("10 0 R 11 0 R",
             {{10,
               "<< /T (c) /FT /Ch /Ff 131072 /Opt [[(a) (Apple)] (Pear) null [(x)] 5] "
               "/Kids [12 0 R 13 0 R] >>"},
              {12, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 100 20] >>"},
              {13, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 100 20] >>"},
              {11, "<< /T (multi) /FT /Ch /V [(b) (a)] /Opt (none) >>"}});
    const auto field = std::dynamic_pointer_cast<ChoiceFormField>(form_->FindField("c"));
    ASSERT_NE(field, nullptr);
    // A member array of one string is that string; other kinds are skipped.
    ASSERT_EQ(field->GetOptionCount(), 4);
    EXPECT_EQ(field->GetOption(0).exportValue, u"a");
    EXPECT_EQ(field->GetOption(0).displayText, u"Apple");
    EXPECT_EQ(field->GetOption(2).displayText, u"");
    EXPECT_EQ(field->GetOption(3).displayText, u"x");
    // Valid indices end at 3; reading one past the last throws instead of returning an empty
    // option.
    EXPECT_THROW(field->GetOption(4), std::out_of_range);
    const auto multi = std::dynamic_pointer_cast<ChoiceFormField>(form_->FindField("multi"));
    // Of an array in V the first string is the value, in the order of the file: "b", although "a"
    // sorts before it.
    EXPECT_EQ(multi->GetValue(), u"b");
    // An Opt that is not an array gives no options, and the field still loads.
    EXPECT_EQ(multi->GetOptionCount(), 0);

    const auto one = std::dynamic_pointer_cast<ChoiceWidgetAnnotation>(Widget(12));
    const auto two = std::dynamic_pointer_cast<ChoiceWidgetAnnotation>(Widget(13));
    ASSERT_TRUE(one && two);
    // A combo reporting a display text: no export value matches, the text search does.
    field->SetValueFromWidget(u"Apple", one);
    EXPECT_EQ(two->GetText(), u"Apple");
    // A combo accepts text that matches no option, and the other widget shows it as typed.
    field->SetValueFromWidget(u"typed", one);
    EXPECT_EQ(two->GetText(), u"typed");
    field->SelectOption(1);
    EXPECT_EQ(field->GetValue(), u"Pear");
    EXPECT_EQ(field->GetSelectedIndex(), 1);
    // Index 4 is past the last option: the value stays "Pear" while the selection is emptied, so
    // value and selected indices can differ.
    field->SelectOption(4);
    EXPECT_EQ(field->GetValue(), u"Pear");
    EXPECT_EQ(field->GetSelectedIndices().size(), 0u);
    // Option 0 is picked before the save because its export value and display text differ, which
    // shows below which of the two goes into V.
    field->SelectOption(0);
    Save({one, two});
    const auto* opt = Stored(10)->GetObject("Opt")->AsArray(file_->File());
    ASSERT_EQ(opt->GetCount(), 4u);
    // An option with two texts is written back as an array, and one whose texts are equal as a
    // plain string. The null member comes back as an empty string, so later indices do not shift.
    EXPECT_EQ(opt->Get(0)->GetType(), EPOT_Array);
    EXPECT_EQ(opt->Get(1)->AsString(file_->File())->GetText(), u"Pear");
    EXPECT_EQ(opt->Get(2)->AsString(file_->File())->GetText(), u"");
    // V holds the export value "a", not the "Apple" the user sees.
    EXPECT_EQ(Text(10, "V"), u"a");
    EXPECT_EQ(Entry(10, "I"), "[0]");
}

TEST_F(FormFieldModelTest, ListBoxesSelectInEveryOtherWidget) {
    OpenForm("10 0 R", {{10, "<< /T (l) /FT /Ch /Opt [(a) (b) (c)] /Kids [12 0 R 13 0 R] >>"},
                        {12, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 100 60] >>"},
                        {13, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 100 60] >>"}});
    const auto one = std::dynamic_pointer_cast<ChoiceWidgetAnnotation>(Widget(12));
    const auto two = std::dynamic_pointer_cast<ChoiceWidgetAnnotation>(Widget(13));
    ASSERT_TRUE(one && two);
    const std::shared_ptr<FormField> field = form_->FindField("l");
    // "c" is the third option, so both widgets move to index 2.
    field->SetValueFromWidget(u"c", nullptr);
    EXPECT_EQ(one->GetSelectedIndex(), 2);
    EXPECT_EQ(two->GetSelectedIndex(), 2);
    // No option matches, so the other list loses its selection and reports -1. The source keeps
    // index 2 because it is not touched.
    field->SetValueFromWidget(u"nothing", one);
    EXPECT_EQ(one->GetSelectedIndex(), 2);
    EXPECT_EQ(two->GetSelectedIndex(), -1);
}

// A list box with several values selected shows its first; a save keeps them all, and the
// indices of the selection (I), until the user picks another value, and a reset brings the
// default ones back. I then names the options of the new selection in ascending order.
TEST_F(FormFieldModelTest, ListBoxWithSeveralValuesKeepsThemWhenSaved) {
    OpenForm("10 0 R", {{10,
                         "<< /T (days) /FT /Ch /Ff 2097152 /Opt [(Red) (Green) (Blue)] "
                         "/V [(Red) (Green)] /DV [(Green) (Blue)] /I [0 1] /Kids [12 0 R] >>"},
                        {12, "<< /Subtype /Widget /Parent 10 0 R /Rect [0 0 100 60] >>"}});
    const auto field = std::dynamic_pointer_cast<ChoiceFormField>(form_->FindField("days"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetValue(), u"Red");
    EXPECT_EQ(field->GetDefaultValue(), u"Green");
    // The texts of a string or of an array of strings, joined by "|". A field of one widget is
    // written into the widget's dictionary.
    const auto texts = [this, &field](const char* key) {
        // The dictionary is looked up afresh on each call, since every save in this test may have
        // rewritten it.
        const PDFObject* entry = Stored(field->GetObjectNumber())->GetObject(key);
        if (entry == nullptr)
            return std::u16string(u"(none)");
        if (PDFObjectString::ClassOf(*entry))
            return static_cast<const PDFObjectString*>(entry)->GetText();
        std::u16string joined;
        const PDFObjectArray* array = entry->AsArray(file_->File());
        // An entry that is neither a string nor an array leaves the pointer null, and the loop
        // then gives an empty text.
        for (size_t i = 0; array != nullptr && i < array->GetCount(); ++i) {
            if (i > 0)
                joined += u"|";
            joined += array->Get(i)->AsString(file_->File())->GetText();
        }
        return joined;
    };
    // Another change to the field, as a scroll of its list makes.
    field->SetTopIndex(1);
    Save({Widget(12)});
    EXPECT_EQ(texts("V"), u"Red|Green");
    EXPECT_EQ(texts("DV"), u"Green|Blue");
    EXPECT_EQ(Entry(field->GetObjectNumber(), "I"), "[0 1]");

    field->SelectOption(2);
    Save({Widget(12)});
    EXPECT_EQ(texts("V"), u"Blue");
    EXPECT_EQ(texts("DV"), u"Green|Blue");
    EXPECT_EQ(Entry(field->GetObjectNumber(), "I"), "[2]");

    field->Reset();
    Save({Widget(12)});
    EXPECT_EQ(texts("V"), u"Green|Blue");
    EXPECT_EQ(Entry(field->GetObjectNumber(), "I"), "[1 2]");

    // A value a widget reports (a click on one row) is the whole selection.
    field->SetValueFromWidget(u"Red", nullptr);
    Save({Widget(12)});
    EXPECT_EQ(texts("V"), u"Red");
    EXPECT_EQ(Entry(field->GetObjectNumber(), "I"), "[0]");
}

TEST_F(FormFieldModelTest, SignatureFieldsKeepTheirEntries) {
    OpenForm("10 0 R", {{10,
                         "<< /T (sig) /FT /Sig /Lock 20 0 R /SV 21 0 R /Private 3 "
                         "/Subtype /Widget /Rect [0 0 10 10] >>"},
                        {20, "<< /Action /All >>"},
                        {21, "<< /Ff 1 >>"}});
    const std::shared_ptr<FormField> field = form_->FindField("sig");
    ASSERT_EQ(field->GetKind(), FormField::kSignature);
    // Setting the name changes the field, so the save rewrites its dictionary and would lose Lock,
    // SV or the private key if they were not carried over.
    field->SetAlternateName(u"Sign here");
    Save({Widget(10)});
    EXPECT_EQ(Entry(10, "Lock"), "20 0 R");
    EXPECT_EQ(Entry(10, "SV"), "21 0 R");
    EXPECT_EQ(Entry(10, "Private"), "3");
    EXPECT_EQ(Text(10, "TU"), u"Sign here");
}

TEST_F(FormFieldModelTest, FormDictionaryWritesItsEntries) {
    // Open is called directly because OpenForm puts its own dictionary into object 5 and would
    // replace these entries.
    Open({{5,
           "<< /Fields [10 0 R] /NeedAppearances true /SigFlags 3 /CO [10 0 R] /Q 1 "
           "/DA (/Helv 0 Tf) /XFA 21 0 R >>"},
          {10, "<< /T (t) /FT /Tx /AA << /C 20 0 R >> >>"},
          {20, "<< /S /JavaScript /JS (1) >>"},
          {21, "<< >>"}});
    ASSERT_EQ(form_->GetCalculationOrder().size(), 1u);
    // The calculation order is searched by the field's full name and returns the same object as
    // the field tree.
    EXPECT_EQ(form_->FindInCalculationOrder(u"t"), form_->FindField("t"));
    Save({});
    EXPECT_EQ(FormEntry("NeedAppearances"), "true");
    EXPECT_EQ(FormEntry("SigFlags"), "3");
    EXPECT_EQ(FormEntry("CO"), "[10 0 R]");
    EXPECT_EQ(FormEntry("Q"), "1");
    // The other entries are carried over, but XFA is left out of the saved form.
    EXPECT_EQ(FormEntry("XFA"), "(none)");
    // The calculate action stays where it was.
    form_->FindField("t")->SetFlags(2);
    Save({});
    EXPECT_EQ(Syntax(Stored(10)->GetObject("AA")), "<</C 20 0 R>>");
}

}  // namespace

namespace {

// A bare variable text with a limit and a text.
class PlainText : public Core::VariableText {
public:
    PlainText(int32_t limit, const std::u16string& text) {
        // A limit of 0 means no limit, as the cases below with 0 show.
        SetMaxLen(static_cast<uint32_t>(limit));
        SetText(text);
    }
};

TEST(VariableTextEditing, InsertsAreCutToTheRoomTheLimitLeaves) {
    struct Case {
        int32_t limit;
        std::u16string text;
        size_t position;
        std::u16string inserted;
        std::u16string result;
        // The position after the inserted text, or the given position when nothing went in.
        size_t answer;
    };
    // In the first case 4 of 6 places are used, so "xyz" is cut to "xy" and the answer is 2 + 2 =
    // 4. The second has no room left. In the third, position 99 is drawn back to the end at 2. In
    // the last, the insert stops at the zero character, so "y" is lost.
    const std::vector<Case> cases = {
        {6, u"abcd", 2, u"xyz", u"abxycd", 4},
        {4, u"abcd", 2, u"xyz", u"abcd", 2},
        {0, u"ab", 99, u"c", u"abc", 3},
        {0, u"ab", 1, std::u16string(u"x\0y", 3), u"axb", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.result.begin(), c.result.end()));
        PlainText text(c.limit, c.text);
        EXPECT_EQ(text.InsertAt(c.position, c.inserted), c.answer);
        EXPECT_EQ(text.GetText(), c.result);
    }
}

TEST(VariableTextEditing, ATextAboveItsLimitTakesNoMore) {
    // A loaded value longer than the limit is kept whole, and typing adds nothing.
    PlainText text(0, u"abcdefgh");
    // The text is set while there is no limit, and set again once the limit is 5, so the second
    // Init shows that loading does not cut it.
    text.Init(nullptr, u"abcdefgh", Math::Rectangle(), false, 0);
    text.SetMaxLen(5);
    text.Init(nullptr, u"abcdefgh", Math::Rectangle(), false, 0);
    EXPECT_EQ(text.GetText(), u"abcdefgh");
    // Refused inserts return the position they were given, and refused appends the unchanged
    // length of 8.
    EXPECT_EQ(text.InsertAt(2, u"x"), 2u);
    EXPECT_EQ(text.InsertCharAt(2, u'x'), 2u);
    EXPECT_EQ(text.AppendChar(u'x'), 8u);
    EXPECT_EQ(text.AppendText(u"x"), 8u);
    EXPECT_EQ(text.GetText(), u"abcdefgh");
    // Erasing: inside, and beyond the end.
    EXPECT_EQ(text.EraseAt(1), 1u);
    EXPECT_EQ(text.Erase(5, 10), 5u);
    EXPECT_EQ(text.GetText(), u"acdef");
    // A position beyond the end removes nothing and comes back as the length, 5.
    EXPECT_EQ(text.EraseAt(9), 5u);
    EXPECT_EQ(text.AppendChar(u'z'), 5u);  // no room left at 5 of 5
    text.Clear();
    EXPECT_EQ(text.GetLength(), 0u);
    // Clearing makes room again, but the limit of 5 still holds, so the sixth character is cut.
    EXPECT_EQ(text.AppendText(u"123456"), 4u);
    EXPECT_EQ(text.GetText(), u"12345");
}

}  // namespace
