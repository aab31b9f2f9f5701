#include "platform/installer_components/installer_components.h"

#include <set>
#include <sstream>
#include <vector>

#include "platform/process/run_program.h"

namespace Platform {
namespace {

// The package's components: the files that stand for the parts a switch looks for.
struct Component {
    const char16_t* code;
    const char* file;
};
constexpr Component kComponents[] = {
    // The browser extension's native host.
    {u"{614AF8B7-F760-451C-8B09-42332CC999E7}", "/usr/lib/vorla-pdf/vorla-foxdocconvert"},
    // The file managers' previewer.
    {u"{1184ADE3-F145-48D0-9569-3406C0509706}", "/usr/lib/vorla-pdf/vorla-peekhost"},
};

// The package's files, looked up anew for each question; none when it is not installed.
std::set<std::string> PackageFiles() {
    const ProgramResult listed = RunProgram({"dpkg-query", "-L", InstallerComponents::kPackage});
    std::set<std::string> files;
    if (!listed.started || listed.exitCode != 0)
        return files;
    std::istringstream lines(listed.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty())
            files.insert(line);
    }
    return files;
}

std::vector<const Component*> Installed() {
    const std::set<std::string> files = PackageFiles();
    std::vector<const Component*> installed;
    for (const Component& component : kComponents) {
        if (files.count(component.file) != 0)
            installed.push_back(&component);
    }
    return installed;
}

}  // namespace

uint32_t InstallerComponents::EnumComponents(uint32_t index, std::u16string& code) {
    const std::vector<const Component*> installed = Installed();
    if (index >= installed.size())
        return kNoMoreItems;
    code = installed[index]->code;
    return kSuccess;
}

uint32_t InstallerComponents::EnumProducts(uint32_t index, std::u16string& code) {
    if (index > 0 || PackageFiles().empty())
        return kNoMoreItems;
    code = kProductCode;
    return kSuccess;
}

std::u16string InstallerComponents::ProductName(std::u16string_view productCode) {
    if (productCode != kProductCode || PackageFiles().empty())
        return {};
    return kProductName;
}

std::u16string InstallerComponents::ComponentPath(std::u16string_view productCode,
                                                  std::u16string_view componentCode) {
    if (productCode != kProductCode)
        return {};
    for (const Component* component : Installed()) {
        if (componentCode == component->code) {
            // The package's paths are ASCII.
            const std::string_view file = component->file;
            return std::u16string(file.begin(), file.end());
        }
    }
    return {};
}

}  // namespace Platform
