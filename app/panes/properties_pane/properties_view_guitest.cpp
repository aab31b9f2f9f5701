// The properties pane with the real grid under the X server: an object publishing one property
// of every value type, shown and edited as the grid's user would, the rows' dialogs answered in
// place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <boost/signals2/signal.hpp>

#include "app/annotations/gui_annotation.h"
#include "app/panes/properties_pane/properties_view.h"
#include "app/panes/properties_pane/property_item_view.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/forms/border_style.h"
#include "engine/security/signatures/signature_certificates.h"

namespace {

using namespace std::chrono_literals;

// One property of every type code, each with its own stored value; setters count their calls.
class Publisher : public Propertiable {
public:
    // Builds a new set from scratch on each call, with `asked` counting the calls. The accessors
    // refer to this object's fields, so a set must not be used once its publisher has gone.
    std::shared_ptr<Properties> GetProperties() override {
        ++asked;
        auto properties = std::make_shared<Properties>();
        if (withFirstList) {
            auto list = std::make_shared<PropertyList>(0);
            auto all = std::make_shared<PropertyGroup>(u"All");
            Add<int32_t>(*all, u"Number", number);
            Add<bool>(*all, u"Flag", flag);
            Add<uint32_t>(*all, u"Colour", colour);
            Add<std::u16string>(*all, u"Text", text);
            Add<EnumList>(*all, u"Choice", choice);
            Add<StringList>(*all, u"Strings", strings);
            Add<StringPairList>(*all, u"Pairs", pairs);
            Add<std::shared_ptr<SignatureCertificate>>(*all, u"Certificate", certificate);
            Add<Password>(*all, u"Password", password);
            Add<FileDialog>(*all, u"File", file);
            Add<FontList>(*all, u"Font", font);
            Add<IconDialog>(*all, u"Icon", icon);
            Add<float>(*all, u"Float", real);
            Add<EventDialog>(*all, u"Event", event);
            Add<COleDateTime>(*all, u"Date", date);
            Add<StampSubtype>(*all, u"Stamp", stamp);
            Add<std::shared_ptr<Core::BorderStyle>>(*all, u"Border", border);
            Add<NumberWithAuto>(*all, u"Size", size);
            list->AddGroup(all);
            // Every row of this one hidden while `hideLast` holds.
            auto hidden = std::make_shared<PropertyGroup>(u"Hidden");
            // The hidden state is a predicate rather than a stored flag. Changing `hideLast` shows
            // in the grid once `changed` fires and the row applies its state again. This setter
            // neither counts in `writes` nor fires `changed`.
            hidden->AddProperty(CreateProperty<int32_t>(
                u"Secret", Connector(), [this] { return secret; },
                [this](int32_t v) { secret = v; }, PropertyDetail::Never,
                [this] { return hideLast; }));
            list->AddGroup(hidden);
            list->AddGroup(std::make_shared<PropertyGroup>(u"Empty"));
            properties->AddList(list);
        }
        // List 1 is published whatever `withFirstList` says, so a test can offer it alone. Its row
        // reads the same field as the hidden "Secret" row.
        auto second = std::make_shared<PropertyList>(1);
        auto more = std::make_shared<PropertyGroup>(u"More");
        Add<int32_t>(*more, u"Second", secret);
        second->AddGroup(more);
        properties->AddList(second);
        return properties;
    }

    template <class T>
    void Add(PropertyGroup& group, const std::u16string& name, T& value) {
        // The getter hands out a copy of the field and the setter stores into it, both through the
        // reference taken here. `value` must therefore be a member and not a temporary.
        group.AddProperty(CreateProperty<T>(
            name, Connector(), [&value] { return value; },
            [this, &value](T v) {
                // The value is stored before the signal fires, because the rows answer the signal
                // by calling their getters at once. Fired earlier, it would make them show the old
                // value again.
                value = std::move(v);
                ++writes;
                changed();
            }));
    }
    // Every property made with this connector shares one signal, so a single `changed()` makes all
    // their rows reread their values, including the row whose edit fired it.
    BaseProperty::Connector Connector() {
        return [this](const BaseProperty::Slot& slot) { return changed.connect(slot); };
    }

    int asked = 0;
    int writes = 0;
    bool withFirstList = true;
    bool hideLast = true;
    boost::signals2::signal<void()> changed;
    int32_t number = 12;
    bool flag = true;
    // Red is the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
    uint32_t colour = 0x0000FF;
    std::u16string text = u"hello";
    EnumList choice{-1, {{1, u"One"}, {2, u"Two"}}};
    StringList strings{u"b", {u"a", u"b"}};
    StringPairList pairs{u"A", u"1", u"Name", u"Value", {{u"A", u"1"}, {u"B", u"2"}}};
    std::shared_ptr<SignatureCertificate> certificate;
    Password password{u"abc", true};
    FileDialog file;
    FontList font;
    IconDialog icon;
    // Has a fraction on purpose, to tell a shown 2 from a rounded 3.
    float real = 2.75f;
    EventDialog event;
    // An OLE date counts days from 30 December 1899, so 45000.0 is midnight of 15 March 2023.
    COleDateTime date{45000.0};
    StampSubtype stamp{3};
    std::shared_ptr<Core::BorderStyle> border = std::make_shared<Core::BorderStyle>();
    NumberWithAuto size{0};
    int32_t secret = 0;
};

// Puts the view into a real frame for each test and gives it a certificate list and a publisher. A
// test shows an object, acts on the grid's rows and then compares the object's fields with what
// the rows display.
class PropertiesPane : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Properties", wxPoint(40, 40), wxSize(420, 700));
        view = std::make_shared<PropertiesView>(std::weak_ptr<DocumentController>());
        PropertyItemContext context;
        context.certificates = &certificates;
        context.owner = frame;
        view->SetItemContext(context);
        // A fatal failure here skips the test body but not TearDown, which can cope because the
        // frame and the view have both been made by now.
        ASSERT_TRUE(view->CreateWindow(frame));
        view->GetWindow()->Show();
        view->GetWindow()->SetSize(frame->GetClientSize());
        frame->Show();
        // The X server maps windows asynchronously, so Show() returning does not yet mean that the
        // frame is on the screen.
        GuiTest::PumpUntil([&] { return frame->IsShownOnScreen(); });
    }
    void TearDown() override {
        // The view is released while the frame and the publisher still exist. Left to the
        // fixture's destructor, it would go after the publisher, which is declared later and so
        // destroyed first.
        view.reset();
        // Destroy() on a top-level window defers the deletion until the event loop is idle, hence
        // the Settle() after it.
        frame->Destroy();
        GuiTest::Settle();
    }
    wxPropertyGrid& Grid() { return *view->GetGrid(); }
    // The text committed in the row as the grid takes a typed or chosen one.
    void Commit(wxPGProperty* row, const wxString& text) {
        ASSERT_NE(row, nullptr);
        wxVariant value = row->GetValue();
        // `value` starts as the row's present value. Text that parses to no change leaves it so,
        // and the commit below still goes through the grid.
        row->StringToValue(value, text, wxPG_FULL_VALUE);
        // ChangePropertyValue validates the value and sends the grid's changed event, as a user's
        // edit does. SetPropertyValue would skip that event, and the edit would never reach the
        // property.
        Grid().ChangePropertyValue(row, value);
    }
    void Commit(const wxString& label, const wxString& text) { Commit(Row(label), text); }
    // Also a row of a hidden category.
    wxPGProperty* Row(const wxString& label) { return Grid().GetPropertyByLabel(label); }
    // A missing row gives a text of its own, so it cannot pass for a row whose value is empty.
    wxString Shown(const wxString& label) {
        wxPGProperty* row = Row(label);
        return row ? row->GetDisplayedString() : wxString("<no row>");
    }
    template <class View>
    View& RowAs(const wxString& label) {
        // The grid's rows are PropertyItemView<T> objects, which derive from the view class of
        // their type. The cast to that base also checks that the value type got the row it should.
        auto* view = dynamic_cast<View*>(Row(label));
        EXPECT_NE(view, nullptr) << label;
        return *view;
    }

    wxFrame* frame = nullptr;
    SignatureCertificates certificates{std::filesystem::path()};
    std::shared_ptr<PropertiesView> view;
    Publisher publisher;
};

TEST_F(PropertiesPane, EveryTypeCodeGetsItsRowShownAsItsEditorSays) {
    view->ShowAnnotation(&publisher);
    EXPECT_EQ(Shown("Number"), "12");
    EXPECT_EQ(Shown("Flag"), "Yes");
    // Showing a value must not count as an edit, so the row stays unmodified.
    EXPECT_FALSE(Row("Flag")->HasFlag(wxPG_PROP_MODIFIED));
    EXPECT_EQ(Shown("Text"), "hello");
    // No key -1 in the map: an empty value.
    EXPECT_EQ(Shown("Choice"), "");
    EXPECT_EQ(Shown("Strings"), "b");
    // The row lists the keys of the pairs, with a semicolon after each one, the last included.
    EXPECT_EQ(Shown("Pairs"), "A;B;");
    EXPECT_EQ(Shown("Password"), "***");
    EXPECT_EQ(Shown("Icon"), "");
    EXPECT_EQ(Shown("Float"), "2");
    EXPECT_EQ(Shown("Stamp"), "As Is");
    EXPECT_EQ(Shown("Size"), "Auto");
    EXPECT_EQ(Shown("Certificate"), "");
    EXPECT_EQ(RowAs<ItemColorView>("Colour").GetColorValue(), 0x0000FFu);
    // The tolerance of 1e-6 day is under a tenth of a second, which leaves room for a rounding in
    // the date conversion.
    EXPECT_NEAR(RowAs<ItemDateTimeView>("Date").GetOleDate().date, 45000.0, 1e-6);
    // The valid stamp indexes are 0 to 17. Index 3, the publisher's, reads "As Is" above.
    EXPECT_EQ(ItemStampSubtypeView::Names().size(), 18u);
    EXPECT_STREQ(ItemStampSubtypeView::Names()[17], "Void");
    // List 1's categories come after list 0's.
    EXPECT_NE(Row("Second"), nullptr);
    // Making and showing the rows must call no setter, or merely selecting an object would alter
    // it.
    EXPECT_EQ(publisher.writes, 0);
}

TEST_F(PropertiesPane, EditsAreWrittenBackAsTheirTypesSay) {
    view->ShowAnnotation(&publisher);
    // A float of 2.75 shows 2; 5 is stored as 5.0.
    Grid().ChangePropertyValue(Row("Float"), wxVariant(5L));
    EXPECT_FLOAT_EQ(publisher.real, 5.0f);
    // "Auto" and text that is no number are the automatic 0.
    publisher.size.number = 8;
    // Assigning the field directly tells nobody. The row rereads it when the signal fires.
    publisher.changed();
    EXPECT_EQ(Shown("Size"), "8");
    Commit("Size", "Auto");
    // The row turns "Auto" into 0 on the way in, and 0 back into "Auto" for display.
    EXPECT_EQ(publisher.size.number, 0);
    EXPECT_EQ(Shown("Size"), "Auto");
    // An enum choice writes its key alone.
    Grid().ChangePropertyValue(Row("Choice"), wxVariant(2L));
    // The row reads back as an EnumList with its key and no choices, and the publisher's setter
    // stores that whole value. This is why its own map is empty afterwards and has to be filled
    // again below.
    EXPECT_EQ(publisher.choice.value, 2);
    EXPECT_TRUE(publisher.choice.choices.empty());
    // The owner's choices come back with its change signal.
    publisher.choice.choices = {{1, u"One"}, {2, u"Two"}};
    publisher.changed();
    // The key 2 written by the edit now finds its label in the restored map.
    EXPECT_EQ(Shown("Choice"), "Two");
    Grid().ChangePropertyValue(Row("Stamp"), wxVariant(17L));
    EXPECT_EQ(publisher.stamp.index, 17);
    // The grid takes the index of the choice, while the property receives the text at that index:
    // 0 gives "a".
    Grid().ChangePropertyValue(Row("Strings"), wxVariant(0L));
    EXPECT_EQ(publisher.strings.value, u"a");
    wxVariant red;
    // wxVariant has no constructor for a wxColour, so the colour is streamed in.
    red << wxColour(255, 0, 0);
    Grid().ChangePropertyValue(Row("Colour"), red);
    EXPECT_EQ(publisher.colour, 0x0000FFu);
    wxVariant blue;
    blue << wxColour(0, 0, 255);
    Grid().ChangePropertyValue(Row("Colour"), blue);
    // The field held red from the start, so the blue commit is the one that proves both the write
    // and the byte order.
    EXPECT_EQ(publisher.colour, 0xFF0000u);
    Grid().ChangePropertyValue(Row("Flag"), wxVariant(false));
    EXPECT_FALSE(publisher.flag);
    EXPECT_EQ(Shown("Flag"), "No");
    // The border row writes the predefined pattern of the choice.
    Grid().ChangePropertyValue(Row("Border"), wxVariant(3L));
    ASSERT_NE(publisher.border, nullptr);
    // The dash arrays are compared by value, since the row may well write another BorderStyle
    // object than the one it was given.
    EXPECT_EQ(publisher.border->GetDashArray(), Core::BorderStyle::GetDashPattern(3));
}

TEST_F(PropertiesPane, TypingANumberStopsAtSevenDigits) {
    view->ShowAnnotation(&publisher);
    // The second argument gives the editor the focus. The editor control exists only while its row
    // is selected.
    ASSERT_TRUE(Grid().SelectProperty(Row("Number"), true));
    // The editor settles (its focus arrives) before the keys.
    GuiTest::Settle();
    auto* edit = dynamic_cast<wxTextCtrl*>(Grid().GetEditorControl());
    ASSERT_NE(edit, nullptr);
    // Put in as the keyboard does, a key at a time.
    edit->ChangeValue(wxEmptyString);
    // Eight keys are sent one by one, so the limit is met at the last: with seven digits in place
    // the 8 is refused and the rest stays.
    for (const char key : std::string("12345678"))
        edit->WriteText(wxString(key));
    EXPECT_EQ(edit->GetValue(), "1234567");
    // Takes the editor's text as it stands, without an Enter key or a loss of focus.
    Grid().CommitChangesFromEditor();
    EXPECT_EQ(publisher.number, 1234567);
}

TEST_F(PropertiesPane, GroupsShowWhileOneOfTheirRowsDoes) {
    view->ShowAnnotation(&publisher);
    // Categories are properties of the grid too, so the lookup by label finds them even while they
    // are hidden.
    wxPGProperty* hidden = Grid().GetPropertyByLabel("Hidden");
    wxPGProperty* empty = Grid().GetPropertyByLabel("Empty");
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(empty, nullptr);
    // The two groups are hidden for different reasons: the one row of "Hidden" is hidden by its
    // predicate, while "Empty" has no rows at all.
    EXPECT_TRUE(hidden->HasFlag(wxPG_PROP_HIDDEN));
    EXPECT_TRUE(empty->HasFlag(wxPG_PROP_HIDDEN));
    EXPECT_FALSE(Grid().GetPropertyByLabel("All")->HasFlag(wxPG_PROP_HIDDEN));
    EXPECT_TRUE(Grid().GetPropertyByLabel("All")->IsExpanded());
    // The owner unhides its row.
    publisher.hideLast = false;
    publisher.changed();
    EXPECT_FALSE(Row("Secret")->HasFlag(wxPG_PROP_HIDDEN));
    // The same pointer is asked again after the signal, so the category must be updated in place.
    // Rebuilding the grid would leave `hidden` and `empty` dangling.
    EXPECT_FALSE(hidden->HasFlag(wxPG_PROP_HIDDEN));
    // A group without rows has nothing that could bring it back, whatever the owner signals.
    EXPECT_TRUE(empty->HasFlag(wxPG_PROP_HIDDEN));
    publisher.hideLast = true;
    publisher.changed();
    EXPECT_TRUE(hidden->HasFlag(wxPG_PROP_HIDDEN));
}

TEST_F(PropertiesPane, TheSetIsAskedForOncePerObjectAndAgainWhenCleared) {
    view->ShowAnnotation(&publisher);
    // Showing the object already shown is a no-op: the count stays at 1 and the rows stay.
    view->ShowAnnotation(&publisher);
    EXPECT_EQ(publisher.asked, 1);
    EXPECT_NE(Row("Number"), nullptr);
    view->ClearObject();
    // With an object still shown, ClearObject asks it for a new set, which raises the count from 1
    // to 2.
    EXPECT_EQ(publisher.asked, 2);
    view->ShowAnnotation(nullptr);
    EXPECT_EQ(Grid().GetRoot()->GetChildCount(), 0u);
    view->ClearObject();
    // With nothing shown there is nobody to ask, so the count stays at 2.
    EXPECT_EQ(publisher.asked, 2);
    // List 1 alone shows nothing.
    publisher.withFirstList = false;
    view->ShowAnnotation(&publisher);
    // The "Second" row shown in the earlier test came along with list 0. Without that list, the
    // grid gets no rows from list 1.
    EXPECT_EQ(Grid().GetRoot()->GetChildCount(), 0u);
}

// An on-screen annotation that a manager owns: its one property holds it weakly.
class Owned : public GUIAnnotation {
public:
    Owned() : GUIAnnotation(nullptr) {}
    std::shared_ptr<Properties> GetProperties() override {
        auto properties = std::make_shared<Properties>();
        auto list = std::make_shared<PropertyList>(0);
        auto group = std::make_shared<PropertyGroup>(u"Appearance");
        // Gives an empty pointer unless a shared_ptr already owns the object, so the test has to
        // create it with make_shared. The accessors capture this weak pointer because a shared one
        // would keep the object alive through its own property.
        std::weak_ptr<GUIAnnotation> self = weak_from_this();
        group->AddProperty(CreateProperty<int32_t>(
            u"Width", PropertyDetail::ConnectNothing,
            [self] {
                auto owned = std::static_pointer_cast<Owned>(self.lock());
                return owned ? owned->width : 0;
            },
            [self, writes = writes](int32_t value) {
                // Counted before the lock, so a setter call that arrives after the object has gone
                // would still be noticed.
                ++*writes;
                if (auto owned = std::static_pointer_cast<Owned>(self.lock()))
                    owned->width = value;
            }));
        list->AddGroup(group);
        properties->AddList(list);
        return properties;
    }
    void SetPageView(std::shared_ptr<PageView>) override {}
    void Draw(Graphics::Surface&) override {}
    bool Delete() override { return false; }
    void Activate() override {}

    int32_t width = 1;
    // Held through a shared_ptr so that the setter and the test can keep the counter after the
    // annotation is destroyed.
    std::shared_ptr<int> writes = std::make_shared<int>(0);
};

TEST_F(PropertiesPane, AnObjectItsManagerDroppedEmptiesTheGridAtTheNextEdit) {
    auto owned = std::make_shared<Owned>();
    // A copy of the pointer, taken while the object lives, since `owned->writes` cannot be reached
    // after the reset.
    const std::shared_ptr<int> writes = owned->writes;
    view->ShowAnnotation(owned.get());
    wxPGProperty* width = Row("Width");
    ASSERT_NE(width, nullptr);
    Grid().ChangePropertyValue(width, wxVariant(2L));
    EXPECT_EQ(owned->width, 2);
    EXPECT_EQ(*writes, 1);
    // The manager drops its list (its page went).
    owned.reset();
    // The view holds the object weakly, so it reports null as soon as the last owner lets go,
    // before any event is handled.
    EXPECT_EQ(view->GetShownObject(), nullptr);
    // The row is still in the grid at this point, and its edit is what makes the view notice the
    // loss.
    Grid().ChangePropertyValue(Row("Width"), wxVariant(3L));
    // The count stays at 1: the edit was dropped before it reached the setter.
    EXPECT_EQ(*writes, 1);
    // The rows need not vanish inside the edit of one of them, so events are pumped until the grid
    // is empty.
    GuiTest::PumpUntil([&] { return Grid().GetRoot()->GetChildCount() == 0; });
    EXPECT_EQ(Grid().GetRoot()->GetChildCount(), 0u);
    view->ClearObject();
    EXPECT_EQ(Grid().GetRoot()->GetChildCount(), 0u);
}

TEST_F(PropertiesPane, TheFileRowTakesTheCompletedPathAndACancelChangesNothing) {
    view->ShowAnnotation(&publisher);
    auto& row = RowAs<ItemFileDialogView>("File");
    // The chooser stands in for the file dialog, and an empty optional is its cancel.
    row.SetChooser([](const FileDialog&) { return std::optional<std::u16string>(); });
    row.OnInplaceButtonDown();
    EXPECT_EQ(publisher.writes, 0);
    row.SetChooser([](const FileDialog&) { return std::optional<std::u16string>(u"/x/id.cer"); });
    row.OnInplaceButtonDown();
    // ".pfx" is appended to the chosen name and does not replace its ".cer".
    EXPECT_EQ(publisher.file.path, u"/x/id.cer.pfx");
    EXPECT_EQ(Shown("File"), "/x/id.cer.pfx");
}

std::shared_ptr<SignatureCertificate> NamedId(const std::u16string& name,
                                              const std::u16string& password) {
    auto id = std::make_shared<SignatureCertificate>();
    id->SetName(name);
    id->SetPassword(password);
    return id;
}

TEST_F(PropertiesPane, TheCertificateRowAddsPicksAndAsksForPasswords) {
    const auto first = NamedId(u"First", u"");
    const auto locked = NamedId(u"Locked", u"secret");
    // The list may start with its built-in ID.
    const int32_t base = certificates.GetCount();
    certificates.Add(first);
    certificates.Add(locked);
    publisher.certificate = first;
    view->ShowAnnotation(&publisher);
    auto& row = RowAs<ItemCertificateView>("Certificate");
    EXPECT_EQ(row.GetCurrentIndex(), base);
    // The list holds the `base` earlier IDs, "First", "Locked" and then two commands, hence base +
    // 4. The check is fatal because the labels are indexed next.
    ASSERT_EQ(row.GetChoices().GetCount(), static_cast<unsigned>(base + 4));
    EXPECT_EQ(row.GetChoices().GetLabel(base + 1), "Locked");
    EXPECT_EQ(row.GetChoices().GetLabel(base + 2), "New...");
    EXPECT_EQ(row.GetChoices().GetLabel(base + 3), "From file...");

    std::vector<std::optional<std::u16string>> answers;
    int asked = 0;
    int wrong = 0;
    // The prompts are, in order, the password question, the report of a wrong password and the
    // choice for "From file...". The first two capture by reference, so the test can change the
    // answers between commits.
    row.SetPrompts(
        [&]() -> std::optional<std::u16string> {
            // Running out of answers counts as a cancel. Without that, a row that asks again after
            // each wrong password would never stop.
            return asked < static_cast<int>(answers.size()) ? answers[asked++] : std::nullopt;
        },
        [&] { ++wrong; }, [] { return std::optional<int32_t>(); });

    // The current ID asks nothing.
    Commit(&row, "First");
    EXPECT_EQ(asked, 0);
    // A passworded ID, cancelled: back to the previous one.
    answers = {std::nullopt};
    Commit(&row, "Locked");
    EXPECT_EQ(asked, 1);
    // A cancelled password must restore both the property and the displayed name.
    EXPECT_EQ(publisher.certificate, first);
    EXPECT_EQ(Shown("Certificate"), "First");
    // A wrong password is reported and asked again.
    asked = 0;
    // `asked` is also the index into the answers, so it goes back to 0 with each new script.
    // Passwords are compared with case: "Secret" is wrong and "secret" is right.
    answers = {u"Secret", u"secret"};
    Commit(&row, "Locked");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(wrong, 1);
    EXPECT_EQ(publisher.certificate, locked);
    // "New..." adds a blank ID at the end, chosen and written.
    Commit(&row, "New...");
    // "First" and "Locked" take the places base and base + 1, so the new ID stands at base + 2,
    // where the "New..." command was.
    ASSERT_EQ(certificates.GetCount(), base + 3);
    const auto added = certificates.GetAt(base + 2);
    EXPECT_EQ(added->GetName(), u"Enter Name");
    EXPECT_EQ(publisher.certificate, added);
    EXPECT_EQ(Shown("Certificate"), "Enter Name");
    EXPECT_TRUE(row.IsNameEditable());
    // A typed name renames the new ID without a prompt.
    asked = 0;
    Commit(&row, "Mine");
    EXPECT_EQ(asked, 0);
    // "Mine" matches no choice, so it is taken as a new name for the current ID. `added` sees it
    // because the list and the test share one object.
    EXPECT_EQ(added->GetName(), u"Mine");
    EXPECT_EQ(publisher.certificate, added);
    // "From file..." cancelled keeps the ID.
    Commit(&row, "From file...");
    EXPECT_EQ(publisher.certificate, added);
    EXPECT_EQ(Shown("Certificate"), "Mine");
}

TEST_F(PropertiesPane, ACertificateNotInTheListGivesAnEmptyRowAndANullValue) {
    publisher.certificate = NamedId(u"Elsewhere", u"");
    view->ShowAnnotation(&publisher);
    auto& row = RowAs<ItemCertificateView>("Certificate");
    // The row identifies its certificate by its place in the list. One from elsewhere has no
    // place, which gives index -1 and a null certificate, though the property itself holds one.
    EXPECT_EQ(row.GetCurrentIndex(), -1);
    EXPECT_EQ(row.GetCertificate(), nullptr);
}

TEST_F(PropertiesPane, TheEventRowListsTheActionsAndWritesBackAlsoOnCancel) {
    // The typed null picks the constructor that takes a root, giving an action tree that belongs
    // to no document.
    Core::CPDF_Root* noCatalog = nullptr;
    publisher.event.action = std::make_shared<Core::PDFActionTree>(noCatalog);
    publisher.event.action->AddURI("https://example.org");
    publisher.event.action->AddJavaScript("app.beep()");
    view->ShowAnnotation(&publisher);
    // As in the pairs row, each entry ends with a semicolon. The entries keep the order in which
    // the actions were added.
    EXPECT_EQ(Shown("Event"), "Open a Web Page;JavaScript;");
    auto& row = RowAs<ItemEventDialogView>("Event");
    // Cancelled: nothing edited, still written back.
    row.SetEditor([](Core::PDFActionTree&) {});
    row.OnInplaceButtonDown();
    // The editor returns nothing, so a cancel cannot be told from an edit, and each press of the
    // button writes once.
    EXPECT_EQ(publisher.writes, 1);
    row.SetEditor([](Core::PDFActionTree& actions) { actions.AddURI("https://example.com"); });
    row.OnInplaceButtonDown();
    EXPECT_EQ(publisher.writes, 2);
    // The editor changes the tree in place, and the display follows with the new action at the
    // end.
    EXPECT_EQ(Shown("Event"), "Open a Web Page;JavaScript;Open a Web Page;");
}

// The black pixels of the middle row of a line drawn over white.
std::string DrawnLine(const Core::BorderStyle::DashArray& dashes, bool dashed) {
    wxBitmap bitmap(24, 9, 24);
    {
        // The DC lives in its own block because a bitmap must be released from its memory DC
        // before it is converted to an image.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        ItemBorderStyleView::DrawPattern(dashes, dashed, dc, wxRect(0, 0, 24, 9));
    }
    const wxImage image = bitmap.ConvertToImage();
    std::string row;
    // Row 4 is the middle of the nine. A pixel is dark when its red channel is below 128, which
    // also sorts the half-tones that smoothing may leave at a dash's end.
    for (int x = 0; x < 24; ++x)
        row += image.GetRed(x, 4) < 128 ? '#' : '.';
    return row;
}

TEST(BorderStyleRow, APatternIsDrawnAsALineOfItsDashes) {
    // A pen needs pairs of on and off lengths, so an array of odd length is repeated once: (3)
    // becomes 3, 3. One of even length is kept as it is.
    EXPECT_EQ(ItemBorderStyleView::DashesOf({3.0f}, true), (std::vector<int>{3, 3}));
    EXPECT_EQ(ItemBorderStyleView::DashesOf({2.0f, 1.0f}, true), (std::vector<int>{2, 1}));
    EXPECT_EQ(ItemBorderStyleView::DashesOf({1.0f, 2.0f, 3.0f}, true),
              (std::vector<int>{1, 2, 3, 1, 2, 3}));
    // An empty result means a solid line: the array counts for nothing when the style is not
    // dashed.
    EXPECT_TRUE(ItemBorderStyleView::DashesOf({3.0f}, false).empty());
    // Choice 0 is a solid line; (3) is three on, three off.
    EXPECT_EQ(DrawnLine(Core::BorderStyle::GetDashPattern(0), false), std::string(24, '#'));
    // Three on, three off: the picture repeats every six pixels, and no more than four of
    // them are dark (the ends of a dash may be drawn half).
    const std::string dashed = DrawnLine({3.0f}, true);
    // Compares x from 0 to 17 with the pixel one period further on. The 24 pixels hold four
    // periods of six.
    for (size_t x = 0; x + 6 < dashed.size(); ++x)
        EXPECT_EQ(dashed[x], dashed[x + 6]) << dashed;
    // One period is enough to count, since the loop above has checked that the others repeat it.
    const auto dark = std::count(dashed.begin(), dashed.begin() + 6, '#');
    EXPECT_GE(dark, 2) << dashed;
    EXPECT_LE(dark, 4) << dashed;
}

}  // namespace
