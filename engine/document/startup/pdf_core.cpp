#include "engine/document/startup/pdf_core.h"

#include <cerrno>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/engine_identity.h"
#include "engine/base/runtime/execution_log.h"
#include "engine/base/runtime/file.h"
#include "engine/base/runtime/guid_name.h"
#include "engine/document/startup/private_temp_folder.h"
#include "engine/net/http/http_client.h"
#include "platform/shell_folders/shell_folders.h"

namespace Core {
namespace {

namespace fs = std::filesystem;

// The D50 white point and gamma of the default grey profile.
constexpr CieXyz kD50White{0.9642f, 1.0f, 0.8249f};
constexpr float kDefaultGrayGamma = 2.2f;

struct EngineState {
    std::mutex lock;
    std::shared_ptr<IccProfile> grayProfile;
    std::shared_ptr<IccProfile> rgbProfile;
    std::shared_ptr<IccProfile> cmykProfile;
    fs::path colorDirectoryOverride;
};

EngineState& State() {
    static EngineState state;
    return state;
}

// A copy of one value, taken under the lock.
template <class T>
T Read(T EngineState::*member) {
    EngineState& state = State();
    std::lock_guard guard(state.lock);
    return state.*member;
}

// `base`/`sub`, created with its missing parents; empty on any file-system error.
fs::path EnsureFolder(const fs::path& base, const fs::path& sub) {
    if (base.empty())
        return {};
    fs::path folder = base / sub;
    std::error_code ec;
    if (!fs::exists(folder, ec) && !ec)
        fs::create_directories(folder, ec);
    return ec ? fs::path() : folder;
}

std::vector<char> ReadWholeFile(const fs::path& path) {
    File file;
    std::vector<char> bytes;
    if (!file.Open(path, true))
        return bytes;
    int64_t size = file.GetSize();
    if (size <= 0)
        return bytes;
    bytes.resize(static_cast<size_t>(size));
    int64_t read = 0;
    if (!file.Read(bytes.data(), size, read))
        read = 0;
    bytes.resize(static_cast<size_t>(read));
    return bytes;
}

}  // namespace

bool PDFCore::Initialize(NotificationCallback callback, std::string version,
                         std::u16string applicationName) {
    ClearTempDirectory();

    if (fs::path appData = GetAppDataDirectory(); !appData.empty())
        OpenExecutionLog(appData);

    // The version and the name live beside the report formatter that prints them.
    SetProductVersion(std::move(version));
    SetApplicationName(std::move(applicationName));
    SetNotificationCallback(callback);
    EngineState& state = State();

    auto gray = IccProfile::CreateGray(kD50White, CieXyz{}, kDefaultGrayGamma);
    // A missing colour folder or profile file leaves a profile without a handle.
    fs::path colorFolder = GetColorDirectory();
    auto rgb = colorFolder.empty() ? std::make_shared<IccProfile>()
                                   : IccProfile::FromFile(colorFolder / kDefaultRgbProfileName);
    auto cmyk = colorFolder.empty() ? std::make_shared<IccProfile>()
                                    : IccProfile::FromFile(colorFolder / kDefaultCmykProfileName);
    {
        std::lock_guard guard(state.lock);
        state.grayProfile = std::move(gray);
        state.rgbProfile = std::move(rgb);
        state.cmykProfile = std::move(cmyk);
    }
    // JPEG 2000 decoding needs no process-wide set-up here.
    return true;
}

void PDFCore::Shutdown() {
    // The trace is closed also when the temporary folder is gone and the exception passes on.
    struct CloseTrace {
        ~CloseTrace() { CloseExecutionLog(); }
    } closeTrace;
    ClearTempDirectory();
    // This process's own folder is empty now and nobody else uses it.
    std::error_code ec;
    fs::remove(GetTempDirectory(), ec);
}

fs::path PDFCore::GetTempDirectory() {
    // The user's cache folder stands in for the system temporary path: it is private to the
    // user and on disk (the runtime folder is often a small memory file system, too small for
    // the copies that saving makes).
    fs::path folder = PrivateTempFolder::EnsureProcessFolder(
        PrivateTempFolder::EnsureRoot(Platform::CacheHomeFolder(), kTempFolderName));
    if (folder.empty())
        CORE_THROW(CFile_Exception, 6, "No temporary directory found");
    return folder;
}

fs::path PDFCore::MakeTempFilePath(std::u16string_view extension) {
    fs::path folder = GetTempDirectory();
    std::string name = NewGuidName();
    if (name.empty())
        CORE_THROW(CFile_Exception, 6, "No unique temporary file name");
    fs::path file = folder / name;
    file += ".";
    file += std::u16string(extension);
    return file;
}

std::string PDFCore::NewGuidName() {
    return Core::NewGuidName();
}

void PDFCore::ClearTempDirectory() {
    fs::path own = GetTempDirectory();
    PrivateTempFolder::Empty(own);
    PrivateTempFolder::RemoveEndedProcessFolders(own.parent_path());
}

std::string PDFCore::CreateGuidString() {
    std::string digits = NewGuidName();
    if (digits.size() != 32) {
        return {};
    }
    for (size_t at : {20, 16, 12, 8}) {
        digits.insert(at, 1, '-');
    }
    return digits;
}

fs::path PDFCore::GetAppDataDirectory() {
    return EnsureFolder(Platform::DataHomeFolder(), kAppDataFolderName);
}

fs::path PDFCore::GetCustomStampsDirectory() {
    return EnsureFolder(GetAppDataDirectory(), fs::path("Stamps") / "Custom");
}

fs::path PDFCore::GetDynamicStampsDirectory() {
    return EnsureFolder(GetAppDataDirectory(), fs::path("Stamps") / "Dynamic");
}

fs::path PDFCore::GetThumbnailsDirectory() {
    return EnsureFolder(GetAppDataDirectory(), "Thumbnails");
}

fs::path PDFCore::GetDocumentsDirectory() {
    return EnsureFolder(Platform::DocumentsFolder(), fs::path(GetApplicationName() + u" Files"));
}

// The profiles are program data in a "Color" folder beside the program file, found through
// /proc/self/exe. The build generates them once and copies them beside every executable that
// opens them (the engine's tests, the programs), since those live in different build folders.
fs::path PDFCore::GetColorDirectory() {
    {
        EngineState& state = State();
        std::lock_guard guard(state.lock);
        if (!state.colorDirectoryOverride.empty())
            return state.colorDirectoryOverride;
    }
    fs::path program = Platform::ProgramFile();
    return program.empty() ? fs::path() : program.parent_path() / kColorFolderName;
}

void PDFCore::SetColorDirectory(fs::path folder) {
    EngineState& state = State();
    std::lock_guard guard(state.lock);
    state.colorDirectoryOverride = std::move(folder);
}

std::string PDFCore::GetVersion() {
    return ProductVersion();
}

std::u16string PDFCore::GetApplicationName() {
    return ApplicationName();
}

std::shared_ptr<IccProfile> PDFCore::GetDefaultGrayProfile() {
    return Read(&EngineState::grayProfile);
}

std::shared_ptr<IccProfile> PDFCore::GetDefaultRgbProfile() {
    return Read(&EngineState::rgbProfile);
}

std::shared_ptr<IccProfile> PDFCore::GetDefaultCmykProfile() {
    return Read(&EngineState::cmykProfile);
}

void PDFCore::Notify(int32_t code) {
    NotifyApplication(code);
}

bool PDFCore::PostFormData(const std::string& url, const fs::path& file) {
    return PostFile(url, file, "application/vnd.fdf");
}

bool PDFCore::PostFile(const std::string& url, const fs::path& file, std::string_view contentType) {
    HttpClient::Request request;
    request.url = url;
    std::vector<char> body = ReadWholeFile(file);
    request.body = std::string(body.begin(), body.end());
    request.headers = {"Content-Type: " + std::string(contentType),
                       "User-Agent: Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US)AppleWebKit/"
                       "523.15 (KHTML, like Gecko) Version/3.0 Safari/523.15",
                       "Connection: Keep-Alive", "Cache-Control: no-cache"};
    long status = 0;
    return HttpClient::Send(request, status);
}

}  // namespace Core
