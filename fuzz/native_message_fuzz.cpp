// The converter host's input as a browser, or anything on its standard input, may send it: the
// frames cut from the bytes, each message read as JSON and handled as a request. The reply is
// always a JSON object, and what the host writes back reads again as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "integrations/browser/fox_doc_convert/host/host_session.h"
#include "integrations/browser/fox_doc_convert/host/json_value.h"
#include "integrations/browser/fox_doc_convert/host/native_message_channel.h"

namespace {

using FoxDocConvert::JsonValue;
using FoxDocConvert::NativeMessageChannel;

// No service: every job is refused before its print, nothing is stored.
class NoService : public Common::Conversion::IConversion,
                  public Common::Conversion::IClientSettings,
                  public FoxDocConvert::IPrintJobs {
public:
    int Mark(const std::string&) override { return 0; }
    Outcome Follow(const std::string&, int) override { return {}; }
    bool Convert(const Common::Conversion::ConversionSettings&, const std::function<bool()>&,
                 bool) override {
        return false;
    }
    bool ConvertFile(Common::Conversion::ConversionSettings&, const std::u16string&,
                     bool) override {
        return false;
    }
    bool Load(Common::Conversion::ClientSettings&) override { return false; }
    bool Save(const Common::Conversion::ClientSettings&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The toolbar-buttons value goes to a settings folder of the fuzzer's own.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "native_message_fuzz";
    std::filesystem::create_directories(folder);
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    NoService service;
    NativeMessageChannel channel(-1, -1);
    FoxDocConvert::HostSession session(channel, service, service, service);
    std::size_t offset = 0;
    std::string message;
    while (NativeMessageChannel::Parse(bytes, offset, message) ==
           NativeMessageChannel::ReadStatus::Message) {
        if (message.size() > NativeMessageChannel::kMaxMessageBytes)
            std::abort();
        const JsonValue reply = session.Handle(message);
        if (!reply.AsObject())
            std::abort();
        if (const std::optional<JsonValue> value = JsonValue::Parse(message)) {
            const std::optional<JsonValue> again = JsonValue::Parse(value->Write());
            if (!again || again->Write() != value->Write())
                std::abort();
        }
    }
    return 0;
}
