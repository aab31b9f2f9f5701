#pragma once

#include <cstdint>

// The suite's services on the user's session bus: their names, objects and methods. Texts
// travel as UTF-8 (`s`), results as HRESULT values (`i`), switches as VARIANT_BOOL (`n`, on
// is -1).
namespace Common::Bus {

using HResult = int32_t;
inline constexpr HResult kOk = 0;
inline constexpr HResult kFail = static_cast<HResult>(0x80004005);
inline constexpr int16_t kVariantTrue = -1;
inline constexpr int16_t kVariantFalse = 0;

inline bool Succeeded(HResult result) {
    return result >= 0;
}

// The error a service that is ending answers a call it no longer takes: the client calls the
// service again once the name has another owner, or none and the bus starts one.
inline constexpr char kLeavingError[] = "org.vorla.Error.ServiceEnding";

// The conversion service.
//   Add_Job(s job) -> i
//   Delete_Job(s job) -> i
//   LoadClientSettings(s settings) -> (i result, s stored)
//   SaveClientSettings(s settings) -> i
//   StartMainAppForPreviwer(s arguments) -> i
//   SetAlwaysUseDefaultPrinter(n on) -> i
namespace JobSpooler {
inline constexpr char kService[] = "org.vorla.JobSpooler";
inline constexpr char kObject[] = "/org/vorla/JobSpooler";
inline constexpr char kInterface[] = "org.vorla.JobSpooler.ICOMConversion";
inline constexpr char kAddJob[] = "Add_Job";
inline constexpr char kDeleteJob[] = "Delete_Job";
inline constexpr char kLoadClientSettings[] = "LoadClientSettings";
inline constexpr char kSaveClientSettings[] = "SaveClientSettings";
inline constexpr char kStartMainAppForPreviwer[] = "StartMainAppForPreviwer";
inline constexpr char kSetAlwaysUseDefaultPrinter[] = "SetAlwaysUseDefaultPrinter";
}  // namespace JobSpooler

// The engine server. Its class object makes instances, each a path of its own:
//   /org/vorla/PrintForge: CreateInstance() -> o, LockServer(b)
//   /org/vorla/PrintForge/ComPrintForge/N: PsToPDF(s context, s psFile) -> i,
//                                          ShowInfo(s message) -> i, Release()
namespace PrintForge {
inline constexpr char kService[] = "org.vorla.PrintForge";
inline constexpr char kObject[] = "/org/vorla/PrintForge";
inline constexpr char kClassInterface[] = "org.vorla.PrintForge.IClassFactory";
inline constexpr char kCreateInstance[] = "CreateInstance";
inline constexpr char kLockServer[] = "LockServer";
inline constexpr char kInstancePrefix[] = "/org/vorla/PrintForge/ComPrintForge/";
inline constexpr char kInterface[] = "org.vorla.PrintForge.IComPrintForge";
inline constexpr char kPsToPDF[] = "PsToPDF";
inline constexpr char kShowInfo[] = "ShowInfo";
inline constexpr char kRelease[] = "Release";
}  // namespace PrintForge

// The helper service, one per user.
//   Switch(s switchContext) -> i
namespace AssistHost {
inline constexpr char kService[] = "org.vorla.AssistHost";
inline constexpr char kObject[] = "/org/vorla/AssistHost";
inline constexpr char kInterface[] = "org.vorla.AssistHost.ICOMPreviewerSwitcher";
inline constexpr char kSwitch[] = "Switch";
}  // namespace AssistHost

}  // namespace Common::Bus
