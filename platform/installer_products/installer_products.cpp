/*
 * Answers product and feature queries from a catalogue built by looking for LibreOffice's library
 * files. EnumProducts and QueryFeatureState each take a copy of their own from Current(), which is
 * the test catalogue when one is set and otherwise a fresh ThisSystem() lookup. Nothing is cached,
 * so a change on disk between two calls shows in the second. ThisSystem() turns each
 * HasOfficeModule() result into a feature state.
 */
#include "platform/installer_products/installer_products.h"

#include <cstdlib>
#include <initializer_list>
#include <mutex>

namespace Platform {

namespace fs = std::filesystem;

namespace {

std::mutex catalogueMutex;
std::optional<InstallerProducts::Catalogue> catalogueForTesting;

InstallerProducts::Catalogue Current() {
    {
        // The lock covers only the copy of the test catalogue; the file lookups below run without
        // it.
        std::lock_guard lock(catalogueMutex);
        if (catalogueForTesting)
            return *catalogueForTesting;
    }
    return InstallerProducts::ThisSystem();
}

bool AllPresent(const fs::path& folder, std::initializer_list<const char*> libraries) {
    for (const char* library : libraries) {
        // With an error code the check does not throw: a missing or unreadable folder counts as a
        // library not present.
        std::error_code error;
        if (!fs::is_regular_file(folder / library, error))
            return false;
    }
    return true;
}

}  // namespace

fs::path OfficeProgramFolder() {
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest(path);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            // Without a colon the entry is all that remains: "/a:/b" gives "/a", then "/b", then
            // ends the loop.
            const std::string_view entry = rest.substr(0, colon);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            if (entry.empty())
                continue;
            std::error_code error;
            // Links are followed before the parent is taken: a /usr/bin/soffice that links into
            // the program folder yields that folder, not /usr/bin. An entry without the program
            // sets the error and the search goes on.
            const fs::path program = fs::canonical(fs::path(entry) / "soffice", error);
            if (!error && fs::is_regular_file(program, error))
                return program.parent_path();
        }
    }
    return "/usr/lib/libreoffice/program";
}

bool HasOfficeModule(OfficeModule module, const fs::path& programFolder) {
    switch (module) {
        case OfficeModule::Writer:
            return AllPresent(programFolder, {"libswlo.so"});
        case OfficeModule::Calc:
            return AllPresent(programFolder, {"libsclo.so"});
        case OfficeModule::Impress:
            // Impress draws its slides with Draw's library and adds the slide show.
            return AllPresent(programFolder, {"libsdlo.so", "libslideshowlo.so"});
        case OfficeModule::Draw:
            return AllPresent(programFolder, {"libsdlo.so"});
    }
    return false;
}

// "14" at 3 (the 2010 version), "0011" at 10 (a suite) and the suite tail at 26; the rest is
// ours.
const std::u16string InstallerProducts::kOfficeSuiteCode =
    u"{56140000-0011-0000-7600-0000000FF1CE}";
const std::u16string InstallerProducts::kWriterFeature = u"WORDFiles";
const std::u16string InstallerProducts::kCalcFeature = u"EXCELFiles";
const std::u16string InstallerProducts::kImpressFeature = u"PPTFiles";
const std::u16string InstallerProducts::kDrawFeature = u"PubPrimary";

InstallerProducts::Catalogue InstallerProducts::ThisSystem(const fs::path& programFolder) {
    const std::pair<const std::u16string*, OfficeModule> modules[] = {
        {&kWriterFeature, OfficeModule::Writer},
        {&kCalcFeature, OfficeModule::Calc},
        {&kImpressFeature, OfficeModule::Impress},
        {&kDrawFeature, OfficeModule::Draw},
    };
    Product suite{kOfficeSuiteCode, {}};
    bool any = false;
    for (const auto& [feature, module] : modules) {
        const bool present = HasOfficeModule(module, programFolder);
        any = any || present;
        // A missing application is still listed, as absent, so that a query can tell it from an
        // unknown feature.
        suite.features.emplace_back(*feature, present ? kStateLocal : kStateAbsent);
    }
    Catalogue catalogue;
    if (any)
        catalogue.products.push_back(std::move(suite));
    return catalogue;
}

uint32_t InstallerProducts::EnumProducts(uint32_t index, std::u16string& code) {
    const Catalogue catalogue = Current();
    // Tested before the size, so the error wins past the end too: with errorAt 1 and three
    // products, index 0 succeeds and every later index fails.
    if (catalogue.errorAt && index >= *catalogue.errorAt)
        return catalogue.error;
    if (index >= catalogue.products.size())
        return kNoMoreItems;
    code = catalogue.products[index].code;
    return kSuccess;
}

int InstallerProducts::QueryFeatureState(std::u16string_view code, std::u16string_view feature) {
    const Catalogue catalogue = Current();
    for (const Product& product : catalogue.products) {
        if (product.code != code)
            continue;
        for (const auto& [name, state] : product.features) {
            if (name == feature)
                return state;
        }
        // The first product with the code decides; a later duplicate is not searched.
        return kStateUnknown;
    }
    return kStateUnknown;
}

void InstallerProducts::SetCatalogueForTesting(std::optional<Catalogue> catalogue) {
    std::lock_guard lock(catalogueMutex);
    catalogueForTesting = std::move(catalogue);
}

}  // namespace Platform
