#pragma once

// Shared by the fuzz targets that read their resources from a small file: the numbered objects
// (1, 2, ...) in one classic cross-reference section, written once into the private folder.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_input_file.h"

namespace FuzzInput {

inline std::filesystem::path WriteObjectFile(const char* prefix,
                                             const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.7\n";
    std::string xref = "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t i = 0; i < objects.size(); ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", pdf.size());
        xref += line;
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t start = pdf.size();
    pdf += xref + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " >>\nstartxref\n" +
           std::to_string(start) + "\n%%EOF\n";
    return Write(prefix, reinterpret_cast<const uint8_t*>(pdf.data()), pdf.size());
}

}  // namespace FuzzInput
