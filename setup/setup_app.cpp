#include "setup/setup_app.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <new>

#include "setup/installer.h"
#include "setup/setup_texts.h"
#include "setup/text_compare.h"

namespace Setup {
namespace {

constexpr size_t kPatchListLimit = 32000;
constexpr size_t kProfileBuffer = 512;
constexpr size_t kLargestProfileBuffer = 32767;

char Lower(const std::string& text, size_t index) {
    return index < text.size()
               ? static_cast<char>(std::tolower(static_cast<unsigned char>(text[index])))
               : '\0';
}

std::string LocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local);
    return text;
}

std::string Trimmed(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos)
        return {};
    const size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(start, end - start + 1));
}

// The section of an INI file as the profile functions give it: each line of it, trimmed,
// without blank lines and comments. Nothing when the file or the section is missing.
std::optional<std::vector<std::string>> ReadSection(const std::filesystem::path& file,
                                                    const std::string& section, int& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = errno != 0 ? errno : kErrorFileNotFound;
        return std::nullopt;
    }
    std::vector<std::string> lines;
    bool inSection = false;
    bool found = false;
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        first = false;
        std::string text = Trimmed(line);
        if (!text.empty() && text.front() == '[') {
            const size_t close = text.find(']');
            inSection = close != std::string::npos &&
                        EqualsNoCase(Trimmed(text.substr(1, close - 1)), section);
            found = found || inSection;
            continue;
        }
        if (inSection && !text.empty() && text.front() != ';')
            lines.push_back(std::move(text));
    }
    if (!found || lines.empty()) {
        error = kErrorFileNotFound;
        return std::nullopt;
    }
    return lines;
}

}  // namespace

SetupAppW::SetupAppW(SetupSystem& system, std::string commandLine)
    : system_(system), commandLine_(std::move(commandLine)) {}

SetupAppW::~SetupAppW() {
    Log("End: %s\n\r\n\r\n", LocalTime());
    if (log_ != nullptr)
        std::fclose(log_);
    if (!profileCopy_.empty()) {
        std::error_code ec;
        std::filesystem::remove(profileCopy_, ec);
    }
    if (errorObject_ != nullptr)
        ::munmap(errorObject_, sizeof(int32_t));
    if (errorObjectFd_ >= 0) {
        ::close(errorObjectFd_);
        ::shm_unlink(errorObjectName_.c_str());
    }
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

void SetupAppW::Log(const char* format, const std::string& argument) {
    if (log_ == nullptr)
        return;
    if (!logStarted_) {
        logStarted_ = true;
        const char* locale = std::setlocale(LC_ALL, "");
        const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        std::fprintf(log_, "\nCodepage=%s\nMultiByte Codepage=[%d]\n", locale ? locale : "C",
                     utf8 ? 65001 : 0);
    }
    std::fprintf(log_, format, argument.c_str());
    std::fflush(log_);
}

void SetupAppW::Log(const char* format, uint32_t argument) {
    if (log_ == nullptr)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "%u", argument);
    // The number as text through the one-argument form; "%u" and "%d" both take it.
    std::string pattern = format;
    for (const char* placeholder : {"%u", "%d"}) {
        if (size_t at = pattern.find(placeholder); at != std::string::npos)
            pattern.replace(at, 2, "%s");
    }
    Log(pattern.c_str(), std::string(text));
}

std::optional<std::string> SetupAppW::GetNextArgument(const std::string& text, size_t& position,
                                                      bool strip) {
    while (position < text.size() && (text[position] == ' ' || text[position] == '\t'))
        ++position;
    if (position >= text.size())
        return std::nullopt;
    const size_t start = position;
    bool quoted = false;
    size_t quotes = 0;
    while (position < text.size() &&
           (quoted || (text[position] != ' ' && text[position] != '\t'))) {
        if (text[position] == '"') {
            quoted = !quoted;
            ++quotes;
        }
        ++position;
    }
    std::string token = text.substr(start, position - start);
    if (strip && quotes > 0) {
        // The leading quote is left out and the token shortened by one character per quote.
        const size_t skip = token.front() == '"' ? 1 : 0;
        const size_t length = token.size() >= quotes ? token.size() - quotes : 0;
        token = token.substr(skip, length);
    }
    return token;
}

void SetupAppW::SplitEntry(const std::string& line, std::string& key, std::string& value) {
    const size_t end = line.find_first_of(" \t=");
    key = line.substr(0, end);
    if (end == std::string::npos) {
        value.clear();
        return;
    }
    const size_t start = line.find_first_not_of(" \t=", end);
    value = start == std::string::npos ? std::string() : line.substr(start);
}

std::string SetupAppW::ConvertNewlines(const std::string& text) {
    std::string converted;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            converted += "\r\n";
            ++i;
        } else {
            converted += text[i];
        }
    }
    return converted;
}

bool SetupAppW::OpenLog(const std::string& path, bool append) {
    if (log_ != nullptr)
        std::fclose(log_);
    // Written in append mode either way: the installer appends its own output to the same
    // file, which a write at the log's own position would overwrite.
    if (!append) {
        if (std::FILE* truncated = std::fopen(path.c_str(), "wb"))
            std::fclose(truncated);
    }
    log_ = std::fopen(path.c_str(), "ab");
    return log_ != nullptr;
}

bool SetupAppW::ParseCommandLine() {
    size_t position = 0;
    if (!GetNextArgument(commandLine_, position, false)) {
        error_ = kErrorNoMoreItems;
        return false;
    }
    const size_t capacity = commandLine_.size() + 2;
    std::string kept;
    while (std::optional<std::string> token = GetNextArgument(commandLine_, position, false)) {
        const std::string& t = *token;
        if (t.empty() || t[0] != '-') {
            kept += t + " ";
        } else {
            const std::string option = t.substr(1);
            const char letter = Lower(t, 1);
            if (StartsWithNoCase(option, "ignore_running")) {
                ignoreRunning_ = true;
            } else if (StartsWithNoCase(option, "msoreg=1")) {
                msoreg1_ = true;
            } else if (StartsWithNoCase(option, "msoreg=0")) {
                msoreg0_ = true;
            } else if (letter == 'l') {
                std::optional<std::string> value = GetNextArgument(commandLine_, position, true);
                if (!value) {
                    error_ = kErrorInvalidParameter;
                    errorArgument_ = t;
                    return false;
                }
                if (Lower(t, 2) == 'a') {
                    langOption_ = static_cast<uint32_t>(std::strtoul(value->c_str(), nullptr, 10));
                } else {
                    const bool append = t.find('+') != std::string::npos;
                    OpenLog(*value, append);
                    kept += t + (append ? "" : "+") + " \"" + *value + "\" ";
                }
            } else if (letter == 'q') {
                if (t.size() == 2 || Lower(t, 2) == 'n')
                    quiet_ = true;
                kept += t + " ";
            } else if (letter == '?' || letter == 'h') {
                error_ = kUsage;
                return false;
            } else if (letter == 'a') {
                administrative_ = true;
            } else if (std::strchr("fipxyzj", letter) != nullptr && letter != '\0') {
                // Advertising has no counterpart here: it is refused with the letters that
                // are not allowed.
                error_ = kErrorInvalidParameter;
                errorArgument_ = t;
                return false;
            } else {
                kept += t + " ";
            }
        }
        if (kept.size() + 1 > capacity) {
            error_ = kErrorOutOfMemory;
            return false;
        }
    }
    passThrough_ = kept;
    return true;
}

void SetupAppW::CreateErrorObject() {
    // Failures are ignored: GetError then has the recorded code only.
    errorObjectName_ = system_.ErrorObjectName();
    int fd = ::shm_open(errorObjectName_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    ::fchmod(fd, 0666);  // The package's scripts run as another user.
    void* view = nullptr;
    if (::ftruncate(fd, sizeof(int32_t)) != 0 ||
        (view = ::mmap(nullptr, sizeof(int32_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)) ==
            MAP_FAILED) {
        ::close(fd);
        return;
    }
    errorObjectFd_ = fd;
    errorObject_ = view;
    *static_cast<volatile int32_t*>(errorObject_) = 0;
}

bool SetupAppW::Initialize() {
    caption_ = LoadSetupText(kTextSetup);
    int error = 0;
    modulePath_ = system_.ModulePath(error);
    if (modulePath_.empty()) {
        error_ = error;
        return false;
    }
    if (!ParseCommandLine())
        return false;
    CreateErrorObject();
    Log("Starting: %s\r\n", modulePath_.string());
    Log(" CommandLine=<%s>\r\n", passThrough_);
    if (quiet_)
        Log(" Using quiet install mode\r\n");
    Log(" Begin: %s\n", LocalTime());
    return true;
}

bool SetupAppW::AlreadyRunning() {
    if (ignoreRunning_) {
        Log("Ignoring already running MSI instance!\r\n");
        return false;
    }
    const std::filesystem::path lock = system_.LockFile();
    int fd = ::open(lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log("ERROR: AlreadyRunning() could not create mutex!\r\n");
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        Log(held ? "ERROR: There's already a setup running!\r\n"
                 : "ERROR: AlreadyRunning() could not create mutex!\r\n");
        return true;
    }
    lockFd_ = fd;  // Held until the program ends.
    Log(" No running Setup found\r\n");
    return false;
}

std::filesystem::path SetupAppW::GetSetupFilePath(const std::string& name) const {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(modulePath_, ec).parent_path();
    return (folder / name).lexically_normal();
}

bool SetupAppW::GetProfileSection(const std::filesystem::path& file, const std::string& section,
                                  std::vector<std::string>& lines) {
    int error = 0;
    std::optional<std::vector<std::string>> read = ReadSection(file, section, error);
    if (!read) {
        error_ = error;
        Log("ERROR: GetPrivateProfileSection(): GetLastError returned %u\r\n",
            static_cast<uint32_t>(error));
        return false;
    }
    // The lines as one buffer of zero-ended lines and a final zero: a section that does not fit
    // is read again with a buffer twice as large, up to the largest the profile allows.
    size_t capacity = kProfileBuffer;
    auto needed = [&] {
        size_t total = 1;
        for (const std::string& line : *read)
            total += line.size() + 1;
        return total;
    };
    while (needed() > capacity && capacity < kLargestProfileBuffer)
        capacity = std::min(capacity * 2, kLargestProfileBuffer);
    lines.clear();
    size_t used = 1;
    for (const std::string& line : *read) {
        if (used + line.size() + 1 > capacity)
            break;
        used += line.size() + 1;
        lines.push_back(line);
    }
    Log(" GetProfileSection read %s\r\n", section);
    return true;
}

bool SetupAppW::CopyIniFile(const std::filesystem::path& from) {
    std::string pattern = (system_.TemporaryFolder() / "SetupXXXXXX").string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    profileCopy_ = pattern;
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        error_ = errno != 0 ? errno : kErrorFileNotFound;
        ::close(fd);
        return false;
    }
    char block[1024];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        if (::write(fd, block, static_cast<size_t>(in.gcount())) != in.gcount()) {
            error_ = errno;
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

void SetupAppW::SetProductName(const std::string& name) {
    std::string caption = LoadSetupText(kTextProductCaption);
    const size_t at = caption.find("%PRODUCTNAME");
    if (at == std::string::npos)
        return;
    caption.replace(at, std::strlen("%PRODUCTNAME"), name);
    caption_ = caption.substr(0, 256);
}

bool SetupAppW::ReadProfile() {
    std::filesystem::path file = GetSetupFilePath("setup.ini");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        error_ = kErrorFileNotFound;
        errorArgument_ = "setup.ini";
        return false;
    }
    Log(" Open ini file: <%s>\r\n", file.string());
    std::vector<std::string> lines;
    if (!GetProfileSection(file, "Setup", lines)) {
        if (!CopyIniFile(file))
            return false;
        error_ = 0;
        file = profileCopy_;
        Log(" Could not open inifile, copied ini file to: <%s>\r\n", file.string());
        if (!GetProfileSection(file, "Setup", lines))
            return false;
    }
    struct Key {
        const char* name;
        const char* logLine;
        std::string* value;
        bool found = false;
    };
    Key keys[] = {{"database", "    Database = %s\r\n", &database_},
                  {"instmsiw", "    instmsiw = %s\r\n", &instmsiw_},
                  {"instmsia", "    instmsia = %s\r\n", &instmsia_},
                  {"msiversion", "    msiversion = %s\r\n", &msiversion_},
                  {"productname", "    productname = %s\r\n", &productName_}};
    for (const std::string& line : lines) {
        std::string key, value;
        SplitEntry(line, key, value);
        Key* known = std::find_if(std::begin(keys), std::end(keys),
                                  [&](const Key& k) { return EqualsNoCase(key, k.name); });
        if (known == std::end(keys)) {
            Log("Warning: unknown entry in profile <%s>\r\n", line);
            continue;
        }
        *known->value = value;
        known->found = true;
        Log(known->logLine, value);
        if (known->value == &productName_)
            SetProductName(value);
    }
    // There are no defaults.
    if (!std::all_of(std::begin(keys), std::end(keys), [](const Key& k) { return k.found; })) {
        Log("ERROR: incomplete 'Setup' section in profile\r\n");
        error_ = kErrorInvalidData;
        return false;
    }

    if (!GetProfileSection(file, "Languages", lines))
        return false;
    size_t count = 0;
    std::string key, value;
    if (!lines.empty()) {
        SplitEntry(lines[0], key, value);
        if (EqualsNoCase(key, "count")) {
            count = std::strtoul(value.c_str(), nullptr, 10);
            Log("    Languages = %s\r\n", value);
        }
    }
    languages_.clear();
    for (size_t i = 1; i < lines.size() && languages_.size() < count; ++i) {
        SplitEntry(lines[i], key, value);
        LanguageEntry entry;
        entry.languageId = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        Log("    Language = %s\r\n", value);
        if (const size_t comma = value.find(','); comma != std::string::npos) {
            entry.transform = value.substr(comma + 1);
            Log("      Transform = %s\r\n", entry.transform);
        }
        languages_.push_back(std::move(entry));
    }
    return true;
}

bool SetupAppW::GetPatches() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::absolute(modulePath_, ec);
    if (ec) {
        error_ = ec.value();
        return false;
    }
    const std::filesystem::path folder = self.parent_path();
    const std::filesystem::path database = GetSetupFilePath(database_);
    // The other package files beside the suite's package are its patches, in name order.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".deb" && entry.path().lexically_normal() != database &&
            entry.is_regular_file(ec))
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    if (names.empty())
        return true;
    std::string list = "\"";
    for (const std::string& name : names) {
        std::string item = (list.size() > 1 ? ";" : "") + (folder / name).string();
        if (list.size() + item.size() + 1 > kPatchListLimit)
            continue;
        list += item;
    }
    patchList_ = list + "\"";
    havePatchList_ = true;
    return true;
}

bool SetupAppW::CheckVersion() {
    // The installer's own version stands for that of the Windows Installer: the version of the
    // installed apt package, asked of dpkg-query in the installer's folder.
    std::optional<std::filesystem::path> location = system_.InstallerLocation();
    std::filesystem::path query =
        (location ? *location : std::filesystem::path("/usr/bin")) / "dpkg-query";
    std::error_code ec;
    if (location && !std::filesystem::exists(query, ec))
        query = "/usr/bin/dpkg-query";
    Log(" Looking for installed MSI with version >= %s\r\n", msiversion_);
    if (!std::filesystem::exists(query, ec)) {
        Log("Warning: No MSI found, update needed!\r\n");
    } else if (std::optional<std::string> version =
                   system_.Capture({query.string(), "-W", "-f=${Version}", "apt"})) {
        int major = 0, minor = 0, build = 0;
        if (std::sscanf(version->c_str(), "%d.%d.%d", &major, &minor, &build) >= 2) {
            char text[64];
            std::snprintf(text, sizeof text, "%d.%d.%4d", major, minor, build);
            if (std::strncmp(text, msiversion_.c_str(), std::strlen(text)) < 0) {
                Log("Warning: Old MSI version found <%s>, update needed!\r\n", text);
            } else {
                Log(" Found MSI version <%s>, no update needed\r\n", text);
                return true;
            }
        }
    }
    const std::filesystem::path program = GetSetupFilePath(instmsiw_);
    if (!std::filesystem::exists(program, ec)) {
        Log("ERROR: Could not find InstMsiA/InstMsiW!\r\n");
        error_ = kErrorFileNotFound;
        errorArgument_ = instmsiw_;
        return false;
    }
    return UpdateInstaller(program);
}

bool SetupAppW::StartedAndEnded(const ProgramRun& run, const std::string& command) {
    if (!run.started) {
        Log("ERROR: Could not create process %s.\r\n", command);
        error_ = run.error;
        return false;
    }
    if (run.exitCode < 0) {
        Log("ERROR: While waiting for %s.\r\n", command);
        error_ = ECHILD;
        return false;
    }
    return true;
}

bool SetupAppW::UpdateInstaller(const std::filesystem::path& program) {
    if (!system_.IsAdmin()) {
        Log("Error: need admin rights to update/install MSI!\r\n");
        error_ = kErrorNeedAdmin;
        return false;
    }
    if (!quiet_ &&
        !system_.AskYesNo(caption_, ConvertNewlines(LoadSetupText(kTextUpdateQuestion)))) {
        error_ = kErrorUserExit;
        Log("Error: User canceled update/installation of new MSI!\r\n");
        return false;
    }
    Log(" Will install <%s>\r\n", program.string());
    std::string command = "\"" + program.string() + "\" -c:\"msiinst -delayreboot\"";
    if (quiet_)
        command += " -q";
    ProgramRun run = system_.Run(SplitCommandLine(command), {}, {});
    if (!StartedAndEnded(run, command))
        return false;
    if (run.exitCode != 0)
        Log("Warning: Installation returned %u.\r\n", static_cast<uint32_t>(run.exitCode));
    else
        Log(" Installation of new version completed successfully.\r\n");
    return true;
}

std::string SetupAppW::GetLanguageName(uint32_t languageId) const {
    return LanguageName(languageId);
}

uint32_t SetupAppW::GetLanguageId(size_t index) const {
    return index < languages_.size() ? languages_[index].languageId : 0;
}

bool SetupAppW::ChooseLanguage(uint32_t& languageId) {
    languageId = 0;
    if (quiet_ || languages_.size() < 2)
        return true;
    const uint32_t user = system_.UserDefaultLanguage();
    const uint32_t machine = system_.SystemDefaultLanguage();
    auto primary = [](uint32_t id) { return id & 0x3FF; };
    std::optional<size_t> byOption, byUser, byUserPrimary, bySystem, bySystemPrimary;
    for (size_t i = 0; i < languages_.size(); ++i) {
        const uint32_t l = languages_[i].languageId;
        Log("    Info: found Language: %s\r\n", GetLanguageName(l));
        if (langOption_ != 0 && l == langOption_)
            byOption = i;
        if (l == user)
            byUser = i;
        if (primary(l) == primary(user))
            byUserPrimary = i;
        if (l == machine)
            bySystem = i;
        if (primary(l) == primary(machine))
            bySystemPrimary = i;
    }
    size_t chosen = 0;
    if (byOption) {
        chosen = *byOption;
        Log("Info: Found language chosen with parameter -lang.\r\n");
    } else {
        if (langOption_ != 0)
            Log("Warning: Language chosen with parameter -lang not found.\r\n");
        if (byUser) {
            chosen = *byUser;
            Log("Info: Found user default language.\r\n");
        } else if (byUserPrimary) {
            chosen = *byUserPrimary;
            Log("Info: Found user default primary language.\r\n");
        } else if (bySystem) {
            chosen = *bySystem;
            Log("Info: Found system default language.\r\n");
        } else if (bySystemPrimary) {
            chosen = *bySystemPrimary;
            Log("Info: Found system default primary language.\r\n");
        } else {
            Log("Info: Use default language from ini file.\r\n");
        }
    }
    languageId = GetLanguageId(chosen);
    return true;
}

bool SetupAppW::Install(uint32_t languageId) {
    std::filesystem::path transform;
    std::error_code ec;
    if (languageId != 0) {
        auto entry =
            std::find_if(languages_.begin(), languages_.end(),
                         [&](const LanguageEntry& e) { return e.languageId == languageId; });
        if (entry != languages_.end() && !entry->transform.empty()) {
            transform = GetSetupFilePath(entry->transform);
            if (!std::filesystem::exists(transform, ec)) {
                Log("ERROR: Could not find transform <%s\r\n", entry->transform);
                error_ = kErrorFileNotFound;
                errorArgument_ = entry->transform;
                return false;
            }
        }
    }
    const std::filesystem::path package = GetSetupFilePath(database_);
    if (!std::filesystem::exists(package, ec)) {
        Log("ERROR: Could not find database <%s\r\n", database_);
        error_ = kErrorSourceAbsent;
        return false;
    }
    std::string parameters = " SETUP_USED=1 ";
    if (msoreg0_)
        parameters += "REGISTER_NO_MSO_TYPES=1 ";
    else if (msoreg1_)
        parameters += "REGISTER_ALL_MSO_TYPES=1 ";
    if (!advertise_.empty())
        parameters += advertise_ + " ";
    else
        parameters += administrative_ ? "-A " : "-I ";
    parameters += "\"" + package.string() + "\"";
    if (forceReboot_)
        parameters += " REBOOT=Force";
    if (havePatchList_)
        parameters += " -update " + patchList_;
    if (!transform.empty())
        parameters += " TRANSFORMS=\"" + transform.string() + "\"";
    if (!passThrough_.empty())
        parameters += " " + passThrough_;
    return RunMsiexec(parameters);
}

std::optional<std::filesystem::path> SetupAppW::GetMsiexecPath() {
    if (std::optional<std::filesystem::path> location = system_.InstallerLocation())
        return *location / "apt-get";
    Log("  Could not find path to msiexec.exe in registry");
    return std::filesystem::path("/usr/bin/apt-get");
}

bool SetupAppW::RunMsiexec(const std::string& parameters) {
    std::optional<std::filesystem::path> path = GetMsiexecPath();
    if (!path) {
        Log("ERROR: msiexec not found!");
        error_ = kErrorFileNotFound;
        return false;
    }
    Log(" Will install using <%s>\r\n", path->string());
    Log("   Prameters are: %s\r\n", parameters);
    const std::string command = "\"" + path->string() + "\" " + parameters;
    ProgramRun run = Installer(system_).Run(*path, parameters);
    if (!StartedAndEnded(run, command))
        return false;
    error_ = run.exitCode;
    if (run.exitCode != 0)
        Log("Warning: msiexec returned %u.\r\n", static_cast<uint32_t>(run.exitCode));
    else
        Log(" Installation completed successfully.\r\n");
    return true;
}

int32_t SetupAppW::GetError() const {
    if (errorObject_ != nullptr) {
        const int32_t value = *static_cast<const volatile int32_t*>(errorObject_);
        if (value != 0)
            return value;
    }
    return error_;
}

void SetupAppW::DisplayError(int32_t code) {
    if (code == 0)
        return;
    std::string text = LoadSetupText(ErrorTextId(code));
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, errorArgument_);
    text = ConvertNewlines(text);
    if (!quiet_)
        system_.ShowMessage(caption_, text,
                            code == kUsage ? MessageIcon::Information : MessageIcon::Error);
    Log("ERROR: %s\r\n", text);
}

int32_t RunSetup(SetupSystem& system, const std::string& commandLine) {
    SetupAppW app(system, commandLine);
    try {
        int32_t raised = 0;
        uint32_t language = 0;
        if (!app.Initialize())
            raised = app.GetError();
        else if (app.AlreadyRunning())
            raised = kErrorAlreadyRunning;
        else if (!app.ReadProfile())
            raised = app.GetError();
        else if (!app.IsAdministrativeInstall() && !app.GetPatches())
            raised = app.GetError();
        else if (!app.CheckVersion())
            raised = app.GetError();
        else if (!app.ChooseLanguage(language))
            raised = app.GetError();
        else if (!app.Install(language))
            raised = app.GetError();
        // A setup that stopped for another one, or for want of memory, installed nothing: its
        // exit code says so instead of the 0 recorded before.
        if (raised == kErrorAlreadyRunning)
            app.RecordError(raised);
        if (raised != 0)
            app.DisplayError(raised);
    } catch (const std::bad_alloc&) {
        app.RecordError(kErrorOutOfMemory);
        app.DisplayError(kErrorOutOfMemory);
    }
    return app.GetError();
}

}  // namespace Setup
