/*
 * Turns the text of a browser request into a call on the converter, and the converter's result
 * into a JSON reply. A request that cannot be understood is answered with "error" before the
 * converter is called, while one that reached the converter is answered with "result". Control
 * also runs the other way: during a conversion the converter calls back into this object, which
 * puts its questions to the browser side through the same peer the requests come from. The browser
 * side must therefore answer those questions before it gets the reply to its own request.
 */
#include "integrations/browser/fox_doc_convert/host/host_session.h"

#include <cmath>
#include <limits>

#include "common/logger/logger.h"
#include "integrations/browser/web_bar/web_page_name.h"
#include "platform/utf8/utf8.h"

namespace FoxDocConvert {

namespace {

constexpr int32_t kConvertCommand = 32768;
constexpr int32_t kConvertAndMailCommand = 32778;

// A number argument as the 32-bit integer the operation takes; none when it is missing or no
// whole number in range.
std::optional<int32_t> Int32(const JsonValue& request, const char* name) {
    const JsonValue* member = request.Member(name);
    if (!member)
        return std::nullopt;
    // JSON true and false count as 1 and 0, so "mail":true means the same to Convert as "mail":1.
    if (const bool* flag = member->AsBool())
        return *flag ? 1 : 0;
    const double* number = member->AsNumber();
    // The bounds must be checked before the cast, because converting a double outside the
    // integer's range is undefined. 2.5 fails the trunc test, 3000000000 fails the upper bound,
    // and a NaN fails because it differs from itself.
    if (!number || std::trunc(*number) != *number ||
        *number < std::numeric_limits<int32_t>::min() ||
        *number > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*number);
}

// A missing member, a null and a non-string all give none, while "" gives an empty string. Convert
// relies on that difference between no name and an empty one.
std::optional<std::u16string> Text(const JsonValue& request, const char* name) {
    const JsonValue* member = request.Member(name);
    if (!member || !member->AsString())
        return std::nullopt;
    return Platform::Utf8::Decode(*member->AsString());
}

// The id is copied back as it came, whatever its JSON type, and left out when the request had none
// or could not be parsed.
JsonValue Error(const JsonValue* id, const std::string& text) {
    JsonValue::Object reply{{"error", text}};
    if (id)
        reply["id"] = *id;
    return JsonValue(std::move(reply));
}

}  // namespace

// peer_ is declared before converter_ and so is built first; the converter receives this object as
// its browser and reaches the peer through it. The conversion, store and jobs objects are held by
// reference and must outlive the session.
HostSession::HostSession(NativeMessageChannel& channel, Common::Conversion::IConversion& conversion,
                         Common::Conversion::IClientSettings& store, IPrintJobs& jobs)
    : peer_(channel), converter_(conversion, store, *this, jobs) {}

JsonValue HostSession::Handle(const std::string& message) {
    const std::optional<JsonValue> request = JsonValue::Parse(message);
    if (!request || !request->AsObject())
        return Error(nullptr, "The message is not a JSON object.");
    // These pointers lead into request, which stays unchanged until the reply is built.
    const JsonValue* id = request->Member("id");
    const JsonValue* opMember = request->Member("op");
    if (!opMember || !opMember->AsString())
        return Error(id, "The message names no operation.");
    const std::string& op = *opMember->AsString();

    Result result = Result::Ok;
    std::optional<int32_t> out;
    // A getter asked without "out" is asked with a null out pointer.
    const bool wantsOut = request->Member("out") != nullptr;
    int32_t value = 0;
    if (op == "Convert") {
        const std::optional<std::u16string> name = Text(*request, "name");
        // A mail argument that is missing or no whole number counts as 0 and is no error; a
        // missing name goes on as a null pointer for the converter to refuse.
        result = converter_.Convert(name ? &*name : nullptr, Int32(*request, "mail").value_or(0));
    } else if (op == "ConvertPage") {
        const std::optional<int32_t> command = Int32(*request, "command");
        // An empty optional differs from both numbers, so a missing command is refused here too
        // and command holds a value below.
        if (command != kConvertCommand && command != kConvertAndMailCommand)
            return Error(id, "ConvertPage needs the command 32768 or 32778.");
        const std::u16string name = WebBarIE::GetPageName(Text(*request, "title"));
        result = converter_.Convert(&name, *command == kConvertAndMailCommand ? 1 : 0);
    } else if (op == "SetWebBrowserPrint") {
        const JsonValue* tab = request->Member("tab");
        const double* number = tab ? tab->AsNumber() : nullptr;
        // A missing tab and a null tab both pass with number unset, which empties the page; a
        // string or 1.5 is refused.
        if (tab && !tab->IsNull() && (!number || std::trunc(*number) != *number))
            return Error(id, "The tab is not a tab's number.");
        result = converter_.SetWebBrowserPrint(
            number ? std::optional<int64_t>(static_cast<int64_t>(*number)) : std::nullopt);
    } else if (op == "GetOpenAfterConverting" || op == "GetChooseFileName" ||
               op == "GetShowFirefoxToolbarButtons") {
        // Only the presence of "out" counts, so "out":false asks for the value as well.
        int32_t* target = wantsOut ? &value : nullptr;
        if (op == "GetOpenAfterConverting")
            result = converter_.GetOpenAfterConverting(target);
        else if (op == "GetChooseFileName")
            result = converter_.GetChooseFileName(target);
        else
            result = converter_.GetShowFirefoxToolbarButtons(target);
        if (result == Result::Ok && target)
            out = value;
    } else if (op == "SetOpenAfterConverting" || op == "SetChooseFileName" ||
               op == "SetShowFirefoxToolbarButtons") {
        // A bad value is refused before a setter runs, so the option keeps its old state.
        const std::optional<int32_t> argument = Int32(*request, "value");
        if (!argument)
            return Error(id, "The operation needs a number \"value\".");
        if (op == "SetOpenAfterConverting")
            result = converter_.SetOpenAfterConverting(*argument);
        else if (op == "SetChooseFileName")
            result = converter_.SetChooseFileName(*argument);
        else
            result = converter_.SetShowFirefoxToolbarButtons(*argument);
    } else {
        return Error(id, "Unknown operation " + op + ".");
    }
    if (result != Result::Ok)
        Logger::Instance().WriteLine(
            Platform::Utf8::Decode(op + " answered " + ResultName(result)));
    JsonValue::Object reply{{"op", op}, {"result", ResultName(result)}};
    if (id)
        reply["id"] = *id;
    if (out)
        reply["value"] = JsonValue(*out);
    // The browser side tells the user why the page did not become a PDF.
    const bool converting = op == "Convert" || op == "ConvertPage";
    // The failure text outlives the request that caused it. Without the test of op, a later getter
    // that fails would carry the message of an old print.
    if (converting && result != Result::Ok && !converter_.GetPrintFailure().empty())
        reply["message"] = converter_.GetPrintFailure();
    return JsonValue(std::move(reply));
}

int HostSession::Run() {
    return peer_.Run([this](const std::string& message) { return Handle(message); });
}

// An answer without a boolean "value" still counts as reached and leaves the value at its default,
// so the converter can tell an unknown preference from a browser that did not answer.
IBrowserPrint::PrefValue HostSession::GetBoolPref(const std::string& name) {
    const std::optional<JsonValue> answer = peer_.Ask({{"request", "GetBoolPref"}, {"name", name}});
    PrefValue result;
    result.reached = NativeMessagePeer::Answered(answer);
    if (result.reached) {
        const JsonValue* value = answer->Member("value");
        if (value && value->AsBool())
            result.value = *value->AsBool();
    }
    return result;
}

bool HostSession::SetBoolPref(const std::string& name, bool value) {
    return NativeMessagePeer::Answered(
        peer_.Ask({{"request", "SetBoolPref"}, {"name", name}, {"value", value}}));
}

// The tab travels as a double, which holds whole numbers exactly up to 2^53.
bool HostSession::PrintTab(int64_t tab, const std::string& printer) {
    return NativeMessagePeer::Answered(peer_.Ask({{"request", "PrintTab"},
                                                  {"tab", JsonValue(static_cast<double>(tab))},
                                                  {"printer", printer}}));
}

}  // namespace FoxDocConvert
