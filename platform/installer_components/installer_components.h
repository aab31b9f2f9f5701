#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

// In place of the installer's product and component lists: the suite's package as the package
// manager lists it (`dpkg-query` on the PATH). The product "Vorla PDF" is there while the
// package is installed; each of its components is one file of the package, installed while the
// package lists that file, and its path is that file's.
class InstallerComponents {
public:
    static constexpr uint32_t kSuccess = 0;
    static constexpr uint32_t kNoMoreItems = 259;

    static constexpr char kPackage[] = "vorla-pdf";
    static constexpr char16_t kProductName[] = u"Vorla PDF";
    static constexpr char16_t kProductCode[] = u"{3E1F4C2A-7B5D-4A96-8C0E-D2F61B7A9E34}";

    // The code of the installed component at `index` (from 0); kNoMoreItems past the last.
    static uint32_t EnumComponents(uint32_t index, std::u16string& code);
    // The code of the installed product at `index`; kNoMoreItems past the last.
    static uint32_t EnumProducts(uint32_t index, std::u16string& code);
    // A product's name; empty for a product that is not installed.
    static std::u16string ProductName(std::u16string_view productCode);
    // The installed path of a product's component; empty when it is not installed.
    static std::u16string ComponentPath(std::u16string_view productCode,
                                        std::u16string_view componentCode);
};

}  // namespace Platform
