/*
 * Checks DocumentKindOf against a table of short openings, each with the kind it must give.
 */
#include "services/engine_server/converter/document_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(DocumentKind, IsToldByTheFirstBytesAsThePrintServerTellsIt) {
    struct Case {
        std::string start;
        DocumentKind kind;
    };
    // Openings with zero bytes need the s suffix: without it "II*\0" would stop after three
    // characters and match no signature. The PNG row passes its 0x89 and fails at 0x1A.
    const Case cases[] = {
        {"%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", DocumentKind::Pdf},
        // Some writers put a little in front of the mark.
        {"garbage first\r\n%PDF-1.4\n", DocumentKind::Pdf},
        {"II*\0\x08\0\0\0"s, DocumentKind::Tiff},
        {"MM\0*\0\0\0\x08"s, DocumentKind::Tiff},
        {"%!PS-Adobe-3.0\n", DocumentKind::PostScript},
        {"\x04%!PS\n", DocumentKind::PostScript},
        {"\xC5\xD0\xD3\xC6\x20\0\0\0"s, DocumentKind::PostScript},
        {"Memo line one\r\nSecond line\tof notes\f\n", DocumentKind::Text},
        {"caf\xC3\xA9 \xE2\x82\xAC\n", DocumentKind::Text},
        // "%!" only counts at the start; inside a text it is text.
        {"Say %! here\n", DocumentKind::Text},
        {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, DocumentKind::Unknown},
        {"PK\x03\x04\x14\0"s, DocumentKind::Unknown},
        {"", DocumentKind::Unknown},
    };
    // EXPECT_EQ goes on after a mismatch, so one run shows every wrong row with its opening.
    for (const Case& c : cases)
        EXPECT_EQ(DocumentKindOf(c.start), c.kind) << c.start;
}

}  // namespace
