#include "common/office/office_formats.h"

#include "common/office/office_extensions.h"

namespace OfficeFormats {

std::u16string GetDefaultWordExtension() {
    return SystemHelpers::GetWordExtensions().front();
}

std::vector<std::u16string> GetWordExtensions() {
    return SystemHelpers::GetWordExtensions();
}

std::u16string GetDefaultExcelExtension() {
    return SystemHelpers::GetExcelExtensions().front();
}

std::vector<std::u16string> GetExcelExtensions() {
    return SystemHelpers::GetExcelExtensions();
}

}  // namespace OfficeFormats
