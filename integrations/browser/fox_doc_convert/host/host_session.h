#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/conversion_client/conversion_interfaces.h"
#include "integrations/browser/fox_doc_convert/host/browser_print.h"
#include "integrations/browser/fox_doc_convert/host/fox_doc_convert.h"
#include "integrations/browser/fox_doc_convert/host/json_value.h"
#include "integrations/browser/fox_doc_convert/host/native_message_channel.h"
#include "integrations/browser/fox_doc_convert/host/native_message_peer.h"

namespace FoxDocConvert {

// One connection of the browser side: its converter, made when the browser starts the host,
// and the messages that call it. A request {"id", "op", arguments} gets the reply {"id",
// "op", "result"} with the out value as "value" and, when a print failed, its reason as
// "message"; the converter's print step asks the browser side in turn ({"request", "rid",
// ...}) and reads its answer ({"rid", "ok", "value"}).
class HostSession : private IBrowserPrint {
public:
    HostSession(NativeMessageChannel& channel, Common::Conversion::IConversion& conversion,
                Common::Conversion::IClientSettings& store, IPrintJobs& jobs);

    // Serves requests until the browser closes the channel or a message cannot be read.
    // Answers the process's exit status: 0 for a closed channel, 1 for an unreadable message.
    int Run();

    // The reply to one request's text; for the tests and the fuzz target.
    JsonValue Handle(const std::string& message);

private:
    PrefValue GetBoolPref(const std::string& name) override;
    bool SetBoolPref(const std::string& name, bool value) override;
    bool PrintTab(int64_t tab, const std::string& printer) override;

    NativeMessagePeer peer_;
    FoxDocConvert converter_;
};

}  // namespace FoxDocConvert
