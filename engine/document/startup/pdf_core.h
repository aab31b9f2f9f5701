#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/runtime/engine_notification.h"
#include "engine/document/startup/icc_profile.h"

namespace Core {

// The process-wide services of the engine: start-up and shutdown, its folders, temporary file
// names, the version and application name given at start-up, the default colour profiles of
// the device colour spaces, the notification callback and the upload of form data files.
//
// Values are written by Initialize before other threads use the engine and only read after.
class PDFCore {
public:
    PDFCore() = delete;

    // Empties the temporary folder, opens the engine trace, keeps the callback, version and
    // name and opens the default profiles. The HTTP library is set up on the first request
    // (HttpClient). Returns true; throws
    // CFile_Exception (code 6) when there is no usable temporary folder.
    static bool Initialize(NotificationCallback callback, std::string version,
                           std::u16string applicationName);
    // Empties the temporary folder and closes the trace; the HTTP library is cleaned up when
    // the process ends.
    static void Shutdown();

    // This process's private temporary folder, created when missing. Throws CFile_Exception
    // code 6 "No temporary directory found" when the user has no cache folder, its parent is
    // missing, or the folder found there is not private (a link, or someone else's).
    static std::filesystem::path GetTempDirectory();
    // The temporary folder, a new unique name of 32 upper-case hexadecimal digits, a dot and
    // the extension (given without the dot).
    static std::filesystem::path MakeTempFilePath(std::u16string_view extension);
    // 32 upper-case hexadecimal digits of a new random GUID; empty when none can be made.
    static std::string NewGuidName();
    // A new random GUID in its registry text form without braces
    // (XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX); empty when none can be made.
    static std::string CreateGuidString();
    // Deletes what this process keeps in the temporary folder and the folders of instances
    // that no longer run; the folders of running instances stay.
    static void ClearTempDirectory();

    // The folders; each is created when missing. Empty when the system cannot name the folder
    // or it cannot be created. They never throw.
    static std::filesystem::path GetAppDataDirectory();
    static std::filesystem::path GetCustomStampsDirectory();
    static std::filesystem::path GetDynamicStampsDirectory();
    static std::filesystem::path GetThumbnailsDirectory();
    // The user's documents folder, then "<application name> Files".
    static std::filesystem::path GetDocumentsDirectory();
    // The read-only folder of the colour profiles (see SetColorDirectory).
    static std::filesystem::path GetColorDirectory();
    // Replaces the "Color" folder beside the program file, for hosts and tests whose program
    // file lives apart from the program's data; an empty path restores the default. Takes
    // effect at the next Initialize.
    static void SetColorDirectory(std::filesystem::path folder);

    static std::string GetVersion();
    static std::u16string GetApplicationName();

    // The default profiles of DeviceGray, DeviceRGB and DeviceCMYK; null before Initialize.
    // A profile file that could not be opened gives a profile without a handle.
    static std::shared_ptr<IccProfile> GetDefaultGrayProfile();
    static std::shared_ptr<IccProfile> GetDefaultRgbProfile();
    static std::shared_ptr<IccProfile> GetDefaultCmykProfile();

    // Calls the notification callback with the code; nothing without a callback.
    static void Notify(int32_t code);

    // Sends the file's bytes to an HTTP or HTTPS URL as the body of a POST with the content
    // type (an empty body when the file cannot be read). True when the transfer completed.
    static bool PostFile(const std::string& url, const std::filesystem::path& file,
                         std::string_view contentType);
    // PostFile of a form data file ("application/vnd.fdf").
    static bool PostFormData(const std::string& url, const std::filesystem::path& file);
};

inline constexpr const char* kTempFolderName = "Temporary PDF Files";
inline constexpr const char* kAppDataFolderName = "VOZ Uvozurir";
inline constexpr const char* kColorFolderName = "Color";
inline constexpr const char* kDefaultRgbProfileName = "sRGB Color Space Profile.icm";
inline constexpr const char* kDefaultCmykProfileName = "USWebCoatedSWOP.icc";

}  // namespace Core
