// The print dialog's decisions without its widgets: the range choices with the lists and the
// enabled controls they give, the Print button's refusals, the copies, the paper codes of CUPS
// media, the paper size of the settings and the preview's mode and caption.
#include "app/print/print_options.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<int32_t>;

// The document is opened with all pages chosen before the choice under test, so the first two rows
// also show that choosing the same range twice still succeeds.
TEST(PrintOptionsRange, EachChoiceOnOneAndOnTenPages) {
    const struct {
        const char* name;
        int32_t pages;
        PrintOptions::Range range;
        List list;
        // Also the expected state of the subset control, so the two must be enabled together. In
        // these rows that takes a list of more than one page.
        bool reverseEnabled;
        // Depends on the choice and not on the page count: "pages of 1" has an enabled edit
        // although reversing is off.
        bool editEnabled;
    } cases[] = {
        {"all of 10", 10, PrintOptions::kAll, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, true, false},
        {"all of 1", 1, PrintOptions::kAll, {0}, false, false},
        {"current view of 10", 10, PrintOptions::kCurrentView, {3}, false, false},
        {"current page of 10", 10, PrintOptions::kCurrentPage, {3}, false, false},
        {"current view of 1", 1, PrintOptions::kCurrentView, {0}, false, false},
        {"current page of 1", 1, PrintOptions::kCurrentPage, {0}, false, false},
        {"pages of 10", 10, PrintOptions::kPages, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, true, true},
        {"pages of 1", 1, PrintOptions::kPages, {0}, false, true},
    };
    for (const auto& c : cases) {
        // The current page counts from 1 while the lists count from 0, so page 4 of 10 gives {3}.
        // The minimum keeps it inside a one-page document, where page 1 gives {0}.
        PrintOptions options(c.pages, std::min(4, c.pages));
        // What the dialog does at its opening.
        ASSERT_TRUE(options.ChooseRange(PrintOptions::kAll)) << c.name;
        EXPECT_TRUE(options.ChooseRange(c.range)) << c.name;
        EXPECT_EQ(options.GetPageList(), c.list) << c.name;
        EXPECT_EQ(options.IsReverseEnabled(), c.reverseEnabled) << c.name;
        EXPECT_EQ(options.IsSubsetEnabled(), c.reverseEnabled) << c.name;
        EXPECT_EQ(options.IsRangeEditEnabled(), c.editEnabled) << c.name;
        EXPECT_EQ(options.IsCurrentViewChosen(), c.range == PrintOptions::kCurrentView) << c.name;
        EXPECT_EQ(options.IsCurrentPageChosen(), c.range == PrintOptions::kCurrentPage) << c.name;
    }
}

// Follows one object through valid, refused and abandoned range texts, so the order of the steps
// matters: later expectations rest on the list and the text that earlier ones left.
TEST(PrintOptionsRange, PagesFillsAnEmptyEditAndTakesDuplicatesButNotAnEmptyText) {
    PrintOptions options(10, 1);
    options.ChooseRange(PrintOptions::kAll);
    EXPECT_TRUE(options.GetRangeText().empty());
    EXPECT_TRUE(options.ChooseRange(PrintOptions::kPages));
    EXPECT_EQ(options.GetRangeText(), u"1-10");
    // The result 0 means that printing may go ahead; other values are the number of the refusal.
    EXPECT_EQ(options.CheckPrint("PDF_Queue", u"1"), 0u);

    // A page named twice is kept twice, and the text's page 2 becomes index 1.
    EXPECT_TRUE(options.SetRangeText(u"2,2"));
    EXPECT_EQ(options.GetPageList(), (List{1, 1}));
    EXPECT_EQ(options.CheckPrint("PDF_Queue", u"1"), 0u);

    // The preview keeps the last list that was valid.
    EXPECT_FALSE(options.SetRangeText(u""));
    // The page list is emptied by a refused text, while the preview list still holds {1, 1}. Code
    // that prints must therefore not take the preview's list for the chosen one.
    EXPECT_TRUE(options.GetPageList().empty());
    EXPECT_EQ(options.GetPreviewList(), (List{1, 1}));
    EXPECT_EQ(options.CheckPrint("PDF_Queue", u"1"), 60418u);
    EXPECT_FALSE(options.SetRangeText(u"11"));
    // Page 11 of 10 is refused with the same number as the missing text, so the caller can't tell
    // the two cases apart by it.
    EXPECT_EQ(options.CheckPrint("PDF_Queue", u"1"), 60418u);

    // Leaving "Pages" empties the edit; coming back proposes the whole document again.
    options.ChooseRange(PrintOptions::kAll);
    EXPECT_TRUE(options.GetRangeText().empty());
    // The refused "11" no longer counts once the range is back on all pages; the text blocks
    // printing only while its own choice is active.
    EXPECT_EQ(options.CheckPrint("PDF_Queue", u"1"), 0u);
    options.ChooseRange(PrintOptions::kPages);
    EXPECT_EQ(options.GetRangeText(), u"1-10");
}

// The reverse control follows the list previewed before the choice, not the list the choice gives.
// Here ten pages are chosen while one was previewed, so it stays disabled; in the first test the
// same choice made after kAll enables it.
TEST(PrintOptionsRange, PagesOfAOnePagePreviewListKeepReverseDisabled) {
    PrintOptions options(10, 5);
    options.ChooseRange(PrintOptions::kCurrentPage);
    // The refused text leaves the one-page preview in place, which sets up the state the next
    // choice starts from.
    options.SetRangeText(u"");
    // The preview shows one page: the current one.
    EXPECT_TRUE(options.ChooseRange(PrintOptions::kPages));
    EXPECT_FALSE(options.IsReverseEnabled());
    EXPECT_EQ(options.GetPageList().size(), 10u);
}

// Choosing a range without its precondition has two outcomes: without a view the choice falls back
// to all pages and succeeds, without a document it fails and leaves no list.
TEST(PrintOptionsRange, WithoutAViewTheCurrentChoicesAreNotOfferedAndWithoutADocumentNoList) {
    PrintOptions noView(10, std::nullopt);
    EXPECT_FALSE(noView.IsCurrentChoiceEnabled());
    EXPECT_TRUE(noView.ChooseRange(PrintOptions::kCurrentPage));
    // The call above returned true, so a caller has to ask GetRange to learn that another range
    // was taken.
    EXPECT_EQ(noView.GetRange(), PrintOptions::kAll);
    EXPECT_EQ(noView.GetPageList().size(), 10u);

    // A page count of -1 stands for having no document, even though a current page is given.
    PrintOptions noDocument(-1, 1);
    EXPECT_FALSE(noDocument.ChooseRange(PrintOptions::kAll));
    EXPECT_TRUE(noDocument.GetPageList().empty());
}

// Each text is read as a number and then checked against two printers, because a text can be
// readable as a count and still be refused.
TEST(PrintOptionsCopies, TheCopiesTextAndTheVirtualPrintersOneCopy) {
    const struct {
        std::u16string text;
        // The count alone doesn't settle the checks: "abc" and "001" both read as 1, yet the
        // virtual printer refuses "abc" with 5187 and takes "001".
        int32_t count;
        // A count of 0 is refused with 5185 on both printers, whether written "0" or "000". Counts
        // from 1 up pass on the ordinary queue.
        uint32_t onQueue;
        uint32_t onVirtualPrinter;
    } cases[] = {
        {u"1", 1, 0, 0},      {u"0", 0, 5185, 5185}, {u"000", 0, 5185, 5185},
        {u"", 1, 5185, 5185}, {u"010", 10, 0, 5187}, {u"2", 2, 0, 5187},
        {u"abc", 1, 0, 5187}, {u"001", 1, 0, 0},     {u"999", 999, 0, 5187},
    };
    PrintOptions options(3, 1);
    options.ChooseRange(PrintOptions::kAll);
    for (const auto& c : cases) {
        // Narrows the text character by character for the failure messages, which works because
        // the texts above are plain ASCII.
        const std::string shown(c.text.begin(), c.text.end());
        EXPECT_EQ(PrintOptions::ReadCopies(c.text), c.count) << shown;
        EXPECT_EQ(options.CheckPrint("PDF_Queue", c.text), c.onQueue) << shown;
        EXPECT_EQ(options.CheckPrint("Vorla PDF", c.text), c.onVirtualPrinter) << shown;
    }
    // The name is compared exactly.
    EXPECT_EQ(options.CheckPrint("vorla pdf", u"2"), 0u);
    // An underscore in place of the space is enough to make this an ordinary queue, which takes
    // two copies.
    EXPECT_EQ(options.CheckPrint("Vorla_PDF", u"2"), 0u);
}

// Papers found in the table take its code; the rest are numbered from 256 in list order. Table
// papers between them use up no number, so the sequence here is 256, 257, 258 although US Legal
// stands between the first two.
TEST(PrintOptionsPaper, CupsMediaTakeTheTablesCodesOrCodesFrom256) {
    std::vector<Platform::PrinterPaper> papers = {
        {"iso_a4_210x297mm", "A4", 2100, 2970},
        {"na_letter_8.5x11in", "US Letter", 2159, 2794},
        {"custom_card_100x150mm", "Card", 1000, 1500},
        {"na_legal_8.5x14in", "US Legal", 2159, 3556},
        {"oe_photo-l_3.5x5in", "Photo L", 889, 1270},
        {"A4", "not a PWG name", 2100, 2970},
        {"iso_a4_210x297mm_borderless", "A4 borderless", 2099, 2970},
    };
    PrintOptions::AssignPaperCodes(papers);
    EXPECT_EQ(papers[0].code, 9);
    EXPECT_EQ(papers[1].code, 1);
    EXPECT_EQ(papers[2].code, 256);
    EXPECT_EQ(papers[3].code, 5);
    EXPECT_EQ(papers[4].code, 257);
    // Its size is exactly A4's, yet it gets a code of its own: matching dimensions don't suffice
    // for the table's code.
    EXPECT_EQ(papers[5].code, 258);
    // Two papers of one list can share a code, here 9 for A4 and its borderless form, which is a
    // tenth of a millimetre narrower. A code is therefore no unique key into the list.
    EXPECT_EQ(papers[6].code, 9);
}

TEST(PrintOptionsPaper, ThePrintersDefaultPaperOrA4AmongItsOwnOrTheCommonOnes) {
    Platform::PrinterInfo printer;
    // The last two entries share a media name on purpose, to settle which one a default of that
    // name selects.
    printer.papers = {{"na_letter_8.5x11in", "US Letter", 2159, 2794},
                      {"iso_a4_210x297mm", "A4", 2100, 2970},
                      {"na_legal_8.5x14in", "US Legal", 2159, 3556},
                      {"na_legal_8.5x14in", "US Legal (second tray)", 2159, 3556}};
    const struct {
        const char* name;
        const char* defaultMedia;
        // An index into the list. When no default is named the A4 entry is taken, but a named
        // medium that the list lacks gives the first entry, not A4.
        size_t expected;
    } cases[] = {
        {"the printer's default", "iso_a4_210x297mm", 1},
        {"none named: A4", "", 1},
        {"named twice: the last", "na_legal_8.5x14in", 3},
        {"not in the list: the first", "iso_a3_297x420mm", 0},
    };
    for (const auto& c : cases) {
        printer.defaultMedia = c.defaultMedia;
        const std::vector<Platform::PrinterPaper> papers = PrintOptions::PapersOf(&printer);
        // Entries with the same media name are not merged, so indexes into the result match the
        // printer's own list.
        ASSERT_EQ(papers.size(), 4u) << c.name;
        EXPECT_EQ(PrintOptions::DefaultPaperIndex(papers, &printer), c.expected) << c.name;
    }

    // A raw queue, and no printer at all: the common papers, A4 (code 9) chosen.
    Platform::PrinterInfo raw;
    // The loop below is not affected by this default, as it passes no printer to
    // DefaultPaperIndex. It counts in the last lookup, which passes the raw queue.
    raw.defaultMedia = "na_letter_8.5x11in";
    for (const Platform::PrinterInfo* without :
         {static_cast<const Platform::PrinterInfo*>(&raw),
          static_cast<const Platform::PrinterInfo*>(nullptr)}) {
        const std::vector<Platform::PrinterPaper> common = PrintOptions::PapersOf(without);
        ASSERT_EQ(common.size(), 5u);
        const size_t chosen = PrintOptions::DefaultPaperIndex(common, nullptr);
        EXPECT_EQ(common[chosen].code, 9);
        EXPECT_EQ(common[chosen].width, 2100);
        EXPECT_EQ(common[chosen].length, 2970);
    }
    // The raw queue's own default among the common papers: US Letter, code 1.
    const std::vector<Platform::PrinterPaper> common = PrintOptions::PapersOf(&raw);
    EXPECT_EQ(common[PrintOptions::DefaultPaperIndex(common, &raw)].code, 1);

    // As the settings hold the chosen paper.
    Platform::DeviceMode mode;
    // Set before SetPaper to show that choosing a paper leaves the paper source alone.
    mode.source = "tray-2";
    PrintOptions::SetPaper(mode, common[3]);
    EXPECT_EQ(mode.paperCode, 8);
    EXPECT_EQ(mode.formName, "iso_a3_297x420mm");
    EXPECT_TRUE(mode.formNameSet);
    // Sizes are in tenths of a millimetre, so A3's 297 x 420 mm are 2970 and 4200.
    EXPECT_EQ(mode.paperWidth, 2970);
    EXPECT_EQ(mode.paperLength, 4200);
    EXPECT_EQ(mode.source, "tray-2");
}

// A code is looked up in the printer's table, then in the standard one, and if neither has it the
// size stored in the settings is used.
TEST(PrintOptionsPaper, ThePrintersTableThenTheStandardTableThenTheSettingsOwnSize) {
    PrintOptions::PaperTable table;
    std::vector<Platform::PrinterPaper> printer = {{"custom_card_100x150mm", "Card", 1000, 1500}};
    // Set by hand because the table is keyed by code and AssignPaperCodes is not run here.
    printer[0].code = 256;
    PrintOptions::FillPaperTable(table, printer);
    // A printer without papers leaves the table as it was.
    PrintOptions::FillPaperTable(table, {});
    ASSERT_EQ(table.size(), 1u);
    // The printer's entry overrides the standard table's size of a code.
    table[9] = Math::Size(200.0f, 280.0f);

    const struct {
        const char* name;
        int16_t code;
        int16_t orientation;
        // In millimetres and turned for landscape, unlike the two fields below: A3 turned gives
        // 420 x 297 here but still 2970 by 4200 in the settings.
        Math::Size expected;
        // Compared with a tolerance of 1, since truncating a float product can lose a tenth:
        // Legal's 215.9 mm may come out as 2158 or 2159.
        int32_t width;
        int32_t length;
    } cases[] = {
        {"printer's own code", 256, Platform::DeviceMode::kPortrait, {100.0f, 150.0f}, 1000, 1500},
        {"printer's size of A4", 9, Platform::DeviceMode::kPortrait, {200.0f, 280.0f}, 2000, 2800},
        {"standard A3", 8, Platform::DeviceMode::kPortrait, {297.0f, 420.0f}, 2970, 4200},
        {"standard A3 turned", 8, Platform::DeviceMode::kLandscape, {420.0f, 297.0f}, 2970, 4200},
        {"standard Legal", 5, Platform::DeviceMode::kPortrait, {215.9f, 355.6f}, 2158, 3556},
        {"unknown code", 300, Platform::DeviceMode::kPortrait, {123.4f, 56.7f}, 1234, 567},
        {"unknown turned", 300, Platform::DeviceMode::kLandscape, {56.7f, 123.4f}, 1234, 567},
    };
    for (const auto& c : cases) {
        Platform::DeviceMode mode;
        mode.paperCode = c.code;
        mode.orientation = c.orientation;
        // With the length below this is 123.4 x 56.7 mm, which decides the result for code 300
        // alone. For the other codes it must be overwritten, which the last two checks would
        // notice.
        mode.paperWidth = 1234;
        mode.paperLength = 567;
        const Math::Size size = PrintOptions::ComputePaperMillimetres(table, mode);
        EXPECT_NEAR(size.width, c.expected.width, 0.01f) << c.name;
        EXPECT_NEAR(size.height, c.expected.height, 0.01f) << c.name;
        // Written back in tenths, truncated, in portrait order.
        EXPECT_NEAR(mode.paperWidth, c.width, 1) << c.name;
        EXPECT_EQ(mode.paperLength, c.length) << c.name;
    }
}

TEST(PrintOptionsPreview, ModeAndCaption) {
    const struct {
        int32_t scaling;
        bool autoRotate;
        // Built from bits: scaling 0 and 1 give 0x100, scaling 1 adds 0x400, and turning adds
        // 0x200 together with 0x100. Scaling 2 gives 0 by itself but 0x300 when turned, the same
        // as scaling 0 turned.
        int32_t mode;
    } modes[] = {{0, false, 0x100}, {1, false, 0x500}, {0, true, 0x300},
                 {1, true, 0x700},  {2, false, 0},     {2, true, 0x300}};
    PrintOptions options(3, 1);
    for (const auto& m : modes) {
        options.scaling = m.scaling;
        options.autoRotate = m.autoRotate;
        EXPECT_EQ(options.PreviewMode(), m.mode) << m.scaling << " " << m.autoRotate;
    }
    // Without a label the page number is shown in quotes; a label such as "ii" replaces it
    // unquoted. The last two arguments are the place in the list and its length, so page 2 can be
    // the first of 3.
    EXPECT_EQ(PrintOptions::Caption(u"", 2, 1, 3), u"\"2\" (Page 1 of 3)");
    EXPECT_EQ(PrintOptions::Caption(u"ii", 2, 2, 10), u"ii (Page 2 of 10)");
}

}  // namespace
