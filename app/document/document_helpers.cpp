#include "app/document/document_helpers.h"

namespace DocumentHelpers {

bool ConvertFileToPdf(const std::filesystem::path&, std::filesystem::path& target) {
    // The image, text and conversion-service converters are not part of the program yet:
    // every file answers that it could not be converted.
    target.clear();
    return false;
}

}  // namespace DocumentHelpers
