/*
 * Serves incoming messages one at a time and lets the host put its own questions on the same
 * channel. Run hands each message to the handler and writes the reply. Ask reads the channel
 * itself until its answer comes and queues other messages in waiting_, which Run empties before it
 * reads again. A failure in Ask or Tell sets channelBroken_, so later calls stop at once and Run
 * ends after the queue.
 */
#include "integrations/browser/fox_doc_convert/host/native_message_peer.h"

#include "common/logger/logger.h"
#include "platform/utf8/utf8.h"

namespace FoxDocConvert {

int NativeMessagePeer::Run(const Handler& handle) {
    while (true) {
        std::string message;
        // Queued messages arrived before anything still on the channel, so taking them first keeps
        // the order. They are handled even when the channel has since broken.
        if (!waiting_.empty()) {
            message = std::move(waiting_.front());
            waiting_.pop_front();
        } else if (channelBroken_) {
            return 1;
        } else {
            switch (channel_.Read(message)) {
                case NativeMessageChannel::ReadStatus::Message:
                    break;
                case NativeMessageChannel::ReadStatus::End:
                    return 0;
                case NativeMessageChannel::ReadStatus::Short:
                    Logger::Instance().WriteLine(u"The extension's message ended early.");
                    return 1;
                case NativeMessageChannel::ReadStatus::TooLong: {
                    // The rest of the stream cannot be framed again: say so and end.
                    const JsonValue::Object error{{"error", "The message is longer than 1 MiB."}};
                    // The result is not looked at, since the run ends with 1 either way.
                    channel_.Write(JsonValue(error).Write());
                    Logger::Instance().WriteLine(u"The extension's message is longer than 1 MiB.");
                    return 1;
                }
            }
        }
        // The message was moved out of the queue first, so a handler that calls Ask can add to
        // waiting_ without touching it.
        const std::optional<JsonValue> reply = handle(message);
        if (reply && !channel_.Write(reply->Write()))
            return 1;
    }
}

std::optional<JsonValue> NativeMessagePeer::Ask(JsonValue::Object request) {
    if (channelBroken_)
        return std::nullopt;
    // Counts 1, 2, 3 and so on; doubles hold such whole numbers exactly, so the comparison with ==
    // below is sound.
    const double rid = nextRequest_++;
    // Replaces any "rid" the caller had put in the request.
    request["rid"] = JsonValue(rid);
    if (!channel_.Write(JsonValue(std::move(request)).Write())) {
        channelBroken_ = true;
        return std::nullopt;
    }
    while (true) {
        std::string message;
        if (channel_.Read(message) != NativeMessageChannel::ReadStatus::Message) {
            channelBroken_ = true;
            return std::nullopt;
        }
        std::optional<JsonValue> answer = JsonValue::Parse(message);
        // Text that is not JSON, or is no object, gives null here and is queued like any other
        // message, for the handler to judge.
        const JsonValue* answerId = answer ? answer->Member("rid") : nullptr;
        if (answerId && answerId->AsNumber() && *answerId->AsNumber() == rid)
            return answer;
        // A message of the extension that came first waits for this call's end.
        waiting_.push_back(std::move(message));
    }
}

bool NativeMessagePeer::Tell(JsonValue::Object message) {
    if (channelBroken_)
        return false;
    if (!channel_.Write(JsonValue(std::move(message)).Write())) {
        // Remembered so that Run does not go back to reading and ends with 1.
        channelBroken_ = true;
        return false;
    }
    return true;
}

bool NativeMessagePeer::Answered(const std::optional<JsonValue>& answer) {
    if (!answer)
        return false;
    const JsonValue* ok = answer->Member("ok");
    const JsonValue* error = answer->Member("error");
    if (error && error->AsString())
        Logger::Instance().WriteLine(u"The extension answered: " +
                                     Platform::Utf8::Decode(*error->AsString()));
    // Only a real true counts: a missing "ok", a number or the string "true" all give false.
    return ok && ok->AsBool() && *ok->AsBool();
}

}  // namespace FoxDocConvert
