/*
 * Answers questions about the machine by reading small files under /etc and /proc, making system
 * calls, asking the processor, or running other programs and keeping the first line they print.
 * The helpers in the unnamed namespace collect byte strings, and the public functions turn them
 * into UTF-16 through Wide. Two functions build on others: GetDefaultBrowserName passes its entry
 * to BrowserDisplayName, and GetSupportLink falls back on GetProgramFolder. Whatever goes through
 * FirstLineOf starts a process and waits for it, so those calls can take seconds.
 */
#include "app/shell/system_info/system_information.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/registry/registry.h"
#include "common/strings/native_path.h"
#include "engine/document/startup/pdf_core.h"
#include "platform/display_windows/window_process.h"
#include "platform/process/run_program.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"

namespace SystemHelpers {

namespace fs = std::filesystem;

namespace {

// Programs asked for their versions may hang; they get this long.
constexpr std::chrono::seconds kProgramTimeLimit{10};

std::u16string Wide(std::string_view text) {
    return Platform::Utf8::Decode(text);
}

// A text of blanks only must return early: find_first_not_of gives npos for it, and substr would
// throw at that position.
std::string Trim(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The first line a program writes, when it ran and ended well.
std::string FirstLineOf(const std::vector<std::string>& command) {
    const Platform::ProgramResult result =
        Platform::RunProgram(command, Platform::RunOptions{kProgramTimeLimit});
    // The output counts only after a start and exit code 0, so what a failing program printed is
    // not taken for an answer.
    if (!result.started || result.exitCode != 0)
        return {};
    // Without a line end, find gives npos and substr keeps the whole output.
    return Trim(result.output.substr(0, result.output.find('\n')));
}

// The value of a "KEY=value" line of an os-release file, without its quotes.
std::string OsReleaseValue(const std::string& key) {
    // The file in /etc hides the one in /usr/lib: the second is read only if the first neither
    // opens nor exists, even when the first lacks the key.
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            // rfind at position 0 is a starts-with test, so the key NAME does not match a
            // PRETTY_NAME line.
            if (line.rfind(key + "=", 0) != 0)
                continue;
            std::string value = Trim(line.substr(key.size() + 1));
            // Quotes go only as a matching pair; the size test keeps a single quote character from
            // counting as both ends.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return value;
        }
        if (in.is_open() || fs::exists(file))
            break;
    }
    return {};
}

std::string ProcessorFromCpuinfo() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // The file can repeat this line for each logical processor; the first one is enough.
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            if (colon != std::string::npos)
                return Trim(line.substr(colon + 1));
        }
    }
    return {};
}

}  // namespace

std::u16string GetOSDescription() {
    utsname system{};
    if (::uname(&system) != 0)
        return {};
    std::string name = OsReleaseValue("PRETTY_NAME");
    if (name.empty())
        name = system.sysname;
    std::string text = name + " (kernel " + system.release + ")";
    const std::string machine = system.machine;
    // A machine in neither list gets no suffix. The armv test is by prefix, so "armv7l" counts as
    // 32-bit.
    if (machine == "x86_64" || machine == "aarch64" || machine == "ppc64le" || machine == "s390x" ||
        machine == "riscv64")
        text += ", 64-bit";
    else if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686" ||
             machine.rfind("armv", 0) == 0)
        text += ", 32-bit";
    return Wide(text);
}

std::u16string GetInstalledOfficeVersions() {
    // "LibreOffice 7.4.7.2 40(Build:2)"
    const std::string line = FirstLineOf({"soffice", "--version"});
    const auto space = line.find(' ');
    if (space == std::string::npos)
        return {};
    const std::string version = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
    return version.empty() ? std::u16string() : Wide("LibreOffice " + version);
}

std::u16string GetInternetExplorerVersion() {
    return {};
}

std::u16string GetFirefoxVersion() {
    // "Mozilla Firefox 115.6.0esr"
    const std::string line = FirstLineOf({"firefox", "--version"});
    // The search runs from the end because the product name itself holds a space.
    const auto space = line.rfind(' ');
    return space == std::string::npos ? std::u16string() : Wide(line.substr(space + 1));
}

std::u16string BrowserDisplayName(std::u16string_view program) {
    std::u16string name(program);
    for (char16_t& c : name) {
        // Only A to Z are folded; other letters stay as they are.
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    static const std::pair<std::u16string_view, std::u16string_view> kNames[] = {
        {u"iexplore", u"Internet Explorer"},
        {u"netscape", u"Netscape Navigator"},
        {u"firefox", u"Mozilla Firefox"},
        {u"safari", u"Safari"},
        {u"opera", u"Opera"},
        {u"maxthon", u"Maxthon"},
        {u"chrome", u"Google Chrome"},
    };
    for (const auto& [program, display] : kNames) {
        // The whole name must match: "firefox-esr" finds no entry and comes back in lower case.
        if (name == program)
            return std::u16string(display);
    }
    return name;
}

std::u16string GetDefaultBrowserName() {
    std::string entry = FirstLineOf({"xdg-settings", "get", "default-web-browser"});
    constexpr std::string_view suffix = ".desktop";
    // The size is tested first, since the unsigned subtraction would wrap for an entry shorter
    // than the suffix.
    if (entry.size() >= suffix.size() &&
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
        entry.erase(entry.size() - suffix.size());
    return BrowserDisplayName(Wide(entry));
}

std::u16string GetProcessorName() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned int highest = __get_cpuid_max(0x80000000, nullptr);
    if (highest >= 0x80000002) {
        // Three leaves of 16 bytes fill at most 48 bytes; the zeros behind them end the text even
        // when all 48 are used.
        char brand[65] = {};
        for (unsigned int leaf = 0x80000002; leaf <= 0x80000004 && leaf <= highest; ++leaf) {
            unsigned int registers[4] = {};
            __cpuid(leaf, registers[0], registers[1], registers[2], registers[3]);
            // EAX, EBX, ECX and EDX hold the text in this order. Leaf 0x80000003 lands at offset
            // 16, leaf 0x80000004 at 32.
            std::memcpy(brand + (leaf - 0x80000002) * 16, registers, 16);
        }
        return Wide(std::string(brand, ::strnlen(brand, 64)));
    }
#endif
    return Wide(ProcessorFromCpuinfo());
}

bool IsProcessRunning(std::u16string_view fileName) {
    std::string wanted;
    Platform::Utf8::Encode(fileName, wanted);
    std::error_code error;
    // With the error code given, an unreadable /proc yields an empty walk and the answer false
    // instead of an exception.
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        // Process folders have purely numeric names; entries such as "self" or "meminfo" are
        // passed over.
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code unreadable;
        // Processes of other users cannot be looked into; they never match.
        const fs::path program = fs::read_symlink(entry.path() / "exe", unreadable);
        if (!unreadable && program.filename().string() == wanted)
            return true;
    }
    return false;
}

std::u16string GetProgramFolder() {
    const std::u16string path = StringHelpers::FromNativePath(Platform::ProgramFile());
    const std::size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(0, slash);
}

uint32_t GetTempFreeSpaceGB() {
    const fs::path folder = Core::PDFCore::GetTempDirectory();
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) != 0)
        return 0;
    const unsigned long long bytes =
        static_cast<unsigned long long>(volume.f_bavail) * volume.f_frsize;
    // The shift by 30 rounds down: 5.9 GiB gives 5, and anything below 1 GiB gives 0, the same as
    // a failed statvfs.
    return static_cast<uint32_t>(bytes >> 30);
}

uint32_t GetAvailableMemoryMB() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemAvailable:", 0) == 0) {
            // 13 is the length of "MemAvailable:"; stoull skips the blanks and stops before the
            // unit. 2048000 kB shifted by 10 gives 2000.
            const unsigned long long kilobytes = std::stoull(line.substr(13));
            return static_cast<uint32_t>(kilobytes >> 10);
        }
    }
    return 0;
}

bool IsWindowOfProcess(Platform::WindowId window, std::u16string_view lowerCaseName) {
    const Platform::DisplayWindows display;
    return display.IsOpen() && Platform::IsWindowOfProcess(display, window, lowerCaseName);
}

std::u16string GetSupportLink() {
    std::u16string link;
    // A stored but empty link counts as none and leads to the local page.
    if (Registry::ReadString(HKEY_CURRENT_USER, u"Software\\Vorla PDF\\Settings\\Links",
                             u"SUPPORT_LINK", link) &&
        !link.empty())
        return link;
    return GetProgramFolder() + u"/Help/support.html";
}

}  // namespace SystemHelpers
