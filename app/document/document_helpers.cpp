#include "app/document/document_helpers.h"

#include <system_error>

#include "platform/shell_folders/shell_folders.h"

namespace DocumentHelpers {

bool ConvertFileToPdf(const std::filesystem::path&, std::filesystem::path& target) {
    // The image, text and conversion-service converters are not part of the program yet:
    // every file answers that it could not be converted.
    target.clear();
    return false;
}

std::filesystem::path GetEmptyTemplatePath() {
    const std::filesystem::path path =
        Platform::ProgramFile().parent_path() / "Templates" / "Empty.template";
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? path : std::filesystem::path();
}

bool IsConverterReachable() {
    // No converter runs beside the program yet.
    return false;
}

}  // namespace DocumentHelpers
