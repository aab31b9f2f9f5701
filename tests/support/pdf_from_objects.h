#pragma once

// Test support: a small PDF file written out from its objects, with a correct cross-reference
// table, for tests that need a page made to measure.

#include <cstdio>
#include <string>
#include <vector>

namespace PdfFromObjects {

// The file whose objects are `objects`, numbered from 1; object 1 is the catalog.
inline std::string Write(const std::vector<std::string>& objects,
                         const std::string& header = "%PDF-1.4") {
    std::string pdf = header + "\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace PdfFromObjects
