#pragma once

// Test support: a file whose middle page cannot be loaded, for the commands and windows that go
// over every page.

#include <string>

#include "engine/syntax/parser/test_pdf_builder.h"

namespace Core::Testing {

// Three pages of a heading ("Alpha page", "Bravo page", "Charlie page") over a ruled table of
// two rows ("Alpha north" 12, "Alpha south" 34, ...), in Helvetica; the middle page's resources
// are the number 42, so that page cannot be loaded.
inline std::string MiddlePageUnreadablePdf() {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
    const char* const words[] = {"Alpha", "Bravo", "Charlie"};
    for (int i = 0; i < 3; ++i) {
        pdf.Object(3 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                              std::to_string(6 + i) + " 0 R /Resources " +
                              (i == 1 ? std::string("10 0 R") : "<< /Font << /F1 9 0 R >> >>") +
                              " >>");
    }
    for (int i = 0; i < 3; ++i) {
        const std::string word = words[i];
        pdf.Object(6 + i,
                   PdfBuilder::Stream(
                       "", "BT /F1 24 Tf 72 720 Td (" + word +
                               " page) Tj ET\n0.8 w 72 600 200 50 re 272 600 200 50 re 72 550 200 "
                               "50 re 272 550 200 50 re S\nBT /F1 14 Tf 80 620 Td (" +
                               word + " north) Tj ET\nBT /F1 14 Tf 280 620 Td (12) Tj ET\n" +
                               "BT /F1 14 Tf 80 570 Td (" + word +
                               " south) Tj ET\nBT /F1 14 Tf 280 570 Td (34) Tj ET"));
    }
    pdf.Object(9,
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    pdf.Object(10, "42");
    return pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 11 /Root 1 0 R"));
}

}  // namespace Core::Testing
