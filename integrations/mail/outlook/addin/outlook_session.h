#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "common/conversion_client/conversion_interfaces.h"
#include "integrations/browser/fox_doc_convert/host/json_value.h"
#include "integrations/browser/fox_doc_convert/host/native_message_channel.h"
#include "integrations/browser/fox_doc_convert/host/native_message_peer.h"
#include "integrations/browser/fox_doc_convert/host/print_job_watch.h"
#include "integrations/mail/outlook/addin/display_bars.h"
#include "integrations/mail/outlook/addin/mail_application.h"
#include "integrations/mail/outlook/addin/outlook_connect.h"
#include "integrations/office/common/document_converter.h"

namespace OutlookAddIn {

// The mail add-in for the life of one connection of the mail extension: the mail program's
// start connects it ({"op": "OnConnection", "version"}), the end of the channel disconnects it
// and destroys what is left. The extension reports the message displays ({"event":
// "NewInspector" | "Close", "display"}; unknown events and displays are ignored), asks for a
// display's bar ({"op": "Panel"}) and hands on its clicks ({"op": "Click", "command"}). The
// add-in asks the extension in turn for the focused display, a display's subject, its print and
// the error box ({"request", "rid", ...}), and tells it of each bar shown or gone ({"notify":
// "Panel", "display", "checks"} or {"notify": "NoPanel", "display"}).
class OutlookSession : public MailApplication {
public:
    // `jobs` follows each print's job in the suite's queue.
    OutlookSession(FoxDocConvert::NativeMessageChannel& channel,
                   Common::Conversion::IConversion& conversion,
                   Common::Conversion::IClientSettings& store, FoxDocConvert::IPrintJobs& jobs);
    ~OutlookSession() override;

    // Serves the extension until the channel ends; the process's exit status.
    int Run();
    // The reply to one message (none for a report); for the tests and the fuzz target.
    std::optional<FoxDocConvert::JsonValue> Handle(const std::string& message);
    // The end of the connection: the options saved, the listener and its handlers destroyed.
    void Disconnect();

    std::size_t Handlers() const;

    std::optional<Inspector> ActiveInspector() override;
    std::optional<std::u16string> MailSubject(Inspector inspector) override;
    void PrintOut(Inspector inspector) override;
    std::shared_ptr<OfficeCommon::CommandBars> CommandBars(Inspector inspector) override;
    uint32_t AdviseInspectors(EventSink& sink) override;
    void UnadviseInspectors(uint32_t cookie) override;
    uint32_t AdviseInspector(Inspector inspector, EventSink& sink) override;
    void UnadviseInspector(Inspector inspector, uint32_t cookie) override;
    void ShowErrorBox(const std::u16string& text, const std::u16string& caption) override;

private:
    std::optional<FoxDocConvert::JsonValue> Report(const FoxDocConvert::JsonValue& report);
    void TellPanel(Inspector inspector, const DisplayBar* shown);
    // The extension's answer; throws ComError when it gave none or an error.
    FoxDocConvert::JsonValue AskOrThrow(FoxDocConvert::JsonValue::Object request);

    FoxDocConvert::NativeMessagePeer peer_;
    FoxDocConvert::IPrintJobs& jobs_;
    OfficeCommon::DocumentConverter converter_;
    DisplayBarSet bars_;
    std::map<uint32_t, EventSink*> collectionSinks_;
    std::map<Inspector, std::map<uint32_t, EventSink*>> displaySinks_;
    uint32_t nextCookie_ = 1;
    // Last, so that its handlers go while the sinks and bars above still stand.
    std::unique_ptr<CConnect> connect_;
};

}  // namespace OutlookAddIn
