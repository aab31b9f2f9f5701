#include "common/office/office_detection.h"

#include <functional>
#include <string>
#include <string_view>

#include "common/office/office_tables.h"
#include "platform/installer_products/installer_products.h"

namespace {

using Platform::InstallerProducts;
using namespace OfficeTables;

// Whether the code holds `piece` at `position`.
bool HasAt(std::u16string_view code, std::size_t position, std::u16string_view piece) {
    return code.size() >= position + piece.size() && code.substr(position, piece.size()) == piece;
}

std::u16string_view Field(std::u16string_view code, std::size_t position, std::size_t length) {
    return code.size() >= position + length ? code.substr(position, length) : std::u16string_view();
}

bool IsOfGeneration(std::u16string_view code, int generation) {
    switch (generation) {
        case 0:
            return HasAt(code, kSuffix2003Position, kSuffix2003);
        case 1:
            return HasAt(code, kSuffix2007Position, kSuffix2007) &&
                   HasAt(code, kVersionPosition, kVersion2007);
        case 2:
            return HasAt(code, kSuffix2007Position, kSuffix2007) &&
                   HasAt(code, kVersionPosition, kVersion2010);
    }
    return false;
}

// The application or suite field of a code of that generation.
std::u16string_view ProductField(std::u16string_view code, int generation) {
    return generation == 0 ? Field(code, kField2003Position, kField2003Length)
                           : Field(code, kFieldPosition, kFieldLength);
}

// Walks the installed products until one passes; an enumeration error ends the walk.
bool AnyProduct(const std::function<bool(const std::u16string&)>& passes) {
    for (uint32_t index = 0;; ++index) {
        std::u16string code;
        if (InstallerProducts::EnumProducts(index, code) != InstallerProducts::kSuccess)
            return false;
        if (passes(code))
            return true;
    }
}

bool FeatureInstalled(const std::u16string& code, const std::u16string& feature) {
    const int state = InstallerProducts::QueryFeatureState(code, feature);
    return state == InstallerProducts::kStateLocal || state == InstallerProducts::kStateSource;
}

}  // namespace

bool OfficeDetection::IsApplicationInstalled(int application, int generation) {
    const std::u16string& standAlone = ApplicationCode(application, generation);
    const std::u16string& feature = ApplicationFeature(application);
    const std::vector<std::u16string>& suites = SuiteCodes(generation);
    return AnyProduct([&](const std::u16string& code) {
        if (!IsOfGeneration(code, generation))
            return false;
        const std::u16string_view field = ProductField(code, generation);
        if (field == standAlone)
            return true;
        for (const std::u16string& suite : suites) {
            if (field == suite && FeatureInstalled(code, feature))
                return true;
        }
        return false;
    });
}

bool OfficeDetection::IsApplicationInstalledAnyVersion(int application) {
    for (int generation = 0; generation < kGenerationCount; ++generation) {
        if (IsApplicationInstalled(application, generation))
            return true;
    }
    return false;
}

bool OfficeDetection::IsCompatibilityPackInstalled() {
    const std::u16string& pack = SuiteCodes(1).at(kCompatibilityPackSuite);
    return AnyProduct([&](const std::u16string& code) {
        return IsOfGeneration(code, 1) && ProductField(code, 1) == pack;
    });
}

bool OfficeDetection::IsSuite2003Installed(int suite) {
    const std::u16string& wanted = SuiteCodes(0).at(static_cast<std::size_t>(suite));
    return AnyProduct([&](const std::u16string& code) {
        return IsOfGeneration(code, 0) && ProductField(code, 0) == wanted;
    });
}

bool OfficeDetection::IsSuite2010Installed(int suite) {
    const std::u16string& wanted = SuiteCodes(2).at(static_cast<std::size_t>(suite));
    return AnyProduct([&](const std::u16string& code) {
        return IsOfGeneration(code, 2) && ProductField(code, 2) == wanted;
    });
}
