// The add-ins' own toolbar on a stand-in for the host's toolbars.

#include "integrations/office/common/command_panel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <vector>

#include "tests/support/test_scratch_folder.h"

namespace {

using Common::Conversion::ClientSettings;
using Common::Conversion::ConversionSettings;
using OfficeCommon::CommandPanel;

// Keeps the host's bars as a list of names and records what is put into the new bar, so that the
// tests read the result from public fields. The bar made last is at the end of the list.
class FakeBars : public OfficeCommon::CommandBars {
public:
    explicit FakeBars(std::vector<std::u16string> names) : names(std::move(names)) {}

    int Count() override { return static_cast<int>(names.size()); }
    // The panel counts bars from 1 and the vector from 0, so index 1 reads names[0]. An index
    // outside the list throws from at().
    std::u16string Name(int index) override { return names.at(index - 1); }
    // Erasing moves the later names down by one, which is the behaviour the panel's clearing loop
    // is built on.
    void Delete(int index) override { names.erase(names.begin() + (index - 1)); }
    void AddBar(const std::u16string& name) override {
        names.push_back(name);
        ++made;
    }
    void AddButton(const std::u16string& command, const std::u16string& tooltip,
                   bool beginGroup) override {
        // Throws before anything is recorded, so a test can choose the button at which building
        // the panel breaks off.
        if (failOn == command)
            throw std::runtime_error("the host refused the button");
        // One string per item, with a leading bar sign when the item begins a group, so a single
        // comparison checks order, command, tooltip and grouping.
        items.push_back((beginGroup ? u"|" : u"") + command + u" " + tooltip);
    }
    bool SetPicture(const std::u16string& command, const std::filesystem::path& picture,
                    const std::filesystem::path& mask) override {
        pictures[command] = {picture, mask};
        return true;
    }
    void AddPopup(const std::u16string& caption, const std::u16string& tooltip,
                  bool beginGroup) override {
        items.push_back((beginGroup ? u"|" : u"") + caption + u" " + tooltip);
    }
    void AddPopupButton(const std::u16string& command, const std::u16string& caption) override {
        // Two leading spaces set the entries inside the popup apart from the items on the bar
        // itself.
        items.push_back(u"  " + command + u" " + caption);
    }
    void SetState(const std::u16string& command, int state) override { states[command] = state; }
    // A command whose state was never set reads as 0, the same as up.
    int State(const std::u16string& command) override { return states[command]; }
    void Show() override { shown = true; }
    void DeleteBar() override {
        ++deleted;
        // Takes the last name, which is the panel's own bar as long as no other bar was added
        // after it.
        names.pop_back();
    }

    std::vector<std::u16string> names;
    std::vector<std::u16string> items;
    std::map<std::u16string, std::pair<std::filesystem::path, std::filesystem::path>> pictures;
    std::map<std::u16string, int> states;
    std::u16string failOn;
    int made = 0;
    int deleted = 0;
    bool shown = false;
};

// Keeps a copy of the settings of each job and prints at once, so the result of a click is the
// result of the print strategy.
class FakeConversion : public Common::Conversion::IConversion {
public:
    bool Convert(const ConversionSettings& settings, const std::function<bool()>& print,
                 bool) override {
        jobs.push_back(settings);
        return print();
    }
    bool ConvertFile(ConversionSettings&, const std::u16string&, bool) override { return false; }
    std::vector<ConversionSettings> jobs;
};

// The two options load with different values, so an entry wired to the wrong option shows up in
// the checks. The application name set by Initialize is left as it is.
class FakeStore : public Common::Conversion::IClientSettings {
public:
    bool Load(ClientSettings& settings) override {
        settings.ChooseFileName = true;
        settings.OpenAfterConverting = false;
        return true;
    }
    bool Save(const ClientSettings&) override { return true; }
};

class Printed : public OfficeCommon::PrintStrategy {
public:
    bool Print() override { return true; }
};

class Named : public OfficeCommon::FileNameStrategy {
public:
    std::u16string GetFileName() override { return u"Book1"; }
};

// An initialized converter and a folder with the four bitmaps. The two fakes are declared before
// the converter because it keeps references to them, and members are destroyed in reverse order.
struct Panel : ::testing::Test {
    Panel() {
        converter.Initialize(std::make_shared<Printed>(), std::make_shared<Named>(), u"Excel");
        std::filesystem::create_directories(folder / "images");
        // The files only have to exist: the panel checks for a regular file and the fake host
        // never reads the picture.
        for (const char* id : {"230", "231", "232", "233"})
            std::ofstream(folder / "images" / (std::string(id) + ".png")) << "png";
        images.Fill(folder.Path());
    }
    Core::Testing::ScratchFolder folder;
    FakeConversion conversion;
    FakeStore store;
    OfficeCommon::DocumentConverter converter{conversion, store};
    OfficeCommon::ButtonImages images;
};

// The leftovers stand first, in the middle and next to each other. Index 1 is deleted, Standard
// stays at 1, index 2 is deleted twice, Formatting stays at 2, and the new bar comes third.
TEST_F(Panel, LeftoverBarsGiveWayToExactlyOneWithTheButtonsAndOptions) {
    auto bars = std::make_shared<FakeBars>(std::vector<std::u16string>{
        u"Vorla PDF", u"Standard", u"Vorla PDF", u"Vorla PDF", u"Formatting"});
    {
        // The inner block ends the panel's life before the last two checks, so they see what its
        // destructor did.
        CommandPanel panel(bars, converter, images);
        EXPECT_EQ(bars->names,
                  (std::vector<std::u16string>{u"Standard", u"Formatting", u"Vorla PDF"}));
        EXPECT_EQ(bars->items,
                  (std::vector<std::u16string>{
                      u"|vnd.vorla.pdf:PanelConvert Convert",
                      u"|vnd.vorla.pdf:PanelConvertAndMail Convert and Mail",
                      u"|Options Converting Options",
                      u"  vnd.vorla.pdf:PanelChooseFileName Choose the file name",
                      u"  vnd.vorla.pdf:PanelOpenAfterConverting Open after converting"}));
        EXPECT_TRUE(bars->shown);
        // The options as stored: choose the file name on, open after converting off.
        EXPECT_EQ(panel.State(CommandPanel::kChooseFileName), OfficeCommon::kButtonDown);
        EXPECT_EQ(panel.State(CommandPanel::kOpenAfterConverting), OfficeCommon::kButtonUp);
        // The first file of each pair is the picture and the second its mask.
        EXPECT_EQ(bars->pictures[CommandPanel::kConvert].first.filename(), "230.png");
        EXPECT_EQ(bars->pictures[CommandPanel::kConvert].second.filename(), "231.png");
        EXPECT_EQ(bars->pictures[CommandPanel::kConvertAndMail].first.filename(), "232.png");
        EXPECT_EQ(bars->pictures[CommandPanel::kConvertAndMail].second.filename(), "233.png");
    }
    // The bar goes with the panel.
    EXPECT_EQ(bars->deleted, 1);
    EXPECT_EQ(bars->names, (std::vector<std::u16string>{u"Standard", u"Formatting"}));
}

// Each click has to change two places, the converter's settings and the entry's state in the host,
// so both are checked after it. The file name option goes from on to off and back to on; the open
// option goes from off to on.
TEST_F(Panel, TheOptionEntriesInvertTheOptionsAndShowThem) {
    auto bars = std::make_shared<FakeBars>(std::vector<std::u16string>{});
    CommandPanel panel(bars, converter, images);
    ASSERT_TRUE(panel.Click(CommandPanel::kChooseFileName));
    EXPECT_FALSE(converter.Settings()->ChooseFileName);
    EXPECT_EQ(panel.State(CommandPanel::kChooseFileName), OfficeCommon::kButtonUp);
    ASSERT_TRUE(panel.Click(CommandPanel::kChooseFileName));
    EXPECT_TRUE(converter.Settings()->ChooseFileName);
    EXPECT_EQ(panel.State(CommandPanel::kChooseFileName), OfficeCommon::kButtonDown);
    ASSERT_TRUE(panel.Click(CommandPanel::kOpenAfterConverting));
    EXPECT_TRUE(converter.Settings()->OpenAfterConverting);
    EXPECT_EQ(panel.State(CommandPanel::kOpenAfterConverting), OfficeCommon::kButtonDown);
    // The buttons convert, with and without mail, with the options as they are now.
    ASSERT_TRUE(panel.Click(CommandPanel::kConvert));
    ASSERT_TRUE(panel.Click(CommandPanel::kConvertAndMail));
    ASSERT_EQ(conversion.jobs.size(), 2u);
    EXPECT_FALSE(conversion.jobs[0].GetSendMailAfterConvert());
    EXPECT_TRUE(conversion.jobs[1].GetSendMailAfterConvert());
    // The open option was switched on by the click above, after the panel was built, so the job
    // shows that options are read at the time of the click.
    EXPECT_TRUE(conversion.jobs[1].GetShowResultingPDF());
    // No handler is connected to this command, so the lookup runs through the whole list and
    // answers false.
    EXPECT_FALSE(panel.Click(u"vnd.vorla.pdf:PanelOptions"));
}

// The fixture has already filled the registry when the files are removed, so the ids are still
// found and it is the file check that leaves the picture out. Only the Convert button is affected,
// as 232 and 233 remain.
TEST_F(Panel, MissingBitmapsLeaveWorkingButtonsWithoutPictures) {
    std::filesystem::remove(folder / "images" / "230.png");
    std::filesystem::remove(folder / "images" / "231.png");
    // Never filled, so the lookup gives no ids and the panel does not get as far as a file path.
    OfficeCommon::ButtonImages cleared;
    auto bars = std::make_shared<FakeBars>(std::vector<std::u16string>{});
    CommandPanel panel(bars, converter, images);
    EXPECT_EQ(bars->pictures.count(CommandPanel::kConvert), 0u);
    EXPECT_EQ(bars->pictures.count(CommandPanel::kConvertAndMail), 1u);
    EXPECT_TRUE(panel.Click(CommandPanel::kConvert));
    // An empty registry gives no pictures at all.
    auto plain = std::make_shared<FakeBars>(std::vector<std::u16string>{});
    CommandPanel bare(plain, converter, cleared);
    EXPECT_TRUE(plain->pictures.empty());
    EXPECT_TRUE(bare.Click(CommandPanel::kConvertAndMail));
}

// The refusal comes at the second button, when the bar and the first button already exist. The
// constructor has to remove that bar itself, which leaves only Standard.
TEST_F(Panel, AFailingHostCallRefusesThePanelAndTakesItsBarAway) {
    auto bars = std::make_shared<FakeBars>(std::vector<std::u16string>{u"Standard"});
    bars->failOn = CommandPanel::kConvertAndMail;
    EXPECT_THROW(CommandPanel(bars, converter, images), std::runtime_error);
    EXPECT_EQ(bars->names, std::vector<std::u16string>{u"Standard"});
}

// Connecting again is refused even for the same command, and the refused calls leave the first
// command in place. The panel turns such a refusal into an exception.
TEST(ButtonEvent, AHandlerListensToOneButtonOnly) {
    FakeConversion conversion;
    FakeStore store;
    OfficeCommon::DocumentConverter converter{conversion, store};
    OfficeCommon::ConvertButtonEvent sink(converter);
    EXPECT_TRUE(sink.Connect(u"vnd.vorla.pdf:PanelConvert"));
    EXPECT_FALSE(sink.Connect(u"vnd.vorla.pdf:PanelConvert"));
    EXPECT_FALSE(sink.Connect(u"vnd.vorla.pdf:PanelConvertAndMail"));
    EXPECT_EQ(sink.ConnectedCommand(), u"vnd.vorla.pdf:PanelConvert");
}

TEST(ButtonImages, TheRegistryHoldsTheTwoButtonsBitmapsUntilCleared) {
    OfficeCommon::ButtonImages images;
    EXPECT_FALSE(images.Lookup(OfficeCommon::ButtonImages::kConvert));
    // The test creates nothing under this path, yet a file path is expected below. An answer from
    // BitmapFile therefore does not mean that the file exists, and the panel checks that for
    // itself.
    images.Fill("/opt/ext");
    EXPECT_EQ(images.Lookup(OfficeCommon::ButtonImages::kConvert), std::make_pair(230, 231));
    EXPECT_EQ(images.Lookup(OfficeCommon::ButtonImages::kConvertAndMail), std::make_pair(232, 233));
    // An unknown kind gives no pair, just as an unfilled registry does.
    EXPECT_FALSE(images.Lookup(2));
    EXPECT_EQ(images.BitmapFile(232), std::filesystem::path("/opt/ext/images/232.png"));
    images.Clear();
    EXPECT_FALSE(images.Lookup(OfficeCommon::ButtonImages::kConvertAndMail));
    EXPECT_TRUE(images.BitmapFile(232).empty());
}

}  // namespace
