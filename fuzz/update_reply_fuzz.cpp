// The update service's reply as it comes off the network: the SOAP body read for its result text,
// then the result (and the raw bytes as UTF-16 units, a text no XML parser produced) read by the
// version rule. The offered address is always a piece of the text it was read from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "launcher/update/update_client.h"
#include "launcher/update/version_rule.h"

namespace {

void CheckRule(const std::u16string& reply) {
    std::u16string url;
    const CheckResult result = VersionRule::Evaluate(reply, url);
    if (result != NoUpdate && result != UpdateAvailable)
        std::abort();
    if (!url.empty() && reply.find(url) == std::u16string::npos)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (const std::optional<std::u16string> result = UpdateClient::ReadResult(body))
        CheckRule(*result);
    std::u16string raw;
    for (size_t i = 0; i + 1 < size; i += 2)
        raw.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    CheckRule(raw);
    return 0;
}
