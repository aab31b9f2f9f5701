#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// What the browser needs to start the converter host for the suite's extension: the host's
// name, the user's manifest file that names the host program, and that file's text. The
// Mozilla viewer switch writes the manifest when it switches the browser on and removes it
// when it switches it off.
namespace FoxDocConvert::NativeHostManifest {

// The name the extension connects to; the manifest's file name is this name and ".json".
inline constexpr std::string_view kHostName = "org.vorla.foxdocconvert";
// The extension's identifier, the one extension allowed to start the host.
inline constexpr std::string_view kExtensionId = "FFFenwaPDFConverter@vorla.org";
// The host program's file name, in the suite's program folder.
inline constexpr std::string_view kHostProgram = "vorla-foxdocconvert";

// "$HOME/.mozilla/native-messaging-hosts/org.vorla.foxdocconvert.json" (the user's own
// manifests; the password database's home when HOME is not set). Empty when no home is known.
std::filesystem::path UserManifestPath();

// The host program in `programFolder`.
std::filesystem::path HostProgramIn(const std::filesystem::path& programFolder);

// The manifest's JSON text for the host at `hostProgram` (an absolute path).
std::string ManifestText(const std::filesystem::path& hostProgram);
// The manifest of another host of the suite: its name, description, program and the one
// extension that may start it.
std::string ManifestText(std::string_view name, std::string_view description,
                         const std::filesystem::path& hostProgram, std::string_view extensionId);

}  // namespace FoxDocConvert::NativeHostManifest
