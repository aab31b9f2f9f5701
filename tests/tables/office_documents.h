#pragma once

// Test support: small OpenDocument text and spreadsheet files with tables, written as flat XML,
// and their conversion to PDF by LibreOffice.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace TablesInterop {

// The head of a text document. Cell styles "Sltrb" (each letter 1 or 0) draw a thin black
// line on the left, top, right and bottom sides that are 1.
inline std::string TextHead() {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
        "<office:automatic-styles>\n";
    const char* sides[] = {"left", "top", "right", "bottom"};
    for (int mask = 0; mask < 16; ++mask) {
        std::string name = "S";
        std::string properties;
        for (int i = 0; i < 4; ++i) {
            const bool on = (mask >> (3 - i) & 1) != 0;
            name += on ? '1' : '0';
            properties += std::string(" fo:border-") + sides[i] + "=\"" +
                          (on ? "0.5pt solid #000000" : "none") + "\"";
        }
        out += "<style:style style:name=\"" + name +
               "\" style:family=\"table-cell\"><style:table-cell-properties" + properties +
               " fo:padding=\"0.1cm\"/></style:style>\n";
    }
    out +=
        "<style:style style:name=\"Half\" style:family=\"table\"><style:table-properties "
        "style:width=\"7cm\" table:align=\"left\"/></style:style>\n"
        "<style:style style:name=\"Cols\" style:family=\"section\"><style:section-properties>"
        "<style:columns fo:column-count=\"2\" fo:column-gap=\"1cm\"/>"
        "</style:section-properties></style:style>\n"
        "<style:style style:name=\"Ruled\" style:family=\"paragraph\">"
        "<style:paragraph-properties fo:border-bottom=\"0.5pt solid #000000\" "
        "fo:padding=\"0.1cm\"/></style:style>\n"
        "<style:style style:name=\"Break\" style:family=\"paragraph\">"
        "<style:paragraph-properties fo:break-before=\"column\"/></style:style>\n"
        "</office:automatic-styles>\n<office:body><office:text>\n";
    return out;
}

inline const char* kTextTail = "</office:text></office:body></office:document>\n";

// A table of rows x columns cells; `style(row, column)` names each cell's style, `text(row,
// column)` its text.
template <typename Style, typename Text>
std::string TextTable(int rows, int columns, Style style, Text text,
                      const std::string& tableStyle = {}) {
    std::string out = "<table:table table:name=\"T" + std::to_string(rows * 100 + columns) + "\"";
    if (!tableStyle.empty()) {
        out += " table:style-name=\"" + tableStyle + "\"";
    }
    out += "><table:table-column table:number-columns-repeated=\"" + std::to_string(columns) +
           "\"/>\n";
    for (int r = 0; r < rows; ++r) {
        out += "<table:table-row>";
        for (int c = 0; c < columns; ++c) {
            out += "<table:table-cell table:style-name=\"" + std::string(style(r, c)) +
                   "\"><text:p>" + text(r, c) + "</text:p></table:table-cell>";
        }
        out += "</table:table-row>\n";
    }
    return out + "</table:table>\n";
}

inline std::string CellText(int r, int c) {
    return "r" + std::to_string(r + 1) + "c" + std::to_string(c + 1);
}

// The name of the cell style with lines on the sides given.
inline std::string Mask(bool l, bool t, bool r, bool b) {
    return std::string("S") + (l ? '1' : '0') + (t ? '1' : '0') + (r ? '1' : '0') + (b ? '1' : '0');
}

// A 3 x 4 table ruled all round, cells "r1c1" to "r3c4".
inline std::string Ruled3x4(const std::string& tableStyle = {}) {
    return TextTable(
        3, 4, [](int, int) { return std::string("S1111"); }, CellText, tableStyle);
}

// A ruled 3 x 4 table whose first two cells of the first row are one cell, "wide"; then "b"
// and "c", and "r2c1" to "r3c4".
inline std::string MergedTable() {
    return "<table:table table:name=\"M\"><table:table-column table:number-columns-repeated=\"4\"/>"
           "<table:table-row><table:table-cell table:style-name=\"S1111\" "
           "table:number-columns-spanned=\"2\"><text:p>wide</text:p></table:table-cell>"
           "<table:covered-table-cell/><table:table-cell table:style-name=\"S1111\"><text:p>b"
           "</text:p></table:table-cell><table:table-cell table:style-name=\"S1111\"><text:p>c"
           "</text:p></table:table-cell></table:table-row>\n" +
           [] {
               std::string rows;
               for (int r = 1; r < 3; ++r) {
                   rows += "<table:table-row>";
                   for (int c = 0; c < 4; ++c) {
                       rows += "<table:table-cell table:style-name=\"S1111\"><text:p>" +
                               CellText(r, c) + "</text:p></table:table-cell>";
                   }
                   rows += "</table:table-row>\n";
               }
               return rows;
           }() +
           "</table:table>\n";
}

// A ruled 2 x 2 table whose first cell holds a ruled 2 x 2 table of "inr1c1" to "inr2c2"; its
// other cells hold "b", "c" and "d".
inline std::string NestedTable() {
    const std::string inner = TextTable(
        2, 2, [](int, int) { return std::string("S1111"); },
        [](int r, int c) { return "in" + CellText(r, c); });
    return "<table:table table:name=\"Outer\"><table:table-column "
           "table:number-columns-repeated=\"2\"/><table:table-row><table:table-cell "
           "table:style-name=\"S1111\">" +
           inner +
           "</table:table-cell><table:table-cell table:style-name=\"S1111\"><text:p>b</text:p>"
           "</table:table-cell></table:table-row><table:table-row><table:table-cell "
           "table:style-name=\"S1111\"><text:p>c</text:p></table:table-cell><table:table-cell "
           "table:style-name=\"S1111\"><text:p>d</text:p></table:table-cell></table:table-row>"
           "</table:table>\n";
}

inline const char* kSheetHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "office:version=\"1.2\" "
    "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">\n"
    "<office:automatic-styles>\n"
    "<style:style style:name=\"Head\" style:family=\"table-cell\"><style:table-cell-properties "
    "fo:background-color=\"#c0c0c0\" fo:border=\"0.5pt solid #000000\" "
    "fo:border-bottom=\"1.5pt solid #ff0000\"/></style:style>\n"
    "<style:style style:name=\"Body\" style:family=\"table-cell\"><style:table-cell-properties "
    "fo:border=\"0.5pt solid #000000\"/></style:style>\n"
    "</office:automatic-styles>\n<office:body><office:spreadsheet>\n";

inline const char* kSheetTail = "</office:spreadsheet></office:body></office:document>\n";

// A spreadsheet of a 4 x 3 range, "r1c1" to "r4c3", ruled in black; the first row filled
// C0C0C0 over a red rule.
inline std::string ShadedSheet() {
    std::string sheet = kSheetHead;
    sheet +=
        "<table:table table:name=\"Sheet1\"><table:table-column "
        "table:number-columns-repeated=\"3\"/>";
    for (int r = 0; r < 4; ++r) {
        sheet += "<table:table-row>";
        for (int c = 0; c < 3; ++c) {
            sheet += std::string("<table:table-cell table:style-name=\"") +
                     (r == 0 ? "Head" : "Body") + "\" office:value-type=\"string\"><text:p>" +
                     CellText(r, c) + "</text:p></table:table-cell>";
        }
        sheet += "</table:table-row>";
    }
    sheet += "</table:table>";
    sheet += kSheetTail;
    return sheet;
}

// Converts the files to PDF beside them in one run of LibreOffice.
inline void Convert(const Core::Testing::ScratchFolder& scratch,
                    const std::vector<std::filesystem::path>& files) {
    std::vector<std::string> args = {
        "soffice",
        "-env:UserInstallation=file://" + (scratch / "profile").string(),
        "--headless",
        "--convert-to",
        "pdf",
        "--outdir",
        scratch.Path().string()};
    for (const auto& file : files) {
        args.push_back(file.string());
    }
    const auto result = CodecInterop::RunTool(scratch, args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

}  // namespace TablesInterop
