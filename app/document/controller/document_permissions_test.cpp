// The permission guard over real files encrypted by qpdf: the permission bits decide, owner
// access allows everything, and a refusal is reported until the user asks for silence.
#include "app/document/controller/document_permissions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/model/pdf_document.h"
#include "app/view/document_views/view_test_support.h"
#include "engine/document/structure/file_info.h"
#include "engine/security/encryption/crypt_system.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;

// Each kind with its notice and the P bits that decide it, as the table of kinds gives them:
// bit sets that allow it, and bit sets that do not.
struct KindCase {
    uint32_t kind;
    uint32_t text;
    uint32_t picture;
    // Each entry is a complete permission value that is tested by itself, not a bit to be combined
    // with the others in the list.
    std::vector<uint32_t> allowing;
    std::vector<uint32_t> refusing;
};

// The values are masks: the standard counts bits from 1, so its bit 3 for printing is 0x4 here.
constexpr uint32_t kPrint = 0x4, kModify = 0x8, kCopy = 0x10, kAnnotate = 0x20, kFill = 0x100,
                   kExtract = 0x200, kAssemble = 0x400, kHigh = 0x800;
// Every bit but the ones named.
constexpr uint32_t AllBut(uint32_t bits) {
    // For example, AllBut(0x8) is 0xFFFFFFF7: everything is granted except modifying.
    return 0xFFFFFFFFu & ~bits;
}

// The allowing lists prove that the bits given are enough by themselves; the refusing lists,
// mostly through AllBut, prove that no other bit can stand in for them. Cutting is the one kind
// that needs two bits together: copy or extract, and modify as well. Changing a rule, a text or a
// picture means changing its row here.
TEST(DocumentPermissionsBits, EveryKindHasItsRuleTextAndPicture) {
    const KindCase cases[] = {
        {PermissionKind::HighQualityPrint, 3552, 3574, {kHigh}, {kPrint, AllBut(kHigh)}},
        {PermissionKind::Print, 3553, 3574, {kPrint}, {kHigh, AllBut(kPrint)}},
        {PermissionKind::InsertPages,
         3554,
         3585,
         {kAssemble, kModify},
         {AllBut(kAssemble | kModify)}},
        {PermissionKind::RotatePages,
         3555,
         3588,
         {kAssemble, kModify},
         {AllBut(kAssemble | kModify)}},
        {PermissionKind::DeletePages,
         3556,
         3581,
         {kAssemble, kModify},
         {AllBut(kAssemble | kModify)}},
        {PermissionKind::ReplacePages, 3557, 3587, {kModify}, {kAssemble, AllBut(kModify)}},
        {PermissionKind::Copy, 3558, 3579, {kCopy, kExtract}, {AllBut(kCopy | kExtract)}},
        {PermissionKind::Cut,
         3559,
         3580,
         {kCopy | kModify, kExtract | kModify},
         {kCopy, kExtract, kModify, AllBut(kModify)}},
        {PermissionKind::ModifyContents, 3560, 3586, {kModify}, {AllBut(kModify)}},
        {PermissionKind::Paste, 3561, 3585, {kModify}, {AllBut(kModify)}},
        {PermissionKind::InsertImage, 3562, 3585, {kModify}, {AllBut(kModify)}},
        {PermissionKind::ChangeFont, 3563, 3582, {kModify}, {AllBut(kModify)}},
        {PermissionKind::ModifyAttachments, 3564, 3576, {kModify}, {AllBut(kModify)}},
        {PermissionKind::ModifyProperties, 3565, 3586, {kModify}, {AllBut(kModify)}},
        {PermissionKind::BringToFront, 3566, 3583, {kModify}, {AllBut(kModify)}},
        {PermissionKind::SendToBack, 3567, 3584, {kModify}, {AllBut(kModify)}},
        {PermissionKind::ModifyAnnotations, 3568, 3575, {kAnnotate}, {kModify, AllBut(kAnnotate)}},
        {PermissionKind::ConvertToDoc, 3569, 3577, {kCopy}, {kExtract, AllBut(kCopy)}},
        {PermissionKind::ConvertToHtml, 3593, 3594, {kCopy}, {kExtract, AllBut(kCopy)}},
        {PermissionKind::ConvertToImage, 3570, 3578, {kCopy}, {kExtract, AllBut(kCopy)}},
        {PermissionKind::ConvertToXls, 3595, 3596, {kCopy}, {kExtract, AllBut(kCopy)}},
        {PermissionKind::ModifyLinks, 3560, 3586, {kModify}, {kAnnotate, AllBut(kModify)}},
        {PermissionKind::ModifyStamps, 3560, 3586, {kAnnotate}, {kModify, AllBut(kAnnotate)}},
        {PermissionKind::ModifyShapes, 3560, 3586, {kAnnotate}, {kModify, AllBut(kAnnotate)}},
        {PermissionKind::Snapshot, 3558, 3579, {kCopy, kExtract}, {AllBut(kCopy | kExtract)}},
        {PermissionKind::PencilDrawing, 3560, 3586, {kAnnotate}, {kModify, AllBut(kAnnotate)}},
        {PermissionKind::ChangeImageResolution, 3560, 3586, {kModify}, {AllBut(kModify)}},
        {PermissionKind::FillForms,
         3571,
         3591,
         {kAnnotate, kFill},
         {kModify, AllBut(kAnnotate | kFill)}},
        {PermissionKind::EditFormFields,
         3572,
         3592,
         {kAnnotate, kModify},
         {kFill, AllBut(kAnnotate | kModify)}},
    };
    // A kind added without a row fails here, before the loop starts.
    ASSERT_EQ(std::size(cases), PermissionKind::kCount);
    for (size_t k = 0; k < std::size(cases); ++k) {
        const KindCase& c = cases[k];
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // The rows stand in the order of the kinds' numbers, so a row's position is its kind. The
        // tests below use bare numbers from this table, such as 8 for ModifyContents and 16 for
        // ModifyAnnotations.
        EXPECT_EQ(c.kind, k);
        EXPECT_EQ(DocumentPermissions::RefusalText(c.kind), c.text);
        EXPECT_EQ(DocumentPermissions::RefusalPicture(c.kind), c.picture);
        for (uint32_t bits : c.allowing)
            EXPECT_TRUE(DocumentPermissions::BitsAllow(c.kind, bits)) << std::hex << bits;
        for (uint32_t bits : c.refusing)
            EXPECT_FALSE(DocumentPermissions::BitsAllow(c.kind, bits)) << std::hex << bits;
    }
    // Kinds above the table are always allowed and have no notice.
    for (uint32_t kind : {29u, 31u, 200u}) {
        // Asked with no permission bit set at all, so the answer can come only from the kind being
        // outside the table.
        EXPECT_TRUE(DocumentPermissions::BitsAllow(kind, 0)) << kind;
        EXPECT_EQ(DocumentPermissions::RefusalText(kind), 0u);
    }
}

TEST(DocumentPermissionsBits, NothingAttachedOffersEveryKindButEnablesNone) {
    DocumentPermissions permissions;
    // The value is 0xFFFFFBFC read as a signed number: the three missing bits 0x1, 0x2 and 0x400
    // add up to 1027, and the complement of 1027 is -1028.
    EXPECT_EQ(permissions.GetPermissions(), -1028);
    for (uint32_t kind = 0; kind < 32; ++kind) {
        EXPECT_TRUE(permissions.IsOffered(kind)) << kind;
        EXPECT_FALSE(permissions.IsEnabled(kind)) << kind;
    }
    // The flags hold 32 kinds, and std::bitset::test throws beyond them, so the range has to be
    // tested first; 32 is the first number outside.
    EXPECT_FALSE(permissions.IsOffered(32));
    // Attaching no security handler still counts as attaching a document, one without encryption:
    // commands become enabled and nothing is refused.
    permissions.Attach(nullptr);
    EXPECT_TRUE(permissions.IsEnabled(8));
    EXPECT_TRUE(permissions.IsAllowed(8, true));
}

// What the refusal dialog was asked to show; whether the user ticks its box.
std::vector<uint32_t> shown;
// The answer RecordRefusal gives; true stands for a user who ticked the box.
bool chooseSilence = false;

// The reporter is a plain function pointer, which a capturing lambda cannot become, so the record
// and the chosen answer are kept in variables outside the fixture.
bool RecordRefusal(uint32_t textId) {
    shown.push_back(textId);
    return chooseSilence;
}

class DocumentPermissionsFiles : public ::testing::Test {
protected:
    // The record, the answer and the reporter are shared by the whole program, so each test sets
    // them afresh and does not inherit what another left behind.
    void SetUp() override {
        shown.clear();
        chooseSilence = false;
        DocumentPermissions::SetReporter(RecordRefusal);
    }
    // Null puts the program's own dialog back.
    void TearDown() override { DocumentPermissions::SetReporter(nullptr); }

    // Opens with an empty user password; the owner's is "owner".
    static fs::path Restricted() {
        const fs::path path = ViewTesting::FixtureFolder() / "no-modify.pdf";
        // The file is made once and reused while it exists. A change to the options below
        // therefore takes effect only after the old file has been removed.
        if (!fs::exists(path)) {
            // After --encrypt come the user password, the owner password and the key length. The
            // restrictions follow, and the lone "--" ends them before the input and output files.
            const CodecInterop::ToolResult qpdf = CodecInterop::RunTool(
                ViewTesting::FixtureFolder(),
                {"qpdf", "--encrypt", "", "owner", "128", "--use-aes=y", "--modify=none",
                 "--annotate=n", "--",
                 ViewTesting::MakePdf("plain2", ViewTesting::Letters(2)).string(), path.string()});
            EXPECT_EQ(qpdf.exitCode, 0) << qpdf.err;
        }
        return path;
    }

    // Each call replaces the fixture's document, so only the latest one stays loaded. The guard
    // returned shares ownership of the security handler and does not depend on the document for
    // it.
    DocumentPermissions Open(const fs::path& path) {
        document_ = std::make_unique<PDFDocument>();
        EXPECT_TRUE(document_->Load(path, Core::FileInfoDefaults{})) << path;
        DocumentPermissions permissions;
        permissions.Attach(document_->GetFile().GetCryptSystem());
        return permissions;
    }

    std::unique_ptr<PDFDocument> document_;
};

TEST_F(DocumentPermissionsFiles, ARefusalIsReportedUntilTheUserAsksForSilence) {
    DocumentPermissions permissions = Open(Restricted());
    // Makes sure that the file really withholds the modify bit, as the refusals below rest on it.
    EXPECT_EQ(permissions.GetPermissions() & 8, 0);
    // Printing and copying stay allowed.
    EXPECT_TRUE(permissions.IsAllowed(1, true));
    EXPECT_TRUE(permissions.IsAllowed(6, true));
    EXPECT_TRUE(shown.empty());

    // Without reporting, the verdict is the same but no notice is shown.
    EXPECT_FALSE(permissions.IsAllowed(8, false));
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(permissions.IsAllowed(8, true));
    EXPECT_FALSE(permissions.IsAllowed(8, true));
    // Two refusals give two notices, since the reporter answered false and the flag stayed set.
    EXPECT_EQ(shown, (std::vector<uint32_t>{3560, 3560}));

    // Silence for one kind leaves the others reported.
    chooseSilence = true;
    // The first refusal still shows its notice, because the wish for silence is the answer to that
    // very notice. The second refusal shows nothing, and kind 16 has a flag of its own, so its
    // text 3568 appears once. That makes four notices in all.
    EXPECT_FALSE(permissions.IsAllowed(8, true));
    EXPECT_FALSE(permissions.IsAllowed(8, true));
    EXPECT_FALSE(permissions.IsAllowed(16, true));
    EXPECT_EQ(shown, (std::vector<uint32_t>{3560, 3560, 3560, 3568}));
    EXPECT_FALSE(permissions.IsOffered(8));
    // Enabling depends on the notice flag too, so silencing a kind also disables its commands.
    // Kind 9 rests on the same modify bit but keeps its own flag.
    EXPECT_FALSE(permissions.IsEnabled(8));
    EXPECT_TRUE(permissions.IsOffered(9));
    // A direct call respects the flag as well, so the count stays at 4.
    permissions.ReportDenied(8);
    EXPECT_EQ(shown.size(), 4u);

    // Loading the document again brings every notice back.
    chooseSilence = false;
    // The handler is the same as before; attaching it again is enough to set every flag, including
    // those of kinds 8 and 16.
    permissions.Attach(document_->GetFile().GetCryptSystem());
    EXPECT_TRUE(permissions.IsOffered(8));
    EXPECT_TRUE(permissions.IsOffered(16));
    EXPECT_FALSE(permissions.IsAllowed(8, true));
    EXPECT_EQ(shown.back(), 3560u);
    EXPECT_EQ(shown.size(), 5u);
    // Kinds above the table are allowed and never reported.
    EXPECT_TRUE(permissions.IsAllowed(29, true));
    EXPECT_TRUE(permissions.IsAllowed(31, true));
    EXPECT_EQ(shown.size(), 5u);

    // Once the owner password has been given, nothing is refused or shown.
    EXPECT_TRUE(permissions.GetSecurity()->CheckOwnerPassword(u"owner"));
    EXPECT_TRUE(permissions.IsAllowed(8, true));
    EXPECT_TRUE(permissions.IsAllowed(16, true));
    EXPECT_EQ(shown.size(), 5u);
}

// The P that qpdf writes for low-resolution printing (0x4 without 0x800): the print kind is
// allowed, high quality is not.
TEST_F(DocumentPermissionsFiles, LowResolutionPrintingRefusesOnlyHighQuality) {
    const fs::path path = ViewTesting::FixtureFolder() / "print-low.pdf";
    const CodecInterop::ToolResult qpdf = CodecInterop::RunTool(
        ViewTesting::FixtureFolder(),
        {"qpdf", "--encrypt", "", "owner", "256", "--print=low", "--",
         ViewTesting::MakePdf("plain2", ViewTesting::Letters(2)).string(), path.string()});
    ASSERT_EQ(qpdf.exitCode, 0) << qpdf.err;
    DocumentPermissions permissions = Open(path);
    // The mask 0x804 picks out both printing bits, and only 0x4 may be left: printing is granted,
    // high quality is not.
    EXPECT_EQ(permissions.GetPermissions() & 0x804, 0x4);
    EXPECT_TRUE(permissions.IsAllowed(PermissionKind::Print, true));
    EXPECT_FALSE(permissions.IsAllowed(PermissionKind::HighQualityPrint, true));
    EXPECT_TRUE(permissions.IsAllowed(PermissionKind::ModifyContents, true));
    // Of the three checks only the high-quality one reports, with the text of kind 0.
    EXPECT_EQ(shown, (std::vector<uint32_t>{3552}));
}

TEST_F(DocumentPermissionsFiles, OwnerAccessAndPlainFilesAllowEverything) {
    DocumentPermissions plain = Open(ViewTesting::MakePdf("plain2", ViewTesting::Letters(2)));
    // Goes up to 30 to take in two numbers above the last kind, 28.
    for (uint32_t kind = 0; kind <= 30; ++kind) {
        EXPECT_TRUE(plain.IsAllowed(kind, true)) << kind;
    }
    // Restrictions with an empty owner password bind nobody.
    const fs::path open = ViewTesting::FixtureFolder() / "empty-owner.pdf";
    const CodecInterop::ToolResult qpdf = CodecInterop::RunTool(
        ViewTesting::FixtureFolder(),
        {"qpdf", "--encrypt", "", "", "128", "--use-aes=y", "--modify=none", "--",
         ViewTesting::MakePdf("plain2", ViewTesting::Letters(2)).string(), open.string()});
    ASSERT_EQ(qpdf.exitCode, 0) << qpdf.err;
    DocumentPermissions owner = Open(open);
    // The bits still forbid modifying, so the permission that follows can come only from owner
    // access, which the empty owner password grants.
    EXPECT_EQ(owner.GetPermissions() & 8, 0);
    EXPECT_TRUE(owner.IsAllowed(8, true));
    EXPECT_TRUE(shown.empty());
}

// A file that forbids copying refuses it at every revision: from revision 5 the accessibility
// bit that qpdf must leave set does not allow it; below, a file that keeps that bit allows it.
TEST_F(DocumentPermissionsFiles, CopyFollowsTheCopyBitWhereTheAccessibilityBitMeansNothing) {
    const fs::path plain = ViewTesting::MakePdf("plain2", ViewTesting::Letters(2));
    struct Case {
        const char* name;
        // The key length comes first and the restrictions after it, in the order qpdf expects once
        // the two passwords have been given.
        std::vector<std::string> encryption;
        bool copyAllowed;
    };
    // Copying is allowed by the copy bit or by the accessibility bit, 0x200. With a 128-bit key,
    // --extract=n clears only the first, so copying stays allowed until --accessibility=n clears
    // the other. With a 256-bit key the second bit is not counted, and --extract=n is enough to
    // refuse.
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
        // The list is built piece by piece because the number of options differs from case to
        // case. The weak-crypto flag is there for the RC4 file and has to stand before --encrypt.
        std::vector<std::string> command = {"qpdf", "--allow-weak-crypto", "--encrypt", "",
                                            "owner"};
        command.insert(command.end(), c.encryption.begin(), c.encryption.end());
        command.insert(command.end(), {"--", plain.string(), path.string()});
        const CodecInterop::ToolResult qpdf =
            CodecInterop::RunTool(ViewTesting::FixtureFolder(), command);
        ASSERT_EQ(qpdf.exitCode, 0) << qpdf.err;
        DocumentPermissions permissions = Open(path);
        EXPECT_EQ(permissions.IsAllowed(6, true), c.copyAllowed);
        // Kind 24, the snapshot, follows the same rule as copying. It is asked without reporting,
        // so each refused file adds just one notice.
        EXPECT_EQ(permissions.IsAllowed(24, false), c.copyAllowed);
        // Printing is untouched.
        EXPECT_TRUE(permissions.IsAllowed(1, false));
    }
    // Two of the four files refuse copying, and each reported it once with the text 3558.
    EXPECT_EQ(shown, (std::vector<uint32_t>{3558, 3558}));
}

}  // namespace
