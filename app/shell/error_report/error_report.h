#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/error_report/report_settings.h"

class wxWindow;

namespace ErrorReport {

// One problem report: what the user typed, the machine it comes from, one binary attachment (a
// screenshot or a crash dump) and the documents to upload after it.
struct Info {
    std::u16string email;
    std::u16string description;
    std::u16string reporterName;
    std::u16string programVersion;
    std::u16string windowsVersion;
    std::u16string officeVersions;
    std::u16string internetExplorerVersion;
    std::u16string firefoxVersion;
    std::u16string defaultBrowser;
    std::u16string processor;
    bool engineServerRunning = false;
    int32_t availableMemoryMB = 0;
    std::u16string installationFolder;
    int32_t freeDiskSpaceGB = 0;
    // "autoshot.jpg" or "crash.dmp" with an attachment, else empty.
    std::u16string attachmentName;
    std::vector<uint8_t> attachment;
    int32_t attachScreenshot = 1;
    int32_t attachDocuments = 0;
    std::vector<std::u16string> documents;
};

// The record a report dialog and its attachment list and upload share; copies share it.
class Report {
public:
    // A new record with the environment collected.
    Report();

    // Fills the program version and the description of the machine.
    void CollectEnvironment();
    // The confirmation list over the parent; true when the user answers Yes.
    bool Confirm(wxWindow* parent);
    // Registers the report with the bug-tracking service; `bugId` receives the new bug's number,
    // or -1 when the call failed in any way. True when it is not -1.
    bool Send(int32_t& bugId);
    bool Send(int32_t& bugId, const ServiceSettings& settings);
    // A copy of the bytes as the attachment; the caller names it.
    void SetAttachment(const uint8_t* bytes, size_t count);

    Info& GetInfo() { return *info_; }
    const Info& GetInfo() const { return *info_; }

    // The SOAP envelope of AddNewBug_v2_1 and the SOAPAction header's value.
    std::string RequestEnvelope(const std::string& xmlNamespace) const;
    static std::string SoapAction(const std::string& xmlNamespace);
    // The AddNewBug_v2_1Result of an answer; nothing for a fault or an answer of another shape.
    static std::optional<int32_t> ReadBugNumber(std::string_view answer);

private:
    std::shared_ptr<Info> info_;
};

// The bytes in base64 (RFC 4648, with padding, no line breaks).
std::string Base64(const uint8_t* bytes, size_t count);

// The text as XML character data: the entities, a carriage return as a character reference so
// that it arrives, and characters XML cannot carry dropped.
std::string XmlText(std::u16string_view text);

}  // namespace ErrorReport
