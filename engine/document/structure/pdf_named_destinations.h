#pragma once

#include <memory>
#include <string_view>

namespace Core {

class CPDF_Destination;
class CPDF_Dictionary;
class PDFFile;

// Lookups in the catalog's older /Dests dictionary, whose keys are the names of destinations.
class CPDF_Named_Destinations {
public:
    CPDF_Named_Destinations(PDFFile& file, const CPDF_Dictionary& dests);
    ~CPDF_Named_Destinations();
    CPDF_Named_Destinations(const CPDF_Named_Destinations&) = delete;
    CPDF_Named_Destinations& operator=(const CPDF_Named_Destinations&) = delete;

    // The destination stored under the name: an array, or a dictionary whose /D is one. None for
    // a missing name or a value of another kind; a dictionary without /D throws
    // COutline_Hierarchy_Exception code 38 "Destination Wrong Structure", and a malformed array
    // throws what parsing it throws.
    std::unique_ptr<CPDF_Destination> Find(std::string_view name) const;

private:
    PDFFile& file_;
    std::unique_ptr<CPDF_Dictionary> dests_;
};

}  // namespace Core
