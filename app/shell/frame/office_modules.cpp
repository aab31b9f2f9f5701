/*
 * Answers whether an office module is there in two ways: from the feature states of the installed
 * products, or from the libraries in a given program folder. The folder itself and the library
 * check come from the platform layer, to which the module is translated first.
 */
#include "app/shell/frame/office_modules.h"

#include "platform/installer_products/installer_products.h"

namespace OfficeModules {

namespace fs = std::filesystem;
using Platform::InstallerProducts;

namespace {

// Impress leaves the switch for the last return, so a value not listed would count as Impress too.
Platform::OfficeModule PlatformModule(Module module) {
    switch (module) {
        case Module::Writer:
            return Platform::OfficeModule::Writer;
        case Module::Calc:
            return Platform::OfficeModule::Calc;
        case Module::Impress:
            break;
    }
    return Platform::OfficeModule::Impress;
}

}  // namespace

fs::path ProgramFolder() {
    return Platform::OfficeProgramFolder();
}

bool IsInstalled(Module module) {
    const std::u16string& feature = module == Module::Writer ? InstallerProducts::kWriterFeature
                                    : module == Module::Calc ? InstallerProducts::kCalcFeature
                                                             : InstallerProducts::kImpressFeature;
    const int state =
        InstallerProducts::QueryFeatureState(InstallerProducts::kOfficeSuiteCode, feature);
    // Installed locally or run from its source both count; any other state means not installed.
    return state == InstallerProducts::kStateLocal || state == InstallerProducts::kStateSource;
}

bool IsInstalled(Module module, const fs::path& programFolder) {
    return Platform::HasOfficeModule(PlatformModule(module), programFolder);
}

}  // namespace OfficeModules
