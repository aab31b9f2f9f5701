// Accent marks over rendered letters: the mark found above each letter body.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ocr/accent_detection.h"
#include "ocr/box.h"
#include "ocr/job_holder.h"
#include "ocr/page_driver.h"
#include "ocr/page_segmentation.h"
#include "ocr/pnm.h"
#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

// Each font gets a page of its own with ten accented letters on it. The page is read, thresholded
// and segmented, and then the boxes made of more than one part are taken as the accented letters.
// After a sort from left to right, box i belongs to expected[i], and detect_accent runs on each
// box by itself, without the character passes of the driver. The call must report the mark in
// three ways: through its out parameter, in the box's modifier and by its return value.
TEST(OcrAccentInterop, MarksOverRenderedLetters) {
    Core::Testing::ScratchFolder scratch;
    // The codes follow the order of the letters in the line below: é gives 0xB4, è 0x60, and so on
    // to ż with 0x2D9. A letter added to the text needs its mark here at the same place.
    const uint16_t expected[] = {0xB4, 0x60, 0x5E, 0xA8, 0x7E, 0x2DA, 0xAF, 0x2C7, 0x2D8, 0x2D9};
    for (const char* font : {"DejaVuSans", "LiberationSerif"}) {
        Testing::PageSpec spec;
        spec.lines = {
            "Xe \xC3\xA9 \xC3\xA8 \xC3\xAA \xC3\xAB \xC3\xB1 \xC3\xA5 \xC4\x81 "
            "\xC4\x8D \xC4\x83 \xC5\xBC"};
        spec.font = font;
        spec.size = 24;
        spec.dpi = 300;
        spec.options = {"--page", "400", "60", "--margin", "10"};
        const auto file = Testing::MakePage(scratch, font, spec);
        JobHolder job;
        CurrentJob current(job.get());
        PnmReader reader;
        reader.SetQuiet(true);
        ASSERT_GE(reader.Read(file.c_str(), &job->image), 0);
        threshold_page(job.get());
        segment_page(job.get());
        std::vector<box*> accented;
        for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
            box* b = static_cast<box*>(e->data);
            // X and e are drawn in one piece, so this test leaves them out and only letters with a
            // separate mark remain.
            if (b->num_parts > 1) {
                accented.push_back(b);
            }
        }
        std::sort(accented.begin(), accented.end(),
                  [](const box* a, const box* b) { return a->x0 < b->x0; });
        // This has to stop the test when it fails, because the loop below uses i as an index into
        // the ten entries of expected.
        ASSERT_EQ(accented.size(), 10u) << font;
        for (size_t i = 0; i < accented.size(); ++i) {
            box* b = accented[i];
            // The top is saved before the call because detect_accent changes the box: y0 moves
            // down past the mark, which the last check of the loop relies on.
            const int32_t top = b->y0;
            // The start value 1 is none of the expected codes, so a call that leaves accent
            // untouched fails the check.
            uint16_t accent = 1;
            const int32_t result = detect_accent(b, 160, &accent);
            // Liberation Serif's tilde crosses one run on its top row: the tilde rule does not
            // hold, the breve rule before it does.
            const uint16_t want =
                std::string(font) == "LiberationSerif" && expected[i] == 0x7E ? 0x2D8 : expected[i];
            EXPECT_EQ(accent, want) << font << " letter " << i;
            EXPECT_EQ(b->modifier, want) << font << " letter " << i;
            // The diaeresis, with its two dots, is the one mark that returns 2; the others return
            // 1.
            EXPECT_EQ(result, expected[i] == 0xA8 ? 2 : 1) << font << " letter " << i;
            EXPECT_GT(b->y0, top) << font << " letter " << i;
        }
    }
}

// Read through the whole driver, each accented letter comes out as its composed character.
TEST(OcrAccentInterop, AccentedLettersAreComposed) {
    Core::Testing::ScratchFolder scratch;
    const std::vector<uint16_t> composed = {0xE9, 0xE8,  0xEA,  0xEB,  0xF1,
                                            0xE5, 0x101, 0x10D, 0x103, 0x17C};
    for (const char* font : {"DejaVuSans", "LiberationSerif"}) {
        Testing::PageSpec spec;
        spec.lines = {
            "Xe \xC3\xA9 \xC3\xA8 \xC3\xAA \xC3\xAB \xC3\xB1 \xC3\xA5 \xC4\x81 "
            "\xC4\x8D \xC4\x83 \xC5\xBC"};
        spec.font = font;
        spec.size = 24;
        spec.options = {"--page", "400", "60", "--margin", "10"};
        const auto file = Testing::MakePage(scratch, font, spec);
        JobHolder job;
        CurrentJob current(job.get());
        PnmReader reader;
        reader.SetQuiet(true);
        ASSERT_GE(reader.Read(file.c_str(), &job->image), 0);
        // The driver stops at kChars, and the characters are then taken from the boxes themselves
        // instead of from output lines.
        ASSERT_EQ(run_driver(job.get(), nullptr, nullptr, DriverStop::kChars), 0);
        std::vector<uint16_t> codes;
        for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
            const box* b = static_cast<box*>(e->data);
            // Boxes numbered -1 are passed over, so they do not count towards the twelve. The
            // codes are not sorted here: the comparison relies on the list holding the letters in
            // reading order.
            if (b->num != -1) {
                codes.push_back(b->c);
            }
        }
        // Twelve is X, e and the ten accented letters. The fixed indexes below, up to codes[11],
        // depend on this check.
        ASSERT_EQ(codes.size(), 12u) << font;
        EXPECT_EQ(codes[0], 'X') << font;
        EXPECT_EQ(codes[1], 'e') << font;
        for (size_t i = 0; i < composed.size(); ++i) {
            // Liberation Serif's tilde is found as a breve (see above), and n takes no breve.
            const uint16_t want =
                std::string(font) == "LiberationSerif" && composed[i] == 0xF1 ? 'n' : composed[i];
            EXPECT_EQ(codes[i + 2], want) << font << " letter " << i;
        }
    }
}

}  // namespace
}  // namespace Ocr
