#include "platform/registry/registry_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace Platform {
namespace {

TEST(RegistryTree, TextFormRoundTripsEveryName) {
    RegistryTree tree;
    const std::u16string odd[] = {
        u"plain",
        u"with blank and = \" [x] % \\ signs",
        std::u16string(u"control\n\t\0end", 13),
        u"Ünïcødé ∑ 𝄞",
        std::u16string(1, u'\xD800') + u"lone high",
        u"lone low" + std::u16string(1, u'\xDC00'),
        u"",
    };
    RegistryKey* key = tree.Create(u"Software\\Odd [key] %41");
    ASSERT_NE(key, nullptr);
    uint32_t type = 0;
    for (const std::u16string& name : odd)
        key->SetValue(name, type++, {0x00, 0xff, 0x10});
    tree.Create(u"Software\\Empty");
    key->CreateSubKey(odd[3]);

    const std::string text = tree.Serialize();
    std::optional<RegistryTree> back = RegistryTree::Parse(text);
    ASSERT_TRUE(back.has_value()) << text;
    const RegistryKey* found = back->Find(u"SOFTWARE\\odd [KEY] %41");
    ASSERT_NE(found, nullptr) << text;
    EXPECT_EQ(found->Name(), u"Odd [key] %41");
    ASSERT_EQ(found->Values().size(), std::size(odd));
    for (std::size_t i = 0; i < std::size(odd); ++i) {
        EXPECT_EQ(found->Values()[i].name, odd[i]) << i;
        EXPECT_EQ(found->Values()[i].type, i);
        EXPECT_EQ(found->Values()[i].data, (std::vector<uint8_t>{0x00, 0xff, 0x10}));
    }
    EXPECT_NE(back->Find(u"software\\empty"), nullptr);
    EXPECT_NE(found->FindSubKey(u"ÜNÏCØDÉ ∑ 𝄞"), nullptr);
    EXPECT_EQ(back->Serialize(), text);
}

TEST(RegistryTree, RejectsTextOfAnotherForm) {
    const char* const bad[] = {
        "",
        "Vorla settings 2\n[]\n",
        "Vorla settings 1\n\"v\"=4:00000000\n",     // A value before any key.
        "Vorla settings 1\n[]\n\"v\"=4:0000000\n",  // Odd number of hex digits.
        "Vorla settings 1\n[]\n\"v\"=4:zz\n",
        "Vorla settings 1\n[]\n\"v\"=:00\n",
        "Vorla settings 1\n[]\n\"v\"=-1:00\n",
        "Vorla settings 1\n[]\n\"v\"=4294967296:00\n",
        "Vorla settings 1\n[]\n\"v\"4:00\n",
        "Vorla settings 1\n[]\n\"v=4:00\n",
        "Vorla settings 1\n[]\n\"v\"=4:00\n\"V\"=4:00\n",  // The same name twice.
        "Vorla settings 1\n[a\\\\b]\n",
        "Vorla settings 1\n[a%5Cb]\n",  // A backslash inside a key name.
        "Vorla settings 1\n[a%]\n",
        "Vorla settings 1\n[a%G1]\n",
        "Vorla settings 1\n[a%C3]\n",  // An escape is for ASCII only.
        "Vorla settings 1\n[a\xC3]\n",
        "Vorla settings 1\n[a]b]\n",
        "Vorla settings 1\n[]\n\"v\"=4:00",  // Cut before its line feed.
        "Vorla settings 1\n[]\njunk\n",
    };
    for (const char* text : bad)
        EXPECT_FALSE(RegistryTree::Parse(text).has_value()) << text;
    EXPECT_TRUE(RegistryTree::Parse("Vorla settings 1\n").has_value());
    EXPECT_TRUE(RegistryTree::Parse("Vorla settings 1\n[]\n\"\"=1:\n").has_value());
}

TEST(RegistryTree, LeafKeysOnlyAreRemoved) {
    RegistryTree tree;
    tree.Create(u"a\\b");
    EXPECT_EQ(tree.RemoveLeafKey(u"A"), RegistryTree::RemoveResult::HasSubKeys);
    EXPECT_EQ(tree.RemoveLeafKey(u"a\\c"), RegistryTree::RemoveResult::Missing);
    EXPECT_EQ(tree.RemoveLeafKey(u"x\\c"), RegistryTree::RemoveResult::Missing);
    EXPECT_EQ(tree.RemoveLeafKey(u""), RegistryTree::RemoveResult::Invalid);
    EXPECT_EQ(tree.RemoveLeafKey(u"A\\B\\"), RegistryTree::RemoveResult::Removed);
    EXPECT_EQ(tree.RemoveLeafKey(u"a"), RegistryTree::RemoveResult::Removed);
    EXPECT_EQ(tree.Root().SubKeyCount(), 0u);
}

}  // namespace
}  // namespace Platform
