#include "engine/fonts/parsed_cmap_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/fonts/cmap_writer.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/objects/test_resolver.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

using Testing::TestResolver;

std::string Body(const std::string& statements) {
    return "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n" + statements +
           "\nendcmap CMapName currentdict /CMap defineresource pop end end\n";
}

std::string Code(uint16_t value) {
    return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

// A stream of the text, loaded into a new CMap.
struct Loaded {
    FontCMap cmap;
    bool accepted = false;
};
Loaded Load(const std::string& text, const char* name = nullptr, int wMode = -1) {
    TestResolver file;
    file.SetStreamLoad(true, text);
    PDFObjectStream stream;
    if (name != nullptr)
        stream.SetObject("CMapName", PDFObjectName(name));
    if (wMode >= 0)
        stream.SetObject("WMode", PDFObjectInt(wMode));
    Loaded loaded;
    loaded.accepted = loaded.cmap.Load(stream, file, false);
    return loaded;
}

class ParsedCMapCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ParsedCMapCache::Instance().Clear(); }
    void TearDown() override { ParsedCMapCache::Instance().Clear(); }
};

// The encoding and ToUnicode texts embedding writes, read twice: the second read comes from
// the kept parse and must answer exactly as the text says.
TEST_F(ParsedCMapCacheTest, AnEnteredTextReadsTheSameFromItsKeptParse) {
    const std::map<uint16_t, uint32_t> codes{{0x41, 36}, {0xE9, 136}, {0x20AC, 1200}};
    const std::string encoding = WriteEncodingCMap(codes);
    const std::string toUnicode = WriteToUnicodeCMap(codes);
    ParsedCMapCache::Instance().Enter(encoding);
    ParsedCMapCache::Instance().Enter(toUnicode);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const Loaded cids = Load(encoding);
        ASSERT_TRUE(cids.accepted);
        EXPECT_EQ(cids.cmap.GetName(), "Adobe-Identity-UCS");
        EXPECT_EQ(cids.cmap.GetRegistry(), "Adobe");
        EXPECT_EQ(cids.cmap.GetOrdering(), "UCS");
        const std::vector<CMapCodeCid> decoded = cids.cmap.Decode(Code(0x41) + Code(0x20AC));
        ASSERT_EQ(decoded.size(), 2u);
        EXPECT_EQ(decoded[0].second, 36);
        EXPECT_EQ(decoded[1].second, 1200);
        EXPECT_EQ(cids.cmap.GetCodeForCid(136), Code(0xE9));
        EXPECT_EQ(cids.cmap.GetCidMap().size(), 3u);

        const Loaded texts = Load(toUnicode);
        ASSERT_TRUE(texts.accepted);
        EXPECT_EQ(texts.cmap.GetUnicode(Code(0x20AC)), u"€");
        EXPECT_EQ(texts.cmap.GetCodeForUnicode(u'é'), Code(0xE9));
        EXPECT_EQ(texts.cmap.GetUnicodeMap().size(), 3u);
    }
}

// A kept parse holds for the state it was made from: a stream that names the CMap or its
// writing mode otherwise in its dictionary reads as its text and dictionary say.
TEST_F(ParsedCMapCacheTest, AKeptParseServesOnlyTheStateItWasMadeFrom) {
    const std::string text = Body(
        "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
        "1 begincidchar <0041> 7 endcidchar");
    ParsedCMapCache::Instance().Enter(text);
    const Loaded first = Load(text, "First", 0);
    EXPECT_EQ(first.cmap.GetName(), "First");
    EXPECT_EQ(first.cmap.GetWMode(), 0);
    const Loaded second = Load(text, "Second", 1);
    EXPECT_EQ(second.cmap.GetName(), "Second");
    EXPECT_EQ(second.cmap.GetWMode(), 1);
    EXPECT_EQ(second.cmap.GetCidMap().at(Code(0x41)), 7);
    const Loaded again = Load(text, "First", 0);
    EXPECT_EQ(again.cmap.GetName(), "First");
    EXPECT_EQ(again.cmap.GetCidMap().at(Code(0x41)), 7);
}

// A text that pulls in another CMap depends on that CMap too: it is parsed every time, and a
// change of the other CMap shows.
TEST_F(ParsedCMapCacheTest, ATextThatUsesAnotherCMapIsReadAgainEachTime) {
    Testing::ScratchFolder scratch;
    FontCMap::SetCMapDirectory(scratch / "CMap");
    const std::string base = "Vorla-Test-Base";
    scratch.Write("CMap/" + base, Body("1 begincodespacerange <00> <FF> endcodespacerange\n"
                                       "1 begincidchar <41> 1 endcidchar"));
    const std::string text = Body("/" + base + " usecmap\n1 begincidchar <42> 2 endcidchar");
    ParsedCMapCache::Instance().Enter(text);
    EXPECT_EQ(Load(text).cmap.GetCidMap().at(std::string("A")), 1);
    scratch.Write("CMap/" + base, Body("1 begincodespacerange <00> <FF> endcodespacerange\n"
                                       "1 begincidchar <41> 9 endcidchar"));
    const Loaded again = Load(text);
    FontCMap::SetCMapDirectory({});
    EXPECT_EQ(again.cmap.GetCidMap().at(std::string("A")), 9);
    EXPECT_EQ(again.cmap.GetCidMap().at(std::string("B")), 2);
}

// What the parse answered is kept with it: a damaged text is refused the second time too, with
// what was read before the damage.
TEST_F(ParsedCMapCacheTest, ARefusedTextIsRefusedFromItsKeptParseToo) {
    const std::string text = Body(
        "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
        "2 begincidchar <0041> 7 <0042> [ endcidchar");
    ParsedCMapCache::Instance().Enter(text);
    const Loaded first = Load(text);
    const Loaded second = Load(text);
    EXPECT_EQ(second.accepted, first.accepted);
    EXPECT_EQ(second.cmap.GetCidMap(), first.cmap.GetCidMap());
    EXPECT_EQ(second.cmap.GetCodespaceRanges(), first.cmap.GetCodespaceRanges());
}

// CMaps read from one kept parse share its tables until one of them is changed: the change
// shows in that CMap alone, its reverse lookups follow it, and a later read still has the text.
TEST_F(ParsedCMapCacheTest, AChangeToACMapReadFromAKeptParseStaysInThatCMap) {
    const std::map<uint16_t, uint32_t> codes{{0x41, 36}, {0x42, 37}};
    const std::string encoding = WriteEncodingCMap(codes);
    const std::string toUnicode = WriteToUnicodeCMap(codes);
    ParsedCMapCache::Instance().Enter(encoding);
    ParsedCMapCache::Instance().Enter(toUnicode);
    (void)Load(encoding);
    (void)Load(toUnicode);
    Loaded cids = Load(encoding);
    Loaded texts = Load(toUnicode);
    // The reverse indexes are built over the shared tables before the change.
    ASSERT_EQ(cids.cmap.GetCodeForCid(36), Code(0x41));
    ASSERT_EQ(texts.cmap.GetCodeForUnicode(u'A'), Code(0x41));
    cids.cmap.AddCidChar(Code(0x41), 99);
    cids.cmap.AddCidRange(Code(0x50), Code(0x51), 200);
    texts.cmap.AddBfChar(Code(0x41), u"Z");
    texts.cmap.AddCodespaceRange(std::string(1, '\0'), std::string(1, '\xFF'));

    EXPECT_EQ(cids.cmap.GetCidMap().at(Code(0x41)), 99);
    EXPECT_EQ(cids.cmap.GetCidMap().at(Code(0x51)), 201);
    EXPECT_EQ(cids.cmap.GetCodeForCid(36), "");
    EXPECT_EQ(cids.cmap.GetCodeForCid(99), Code(0x41));
    EXPECT_EQ(texts.cmap.GetUnicode(Code(0x41)), u"Z");
    EXPECT_EQ(texts.cmap.GetCodeForUnicode(u'A'), "");
    EXPECT_EQ(texts.cmap.GetCodeForUnicode(u'Z'), Code(0x41));
    EXPECT_EQ(texts.cmap.GetCodespaceRanges().size(), 2u);

    const Loaded cidsAgain = Load(encoding);
    const Loaded textsAgain = Load(toUnicode);
    EXPECT_EQ(cidsAgain.cmap.GetCidMap().size(), 2u);
    EXPECT_EQ(cidsAgain.cmap.GetCidMap().at(Code(0x41)), 36);
    EXPECT_EQ(cidsAgain.cmap.GetCodeForCid(36), Code(0x41));
    EXPECT_EQ(textsAgain.cmap.GetUnicode(Code(0x41)), u"A");
    EXPECT_EQ(textsAgain.cmap.GetCodeForUnicode(u'A'), Code(0x41));
    EXPECT_EQ(textsAgain.cmap.GetCodespaceRanges().size(), 1u);

    // A copy shares too, and a cleared CMap holds nothing of the text.
    FontCMap copy = cidsAgain.cmap;
    copy.Clear();
    EXPECT_TRUE(copy.GetCidMap().empty());
    EXPECT_EQ(cidsAgain.cmap.GetCidMap().size(), 2u);
}

TEST_F(ParsedCMapCacheTest, OnlyEnteredTextsAreKeptAndTheOldestAreDropped) {
    ParsedCMapCache& cache = ParsedCMapCache::Instance();
    const std::string text = Body("1 begincidchar <0041> 7 endcidchar");
    (void)Load(text);
    EXPECT_FALSE(cache.IsEntered(text));
    EXPECT_EQ(cache.Find(text, {}), nullptr);
    for (size_t i = 0; i <= ParsedCMapCache::kCapacity; ++i)
        cache.Enter(Body("% text " + std::to_string(i)));
    EXPECT_FALSE(cache.IsEntered(Body("% text 0")));
    EXPECT_TRUE(cache.IsEntered(Body("% text 1")));
    EXPECT_TRUE(cache.IsEntered(Body("% text " + std::to_string(ParsedCMapCache::kCapacity))));
}

// Fonts load on the render threads at once: each load gets the whole map, whether it made the
// kept parse, raced another thread to make it, or copied it.
TEST_F(ParsedCMapCacheTest, LoadsOnSeveralThreadsEachGetTheWholeMapThreads) {
    std::map<uint16_t, uint32_t> codes;
    // Codes 0x20, 0x23, ...: CID 0x800 is first reached by 0x1001.
    for (uint16_t code = 0x20; code < 0x2000; code += 3)
        codes.emplace(code, code / 2u);
    const std::string text = WriteEncodingCMap(codes);
    ParsedCMapCache::Instance().Enter(text);
    constexpr int kThreads = 4;
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 8; ++round) {
                const Loaded loaded = Load(text);
                faults[t] += !loaded.accepted || loaded.cmap.GetCidMap().size() != codes.size();
                faults[t] += loaded.cmap.GetCodeForCid(0x1000 / 2) != Code(0x1001);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(faults, std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace Core
