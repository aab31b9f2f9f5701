#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

// LibreOffice's program folder: where "soffice" on the PATH leads, else the system's usual one.
std::filesystem::path OfficeProgramFolder();

// The applications of LibreOffice, each present when its libraries are in the program folder.
enum class OfficeModule { Writer, Calc, Impress, Draw };
bool HasOfficeModule(OfficeModule module,
                     const std::filesystem::path& programFolder = OfficeProgramFolder());

// In place of the installer database: the installed products by product code (the braced
// 38-character GUID text) and the install state of each product's features. This system lists
// LibreOffice as one office suite whose features are its applications.
class InstallerProducts {
public:
    static constexpr uint32_t kSuccess = 0;
    static constexpr uint32_t kNoMoreItems = 259;
    static constexpr uint32_t kBadConfiguration = 1610;

    // Feature states, with the installer's numbers.
    static constexpr int kStateUnknown = -1;
    static constexpr int kStateAdvertised = 1;
    static constexpr int kStateAbsent = 2;
    static constexpr int kStateLocal = 3;
    static constexpr int kStateSource = 4;

    struct Product {
        std::u16string code;
        std::vector<std::pair<std::u16string, int>> features;
    };

    // What the database holds: the products in enumeration order, and optionally an index at
    // which the enumeration reports `error` instead of a product.
    struct Catalogue {
        std::vector<Product> products;
        std::optional<uint32_t> errorAt;
        uint32_t error = kBadConfiguration;
    };

    // The product code of LibreOffice here: an office suite of the 2010 form.
    static const std::u16string kOfficeSuiteCode;
    // The features of the suite that stand for LibreOffice's applications.
    static const std::u16string kWriterFeature;
    static const std::u16string kCalcFeature;
    static const std::u16string kImpressFeature;
    static const std::u16string kDrawFeature;

    // The code of the product at `index` (counted from 0): kSuccess, kNoMoreItems past the last
    // one, or another error.
    static uint32_t EnumProducts(uint32_t index, std::u16string& code);
    // The state of a product's feature: kStateUnknown for an unknown product or feature.
    static int QueryFeatureState(std::u16string_view code, std::u16string_view feature);

    // What this system holds, looked up anew: LibreOffice with the applications present in the
    // program folder, or nothing without any of them.
    static Catalogue ThisSystem(const std::filesystem::path& programFolder = OfficeProgramFolder());

    // For tests: the catalogue every query reads; nothing puts this system's back.
    static void SetCatalogueForTesting(std::optional<Catalogue> catalogue);
};

}  // namespace Platform
