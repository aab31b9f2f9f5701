#include "setup/installer.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <optional>

#include "common/registry/registry.h"
#include "common/strings/string_helpers.h"
#include "platform/registry/registry_tree.h"
#include "platform/registry/settings_store.h"
#include "setup/text_compare.h"

namespace Setup {
namespace {

constexpr int kInvalidCommandLine = 1639;
constexpr int kUserExit = 1602;
constexpr int kInstallFailure = 1603;
constexpr int kTransformFailure = 1624;

// A property becomes an environment entry of programs that run as root: its name must be a
// plain upper-case name, and none of the names that steer the loader, the shell or the
// package tools themselves.
bool IsPropertyName(std::string_view name) {
    if (name.empty() || !std::isupper(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name) {
        if (!std::isupper(static_cast<unsigned char>(c)) &&
            !std::isdigit(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    static constexpr std::string_view kReserved[] = {"PATH",  "IFS",  "ENV",    "BASH_ENV",
                                                     "SHELL", "HOME", "TMPDIR", "CDPATH"};
    for (std::string_view reserved : kReserved) {
        if (name == reserved)
            return false;
    }
    static constexpr std::string_view kReservedPrefixes[] = {
        "LD_", "APT_", "DPKG_", "DEBIAN_", "DEBCONF_", "PERL", "PYTHON", "GCONV_", "LC_", "LANG"};
    for (std::string_view prefix : kReservedPrefixes) {
        if (name.substr(0, prefix.size()) == prefix)
            return false;
    }
    return true;
}

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// Every value of the transform's keys set in the same key of the user's settings.
void MergeKey(const Platform::RegistryKey& from, Platform::RegistryKey& to) {
    for (const Platform::RegistryValue& value : from.Values())
        to.SetValue(value.name, value.type, value.data);
    for (size_t i = 0; i < from.SubKeyCount(); ++i) {
        const Platform::RegistryKey& sub = *from.SubKeyAt(i);
        MergeKey(sub, to.CreateSubKey(sub.Name()));
    }
}

bool ApplyTransform(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<Platform::RegistryTree> transform = Platform::RegistryTree::Parse(text);
    if (!transform)
        return false;
    Platform::SettingsStore store(Platform::RegistryRoot::CurrentUser);
    return store.Modify([&](Platform::RegistryTree& tree) {
        MergeKey(transform->Root(), tree.Root());
        return true;
    });
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view text) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument)
                arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

void Installer::Complain(const std::string& text) {
    if (output_.empty()) {
        std::fprintf(stderr, "installer: %s\n", text.c_str());
        return;
    }
    std::ofstream(output_, std::ios::app | std::ios::binary) << "installer: " << text << "\n";
}

ProgramRun Installer::Run(const std::filesystem::path& tool, const std::string& parameters) {
    std::vector<std::string> arguments = SplitCommandLine(parameters);
    enum class Action { None, Install, Unpack } action = Action::None;
    std::string package;
    std::vector<std::string> patches;
    std::vector<std::string> environment;
    std::string transform;
    std::string targetFolder;
    bool quiet = false;
    output_.clear();
    std::optional<std::string> refused;

    // The log option first, so that complaints about the others reach the log.
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i].size() >= 2 && arguments[i][0] == '-' &&
            (arguments[i][1] == 'l' || arguments[i][1] == 'L'))
            output_ = arguments[i + 1];
    }
    for (size_t i = 0; i < arguments.size() && !refused; ++i) {
        const std::string& argument = arguments[i];
        auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++i];
        };
        if (argument.empty() || argument[0] != '-') {
            const size_t equals = argument.find('=');
            const std::string name = argument.substr(0, equals);
            if (equals == std::string::npos || !IsPropertyName(name)) {
                refused = argument;
            } else if (name == "TRANSFORMS") {
                transform = argument.substr(equals + 1);
            } else {
                if (name == "TARGETDIR")
                    targetFolder = argument.substr(equals + 1);
                environment.push_back(argument);
            }
            continue;
        }
        const std::string option = argument.substr(1);
        std::optional<std::string> value;
        if ((option == "I" || option == "i" || option == "A" || option == "a") &&
            action == Action::None && (value = next())) {
            action = (option == "I" || option == "i") ? Action::Install : Action::Unpack;
            package = *value;
        } else if (StartsWithNoCase(option, "update") && (value = next())) {
            for (std::string& patch : SplitList(*value))
                patches.push_back(std::move(patch));
        } else if (StartsWithNoCase(option, "q") || StartsWithNoCase(option, "passive")) {
            quiet = true;
        } else if (StartsWithNoCase(option, "l") && next()) {
            // The output file, taken above.
        } else if (StartsWithNoCase(option, "norestart") ||
                   StartsWithNoCase(option, "promptrestart") ||
                   StartsWithNoCase(option, "forcerestart")) {
            // Nothing restarts here.
        } else {
            refused = argument;
        }
    }
    ProgramRun run;
    run.started = true;
    if (!refused && action == Action::None)
        refused = std::string("no -I or -A");
    if (!refused && action == Action::Unpack && targetFolder.empty())
        refused = std::string("-A without TARGETDIR");
    if (refused) {
        Complain("cannot take <" + *refused + ">");
        run.exitCode = kInvalidCommandLine;
        return run;
    }

    const std::filesystem::path folder = tool.parent_path();
    std::vector<std::string> argv;
    if (action == Action::Unpack) {
        argv = {(folder / "dpkg-deb").string(), "-x", package, targetFolder};
        run = system_.Run(argv, environment, output_);
    } else {
        if (quiet)
            environment.push_back("DEBIAN_FRONTEND=noninteractive");
        std::vector<std::string> install = {tool.string(), "install"};
        if (quiet)
            install.push_back("-y");
        install.push_back(package);
        install.insert(install.end(), patches.begin(), patches.end());
        if (system_.IsAdmin()) {
            run = system_.Run(install, environment, output_);
        } else {
            // pkexec gives the program a clean environment: the properties go through env.
            argv = {(folder / "pkexec").string(), "/usr/bin/env"};
            argv.insert(argv.end(), environment.begin(), environment.end());
            argv.insert(argv.end(), install.begin(), install.end());
            run = system_.Run(argv, {}, output_);
            if (run.started && run.exitCode == 126)
                run.exitCode = kUserExit;
            else if (run.started && run.exitCode == 127)
                run.exitCode = kInstallFailure;
        }
    }
    if (!run.started || run.exitCode != 0)
        return run;
    if (action == Action::Install) {
        Registry::WriteString(HKEY_CURRENT_USER, u"Software\\Vorla PDF\\Settings", u"",
                              StringHelpers::FromUtf8(kInstallationFolder));
    }
    if (!transform.empty() && !ApplyTransform(transform)) {
        Complain("cannot apply the transform <" + transform + ">");
        run.exitCode = kTransformFailure;
    }
    return run;
}

}  // namespace Setup
