// Reading a dictionary's top level without building it: the kinds it reports, and every form it
// must refuse so that the object is parsed whole instead.

#include "engine/syntax/parser/dictionary_outline.h"

#include <gtest/gtest.h>

#include <string>

namespace Core {
namespace {

using Kind = DictionaryOutline::ValueKind;

TEST(DictionaryOutline, ReportsEachEntryWithTheKindOfItsValue) {
    DictionaryOutline outline;
    ASSERT_TRUE(outline.Read(
        " % page\n<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612.5 -7 8 0 R] /Rotate -90 "
        "/Resources << /Font << /F1 5 0 R >> /ProcSet [/PDF /Text] >> /Contents 10044 0 R "
        "/Title (a (nested\\) one\\\\)) /Id <0A1b 2c> /Flag true /Gone null /UserUnit .5 "
        ">>endobj"));
    const struct {
        const char* key;
        Kind kind;
    } expected[] = {{"Type", Kind::kName},
                    {"Parent", Kind::kReference},
                    {"MediaBox", Kind::kArray},
                    {"Rotate", Kind::kNumber},
                    {"Resources", Kind::kDictionary},
                    {"Contents", Kind::kReference},
                    {"Title", Kind::kString},
                    {"Id", Kind::kString},
                    {"Flag", Kind::kBoolean},
                    {"UserUnit", Kind::kNumber}};
    ASSERT_EQ(outline.GetEntries().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(outline.GetEntries()[i].key, expected[i].key);
        EXPECT_EQ(outline.GetEntries()[i].kind, expected[i].kind) << expected[i].key;
    }
    EXPECT_EQ(outline.Find("Type")->name, "Page");
    EXPECT_EQ(outline.Find("Gone"), nullptr);  // null is no entry, as the parser reads it
    EXPECT_EQ(outline.Find("Kids"), nullptr);
}

TEST(DictionaryOutline, RefusesWhatTheParserMightReadOtherwise) {
    const char* refused[] = {
        "",
        "[1 2]",
        "<< /Type /Page",       // unterminated
        "<< /Type /Pa#67e >>",  // escaped name at the top
        "<< /Ty#70e /Page >>",  // escaped key
        "<< /A 1 /A 2 >>",      // repeated key: the later one would win
        "<< /Ab 1 /B 2 /Cb 3 /Ab 4 >>",
        "<< /A null /A 2 >>",
        "<< /A 1.2.3 >>",  // malformed number
        "<< /A -+1 >>",
        "<< /A foo >>",  // unknown keyword
        "<< /A R >>",    // R without its numbers
        "<< /A [1 R] >>",
        "<< /A 0 0 R >>",      // object number 0
        "<< /A 1 70000 R >>",  // generation out of range
        "<< /A (open >>",
        "<< /A <0G> >>",  // not hex
        "<< /A { } >>",
        "<< 1 2 >>",                     // key not a name
        "<< /A << /B >> >>",             // nested key without value
        "<< /Length 3 >>\nstream\nabc",  // a stream, not a dictionary
        "<< /A [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]] >>",
    };
    DictionaryOutline outline;
    for (const char* text : refused) {
        EXPECT_FALSE(outline.Read(text)) << text;
    }
}

TEST(DictionaryOutline, NamesInsideValuesMayBeEscapedAndReferencesEndAtDelimiters) {
    DictionaryOutline outline;
    ASSERT_TRUE(outline.Read("<</Kids[4 0 R 5 0 R]/Res<</A#20B 1>>/P 7 0 R>>"));
    EXPECT_EQ(outline.Find("Kids")->kind, Kind::kArray);
    EXPECT_EQ(outline.Find("Res")->kind, Kind::kDictionary);
    EXPECT_EQ(outline.Find("P")->kind, Kind::kReference);
    // Keys alike in length and last byte are still two keys.
    ASSERT_TRUE(outline.Read("<< /Ab 1 /Cb 2 /b 3 /Xb 4 >>"));
    EXPECT_EQ(outline.GetEntries().size(), 4u);
    EXPECT_EQ(outline.Find("Xb")->kind, Kind::kNumber);
    // Two numbers without R are numbers.
    ASSERT_TRUE(outline.Read("<< /A 1 /B 0 >>"));
    EXPECT_EQ(outline.Find("A")->kind, Kind::kNumber);
    EXPECT_EQ(outline.Find("B")->kind, Kind::kNumber);
    // Comments and runs of white space between the parts of a reference are white space.
    ASSERT_TRUE(outline.Read("<< /A 1 %c\n0 R /B 2\r\n\t0  R /C 3%x\n0%y\nR /D [4 5 R] >>"));
    EXPECT_EQ(outline.Find("A")->kind, Kind::kReference);
    EXPECT_EQ(outline.Find("B")->kind, Kind::kReference);
    EXPECT_EQ(outline.Find("C")->kind, Kind::kReference);
    EXPECT_EQ(outline.Find("D")->kind, Kind::kArray);
    EXPECT_FALSE(outline.Read("<< /A 1 %c\n0 >>"));  // two numbers, no R: no key before the 0
}

}  // namespace
}  // namespace Core
