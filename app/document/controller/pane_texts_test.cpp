// What the links, signatures and attachments panes show without their windows: the texts of
// actions and destinations, the countries a new ID offers, the files an ID is saved to, and the
// sizes of attached files.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/annotations/gui_signature_widget_annotation.h"
#include "app/document/controller/attachment_pane_view.h"
#include "app/document/controller/links_view.h"
#include "app/shell/constants/country_list.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"

namespace {

std::string Narrow(const std::u16string& text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

TEST(LinksPane, TextsOfActionsAndDestinationsFollowTheirTables) {
    const struct {
        int32_t kind;
        const char16_t* text;
    } actions[] = {{0, u""},
                   {1, u"Go to a Page"},
                   {2, u"Go to another Document"},
                   {4, u"Open a File"},
                   {6, u"Open a Web Page"},
                   {11, u"Reset form data"},
                   {12, u"Submit form data"},
                   {14, u"JavaScript"},
                   {18, u"Go to 3D view"},
                   {19, u""}};
    for (const auto& c : actions)
        EXPECT_EQ(LinksView::ActionText(c.kind), c.text) << c.kind;
    EXPECT_EQ(LinksView::DestinationText(0), u"Destination : XYZ");
    EXPECT_EQ(LinksView::DestinationText(7), u"Destination : FitBV");
    EXPECT_EQ(LinksView::DestinationText(8), u"Destination");
    EXPECT_EQ(LinksView::DestinationText(-1), u"Destination");
}
// The Country/Region row offers the shell's 244 names in their order, the two that list has
// always misspelt written as the countries are named.
TEST(SignatureCountries, TheShellsListWithItsTwoMisspeltNamesMended) {
    const std::vector<std::u16string>& offered = CountryNames();
    const std::vector<std::u16string>& shell = ShellConstants::CountryList();
    ASSERT_EQ(offered.size(), 244u);
    ASSERT_EQ(shell.size(), 244u);
    size_t mended = 0;
    for (size_t i = 0; i < shell.size(); ++i) {
        if (shell[i] == u"Sao Tome and Principe ") {
            EXPECT_EQ(offered[i], u"Sao Tome and Principe");
            ++mended;
        } else if (shell[i] == u"Holy See (Vatican City State") {
            EXPECT_EQ(offered[i], u"Holy See (Vatican City State)");
            ++mended;
        } else {
            EXPECT_EQ(offered[i], shell[i]) << i;
        }
    }
    EXPECT_EQ(mended, 2u);
}

TEST(SignatureIdFile, TheExtensionIsAddedUnlessTheNameEndsInPfxOrP12) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"id", u"id.pfx"},
        {u"id.p12", u"id.p12"},
        {u"id.pfx", u"id.pfx"},
        {u"id.P12", u"id.P12.pfx"},
        {u"id.PFX", u"id.PFX.pfx"},
        {u"/home/a.b/id", u"/home/a.b/id.pfx"},
        {u"/home/a/id.p12.bak", u"/home/a/id.p12.bak.pfx"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(GUISignatureWidgetAnnotation::WithIdExtension(path), expected) << Narrow(path);
}

TEST(SignatureIdFile, WithoutADocumentsFolderThePathStartsAtTheRoot) {
    const Core::Testing::ScratchFolder scratch;
    // A file where the folder should be made.
    scratch.Write("blocked", "x");
    GUISignatureWidgetAnnotation::SetDocumentsFolder(scratch / "blocked");
    EXPECT_EQ(GUISignatureWidgetAnnotation::DefaultSavePath(u"Enter Name"), u"/Enter Name.pfx");
    GUISignatureWidgetAnnotation::SetDocumentsFolder({});
}

// A sparse file of 5 GiB: a size held in 32 bits would wrap.
TEST(AttachmentsPane, SizesOfFilesAboveFourGigabytesStayWhole) {
    const Core::Testing::ScratchFolder folder;
    const std::filesystem::path big = folder.Write("sparse.bin", "");
    std::filesystem::resize_file(big, 5368709120u);
    std::tm created{};
    std::tm modified{};
    uint64_t size = 0;
    ASSERT_TRUE(GetFileDatesAndSize(big, created, modified, size));
    EXPECT_EQ(size, 5368709120u);
    EXPECT_FALSE(GetFileDatesAndSize(folder / "missing", created, modified, size));
}

}  // namespace
