#pragma once

#include <string>

// A PDF document of the program.
class PDFDocument {
public:
    // The post-processing run of a file the engine server made: the file stays as it is;
    // nothing is loaded, written or shown.
    static void PostProcessFile(const std::string& path);
};
