#include "ocr/barcode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ocr/box_scan.h"
#include "ocr/test_job.h"

namespace Ocr {
namespace {

std::string Take(char* text) {
    std::string out = text != nullptr ? text : "(none)";
    std::free(text);
    return out;
}

// Appends module widths written as digits, scaled by `u` pixels a module.
void Add(std::vector<int32_t>& widths, const std::string& digits, int32_t u) {
    for (const char d : digits) {
        widths.push_back((d - '0') * u);
    }
}

// An EAN-13 symbol of twelve digits with the given parities of the first six (the L codes and
// G codes as the published table gives them).
std::vector<int32_t> Ean13(const std::string& digits, const std::string& parities) {
    const char* l[] = {"3211", "2221", "2122", "1411", "1132",
                       "1231", "1114", "1312", "1213", "3112"};
    std::vector<int32_t> w;
    Add(w, "111", 3);
    for (size_t i = 0; i < 12; ++i) {
        std::string code = l[digits[i] - '0'];
        if (i < 6 && parities[i] == 'G') {
            code = std::string(code.rbegin(), code.rend());
        }
        if (i == 6) {
            Add(w, "11111", 3);
        }
        Add(w, code, 3);
    }
    Add(w, "111", 3);
    w.push_back(0);
    return w;
}

TEST(BarcodeDecoders, EanLeadingDigitFromTheParities) {
    // L G L G L G is the parity row of the leading digit 7.
    const std::vector<int32_t> w = Ean13("123456789012", "LGLGLG");
    const std::string element = Take(read_upc(w.data(), static_cast<int32_t>(w.size() / 2)));
    EXPECT_NE(element.find("code=\"7123456789012\""), std::string::npos) << element;
    // All L: the leading 0 of UPC-A.
    const std::vector<int32_t> plain = Ean13("036000291452", "LLLLLL");
    EXPECT_NE(Take(read_upc(plain.data(), 30)).find("code=\"0036000291452\" crc=\"0\""),
              std::string::npos);
}

TEST(BarcodeDecoders, Code128SetsAndCheck) {
    // Start C (105), 12, 34, code B (100), 'A' (33), check, stop; module width 2.
    // The check: 105 + 1*12 + 2*34 + 3*100 + 4*33 = 617, 617 mod 103 = 102 ("411131").
    std::vector<int32_t> w;
    Add(w, "211232", 2);   // 105 start C
    Add(w, "112232", 2);   // 12
    Add(w, "131123", 2);   // 34
    Add(w, "114131", 2);   // 100 code B
    Add(w, "111323", 2);   // 33 'A'
    Add(w, "411131", 2);   // 102 check
    Add(w, "2331112", 2);  // stop
    w.push_back(0);
    const int32_t n = static_cast<int32_t>(w.size() / 2);
    const std::string element = Take(read_code128(n, w.data()));
    EXPECT_NE(element.find("code=\"1234A\""), std::string::npos) << element;
    EXPECT_NE(element.find("crc=\"0\""), std::string::npos) << element;
    EXPECT_NE(element.find("chars=\"5\""), std::string::npos) << element;
}

TEST(BarcodeDecoders, Code39WithoutAMatchIsAQuestionMark) {
    // '*', a character of three wide bars (no entry has them), '*'.
    std::vector<int32_t> w;
    const std::string star = "131131311";  // bars and spaces as they follow: wide = 3
    auto add39 = [&](const std::string& elements) {
        Add(w, elements, 2);
        w.push_back(2);  // the gap
    };
    add39(star);
    add39("313131111");  // bars 1, 2, 3 wide
    add39(star);
    w.back() = 0;
    const std::string element = Take(read_code39(15, w.data()));
    EXPECT_NE(element.find("code=\"*?*\""), std::string::npos) << element;
}

TEST(BarcodeDecoders, WidestElementsInOrder) {
    const int32_t widths[9] = {1, 3, 1, 3, 1, 3, 1, 1, 1};
    int32_t order[9];
    order_widest_bars(widths, order);
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 3);
    EXPECT_EQ(order[2], 5);
    EXPECT_EQ(order[3], 0);
}

TEST(BarcodeDecoders, WidthsThatFitNothing) {
    // Equal widths start no Code 128 symbol; odd bar counts are no UPC; 10 bars are neither an
    // add-on nor Code 39.
    const std::vector<int32_t> w(22, 4);
    EXPECT_EQ(read_code128(10, w.data()), nullptr);
    EXPECT_EQ(read_upc(w.data(), 11), nullptr);
    EXPECT_EQ(read_upc_addon(w.data(), 10), nullptr);
    EXPECT_EQ(read_code39(10, w.data()), nullptr);
}

// Draws bars of a width and height at a pitch; answers the boxes after detection.
int32_t BarsAfterDetection(int32_t bars, int32_t height, std::string* element) {
    Testing::TestJob job;
    job.Blank(400, 200, 255);
    for (int32_t i = 0; i < bars; ++i) {
        for (int32_t y = 40; y < 40 + height; ++y) {
            for (int32_t x = 50 + 10 * i; x < 53 + 10 * i; ++x) {
                job.Set(x, y, 0);
            }
        }
    }
    scan_boxes(&job->image);
    detect_barcode(job.get());
    const box* first = static_cast<box*>(job->boxes.start.next->data);
    if (element != nullptr && first->num_ac > 0 && first->ac_string[0] != nullptr) {
        *element = first->ac_string[0];
    }
    return job->boxes.n;
}

TEST(BarcodeDetection, SixBarsMakeABarcode) {
    EXPECT_EQ(BarsAfterDetection(5, 40, nullptr), 5);
    std::string element;
    EXPECT_EQ(BarsAfterDetection(6, 40, &element), 1);
    EXPECT_EQ(element, "<barcode type=\"unknown\" />");
    EXPECT_EQ(BarsAfterDetection(8, 20, nullptr), 8);  // bars 20 pixels high are never bars
}

// Bars of the least height, 21 rows (two pixels wide), make a symbol among specks strewn over the
// page, between the bars too: the same symbol as on a clean page, every speck left as it was.
TEST(BarcodeDetection, BarsOfTheLeastHeightAmongSpecks) {
    for (const bool specks : {false, true}) {
        Testing::TestJob job;
        job.Blank(400, 200, 255);
        for (int32_t i = 0; i < 6; ++i) {
            for (int32_t y = 40; y < 61; ++y) {
                for (int32_t x = 50 + 6 * i; x < 52 + 6 * i; ++x) {
                    job.Set(x, y, 0);
                }
            }
        }
        int32_t strewn = 0;
        if (specks) {
            // Every sixth column from 5, two columns clear of each bar.
            for (int32_t y = 2; y < 198; y += 7) {
                for (int32_t x = 5; x < 398; x += 6) {
                    job.Set(x, y, 0);
                    ++strewn;
                }
            }
        }
        scan_boxes(&job->image);
        ASSERT_EQ(job->boxes.n, 6 + strewn);
        detect_barcode(job.get());
        ASSERT_EQ(job->boxes.n, 1 + strewn) << specks;
        const box* barcode = nullptr;
        for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
            const box* b = static_cast<const box*>(e->data);
            if (b->c == kPicture || b->c == 0) {
                barcode = b;
            } else {
                EXPECT_EQ(b->x1 - b->x0, 0);
            }
        }
        ASSERT_NE(barcode, nullptr);
        EXPECT_EQ(barcode->x0, 50) << specks;
        EXPECT_EQ(barcode->x1, 81) << specks;
        EXPECT_EQ(barcode->y0, 40) << specks;
        EXPECT_EQ(barcode->y1, 60) << specks;
    }
}

TEST(BarcodeDetection, UnevenBarsAndTextBeside) {
    Testing::TestJob job;
    job.Blank(500, 200, 255);
    // Six bars: the two outer ones (rows 36..95) reach higher and lower than the four inner
    // ones (rows 40..88), which are more than three quarters as tall.
    for (int32_t i = 0; i < 6; ++i) {
        const bool outer = i == 0 || i == 5;
        for (int32_t y = outer ? 36 : 40; y < (outer ? 96 : 89); ++y) {
            for (int32_t x = 50 + 10 * i; x < 53 + 10 * i; ++x) {
                job.Set(x, y, 0);
            }
        }
    }
    // Letters of a line beside it.
    for (int32_t i = 0; i < 4; ++i) {
        for (int32_t y = 60; y < 80; ++y) {
            for (int32_t x = 300 + 20 * i; x < 312 + 20 * i; ++x) {
                job.Set(x, y, 0);
            }
        }
    }
    scan_boxes(&job->image);
    detect_barcode(job.get());
    ASSERT_EQ(job->boxes.n, 5);
    const box* barcode = static_cast<box*>(job->boxes.start.next->data);
    // The element is its best reading, so its code is that of a string.
    EXPECT_EQ(barcode->c, 0);
    ASSERT_EQ(barcode->num_ac, 1);
    EXPECT_EQ(std::string(barcode->ac_string[0]).rfind("<barcode type=", 0), 0u);
    EXPECT_EQ(barcode->ac_weight[0], 99);
    EXPECT_EQ(barcode->x0, 50);
    EXPECT_EQ(barcode->x1, 102);
    // The rows the bars share: the taller outer bars do not widen them.
    EXPECT_EQ(barcode->y0, 40);
    EXPECT_EQ(barcode->y1, 88);
    // The recount takes every box that is no picture: the letters and the barcode.
    EXPECT_EQ(job->numC, 5);
}

TEST(BarcodeDetection, NoBarOnTheMiddleRowIsUnknown) {
    Testing::TestJob job;
    job.Blank(200, 100, 255);
    for (int32_t i = 0; i < 6; ++i) {
        for (int32_t y = 10; y < 30; ++y) {
            job.Set(20 + 6 * i, y, 0);
        }
    }
    box b{};
    b.x0 = 20;
    b.x1 = 50;
    b.y0 = 10;
    b.y1 = 70;  // the middle row, 40, lies below every bar
    b.p = &job->image;
    EXPECT_EQ(read_barcode_bars(&b), nullptr);
}

}  // namespace
}  // namespace Ocr
