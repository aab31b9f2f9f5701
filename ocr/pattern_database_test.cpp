/*
 * Checks the pattern database from parsing one list line to an operator teaching it a new
 * character. Tests that need files write them to a scratch folder and point db_path of a TestJob
 * at it. Since load_db, ocr_db and the store routines take no job argument, the job they are to
 * use must be built before the call, and the results are read back from its db_boxes. The matching
 * tests put hand-made patterns in that list instead, so that distances can be worked out by hand.
 * The store and learning tests close the circle: what was written or learned must match the box it
 * came from.
 */
#include "ocr/pattern_database.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "ocr/box_list.h"
#include "ocr/pnm.h"
#include "ocr/test_job.h"
#include "tests/support/test_scratch_folder.h"

namespace Ocr {
namespace {

using namespace std::string_literals;
using Core::Testing::ScratchFolder;
using Testing::TestJob;

// Walks from the element after the start sentinel up to the stop sentinel, so an empty list gives
// an empty vector. The pointers are borrowed from the list and keep its order, which lets tests
// match patterns[i] to the lines of db.lst.
std::vector<box*> Patterns(ocr_job* job) {
    std::vector<box*> out;
    for (list_element* e = job->db_boxes.start.next; e != &job->db_boxes.stop; e = e->next) {
        out.push_back(static_cast<box*>(e->data));
    }
    return out;
}

// A P4 image of w by h pixels, all dark.
std::string SolidPbm(int w, int h) {
    // P4 packs eight pixels into a byte and starts each row on a new byte, hence (w + 7) / 8. For
    // 4 by 6 that is one byte a row and six bytes in all. A set bit means dark, so 0xFF fills the
    // row, and its padding bits as well.
    const std::string head = "P4\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
    return head + std::string(static_cast<size_t>((w + 7) / 8) * h, '\xFF');
}

// A box over the whole job image.
box PageBox(ocr_job* job) {
    // Value initialisation leaves num_ac and the base lines m1 to m4 at zero, so a test starts
    // without readings and sets just the fields it needs.
    box b{};
    b.x0 = 0;
    b.y0 = 0;
    // Box corners are inclusive, so the last column is the width less one.
    b.x1 = job->image.x - 1;
    b.y1 = job->image.y - 1;
    // The box points at the job's own image and must not be used after that job is gone.
    b.p = &job->image;
    b.c = kUnknown;
    return b;
}

// A pattern box over a pixmap of its own, as load_db makes them.
struct TestPattern {
    // Owns the pixels that map points to, while b.p points to map. A copied TestPattern would
    // still refer to the original's members, so build it in place and keep it where it is.
    std::vector<uint8_t> bytes;
    pixmap map;
    box b{};
    TestPattern(int w, int h, uint8_t value, uint16_t code, int32_t weight) {
        // One byte per pixel, and 0 is dark. The vector must have its final size before data() is
        // taken on the next line, because a later reallocation would leave map with a dangling
        // pointer.
        bytes.assign(static_cast<size_t>(w) * h, value);
        map = pixmap{bytes.data(), w, h, 1};
        b.x1 = w - 1;
        b.y1 = h - 1;
        b.p = &map;
        b.c = code;
        b.num_ac = 1;
        b.ac_code[0] = code;
        b.ac_weight[0] = weight;
    }
};

TEST(PatternList, LinesAsTheFolderStoresThem) {
    struct Case {
        std::string line;
        db_line::Kind kind;
        bool has_value;
        bool is_string;
        uint16_t code;
        std::string text;
    };
    // The value's form decides how it is read: 0041 is taken as hex and gives 0x41, but the two
    // characters 41 give the first byte, '4'. A quoted value ends at the last quote, so inner
    // quotes survive. A value that cannot be read still gives kExample, with has_value false, and
    // a name with a folder in it gives kBadName even when its value is fine.
    const Case cases[] = {
        {"n.pbm 0041", db_line::kExample, true, false, 0x41, ""},
        {"n.pbm 41", db_line::kExample, true, false, '4', ""},
        {"n.pbm a", db_line::kExample, true, false, 'a', ""},
        {"n.pbm \"ae\"", db_line::kExample, true, true, 0, "ae"},
        {"n.pbm 00e4\r\n", db_line::kExample, true, false, 0xE4, ""},
        {"n.pbm\t \"say \"hi\"\"", db_line::kExample, true, true, 0, "say \"hi\""},
        {"n.pbm,x", db_line::kExample, true, false, 'x', ""},
        {"n.pbm;000", db_line::kExample, true, false, '0', ""},  // hex zero: the first byte
        {"n.pbm \"ae", db_line::kExample, false, false, 0, ""},
        {"n.pbm \"\"", db_line::kExample, false, false, 0, ""},
        {"n.pbm 1f600", db_line::kExample, false, false, 0, ""},  // beyond 16 bits
        {"# a comment", db_line::kSkip, false, false, 0, ""},
        {"", db_line::kSkip, false, false, 0, ""},
        {"\r", db_line::kSkip, false, false, 0, ""},
        {"../outside.pbm x", db_line::kBadName, true, false, 'x', ""},
        {"sub/x.pbm x", db_line::kBadName, true, false, 'x', ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const db_line parsed = parse_db_line(c.line);
        EXPECT_EQ(parsed.kind, c.kind);
        if (c.kind == db_line::kSkip) {
            continue;
        }
        EXPECT_EQ(parsed.has_value, c.has_value);
        // Without a value the remaining fields carry no meaning, so they are not compared.
        if (!c.has_value) {
            continue;
        }
        EXPECT_EQ(parsed.is_string, c.is_string);
        EXPECT_EQ(parsed.code, c.code);
        EXPECT_EQ(parsed.text, c.text);
    }
}

TEST(PatternList, LoadSkipsBadLinesAndGoesOn) {
    ScratchFolder scratch;
    scratch.Write("good.pbm", SolidPbm(4, 6));
    scratch.Write("wide.pgm", "P2\n2 1\n255\n0 255\n");
    // A 16 by 16 P4 image needs 2 * 16 = 32 bytes of pixels, and two are given.
    scratch.Write("short.pbm", "P4\n16 16\n\xFF\xFF");  // truncated
    scratch.Write("real.png", "\x89PNG\r\n\x1a\n");
    // Two complete images in one file are refused just like a damaged one.
    scratch.Write("two.pbm", SolidPbm(1, 1) + SolidPbm(1, 1));
    scratch.Write("db.lst",
                  "# made by hand\n"
                  "\n"
                  "\r\n"
                  "good.pbm a\n"
                  "missing.pbm b\n"
                  "short.pbm c\n"
                  "real.png d\n"
                  "two.pbm e\n"
                  "../outside.pbm x\n"
                  "wide.pgm \"ae\"\n"
                  "good.pbm \"unclosed\n"
                  "good.pbm 00e4\n");
    TestJob job;
    // Kept in a named string because db_path is set from its c_str(), which must stay valid while
    // load_db runs.
    const std::string folder = scratch.Path().string() + "/";
    job->db_path = folder.c_str();
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_db(), 0);
    const std::string messages = testing::internal::GetCapturedStderr();
    for (const char* name : {"missing.pbm", "short.pbm", "real.png", "two.pbm"}) {
        // The newlines on both sides pin the complete message line, so a truncated or doubled path
        // would not pass.
        EXPECT_NE(messages.find("\ndatabase error: readpgm " + folder + name + "\n"),
                  std::string::npos)
            << name << "\n"
            << messages;
    }
    EXPECT_NE(messages.find("load_db: string parse error L9\n"), std::string::npos) << messages;
    EXPECT_NE(messages.find("load_db: string parse error L11\n"), std::string::npos) << messages;
    const std::vector<box*> patterns = Patterns(job.get());
    ASSERT_EQ(patterns.size(), 4u);
    EXPECT_EQ(patterns[0]->c, 'a');
    EXPECT_EQ(patterns[0]->x1, 3);
    EXPECT_EQ(patterns[0]->y1, 5);
    EXPECT_EQ(patterns[0]->line, -1);
    EXPECT_EQ(patterns[0]->ac_weight[0], 100);
    // A set bit of the P4 file has become the byte 0, dark.
    EXPECT_EQ(patterns[0]->p->p[0], 0);
    ASSERT_EQ(patterns[1]->num_ac, 1);
    EXPECT_STREQ(patterns[1]->ac_string[0], "ae");
    // A string example has code 0 and holds its reading in ac_string.
    EXPECT_EQ(patterns[1]->c, 0);
    EXPECT_EQ(patterns[2]->num_ac, 0);  // the unclosed string: kept without a value
    EXPECT_EQ(patterns[3]->c, 0xE4);
}

TEST(PatternList, NoListAndLongFolders) {
    ScratchFolder scratch;
    TestJob job;
    const std::string empty = scratch.Path().string() + "/";
    job->db_path = empty.c_str();
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_db(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " DB " + empty + "db.lst not found\n");

    // A folder path of 300 characters is used whole.
    std::string deep = scratch.Path().string();
    // Each round adds 41 characters, a separator and forty letters, so the path ends at 300 to 340
    // characters while each folder name stays short enough for the file system.
    while (deep.size() < 300) {
        deep += "/" + std::string(40, 'd');
    }
    std::filesystem::create_directories(deep);
    deep += "/";
    ASSERT_GE(deep.size(), 300u);
    std::ofstream(deep + "x.pbm", std::ios::binary) << SolidPbm(3, 3);
    std::ofstream(deep + "db.lst") << "x.pbm x\n";
    // A second job gives the load an empty pattern list and its own folder, although the first job
    // still exists.
    TestJob second;
    second->db_path = deep.c_str();
    EXPECT_EQ(load_db(), 0);
    ASSERT_EQ(Patterns(second.get()).size(), 1u);
    EXPECT_EQ(Patterns(second.get())[0]->c, 'x');
}

TEST(PatternList, AHundredThousandLinesLoad) {
    ScratchFolder scratch;
    scratch.Write("x.pbm", SolidPbm(8, 12));
    std::string list;
    for (int i = 0; i < 100000; ++i) {
        list += "x.pbm " + std::string(1, static_cast<char>('a' + i % 26)) + "\n";
    }
    scratch.Write("db.lst", list);
    TestJob job;
    const std::string folder = scratch.Path().string() + "/";
    job->db_path = folder.c_str();
    EXPECT_EQ(load_db(), 0);
    const std::vector<box*> patterns = Patterns(job.get());
    ASSERT_EQ(patterns.size(), 100000u);
    // The remainder is taken before the sum: 99999 % 26 is 3, so the last pattern is 'd'. Together
    // with the count this shows that the end of the list was reached.
    EXPECT_EQ(patterns.back()->c, 'a' + 99999 % 26);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes, hence the division. It is the peak of the whole
    // process, earlier tests included, and is printed for information without a limit.
    std::printf("peak memory after 100000 patterns: %ld MB\n", usage.ru_maxrss / 1024);
}

TEST(PatternDistance, HandComputedCases) {
    TestJob job;
    // A 10 by 10 ring, and the same ring with every column doubled.
    std::vector<std::string> ring(10, std::string(10, '#'));
    for (int y = 2; y < 8; ++y) {
        ring[y] = "##......##";
    }
    std::vector<std::string> rows;
    for (const std::string& row : ring) {
        std::string wide;
        for (char c : row) {
            wide += std::string(2, c);
        }
        // Columns 0 to 19 hold the doubled ring, 20 and 21 a light gap, and 22 to 31 the plain
        // ring. The boxes below cut out these ranges.
        rows.push_back(wide + ".." + row);
    }
    job.Draw(rows);
    box wide = PageBox(job.get());
    wide.x1 = 19;
    box same = PageBox(job.get());
    same.x0 = 22;
    // Copied before any base line is set, so pattern and same can be given different values later.
    box pattern = same;
    // Identical: 0. Doubled columns: every sample agrees, the sizes differ (bad 1 of 1601) and
    // the aspect term is |10 * 10 - 10 * 20| * 10 / (10 * 10) = 10.
    EXPECT_EQ(pattern_distance(&same, &pattern, &job->image, &job->image, 160), 0);
    // The size difference vanishes in whole numbers, 100 * 1 / 1601 = 0, which leaves just the
    // aspect term of 10.
    EXPECT_EQ(pattern_distance(&wide, &pattern, &job->image, &job->image, 160), 10);
    // Base lines: the pattern reaches below the middle of its m3, m4 and the box does not:
    // bad 128 against good 1600, 12800 / 1728 = 7.
    pattern.m1 = -4, pattern.m2 = -2, pattern.m3 = 6, pattern.m4 = 10;
    // The pattern's bottom row 9 lies below its middle (6 + 10) / 2 = 8, while for the box the
    // middle is 22 and row 9 stays above it.
    same.m1 = -4, same.m2 = -2, same.m3 = 20, same.m4 = 24;
    EXPECT_EQ(pattern_distance(&same, &pattern, &job->image, &job->image, 160), 7);
    // A short pattern (starting below the middle of m1, m2) against a tall box as well: bad
    // 256, 25600 / 1856 = 13.
    same.m1 = 0, same.m2 = 2;
    EXPECT_EQ(pattern_distance(&same, &pattern, &job->image, &job->image, 160), 13);
    // Both start above and end below: nothing added.
    same.m1 = -4, same.m2 = -2, same.m3 = 6, same.m4 = 10;
    EXPECT_EQ(pattern_distance(&same, &pattern, &job->image, &job->image, 160), 0);
}

TEST(PatternMatch, OnlyNearPatternsAddTheirWeights) {
    // A solid box 100 high and 100 + 10 d wide lies at distance d from a solid 100 by 100
    // pattern: every sample agrees and the aspect term is 10 d / 100 * 10 / 10.
    struct Case {
        int32_t d;
        int32_t pattern_weight;
        int32_t expected;  // 0: no alternative
    };
    // The expected weight is pattern_weight * (100 - d) / 100, rounded down: 80 at distance 4
    // gives 7680 / 100 = 76. Distance 4 still counts, and 5 gives no reading at all.
    const Case cases[] = {{0, 100, 100}, {1, 100, 99}, {2, 100, 98}, {3, 100, 97},
                          {4, 100, 96},  {5, 100, 0},  {2, 50, 49},  {4, 80, 76}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        TestJob job;
        // For d = 2 the box is 120 wide, and |100 * 100 - 100 * 120| * 10 / (100 * 100) = 2.
        job.Blank(100 + 10 * c.d, 100, 0);
        TestPattern pattern(100, 100, 0, 'a', c.pattern_weight);
        box b = PageBox(job.get());
        EXPECT_EQ(pattern_distance(&b, &pattern.b, &pattern.map, &job->image, 160), c.d);
        list_append(&job->db_boxes, &pattern.b);
        const uint16_t code = ocr_db(&b);
        // The pattern lives on the stack and is destroyed before the job, so the list must let go
        // of it first.
        list_clear(&job->db_boxes);
        EXPECT_EQ(code, c.expected > 0 ? 'a' : kUnknown);
        EXPECT_EQ(testac(&b, 'a'), c.expected);
        free_box_strings(&b);
    }
}

TEST(PatternMatch, ExactMatchesOfLookAlikesGoOn) {
    struct Case {
        uint16_t first;
        bool second_added;
    };
    for (const Case& c :
         {Case{'1', true}, Case{'O', true}, Case{'|', true}, Case{'a', false}, Case{0xE4, false}}) {
        SCOPED_TRACE(c.first);
        TestJob job;
        job.Blank(20, 20, 0);
        TestPattern first(20, 20, 0, c.first, 100);
        TestPattern second(20, 20, 0, 'x', 100);
        // Both patterns are solid and lie at distance 0, so the order of appending decides. An
        // exact 'a' ends the search before 'x' is reached, whereas '1', 'O' and '|' let it go on
        // and 'x' gets its weight too.
        list_append(&job->db_boxes, &first.b);
        list_append(&job->db_boxes, &second.b);
        box b = PageBox(job.get());
        ocr_db(&b);
        list_clear(&job->db_boxes);
        EXPECT_EQ(testac(&b, c.first), 100);
        EXPECT_EQ(testac(&b, 'x'), c.second_added ? 100 : 0);
        free_box_strings(&b);
    }
}

TEST(PatternAnswers, ByLengthAndUtf8) {
    struct Case {
        std::string line;
        db_answer::Kind kind;
        uint16_t code;
        std::string text;
        int32_t ending;
    };
    // A single UTF-8 character that fits 16 bits becomes a code: C3 A4 gives 3 * 64 + 36 = 0xE4.
    // The four-byte character does not fit, C3 alone is incomplete and 41 is no continuation byte,
    // so these stay strings. An ending of 1 discards the text before it, while 27 keeps it.
    // Without a control byte the ending is 0.
    const Case cases[] = {
        {"a\n", db_answer::kCode, 'a', "a", '\n'},
        {"\xC3\xA4\n", db_answer::kCode, 0xE4, "\xC3\xA4", '\n'},
        {"\xE2\x82\xAC\n", db_answer::kCode, 0x20AC, "\xE2\x82\xAC", '\n'},
        {"x\x1b\n", db_answer::kCode, 'x', "x", 27},
        {"x\x01\n", db_answer::kNone, kUnknown, "", 1},
        {"\n", db_answer::kNone, kUnknown, "", '\n'},
        {"\xC3\n", db_answer::kString, '_', "\xC3", '\n'},
        {"\xC3\x41\n", db_answer::kString, '_', "\xC3\x41", '\n'},
        {"ab\n", db_answer::kString, '_', "ab", '\n'},
        {"abcdefg\n", db_answer::kString, '_', "abcdefg", '\n'},
        {"\xF0\x9F\x98\x80\n", db_answer::kString, '_', "\xF0\x9F\x98\x80", '\n'},
        {"fi", db_answer::kString, '_', "fi", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const db_answer answer = parse_db_answer(c.line.data(), c.line.size());
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_EQ(answer.ending, c.ending);
        if (c.kind != db_answer::kNone) {
            EXPECT_EQ(answer.code, c.code);
            EXPECT_EQ(answer.text, c.text);
        }
    }
}

// A page with one dark letter-like object and its box.
struct LetterPage {
    // Declared before b, whose p points into this job's image, so the image outlives the box.
    TestJob job;
    box b{};
    LetterPage() {
        job.Draw({
            "..........",
            "..######..",
            "..#....#..",
            "..######..",
            "..#.......",
            "..#.......",
            "..........",
        });
        b = PageBox(job.get());
        // Inclusive corners around the dark pixels: 7 - 2 + 1 = 6 columns and 5 - 1 + 1 = 5 rows,
        // the size seen again in the stored image and in the prompt.
        b.x0 = 2, b.x1 = 7, b.y0 = 1, b.y1 = 5;
        b.x = 2, b.y = 1;
    }
    ~LetterPage() { free_box_strings(&b); }
};

std::vector<std::string> Files(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives no fixed order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PatternStore, NamesAndListLines) {
    ScratchFolder scratch;
    const std::string folder = scratch.Path().string() + "/";
    LetterPage page;
    page.job->db_path = folder.c_str();
    setac(&page.b, 'x', 100);
    EXPECT_EQ(store_db_at(&page.b, 1234), 0);
    // The name is already taken, so the new image gets the suffix _2 rather than replacing the
    // first one.
    EXPECT_EQ(store_db_at(&page.b, 1234), 0);  // the same second
    // Building this page after the stores above makes its job the one the next store works on. The
    // string page below follows the same order.
    LetterPage umlaut;
    umlaut.job->db_path = folder.c_str();
    setac(&umlaut.b, 0xE4, 100);
    EXPECT_EQ(store_db_at(&umlaut.b, 99), 0);
    LetterPage string;
    string.job->db_path = folder.c_str();
    setas(&string.b, "\xF0\x9F\x98\x80", 100);
    EXPECT_EQ(store_db_at(&string.b, 7), 0);
    // The hex part is the code in at least four digits. For a string it comes from the first byte:
    // 0xF0 sign-extended to 32 bits is fffffff0.
    EXPECT_EQ(Files(scratch.Path()),
              (std::vector<std::string>{"db.lst", "db_0078_1234.pbm", "db_0078_1234_2.pbm",
                                        "db_00e4_99.pbm", "db_fffffff0_7.pbm"}));
    EXPECT_EQ(ScratchFolder::Read(scratch / "db.lst"),
              "db_0078_1234.pbm x\n"
              "db_0078_1234_2.pbm x\n"
              "db_00e4_99.pbm 00e4\n"
              "db_fffffff0_7.pbm \"\xF0\x9F\x98\x80\"\n");
    // Only the box is written, not the page. Each row of six pixels fills the high bits of one
    // byte: ###### is 11111100 or FC, #....# is 10000100 or 84, and a lone left pixel is 80.
    EXPECT_EQ(ScratchFolder::Read(scratch / "db_0078_1234.pbm"), "P4\n6 5\n\xFC\x84\xFC\x80\x80"s);

    // Read back, every example loads, and the box lies next to its own example.
    TestJob reader;
    reader->db_path = folder.c_str();
    ASSERT_EQ(load_db(), 0);
    const std::vector<box*> patterns = Patterns(reader.get());
    ASSERT_EQ(patterns.size(), 4u);
    EXPECT_EQ(patterns[1]->c, 'x');
    EXPECT_EQ(patterns[2]->c, 0xE4);
    EXPECT_STREQ(patterns[3]->ac_string[0], "\xF0\x9F\x98\x80");
    // 4 is the largest distance at which a pattern still adds a reading. The page's image is
    // passed explicitly because the box belongs to that job, not to reader.
    EXPECT_LE(pattern_distance(&page.b, patterns[0], patterns[0]->p, &page.job->image, 160), 4);
}

TEST(PatternStore, AListThatCannotBeWritten) {
    ScratchFolder scratch;
    scratch.Write("file", "not a folder");
    // A path that leads through a regular file cannot be opened by any user, so the failure does
    // not depend on permissions.
    const std::string folder = (scratch / "file").string() + "/";
    LetterPage page;
    page.job->db_path = folder.c_str();
    setac(&page.b, 'x', 100);
    testing::internal::CaptureStderr();
    EXPECT_EQ(store_db_at(&page.b, 1), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " could not access " + folder + "db.lst\n");
}

// Answers the questions of ocr_db from a file put in place of the standard input.
class Operator {
public:
    explicit Operator(const ScratchFolder& scratch, const std::string& answers) {
        const std::filesystem::path file = scratch.Write("answers", answers);
        // Replaces the stream behind stdin for the whole process, which is why the object should
        // live just as long as the questions.
        EXPECT_NE(std::freopen(file.c_str(), "rb", stdin), nullptr);
    }
    // Leaves stdin at an immediate end of input, so a later unexpected question cannot wait for a
    // keyboard.
    ~Operator() { EXPECT_NE(std::freopen("/dev/null", "rb", stdin), nullptr); }
};

TEST(PatternLearning, AnswersOnTheStandardInput) {
    struct Case {
        std::string answers;
        uint16_t code;
        bool stored;
        bool in_memory;
        bool still_asking;
        std::string list;
    };
    // Escape (27) before the return keeps the example in memory without writing it. Byte 1 and the
    // end of the input both switch learning off, whereas an empty answer skips this box and lets
    // later ones be asked about.
    const Case cases[] = {
        {"x\n", 'x', true, true, true, "x"},
        {"\xC3\xA4\n", 0xE4, true, true, true, "00e4"},
        {"x\x1b\n", 'x', false, true, true, ""},
        {"x\x01\n", kUnknown, false, false, false, ""},
        {"\n", kUnknown, false, false, true, ""},
        {"", kUnknown, false, false, false, ""},  // the input has ended
        {"\xF0\x9F\x98\x80\n", '_', true, true, true, "\"\xF0\x9F\x98\x80\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        ScratchFolder scratch;
        const std::string folder = scratch.Path().string() + "/";
        LetterPage page;
        page.job->db_path = folder.c_str();
        page.job->mode = kModeDatabase | kModeLearn;
        page.job->threshold = 160;
        uint16_t code = 0;
        std::string prompt;
        {
            Operator answers(scratch, c.answers);
            testing::internal::CaptureStderr();
            code = ocr_db(&page.b);
            prompt = testing::internal::GetCapturedStderr();
        }
        EXPECT_NE(prompt.find("# show box     x=    2    1 d=   6   5"), std::string::npos);
        EXPECT_NE(prompt.find("The above pattern was not recognized.\nEnter UTF8 char or string "
                              "for above pattern. Leave empty if unsure.\nPress RET at the end "
                              "(ALT+RET to store into RAM only) : "),
                  std::string::npos);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ((page.job->mode & kModeLearn) != 0, c.still_asking);
        EXPECT_EQ(Patterns(page.job.get()).size(), c.in_memory ? 1u : 0u);
        const std::string list = ScratchFolder::Read(scratch / "db.lst");
        if (!c.stored) {
            EXPECT_EQ(list, "");
            continue;
        }
        // The time in the name comes from the clock, so it is matched by pattern. The dot does not
        // match a newline and regex_match covers the whole text, so exactly one line must have
        // been added.
        const std::regex line("db_[0-9a-f]{4,8}_[0-9]+\\.pbm (.*)\n");
        std::smatch match;
        ASSERT_TRUE(std::regex_match(list, match, line)) << list;
        EXPECT_EQ(match[1].str(), c.list);
        // The example learned lies at distance 0 from the box it came from, and the next box
        // of that shape is recognised without a question.
        const box* learned = Patterns(page.job.get())[0];
        EXPECT_EQ(pattern_distance(&page.b, learned, learned->p, &page.job->image, 160), 0);
        box again = page.b;
        again.num_ac = 0;
        // The copy shares its string pointers with page.b. Clearing them, without freeing, leaves
        // the page as sole owner; otherwise both free_box_strings calls would release the same
        // strings.
        std::memset(again.ac_string, 0, sizeof(again.ac_string));
        testing::internal::CaptureStderr();
        const uint16_t second = ocr_db(&again);
        const std::string quiet = testing::internal::GetCapturedStderr();
        EXPECT_EQ(quiet.find("not recognized"), std::string::npos);
        // A learned string answers '_' when it is typed in but 0 when it is matched later, since
        // its pattern has code 0.
        EXPECT_EQ(second, c.code == '_' ? 0 : c.code);
        free_box_strings(&again);
    }
}

}  // namespace
}  // namespace Ocr
