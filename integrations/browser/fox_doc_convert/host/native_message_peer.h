#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "integrations/browser/fox_doc_convert/host/json_value.h"
#include "integrations/browser/fox_doc_convert/host/native_message_channel.h"

namespace FoxDocConvert {

// The host's end of an extension's native messaging: the extension's messages served in turn,
// and the host's own questions to the extension ({"request", "rid", ...}), whose answers
// ({"rid", "ok", "value"} or {"rid", "error"}) may come after other messages of the extension;
// those wait until the question is answered.
class NativeMessagePeer {
public:
    // The reply to one message of the extension; none sends no reply.
    using Handler = std::function<std::optional<JsonValue>(const std::string& message)>;

    explicit NativeMessagePeer(NativeMessageChannel& channel) : channel_(channel) {}

    // Serves messages until the extension closes the channel or a message cannot be read.
    // Answers the process's exit status: 0 for a closed channel, 1 for an unreadable message.
    int Run(const Handler& handle);

    // Sends a request to the extension and waits for its answer. None when the channel ended.
    std::optional<JsonValue> Ask(JsonValue::Object request);
    // Sends a message that wants no answer; false when the channel is gone.
    bool Tell(JsonValue::Object message);
    // Whether the answer says "ok": true; an error the extension gives goes to the log.
    static bool Answered(const std::optional<JsonValue>& answer);

private:
    NativeMessageChannel& channel_;
    std::deque<std::string> waiting_;
    double nextRequest_ = 1;
    bool channelBroken_ = false;
};

}  // namespace FoxDocConvert
