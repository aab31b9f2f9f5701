#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "integrations/office/common/command_bars.h"

namespace OutlookAddIn {

// A message display of the mail program (its own window or tab), by the number the mail
// program gives it. The add-in's item window.
using Inspector = int64_t;

// The receiver of one event source's events: an event is a number (the mail program's reports
// by name map to these) and, for the collection's events, the display it concerns. Numbers
// the sink does not know do nothing.
class EventSink {
public:
    static constexpr int32_t kNewInspector = 0xF001;
    static constexpr int32_t kClose = 0xF008;

    virtual ~EventSink() = default;
    virtual void Invoke(int32_t event, std::optional<Inspector> inspector) = 0;
};

// The mail program as the add-in sees it: the display that has the focus, the message a
// display shows, its print, the bar of a display, and the event sources of the collection of
// displays and of each display. A failing call throws ComError.
class MailApplication {
public:
    virtual ~MailApplication() = default;

    // The display with the focus; none when no message display has it (the main window does,
    // or none is open).
    virtual std::optional<Inspector> ActiveInspector() = 0;
    // The subject of the message the display shows; none when it shows no mail item.
    virtual std::optional<std::u16string> MailSubject(Inspector inspector) = 0;
    // Prints the display's message; throws when the mail program did not hand it to the
    // printer.
    virtual void PrintOut(Inspector inspector) = 0;
    virtual std::shared_ptr<OfficeCommon::CommandBars> CommandBars(Inspector inspector) = 0;

    // The collection's events (NewInspector): a connection number for the sink.
    virtual uint32_t AdviseInspectors(EventSink& sink) = 0;
    virtual void UnadviseInspectors(uint32_t cookie) = 0;
    // One display's events (Close); throws for a display that is not open.
    virtual uint32_t AdviseInspector(Inspector inspector, EventSink& sink) = 0;
    virtual void UnadviseInspector(Inspector inspector, uint32_t cookie) = 0;

    // A modal error box without an owner window, with an OK button.
    virtual void ShowErrorBox(const std::u16string& text, const std::u16string& caption) = 0;
};

}  // namespace OutlookAddIn
