// Page labels from /PageLabels number trees.

#include "engine/document/structure/pdf_page_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/test_objects.h"
#include "engine/syntax/objects/test_resolver.h"

namespace Core {
namespace {

using namespace Testing;

// Each UTF-16 unit is cut down to one char, so the result is faithful only for units below 0x100.
// The UTF-16 prefix case relies on this: unit 0x00C4 comes out as the single byte \xC4.
std::string Narrow(const std::u16string& text) {
    return {text.begin(), text.end()};
}

// Goes through GetLabel with pages counted from 1, so a page past the last stored label shows up
// as its decimal number.
std::vector<std::string> AllLabels(const PDFPageLabels& labels, int32_t pages) {
    std::vector<std::string> result;
    for (int32_t page = 1; page <= pages; ++page) {
        result.push_back(Narrow(labels.GetLabel(page)));
    }
    return result;
}

// The array alternates page index and range dictionary, and the indices count from 0.
std::unique_ptr<PDFObjectDictionary> Nums(std::unique_ptr<PDFObjectArray> nums) {
    return Dict({{"Nums", std::move(nums)}});
}

// The tree is held as a function because the built objects are move-only: each run makes a fresh
// one that the test body then owns.
struct LabelCase {
    const char* what;
    std::function<std::unique_ptr<PDFObjectDictionary>()> tree;
    int32_t pages;
    std::vector<std::string> labels;
};

class LabelsOfPages : public ::testing::TestWithParam<LabelCase> {};

// Objects 9 and 10 exist in every case, but only the two cases with Ref(9) and Ref(10) use them:
// one resolves to a range dictionary, the other to a plain integer.
TEST_P(LabelsOfPages, GivesEveryPageItsLabel) {
    const LabelCase& c = GetParam();
    TestResolver file;
    file.Put(9, Dict({{"S", Name("R")}}));
    file.Put(10, Int(5));
    auto tree = c.tree();
    PDFPageLabels labels(file, tree.get(), c.pages);
    ASSERT_TRUE(labels.IsLoaded()) << c.what;
    EXPECT_EQ(AllLabels(labels, c.pages), c.labels) << c.what;
}

// Past Z the letter is repeated instead of counting on as AA, AB: 27 gives AA and 28 gives BB,
// which makes 28 labels.
std::vector<std::string> LettersAThenDoubled() {
    std::vector<std::string> labels;
    for (char c = 'A'; c <= 'Z'; ++c) {
        labels.emplace_back(1, c);
    }
    labels.push_back("AA");
    labels.push_back("BB");
    return labels;
}

// Keys in the trees count from 0 while the expected labels start at page 1, so key 4 takes effect
// on the fifth page.
const LabelCase kLabelCases[] = {
    {"roman then decimal",
     [] {
         // A range runs up to the next key: indices 0 to 3 give i to iv, then index 4 starts again
         // at 1 because the second range has no /St.
         return Nums(Arr({Int(0), Dict({{"S", Name("r")}}), Int(4), Dict({{"S", Name("D")}})}));
     },
     6,
     {"i", "ii", "iii", "iv", "1", "2"}},
    {"prefix and start from page 3",
     [] {
         // Pages before the first key get their plain page number; index 2 then starts at /St,
         // giving A-8 and A-9.
         return Nums(Arr({Int(2), Dict({{"P", Lit("A-")}, {"S", Name("D")}, {"St", Int(8)}})}));
     },
     4,
     {"1", "2", "A-8", "A-9"}},
    {"letters past Z double",
     [] {
         return Nums(Arr({Int(0), Dict({{"S", Name("A")}})}));
     },
     28, LettersAThenDoubled()},
    {"lower-case letters and upper-case roman",
     [] {
         // The number goes on from /St: 26 is z and 27 is aa, then index 2 switches to 1999 in
         // roman.
         return Nums(Arr({Int(0), Dict({{"S", Name("a")}, {"St", Int(26)}}), Int(2),
                          Dict({{"S", Name("R")}, {"St", Int(1999)}})}));
     },
     3,
     {"z", "aa", "MCMXCIX"}},
    {"prefix alone labels every page of its range with the prefix",
     [] {
         return Nums(Arr({Int(0), Dict({{"P", Lit("Cover")}})}));
     },
     2,
     {"Cover", "Cover"}},
    {"neither style nor prefix gives page numbers",
     [] {
         // Without style and prefix the page number in the document counts, not the position in
         // the range: index 1 gives 2, not 1.
         return Nums(Arr({Int(0), Dict({{"S", Name("r")}}), Int(1), Dict()}));
     },
     3,
     {"i", "2", "3"}},
    {"an empty prefix without style falls back to the page number",
     [] {
         return Nums(Arr({Int(0), Dict({{"P", Lit("")}})}));
     },
     2,
     {"1", "2"}},
    {"an unknown style leaves the prefix",
     [] {
         // Q is none of the five known styles, so the numeral part is empty and only the prefix
         // remains.
         return Nums(Arr({Int(0), Dict({{"P", Lit("x")}, {"S", Name("Q")}})}));
     },
     1,
     {"x"}},
    {"UTF-16 prefix",
     [] {
         // The length 6 is given because the bytes contain zeros, at which a plain C string would
         // end.
         return Nums(Arr({Int(0), Dict({{"P", Hex(std::string("\xFE\xFF\x00\xC4\x00-", 6))}})}));
     },
     1,
     {"\xC4-"}},
    {"range dictionary by reference",
     [] {
         return Nums(Arr({Int(1), Ref(9)}));
     },
     3,
     {"1", "I", "II"}},
    {"reference to a non-dictionary gives default labels",
     [] {
         // Unlike a direct value of the wrong type, this reference still starts a range: it ends
         // the roman one at index 1 and leaves page numbers behind it.
         return Nums(Arr({Int(0), Dict({{"S", Name("r")}}), Int(1), Ref(10)}));
     },
     3,
     {"i", "2", "3"}},
    {"pairs with bad keys or values are skipped",
     [] {
         // The bad pairs are a real key, a negative key, key 9 with only 3 pages, and an integer
         // value at key 1. None of them ends the roman range, which therefore reaches page 3.
         return Nums(
             Arr({Int(0), Dict({{"S", Name("r")}}), Real(1.0f), Dict({{"S", Name("A")}}), Int(-1),
                  Dict({{"S", Name("A")}}), Int(9), Dict({{"S", Name("A")}}), Int(1), Int(7)}));
     },
     3,
     {"i", "ii", "iii"}},
    {"a range may start at the page count",
     [] {
         // Key 2 equals the page count, so its range covers no page and the labels stay i and ii.
         return Nums(Arr({Int(0), Dict({{"S", Name("r")}}), Int(2), Dict({{"S", Name("A")}})}));
     },
     2,
     {"i", "ii"}},
    {"number tree split over kids",
     [] {
         // Ranges carry across leaves: the roman range of the first kid ends at key 2, which
         // stands in the second.
         return Dict({{"Kids", Arr({Nums(Arr({Int(0), Dict({{"S", Name("r")}})})),
                                    Nums(Arr({Int(2), Dict({{"S", Name("D")}})}))})}});
     },
     3,
     {"i", "ii", "1"}},
};

INSTANTIATE_TEST_SUITE_P(PageLabels, LabelsOfPages, ::testing::ValuesIn(kLabelCases));

// Labels here are i to iv, then 1 and 2, so a label and a page number can differ. Without labels
// FindPage parses the text instead: leading blanks are skipped, digits are read up to the first
// other character, and a value too large for int32_t is held at INT32_MAX.
TEST(PageLabels, LookupsByNumberAndByLabel) {
    TestResolver file;
    auto tree = Nums(Arr({Int(0), Dict({{"S", Name("r")}}), Int(4), Dict({{"S", Name("D")}})}));
    PDFPageLabels labels(file, tree.get(), 6);
    EXPECT_EQ(labels.FindPage(u"iv"), 4);
    EXPECT_EQ(labels.FindPage(u"1"), 5);   // the first page labelled 1, not page 1
    EXPECT_EQ(labels.FindPage(u"IV"), 0);  // exact comparison
    EXPECT_EQ(labels.FindPage(u"vii"), 0);
    EXPECT_EQ(Narrow(labels.GetLabel(7)), "7");  // past the last label
    EXPECT_EQ(Narrow(labels.GetLabel(0)), "");

    PDFPageLabels none(file);
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_EQ(Narrow(none.GetLabel(1)), "");
    EXPECT_EQ(none.FindPage(u"12"), 12);
    EXPECT_EQ(none.FindPage(u" 7th"), 7);
    EXPECT_EQ(none.FindPage(u"iv"), 0);
    EXPECT_EQ(none.FindPage(u"99999999999"), INT32_MAX);
}

// The last tree has one good leaf and one whose key has no value; the bad leaf leaves the whole
// tree unloaded, not just its own range.
TEST(PageLabels, TreesWithoutUsableNumsAreNotLoaded) {
    TestResolver file;
    file.Put(5, Arr({Int(0), Dict({{"S", Name("r")}})}));
    std::unique_ptr<PDFObjectDictionary> trees[] = {
        Dict(),
        Dict({{"Foo", Int(1)}}),
        Dict({{"Nums", Int(3)}}),
        Nums(Arr({Int(0)})),
        Dict({{"Kids", Arr({Nums(Arr({Int(0), Dict()})), Nums(Arr({Int(1)}))})}}),
    };
    for (const auto& tree : trees) {
        PDFPageLabels labels(file, tree.get(), 3);
        EXPECT_FALSE(labels.IsLoaded()) << Saved(*tree);
        EXPECT_EQ(Narrow(labels.GetLabel(1)), "");
    }
    // The temporary dictionary is gone after this statement. That works because the constructor
    // computes the labels, so later queries don't need the tree.
    PDFPageLabels indirect(file, Dict({{"Nums", Ref(5)}}).get(), 1);
    EXPECT_TRUE(indirect.IsLoaded());
    EXPECT_EQ(Narrow(indirect.GetLabel(1)), "i");
}

struct BadRange {
    const char* what;
    std::function<std::unique_ptr<PDFObjectDictionary>()> range;
    int32_t code;
    const char* message;
};

TEST(PageLabels, BadRangeDictionariesThrow) {
    const BadRange cases[] = {
        {"type not a name",
         [] {
             return Dict({{"Type", Int(1)}});
         },
         15, "Page Labels: Object type isn't name"},
        {"type Foo",
         [] {
             return Dict({{"Type", Name("Foo")}, {"S", Name("D")}});
         },
         16, "Page Labels: Object value is not PageLabel"},
        {"prefix not a string",
         [] {
             return Dict({{"P", Name("A")}});
         },
         15, "Page Labels: Object type isn't Literal or Hex_String"},
        {"style not a name",
         [] {
             return Dict({{"S", Lit("D")}});
         },
         15, "Page Labels: Object type isn't name"},
    };
    for (const BadRange& c : cases) {
        TestResolver file;
        auto tree = Nums(Arr({Int(0), c.range()}));
        // Caught by hand because both the code and the text are checked. Reaching the line after
        // the constructor means that nothing was thrown, which must fail the test too.
        try {
            PDFPageLabels labels(file, tree.get(), 2);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const CObjects_Exception& e) {
            EXPECT_EQ(e.GetCode(), c.code) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // /Type PageLabel is accepted.
    TestResolver file;
    auto good = Nums(Arr({Int(0), Dict({{"Type", Name("PageLabel")}, {"S", Name("D")}})}));
    EXPECT_TRUE(PDFPageLabels(file, good.get(), 1).IsLoaded());
}

// Roman numerals are still formed at 4000 but give the empty text at 8888. Letters repeat once
// more for every 26: 53 is 2 * 26 + 1, hence AAA. INT64_MAX must give the empty text, not a string
// of enormous length.
TEST(PageLabels, StyledNumbers) {
    const struct {
        const char* style;
        int64_t number;
        const char* text;
    } cases[] = {
        {"D", 1, "1"},          {"D", 1234567, "1234567"},
        {"D", 0, "0"},          {"R", 1, "I"},
        {"R", 4, "IV"},         {"R", 9, "IX"},
        {"R", 14, "XIV"},       {"R", 40, "XL"},
        {"R", 90, "XC"},        {"R", 400, "CD"},
        {"R", 1994, "MCMXCIV"}, {"R", 3888, "MMMDCCCLXXXVIII"},
        {"R", 4000, "MMMM"},    {"R", 8888, ""},
        {"R", 0, ""},           {"R", -3, ""},
        {"R", INT64_MAX, ""},   {"r", 3999, "mmmcmxcix"},
        {"A", 1, "A"},          {"A", 26, "Z"},
        {"A", 27, "AA"},        {"A", 52, "ZZ"},
        {"A", 53, "AAA"},       {"A", 0, ""},
        {"A", INT64_MAX, ""},   {"a", 28, "bb"},
        {"X", 3, ""},
    };
    for (const auto& c : cases) {
        PDFObjectName style(c.style);
        EXPECT_EQ(Narrow(PDFPageLabels::MakeNumberingStyledString(&style, c.number)), c.text)
            << c.style << " " << c.number;
    }
    PDFObjectInt notAName(1);
    EXPECT_THROW(PDFPageLabels::MakeNumberingStyledString(&notAName, 1), CObjects_Exception);
}

TEST(PageLabels, HostileTreesStayBounded) {
    // A /Kids cycle ends, and unsorted ranges never give more labels than pages.
    TestResolver file;
    // Object 7 names itself as its first kid, and the usable leaf comes after it, so the reader
    // must step over the cycle and go on to the next kid.
    file.Put(7, Dict({{"Kids", Arr({Ref(7), Nums(Arr({Int(0), Dict({{"S", Name("D")}})}))})}}));
    PDFPageLabels cyclic(file, Dict({{"Kids", Arr({Ref(7)})}}).get(), 2);
    EXPECT_TRUE(cyclic.IsLoaded());
    EXPECT_EQ(AllLabels(cyclic, 2), (std::vector<std::string>{"1", "2"}));

    auto nums = Arr();
    for (int i = 0; i < 2000; ++i) {
        // Keys alternate between 0 and 1000, the page count. Each step from 0 to 1000 spans 1000
        // pages, so the 1000 such steps would add a million labels if nothing capped them at the
        // page count.
        nums->Add(Int(i % 2 == 0 ? 0 : 1000));
        nums->Add(Dict({{"S", Name("D")}}));
    }
    auto tree = Nums(std::move(nums));
    PDFPageLabels unsorted(file, tree.get(), 1000);
    EXPECT_EQ(unsorted.GetLabels().size(), 1000u);

    // The start value is the largest int64_t, so there is no next number to count on to; plain
    // page numbers are expected instead.
    auto huge = Nums(Arr({Int(0), Dict({{"S", Name("A")}, {"St", Int(INT64_MAX)}})}));
    PDFPageLabels bigStart(file, huge.get(), 3);
    EXPECT_EQ(AllLabels(bigStart, 3), (std::vector<std::string>{"1", "2", "3"}));
}

}  // namespace
}  // namespace Core
