// Name trees flattened into one map.

#include "engine/document/structure/name_tree_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/structure/test_objects.h"
#include "engine/syntax/objects/test_resolver.h"

namespace Core {
namespace {

using namespace Testing;

std::vector<std::string> Keys(const NameTreeMap& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map.GetEntries()) {
        keys.push_back(key);
    }
    return keys;
}

// The text "(none)" stands for an absent key, so a lookup that fails can be compared like any
// other value.
std::string ValueOf(const NameTreeMap& map, std::string_view key) {
    auto value = map.Find(key);
    return value ? Saved(*value) : "(none)";
}

TEST(NameTreeMap, FlattensKidsIntoByteOrder) {
    TestResolver file;
    // The leaf lists c before b, so the sorted result must come from the map and not from the
    // order in the file.
    file.Put(10, Dict({{"Limits", Arr({Lit("b"), Lit("c")})},
                       {"Names", Arr({Lit("c"), Ref(30), Lit("b"), Int(2)})}}));
    file.Put(11, Dict({{"Limits", Arr({Lit("a"), Lit("z")})},
                       {"Names", Arr({Hex("\xE9t\xE9"), Int(4), Lit("a"), Int(1)})}}));
    // This node has only /Kids, which puts the keys of object 11 two levels below the root.
    file.Put(12, Dict({{"Kids", Arr({Ref(11)})}}));
    auto root = Dict({{"Kids", Arr({Ref(10), Ref(12)})}});
    NameTreeMap map;
    map.Load(root.get(), file);
    // Keys compare as unsigned bytes: 0xE9 sorts after every ASCII key.
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"a", "b", "c", "\xE9t\xE9"}));
    EXPECT_EQ(ValueOf(map, "c"), "30 0 R");  // an indirect value stays a reference
    EXPECT_EQ(ValueOf(map, "\xE9t\xE9"), "4");
    EXPECT_EQ(ValueOf(map, "d"), "(none)");
}

TEST(NameTreeMap, LaterLeavesWinAndBadPairsAreSkipped) {
    TestResolver file;
    file.Put(20, Lit("indirect key"));
    file.Put(21, Arr({Lit("k"), Int(9)}));
    // In the first leaf k is stored as 1, the name n and the integer 7 are skipped with their
    // values, and key 20 is resolved to its string. The second leaf then replaces k by 5 and drops
    // "odd", which has no value. The remaining kids are no usable nodes and add nothing.
    auto root = Dict({{"Kids", Arr({Dict({{"Names", Arr({Lit("k"), Int(1), Name("n"), Int(2),
                                                         Int(7), Int(3), Ref(20), Int(4)})}}),
                                    Dict({{"Names", Arr({Lit("k"), Int(5), Lit("odd")})}}),
                                    Dict({{"Names", Int(3)}}), Int(8), Ref(99)})}});
    NameTreeMap map;
    map.Load(root.get(), file);
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"indirect key", "k"}));
    EXPECT_EQ(ValueOf(map, "k"), "5");

    // /Names wins over /Kids in the same node, and may itself be indirect.
    NameTreeMap indirect;
    auto both =
        Dict({{"Names", Ref(21)}, {"Kids", Arr({Dict({{"Names", Arr({Lit("x"), Int(1)})}})})}});
    indirect.Load(both.get(), file);
    EXPECT_EQ(Keys(indirect), (std::vector<std::string>{"k"}));
}

TEST(NameTreeMap, KidsCyclesEnd) {
    TestResolver file;
    // Loading starts at 40 and goes to 41, whose two kids are both in the visited set and return
    // at once. The walk then goes on to the direct leaf, so the key a is still found after the
    // cycle.
    file.Put(40, Dict({{"Kids", Arr({Ref(41), Dict({{"Names", Arr({Lit("a"), Int(1)})}})})}}));
    file.Put(41, Dict({{"Kids", Arr({Ref(40), Ref(41)})}}));
    NameTreeMap map;
    PDFObjectReference root(40, 0);
    map.Load(&root, file);
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"a"}));
}

TEST(NameTreeMap, SetFindAndClear) {
    NameTreeMap map;
    map.Set("b", Int(2));
    map.Set("a", Int(1));
    map.Set("b", Int(3));
    EXPECT_EQ(ValueOf(map, "b"), "3");
    // Three calls with two distinct keys leave two entries, since the second value for b replaced
    // the first.
    EXPECT_EQ(map.GetCount(), 2u);
    map.Set("a", nullptr);
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"b"}));
    map.Clear();
    EXPECT_TRUE(map.IsEmpty());
}

}  // namespace
}  // namespace Core
