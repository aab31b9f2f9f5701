// The mail add-in's input as the mail extension, or anything on its standard input, may send
// it: the frames cut from the bytes, each handled as a report or a request. A request gets a
// JSON object back, a report nothing; the add-in's questions to the extension find the channel
// gone and fail as the mail program's errors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "integrations/browser/fox_doc_convert/host/json_value.h"
#include "integrations/browser/fox_doc_convert/host/native_message_channel.h"
#include "integrations/browser/fox_doc_convert/host/print_job_watch.h"
#include "integrations/mail/outlook/addin/outlook_session.h"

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
    // The add-in's log goes to a data folder of the fuzzer's own.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "outlook_session_fuzz";
    std::filesystem::create_directories(folder);
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    NoService service;
    NativeMessageChannel channel(-1, -1);
    OutlookAddIn::OutlookSession session(channel, service, service, service);
    std::size_t offset = 0;
    std::string message;
    while (NativeMessageChannel::Parse(bytes, offset, message) ==
           NativeMessageChannel::ReadStatus::Message) {
        const std::optional<JsonValue> reply = session.Handle(message);
        const std::optional<JsonValue> request = JsonValue::Parse(message);
        const bool report = request && request->Member("event");
        if (report ? reply.has_value() : !reply || !reply->AsObject())
            std::abort();
    }
    session.Disconnect();
    return 0;
}
