// Barcodes drawn by reportlab's barcode widgets and rendered by pdftoppm, read by the engine and
// by zbarimg.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ocr/barcode.h"
#include "ocr/box.h"
#include "ocr/box_scan.h"
#include "ocr/job_holder.h"
#include "ocr/page_cleanup.h"
#include "ocr/page_segmentation.h"
#include "ocr/pnm.h"
#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

using CodecInterop::RunTool;

// The tests hand symbols as "type:text" strings to this script through MakeSymbols, and Elements
// returns what the engine reads from the page it draws.
const std::string kBarcodeMaker = std::string(VORLA_TEST_SOURCE_DIR) + "/barcode_maker.py";

// Each string in rows becomes one row of the page, and a plus sign inside a string sets two
// symbols side by side. The result is an empty path when the script fails.
std::filesystem::path MakeSymbols(const Core::Testing::ScratchFolder& scratch,
                                  const std::string& name, const std::vector<std::string>& rows) {
    std::vector<std::string> args = {"/usr/bin/python3", kBarcodeMaker, (scratch / name).string(),
                                     "300"};
    args.insert(args.end(), rows.begin(), rows.end());
    if (RunTool(scratch, args).exitCode != 0) {
        return {};
    }
    return scratch / (name + ".pgm");
}

// The elements the engine reads from a page, top to bottom and left to right.
std::vector<std::string> Elements(const std::filesystem::path& file) {
    // The job lives only inside this function, which is why the elements are copied into strings
    // before it returns.
    JobHolder job;
    CurrentJob current(job.get());
    PnmReader reader;
    reader.SetQuiet(true);
    std::vector<std::string> elements;
    // An unreadable file gives the same empty result as a page without symbols, so callers have to
    // check the count.
    if (reader.Read(file.c_str(), &job->image) < 0) {
        return elements;
    }
    threshold_page(job.get());
    scan_boxes(&job->image);
    remove_dust(job.get());
    smooth_big_chars(job.get());
    detect_barcode(job.get());
    std::vector<const box*> found;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        // A barcode's element is the first string of its box. The count is tested first, so
        // ac_string[0] is not looked at on a box without any strings.
        if (b->num_ac > 0 && b->ac_string[0] != nullptr) {
            found.push_back(b);
        }
    }
    // Tops are grouped in bands of 100 pixels so that symbols side by side sort by x even if their
    // tops differ a little. Tops of 110 and 130 share band 1 and go by x0, while 190 and 210 fall
    // in bands 1 and 2 and go by y0.
    std::sort(found.begin(), found.end(), [](const box* a, const box* b) {
        return a->y0 / 100 != b->y0 / 100 ? a->y0 < b->y0 : a->x0 < b->x0;
    });
    for (const box* b : found) {
        elements.push_back(b->ac_string[0]);
    }
    return elements;
}

// The space in front of the name keeps it from matching the tail of a longer attribute name. The
// value is returned as written, with its escapes still in place, and a missing attribute gives
// "(none)", which differs from an empty value.
std::string Attribute(const std::string& element, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const size_t at = element.find(key);
    if (at == std::string::npos) {
        return "(none)";
    }
    const size_t start = at + key.size();
    return element.substr(start, element.find('"', start) - start);
}

// With --raw each payload is a line of its own. A multiset compares the payloads without regard to
// the order zbarimg finds them in, yet still counts duplicates. EAN-5 has to be enabled by name
// for the add-on symbol to be reported.
std::multiset<std::string> Zbar(const Core::Testing::ScratchFolder& scratch,
                                const std::filesystem::path& file) {
    const CodecInterop::ToolResult result =
        RunTool(scratch, {"zbarimg", "--raw", "-q", "-Sean5.enable", file.string()});
    std::multiset<std::string> payloads;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        payloads.insert(line);
    }
    return payloads;
}

TEST(OcrBarcodeInterop, SymbolsReadAsZbarReadsThem) {
    Core::Testing::ScratchFolder scratch;
    const auto page = MakeSymbols(
        scratch, "symbols",
        {"Code128:ABC123", "Code128:Hello 2024", "Code128:12345678",
         "EAN13:400638133393+EAN5:52495", "EAN8:9638507", "UPCA:03600029145", "Code39:CODE39"});
    ASSERT_FALSE(page.empty());
    const std::vector<std::string> elements = Elements(page);
    // Seven rows give eight elements because the EAN-13 row also carries its EAN-5 add-on.
    ASSERT_EQ(elements.size(), 8u);
    struct Expected {
        const char* type;
        const char* code;
        const char* crc;
    };
    // The entries stand in the order Elements sorts by. The retail codes are one digit longer than
    // the input because of the check digit: 400638133393 has the weighted sum 20 + 3 * 23 = 89, so
    // the digit that brings it to 90 is 1.
    const Expected expected[] = {
        {"128", "ABC123", "0"},        {"128", "Hello 2024", "0"},       {"128", "12345678", "0"},
        {"UPC", "4006381333931", "0"}, {"UPC_addon", "52495", "(none)"}, {"UPC", "096385074", "0"},
        {"UPC", "0036000291452", "0"}, {"39", "*CODE39*", "M"},
    };
    std::multiset<std::string> ours;
    for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(Attribute(elements[i], "type"), expected[i].type) << elements[i];
        EXPECT_EQ(Attribute(elements[i], "code"), expected[i].code) << elements[i];
        EXPECT_EQ(Attribute(elements[i], "crc"), expected[i].crc) << elements[i];
        std::string code = Attribute(elements[i], "code");
        // The engine and zbar write some codes differently, so ours are brought to zbar's form
        // before the sets are compared. A length of 9 picks out the EAN-8 code only because no
        // other entry in this table is that long: 096385074 becomes 96385074.
        if (expected[i].type == std::string("39")) {
            code = code.substr(1, code.size() - 2);  // zbar leaves out the stars
        } else if (code.size() == 9) {
            code = code.substr(1);  // EAN-8 has no leading digit of its own
        }
        ours.insert(code);
    }
    EXPECT_EQ(ours, Zbar(scratch, page));
}

TEST(OcrBarcodeInterop, TheCodeIsEscapedForTheLayout) {
    Core::Testing::ScratchFolder scratch;
    const auto page = MakeSymbols(scratch, "quoted", {"Code128:A\"<&B"});
    const std::vector<std::string> elements = Elements(page);
    ASSERT_EQ(elements.size(), 1u);
    const auto xml = scratch.Write("element.xml", elements[0]);
    EXPECT_EQ(RunTool(scratch, {"xmllint", "--noout", xml.string()}).exitCode, 0) << elements[0];
    // Attribute would return the escaped text, so an XML parser has to undo the escapes. The
    // answer must then equal the characters that went into the symbol.
    const CodecInterop::ToolResult code =
        RunTool(scratch, {"xmllint", "--xpath", "string(/barcode/@code)", xml.string()});
    EXPECT_EQ(code.out, "A\"<&B\n");  // xmllint ends its answer with a line feed
    EXPECT_EQ(*Zbar(scratch, page).begin(), "A\"<&B");
}

TEST(OcrBarcodeInterop, ScannedSymbolsNeverCrash) {
    Core::Testing::ScratchFolder scratch;
    const auto page = MakeSymbols(scratch, "clean", {"Code128:ABC123", "EAN13:400638133393"});
    // The page is turned by half a degree and dithered to black and white, which leaves slanted
    // bars with ragged edges. The path is passed as $0, so the shell does not split it at spaces.
    const CodecInterop::ToolResult scanned = RunTool(
        scratch, {"sh", "-c", "pnmrotate -background=white 0.5 \"$0\" | pamditherbw | pamtopnm",
                  page.string()});
    ASSERT_EQ(scanned.exitCode, 0);
    const auto file = scratch.Write("scanned.pbm", scanned.out);
    for (const std::string& element : Elements(file)) {
        // No symbol has to be readable after this treatment, but whatever is read must still begin
        // as a barcode element.
        EXPECT_EQ(element.rfind("<barcode type=", 0), 0u) << element;
    }
    // A page of fifty symbols finishes, every one read.
    std::vector<std::string> rows;
    // Each of the 25 rows holds a Code 128 and a Code 39 symbol, which makes the fifty expected
    // below.
    for (int i = 0; i < 25; ++i) {
        rows.push_back("Code128:N" + std::to_string(i) + "+Code39:X" + std::to_string(i));
    }
    const std::vector<std::string> many = Elements(MakeSymbols(scratch, "many", rows));
    EXPECT_EQ(many.size(), 50u);
}

}  // namespace
}  // namespace Ocr
