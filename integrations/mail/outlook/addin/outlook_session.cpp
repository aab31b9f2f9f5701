/*
 * Translates between the extension's JSON messages and the add-in's interfaces, in both
 * directions. Incoming messages go through Handle: events are passed to the registered sinks
 * without a reply, while operations act on the connection or on a display's panel and are
 * answered. Calls the add-in makes on MailApplication become requests to the extension or changes
 * to the sink maps kept here. The sinks are plain pointers, so each must be unregistered before it
 * is destroyed; Disconnect brings this about by destroying the connection object.
 */
#include "integrations/mail/outlook/addin/outlook_session.h"

#include <cmath>
#include <vector>

#include "common/logger/logger.h"
#include "integrations/browser/fox_doc_convert/host/fox_doc_convert.h"
#include "integrations/mail/outlook/addin/com_error.h"
#include "integrations/office/common/command_panel.h"
#include "platform/utf8/utf8.h"

namespace OutlookAddIn {

using FoxDocConvert::JsonValue;

namespace {

std::string Narrow(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// A display's number: a whole number; none when missing or no number.
std::optional<Inspector> Display(const JsonValue& message) {
    const JsonValue* member = message.Member("display");
    const double* number = member ? member->AsNumber() : nullptr;
    // Up to 2^53 a double holds every whole number exactly, so the cast loses nothing. 12.5 fails
    // the first comparison, NaN fails it too because it equals nothing, and infinity is caught by
    // the limit.
    if (!number || std::trunc(*number) != *number || std::fabs(*number) > 9007199254740992.0)
        return std::nullopt;
    return static_cast<Inspector>(*number);
}

JsonValue Error(const JsonValue* id, const std::string& text) {
    JsonValue::Object reply{{"error", text}};
    // The id goes back just as it came, so the extension can match the error to its request;
    // without one the reply has none.
    if (id)
        reply["id"] = *id;
    return JsonValue(std::move(reply));
}

const char* ResultName(uint32_t result) {
    return result == kOk ? "S_OK" : "E_FAIL";
}

}  // namespace

OutlookSession::OutlookSession(FoxDocConvert::NativeMessageChannel& channel,
                               Common::Conversion::IConversion& conversion,
                               Common::Conversion::IClientSettings& store,
                               FoxDocConvert::IPrintJobs& jobs)
    : peer_(channel),
      jobs_(jobs),
      converter_(conversion, store),
      bars_([this](Inspector inspector, const DisplayBar* shown) { TellPanel(inspector, shown); }) {
}

OutlookSession::~OutlookSession() {
    // The handlers call back into this object as they go, so they are destroyed while all its
    // members still exist. After Run this call finds no connection and does nothing.
    Disconnect();
}

int OutlookSession::Run() {
    const int status = peer_.Run([this](const std::string& message) { return Handle(message); });
    Disconnect();
    return status;
}

void OutlookSession::Disconnect() {
    if (!connect_)
        return;
    // Destroying the connection does not release the converter or the pictures, so this call has
    // to come first.
    connect_->OnDisconnection();
    connect_.reset();
}

std::size_t OutlookSession::Handlers() const {
    const InspectorsHandler* inspectors = connect_ ? connect_->Inspectors() : nullptr;
    return inspectors ? inspectors->Count() : 0;
}

std::optional<JsonValue> OutlookSession::Handle(const std::string& message) {
    const std::optional<JsonValue> request = JsonValue::Parse(message);
    if (!request || !request->AsObject())
        return Error(nullptr, "The message is not a JSON object.");
    // Tested before "op": a message with both members is treated as a report and gets no reply.
    if (request->Member("event"))
        return Report(*request);
    const JsonValue* id = request->Member("id");
    const JsonValue* opMember = request->Member("op");
    if (!opMember || !opMember->AsString())
        return Error(id, "The message names no operation.");
    const std::string& op = *opMember->AsString();
    JsonValue::Object reply{{"op", op}};
    if (id)
        reply["id"] = *id;

    if (op == "OnConnection") {
        const JsonValue* version = request->Member("version");
        // A repeated OnConnection keeps the same connection object. If it succeeds, its new
        // listener replaces the old one, whose handlers and bars go with it.
        if (!connect_)
            connect_ = std::make_unique<CConnect>(converter_);
        // A missing or non-text version becomes an empty string. The argument is a temporary that
        // lives until the call returns, so OnConnection must not keep the view.
        const uint32_t result = connect_->OnConnection(
            this, version && version->AsString() ? *version->AsString() : std::string());
        // A refused connection is still an ordinary reply, with "E_FAIL" as its result and no
        // "error" member.
        reply["result"] = ResultName(result);
        return JsonValue(std::move(reply));
    }
    if (op != "Panel" && op != "Click")
        return Error(id, "Unknown operation " + op + ".");
    const std::optional<Inspector> display = Display(*request);
    const InspectorsHandler* inspectors = connect_ ? connect_->Inspectors() : nullptr;
    // The pointer is borrowed from the listener's set and is valid only while the display's
    // handler stays there. A bad display number, no connection and an unknown display all end in
    // the same error below.
    InspectorHandler* handler = display && inspectors ? inspectors->Find(*display) : nullptr;
    if (!handler)
        return Error(id, "The display has no bar of the add-in.");
    if (op == "Panel") {
        JsonValue::Object checks;
        for (const char16_t* command : {OfficeCommon::CommandPanel::kChooseFileName,
                                        OfficeCommon::CommandPanel::kOpenAfterConverting})
            checks[Narrow(command)] =
                JsonValue(handler->Panel().State(command) == OfficeCommon::kButtonDown);
        reply["checks"] = JsonValue(std::move(checks));
        reply["result"] = "S_OK";
        return JsonValue(std::move(reply));
    }
    const JsonValue* command = request->Member("command");
    if (!command || !command->AsString())
        return Error(id, "Click needs a \"command\".");
    const std::u16string name = Platform::Utf8::Decode(*command->AsString());
    if (!handler->Panel().Handles(name))
        return Error(id, "The bar has no button " + *command->AsString() + ".");
    // The click may close nothing but runs the conversion, which asks the extension in turn.
    const bool done = handler->Panel().Click(name);
    // "S_OK" means that the click was carried out; what Click itself returned is in "value".
    reply["result"] = "S_OK";
    reply["value"] = JsonValue(done);
    return JsonValue(std::move(reply));
}

std::optional<JsonValue> OutlookSession::Report(const JsonValue& report) {
    const JsonValue* name = report.Member("event");
    const std::string event = name && name->AsString() ? *name->AsString() : std::string();
    const std::optional<Inspector> display = Display(report);
    if (event == "Close") {
        if (!display)
            return std::nullopt;
        const auto found = displaySinks_.find(*display);
        if (found == displaySinks_.end())
            return std::nullopt;
        // A sink's close may end other sinks of the display: each is looked up again.
        std::vector<uint32_t> cookies;
        // The numbers are copied because the handler's destructor calls UnadviseInspector, which
        // changes this map during the loop and removes it with its last sink. If display 7 has
        // only cookie 2, its entry is gone after that Invoke, and a live iterator would dangle.
        for (const auto& [cookie, sink] : found->second)
            cookies.push_back(cookie);
        for (const uint32_t cookie : cookies) {
            const auto sinks = displaySinks_.find(*display);
            if (sinks == displaySinks_.end())
                break;
            const auto sink = sinks->second.find(cookie);
            if (sink != sinks->second.end())
                sink->second->Invoke(EventSink::kClose, display);
        }
        return std::nullopt;
    }
    // Unknown events reach the collection's sinks as numbers they do not know.
    const int32_t number = event == "NewInspector" ? EventSink::kNewInspector : 0;
    // Copied for the same reason: a sink may unregister itself or another while it is being
    // called.
    std::vector<uint32_t> cookies;
    for (const auto& [cookie, sink] : collectionSinks_)
        cookies.push_back(cookie);
    for (const uint32_t cookie : cookies) {
        const auto sink = collectionSinks_.find(cookie);
        if (sink != collectionSinks_.end())
            sink->second->Invoke(number, display);
    }
    return std::nullopt;
}

void OutlookSession::TellPanel(Inspector inspector, const DisplayBar* shown) {
    // Display numbers that came in through Display are within 2^53, so they go back out as a
    // double unchanged.
    JsonValue::Object note{{"display", JsonValue(static_cast<double>(inspector))}};
    if (shown) {
        note["notify"] = "Panel";
        JsonValue::Object checks;
        for (const DisplayBar::Entry& entry : shown->entries) {
            // Plain buttons and the popup have no check mark and are left out, so "checks" may be
            // empty.
            if (entry.option)
                checks[Narrow(entry.command)] = JsonValue(entry.state == OfficeCommon::kButtonDown);
        }
        note["checks"] = JsonValue(std::move(checks));
    } else {
        note["notify"] = "NoPanel";
    }
    peer_.Tell(std::move(note));
}

JsonValue OutlookSession::AskOrThrow(JsonValue::Object request) {
    const std::optional<JsonValue> answer = peer_.Ask(std::move(request));
    if (!answer)
        throw ComError(ComError::kFail, "The mail program cannot be reached.");
    const JsonValue* ok = answer->Member("ok");
    // Anything but a boolean true counts as a refusal, including a missing "ok". The extension's
    // own error text is passed on if it gave one.
    if (!ok || !ok->AsBool() || !*ok->AsBool()) {
        const JsonValue* error = answer->Member("error");
        throw ComError(ComError::kFail, error && error->AsString() ? *error->AsString() : "");
    }
    return *answer;
}

std::optional<Inspector> OutlookSession::ActiveInspector() {
    const JsonValue answer = AskOrThrow({{"request", "ActiveDisplay"}});
    // An accepted answer without a usable display number means that no display has the focus; a
    // failed request has already thrown.
    return Display(answer);
}

std::optional<std::u16string> OutlookSession::MailSubject(Inspector inspector) {
    const JsonValue answer = AskOrThrow(
        {{"request", "Subject"}, {"display", JsonValue(static_cast<double>(inspector))}});
    const JsonValue* subject = answer.Member("value");
    // No text here means that the display shows no mail item, which is not an error. An empty
    // subject is still returned as a subject.
    if (!subject || !subject->AsString())
        return std::nullopt;
    return Platform::Utf8::Decode(*subject->AsString());
}

void OutlookSession::PrintOut(Inspector inspector) {
    const std::string queue = FoxDocConvert::FoxDocConvert::kPrinter;
    // Must be taken before the request: Follow uses it to pick out this print's job, which may
    // enter the queue before the extension answers.
    const int mark = jobs_.Mark(queue);
    AskOrThrow({{"request", "PrintDisplay"},
                {"display", JsonValue(static_cast<double>(inspector))},
                {"printer", queue}});
    // The mail program is done with the message before the print server has taken it: a queue
    // that refuses, stops or aborts the job shows only there.
    const FoxDocConvert::IPrintJobs::Outcome outcome = jobs_.Follow(queue, mark);
    if (!outcome.printed)
        throw ComError(ComError::kFail, "The message was not printed: " + outcome.reason);
}

std::shared_ptr<OfficeCommon::CommandBars> OutlookSession::CommandBars(Inspector inspector) {
    // Each call makes a new object, but the bars themselves are in bars_, shared by all of them.
    return std::make_shared<DisplayBars>(bars_, inspector);
}

uint32_t OutlookSession::AdviseInspectors(EventSink& sink) {
    // One counter serves both kinds of sink, so a collection sink and a display sink do not share
    // a number: the first listener gets 1 and the first display's handler 2.
    const uint32_t cookie = nextCookie_++;
    collectionSinks_[cookie] = &sink;
    return cookie;
}

void OutlookSession::UnadviseInspectors(uint32_t cookie) {
    collectionSinks_.erase(cookie);
}

uint32_t OutlookSession::AdviseInspector(Inspector inspector, EventSink& sink) {
    const uint32_t cookie = nextCookie_++;
    displaySinks_[inspector][cookie] = &sink;
    return cookie;
}

void OutlookSession::UnadviseInspector(Inspector inspector, uint32_t cookie) {
    const auto found = displaySinks_.find(inspector);
    // Unregistering from an unknown display does nothing.
    if (found == displaySinks_.end())
        return;
    found->second.erase(cookie);
    // An emptied entry is removed, so closed displays do not pile up and a repeated Close finds
    // nothing to call.
    if (found->second.empty())
        displaySinks_.erase(found);
}

void OutlookSession::ShowErrorBox(const std::u16string& text, const std::u16string& caption) {
    // Modal: the answer comes when the user has closed the box.
    peer_.Ask({{"request", "ErrorBox"}, {"text", Narrow(text)}, {"caption", Narrow(caption)}});
}

}  // namespace OutlookAddIn
