#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display_windows/display_windows.h"

// The machine the program runs on, for the problem report and the Support command. Nothing is
// kept between calls and nothing is reported: what cannot be found is empty, false or 0.
namespace SystemHelpers {

// The system's name ("PRETTY_NAME" of /etc/os-release), " (kernel " and its release ")", and
// ", 64-bit" or ", 32-bit" by the machine.
std::u16string GetOSDescription();
// "LibreOffice " and the version "soffice --version" names; empty without it.
std::u16string GetInstalledOfficeVersions();
// There is no Internet Explorer here: always empty.
std::u16string GetInternetExplorerVersion();
// The version "firefox --version" names; empty without it.
std::u16string GetFirefoxVersion();
// The desktop's default web browser by name ("Mozilla Firefox", "Google Chrome", ...), or its
// desktop entry's name without ".desktop" in lower case.
std::u16string GetDefaultBrowserName();
// The processor's brand text, as the processor names itself (or as /proc/cpuinfo does).
std::u16string GetProcessorName();
// Whether a running process's executable has exactly this file name.
bool IsProcessRunning(std::u16string_view fileName);
// The folder of the running program.
std::u16string GetProgramFolder();
// Whole GiB the user may still write on the volume of the engine's temporary folder; lets the
// engine's error through when that folder cannot be made.
uint32_t GetTempFreeSpaceGB();
// Whole MiB of memory the system can still give to programs.
uint32_t GetAvailableMemoryMB();
// Whether the window belongs to a process whose executable name, in lower case, is that name.
bool IsWindowOfProcess(Platform::WindowId window, std::u16string_view lowerCaseName);
// The stored "SUPPORT_LINK" of "Software\Vorla PDF\Settings\Links", else the support page
// beside the program ("Help/support.html").
std::u16string GetSupportLink();

// The browser's display name for a desktop entry or program name (lower-cased first).
std::u16string BrowserDisplayName(std::u16string_view program);

}  // namespace SystemHelpers
