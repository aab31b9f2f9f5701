// The image resolution dialog's reading of a typed resolution.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/view/document_views/image_resolution_dlg.h"

namespace {

TEST(ImageResolutionText, TheWholeTextMustBeADecimalNumber) {
    struct Case {
        const char* text;
        bool number;
        int32_t value;
    };
    // "-5" counts as a number here because the range is OnOk's concern. "99999999999" is beyond
    // the int32_t maximum of 2147483647, and a leading space or a thousands comma is not skipped.
    const Case cases[] = {{"150", true, 150}, {"1", true, 1},           {"", false, 0},
                          {" 12", false, 0},  {"1,000", false, 0},      {"12a", false, 0},
                          {"-5", true, -5},   {"99999999999", false, 0}};
    for (const Case& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(ImageResolutionDlg::ParseResolution(c.text, value), c.number) << c.text;
        // A failed parse promises nothing about value: "12a" leaves 12 in it.
        if (c.number)
            EXPECT_EQ(value, c.value) << c.text;
    }
}

}  // namespace
