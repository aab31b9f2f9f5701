// The permission guard over real files encrypted by qpdf: the permission bits decide, owner
// access allows everything, and a refusal is reported until the user asks for silence.
#include "app/document_controller/document_permissions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/pdf_document.h"
#include "app/view/view_test_support.h"
#include "document/file_info.h"
#include "tests/codecs/tool_runner.h"

namespace {

namespace fs = std::filesystem;

struct BitsCase {
    uint32_t kind;
    uint32_t bits;
    bool allowed;
};

// Calls the static rule check directly, so no file, handler or owner password plays a part.
TEST(DocumentPermissionsBits, EachKindNeedsItsBits) {
    // Neighbouring rows show where rules differ: 1024 is enough for kind 2, which takes either
    // 1024 or 8, but not for kind 5, which takes 8 alone. Kind 7 needs 8 besides one of 16 and
    // 512, and kind 29 lies past the table, so it is allowed even with no bits.
    const BitsCase cases[] = {
        {8, 0xFFFFFFFFu & ~8u, false},
        {8, 8, true},
        {0, 4, false},
        {0, 2048, true},
        {1, 4, true},
        {2, 1024, true},
        {2, 8, true},
        {5, 1024, false},
        {6, 512, true},
        {7, 16, false},
        {7, 16 | 8, true},
        {7, 512 | 8, true},
        {16, 8, false},
        {16, 32, true},
        {22, 32, true},
        {21, 32, false},
        {27, 256, true},
        {27, 32, true},
        {27, 8, false},
        {28, 8, true},
        {28, 256, false},
        {29, 0, true},
    };
    for (const BitsCase& c : cases) {
        EXPECT_EQ(DocumentPermissions::BitsAllow(c.kind, c.bits), c.allowed)
            << "kind " << c.kind << " bits " << c.bits;
    }
    EXPECT_EQ(DocumentPermissions::RefusalText(8), 3560u);
    EXPECT_EQ(DocumentPermissions::RefusalText(9), 3561u);
    EXPECT_EQ(DocumentPermissions::RefusalText(27), 3571u);
    // This id breaks the run of the table: kinds 17 and 19 have 3569 and 3570, so a row out of
    // place would show here.
    EXPECT_EQ(DocumentPermissions::RefusalText(18), 3593u);
}

// What the refusal dialog was asked to show; whether the user ticks its box.
std::vector<uint32_t> shown;
bool chooseSilence = false;

// The reporter is a plain function pointer and cannot capture, which is why the record and the
// answer are variables outside the fixture.
bool RecordRefusal(uint32_t textId) {
    shown.push_back(textId);
    return chooseSilence;
}

// Replaces the modal dialog with the recorder for each test and keeps the opened document alive
// while its guard is used.
class DocumentPermissionsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        shown.clear();
        chooseSilence = false;
        DocumentPermissions::SetReporter(RecordRefusal);
    }
    // The reporter outlives the fixture, so null puts the program's dialog back for tests that run
    // later.
    void TearDown() override { DocumentPermissions::SetReporter(nullptr); }

    // Opens with an empty user password; the owner's is "owner".
    static fs::path Restricted() {
        const fs::path path = ViewTesting::FixtureFolder() / "no-modify.pdf";
        // A file already there is used as it is, so changed qpdf arguments take effect only once
        // the old file is gone.
        if (!fs::exists(path)) {
            // The options take away the bits for modifying (8) and annotating (32), which kinds 8
            // and 16 need, and leave printing and copying alone.
            const CodecInterop::ToolResult qpdf = CodecInterop::RunTool(
                ViewTesting::FixtureFolder(),
                {"qpdf", "--encrypt", "", "owner", "128", "--use-aes=y", "--modify=none",
                 "--annotate=n", "--",
                 ViewTesting::MakePdf("plain2", ViewTesting::Letters(2)).string(), path.string()});
            EXPECT_EQ(qpdf.exitCode, 0) << qpdf.err;
        }
        return path;
    }

    // Each call replaces the fixture's document, so the tests finish with one guard before they
    // open the next file. The guard starts with all its reports on.
    DocumentPermissions Open(const fs::path& path) {
        document_ = std::make_unique<PDFDocument>();
        EXPECT_TRUE(document_->Load(path, Core::FileInfoDefaults{})) << path;
        DocumentPermissions permissions;
        permissions.SetSecurity(document_->GetFile().GetCryptSystem());
        return permissions;
    }

    std::unique_ptr<PDFDocument> document_;
};

TEST_F(DocumentPermissionsFiles, ARefusalIsReportedUntilTheUserAsksForSilence) {
    DocumentPermissions permissions = Open(Restricted());
    EXPECT_EQ(permissions.GetPermissionBits() & 8u, 0u);
    // Printing and copying stay allowed.
    EXPECT_TRUE(permissions.IsAllowed(1, true));
    // Kind 6 is content with either 16 or 512.
    EXPECT_TRUE(permissions.IsAllowed(6, true));
    EXPECT_TRUE(shown.empty());

    // Without the report flag a refusal is only answered, not shown.
    EXPECT_FALSE(permissions.IsAllowed(8, false));
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(permissions.IsAllowed(8, true));
    // The recorder answered that silence was not chosen, so the same refusal is reported a second
    // time.
    EXPECT_FALSE(permissions.IsAllowed(8, true));
    EXPECT_EQ(shown, (std::vector<uint32_t>{3560, 3560}));

    // Silence for one kind leaves the others reported.
    chooseSilence = true;
    EXPECT_FALSE(permissions.IsAllowed(8, true));
    EXPECT_FALSE(permissions.IsAllowed(8, true));
    EXPECT_FALSE(permissions.IsAllowed(16, true));
    // The third 3560 is the report in which silence was chosen; the next refusal of kind 8 adds
    // nothing, and 3568 comes from kind 16.
    EXPECT_EQ(shown, (std::vector<uint32_t>{3560, 3560, 3560, 3568}));
    EXPECT_FALSE(permissions.IsOperationOn(8));
    EXPECT_TRUE(permissions.IsOperationOn(9));
}

TEST_F(DocumentPermissionsFiles, OwnerAccessAndPlainFilesAllowEverything) {
    DocumentPermissions plain = Open(ViewTesting::MakePdf("plain2", ViewTesting::Letters(2)));
    // Runs past 28, the last kind in the table, to cover kinds without a rule too.
    for (uint32_t kind = 0; kind <= 30; ++kind) {
        EXPECT_TRUE(plain.IsAllowed(kind, true)) << kind;
    }
    // Restrictions with an empty owner password bind nobody.
    const fs::path open = ViewTesting::FixtureFolder() / "empty-owner.pdf";
    // Both passwords are empty here, so the check with an empty owner password succeeds although
    // the file is encrypted.
    const CodecInterop::ToolResult qpdf = CodecInterop::RunTool(
        ViewTesting::FixtureFolder(),
        {"qpdf", "--encrypt", "", "", "128", "--use-aes=y", "--modify=none", "--",
         ViewTesting::MakePdf("plain2", ViewTesting::Letters(2)).string(), open.string()});
    ASSERT_EQ(qpdf.exitCode, 0) << qpdf.err;
    DocumentPermissions owner = Open(open);
    // The modify bit is clear, so the permission that follows can come only from owner access.
    EXPECT_EQ(owner.GetPermissionBits() & 8u, 0u);
    EXPECT_TRUE(owner.IsAllowed(8, true));
    EXPECT_TRUE(shown.empty());
}

// A file that forbids copying refuses it at every revision: from revision 5 the accessibility
// bit that qpdf must leave set does not allow it; below, a file that keeps that bit allows it.
TEST_F(DocumentPermissionsFiles, CopyFollowsTheCopyBitWhereTheAccessibilityBitMeansNothing) {
    const fs::path plain = ViewTesting::MakePdf("plain2", ViewTesting::Letters(2));
    struct Case {
        const char* name;
        std::vector<std::string> encryption;
        bool copyAllowed;
    };
    // The first and third cases both forbid extraction and differ in the revision. With 128-bit
    // AES the file keeps 512, so kind 6 still finds one of its two bits; with 256 that bit is
    // ignored and the cleared 16 decides. The last case clears both bits below revision 5.
    const Case cases[] = {
        {"aes256-no-extract", {"256", "--extract=n"}, false},
        {"aes256-open", {"256"}, true},
        {"aes128-no-extract", {"128", "--use-aes=y", "--extract=n"}, true},
        {"rc4-no-extract-no-accessibility",
         {"128", "--use-aes=n", "--extract=n", "--accessibility=n"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = ViewTesting::FixtureFolder() / (std::string(c.name) + ".pdf");
        // One of the cases uses RC4, which qpdf counts as weak and wants allowed explicitly.
        std::vector<std::string> command = {"qpdf", "--allow-weak-crypto", "--encrypt", "",
                                            "owner"};
        // The case's options must come before the double dash, which ends the encryption options.
        command.insert(command.end(), c.encryption.begin(), c.encryption.end());
        command.insert(command.end(), {"--", plain.string(), path.string()});
        const CodecInterop::ToolResult qpdf =
            CodecInterop::RunTool(ViewTesting::FixtureFolder(), command);
        ASSERT_EQ(qpdf.exitCode, 0) << qpdf.err;
        DocumentPermissions permissions = Open(path);
        EXPECT_EQ(permissions.IsAllowed(6, true), c.copyAllowed);
        // Kind 24 has the same rule and text as kind 6; it is asked silently so that it adds
        // nothing to the record.
        EXPECT_EQ(permissions.IsAllowed(24, false), c.copyAllowed);
        // Printing is untouched.
        EXPECT_TRUE(permissions.IsAllowed(1, false));
    }
    // Two of the four cases refuse, and each reports once, through kind 6.
    EXPECT_EQ(shown, (std::vector<uint32_t>{3558, 3558}));
}

}  // namespace
