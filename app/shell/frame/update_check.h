#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The update web service: the SOAP operation "GetVersionInfo" and how its answer compares
// with this program's version.
namespace UpdateCheck {

// Where the service is: deployment settings in "Update Service" below the shell's settings key
// ("Endpoint", "Namespace", "CA File"), each with a default. Only an https endpoint is called.
struct Settings {
    std::string endpoint;
    std::string xmlNamespace;
    // Certificate authorities that sign the service's certificate; empty for the system's.
    std::string caFile;

    static Settings Read();
};

inline constexpr long kTimeoutMilliseconds = 2000;

// The four numbers of a version text "main.minor.build1.build2"; a missing one is 0.
std::array<uint32_t, 4> SplitVersion(std::string_view version);

// The request's envelope and the SOAPAction header's value.
std::string RequestEnvelope(const Settings& settings);
std::string SoapAction(const Settings& settings);

// The "GetVersionInfoResult" text of an answer; nothing for a fault or another answer.
std::optional<std::u16string> ReadResult(std::string_view answer);

// Asks the service; the result text, nothing when the call failed (no https endpoint, no
// answer in time, a certificate that does not check, a fault, an answer of another shape).
std::optional<std::u16string> GetVersionInfo(const Settings& settings);

// 1 when the result names a newer version of this one (the same main, minor and build1, a
// greater build2), else 0; `url` receives the text after "<url>".
int Compare(std::u16string_view result, const std::array<uint32_t, 4>& own, std::u16string& url);

// Whether an address from the service may be handed to the desktop: https only.
bool IsSafeDownloadAddress(std::u16string_view url);

}  // namespace UpdateCheck
