// The security of a ".zad" copy: a GUID owner password, print bits cleared, and the document's
// own waiting security back afterwards.
#include "engine/security/encryption/zad_security.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>

#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/objects/test_resolver.h"

namespace Core {
namespace {

TEST(ZadSecurityTest, TheOwnerPasswordIsABracedUpperCaseGuidNewEachTime) {
    const std::u16string first = ZadSecurity::NewGuidText();
    ASSERT_EQ(first.size(), 38u);
    EXPECT_EQ(first.front(), u'{');
    EXPECT_EQ(first.back(), u'}');
    for (size_t i = 1; i < 37; ++i) {
        SCOPED_TRACE(i);
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            EXPECT_EQ(first[i], u'-');
        } else {
            EXPECT_TRUE((first[i] >= u'0' && first[i] <= u'9') ||
                        (first[i] >= u'A' && first[i] <= u'F'));
        }
    }
    // Version 4 in the third group, as system generators make them.
    EXPECT_EQ(first[15], u'4');
    EXPECT_NE(ZadSecurity::NewGuidText(), first);
}

TEST(ZadSecurityTest, OnlyThePrintBitsAreClearedAndAnOwnerPasswordIsKept) {
    struct Case {
        int32_t p;
        std::u16string owner;
        int32_t expectedP;
        std::u16string expectedOwner;
    } cases[] = {
        // -1028 is 0xFFFFFBFC; without bits 3 (4) and 12 (2048): 0xFFFFF3F8.
        {CryptParams::kDefaultPermissions, u"", static_cast<int32_t>(0xFFFFF3F8u), u"{G}"},
        {-1, u"boss", static_cast<int32_t>(0xFFFFF7FBu), u"boss"},
        // Printing already forbidden: nothing more to clear.
        {static_cast<int32_t>(0xFFFFF0C0u), u"", static_cast<int32_t>(0xFFFFF0C0u), u"{G}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        CryptParams params;
        params.SetP(c.p);
        params.SetOwnerPassword(c.owner);
        params.SetUserPassword(u"reader");
        const CryptParams zad = ZadSecurity::WithoutPrinting(params, u"{G}");
        EXPECT_EQ(zad.GetP(), c.expectedP);
        EXPECT_EQ(zad.GetOwnerPassword(), c.expectedOwner);
        EXPECT_EQ(zad.GetUserPassword(), u"reader");
    }
}

TEST(ZadSecurityTest, TheScopeEncryptsOnlyWhileItLastsAndPutsTheWaitingSecurityBack) {
    Testing::TestResolver file;
    auto id = std::make_unique<PDFObjectArray>();
    id->Add(std::make_unique<PDFObjectHexString>("0123456789ABCDEF"));
    id->Add(std::make_unique<PDFObjectHexString>("0123456789ABCDEF"));
    CryptSystem crypt(nullptr, id.get(), file);
    ASSERT_FALSE(crypt.EncryptsForSave());
    {
        const ZadSecurityScope zad(crypt, true);
        EXPECT_TRUE(crypt.EncryptsForSave());
        EXPECT_EQ(crypt.GetParams().GetOwnerPassword().size(), 38u);
        EXPECT_EQ(crypt.GetParams().GetP() & (4 | 2048), 0);
    }
    EXPECT_FALSE(crypt.EncryptsForSave());
    EXPECT_TRUE(crypt.GetParams().GetOwnerPassword().empty());

    // Security the user set for the next save survives a ZAD copy made in between.
    CryptParams mine;
    mine.SetUserPassword(u"u");
    mine.SetOwnerPassword(u"o");
    crypt.SetParams(mine);
    const CryptSystem::PendingSecurity before = crypt.GetPendingSecurity();
    {
        const ZadSecurityScope zad(crypt, true);
        EXPECT_EQ(crypt.GetParams().GetOwnerPassword(), u"o");
        EXPECT_NE(crypt.GetPendingSecurity().algorithm, before.algorithm);
    }
    EXPECT_EQ(crypt.GetPendingSecurity().algorithm, before.algorithm);
    {
        // A document that may not be printed anyway is saved with its own security.
        const ZadSecurityScope zad(crypt, false);
        EXPECT_EQ(crypt.GetPendingSecurity().algorithm, before.algorithm);
    }
}

}  // namespace
}  // namespace Core
