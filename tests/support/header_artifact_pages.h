#pragma once

// Test support: a file whose pages carry one running head as a pagination artifact, the form a
// saved header takes, each page with a body line of its own.

#include <string>
#include <vector>

#include "tests/support/pdf_from_objects.h"

namespace HeaderArtifactPages {

inline std::string Stream(const std::string& dictionary, const std::string& data) {
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// `pages` Letter pages: the head (a word in Helvetica) drawn by one form through
// "/Artifact <</Type /Pagination /Subtype /Header>> BDC ... EMC", then "Body of page N".
inline std::string Write(int pages, const std::string& head) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        Stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /F1 3 "
               "0 R >> >>",
               "BT /F1 10 Tf 72 760 Td (" + head + ") Tj ET")};
    std::string kids;
    for (int page = 1; page <= pages; ++page) {
        const size_t number = objects.size() + 1;
        kids += std::to_string(number) + " 0 R ";
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << "
            "/Font << /F1 3 0 R >> /XObject << /X0 4 0 R >> >> /Contents " +
            std::to_string(number + 1) + " 0 R >>");
        objects.push_back(Stream("",
                                 "/Artifact <</Type /Pagination /Subtype /Header>> BDC /X0 Do EMC\n"
                                 "BT /F1 12 Tf 72 700 Td (Body of page " +
                                     std::to_string(page) + ") Tj ET"));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    return PdfFromObjects::Write(objects);
}

}  // namespace HeaderArtifactPages
