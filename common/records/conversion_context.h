#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/records/conversion_settings.h"

namespace Common::Conversion {

// A new job identifier: a version-4 GUID in registry form (braces, upper case, 38 characters).
// Without random bytes from the system it is made from the time, the process id and a counter,
// so that jobs never share an identifier (and so their completion events).
std::u16string NewConversionId();

// For tests: the source of random bytes (false when it fails); null puts the system's back.
void SetRandomSourceForTesting(std::function<bool(void*, std::size_t)> source);

// One conversion job as a client hands it to the conversion service.
class ConversionContext {
public:
    // Default settings, session 0, a new identifier.
    ConversionContext();
    // The settings, the session of this process, a new identifier.
    explicit ConversionContext(const ConversionSettings& settings);

    const ConversionSettings& GetConversionSetts() const noexcept { return settings_; }
    ConversionSettings& GetConversionSetts() noexcept { return settings_; }
    uint32_t GetSessionId() const noexcept { return sessionId_; }
    void SetSessionId(uint32_t value) noexcept { sessionId_ = value; }
    const std::u16string& GetConversionId() const noexcept { return conversionId_; }
    void SetConversionId(std::u16string value) { conversionId_ = std::move(value); }
    bool GetNeedResponse() const noexcept { return needResponse_; }
    void SetNeedResponse(bool value) noexcept { needResponse_ = value; }
    const std::u16string& GetPsFile() const noexcept { return psFile_; }
    void SetPsFile(std::u16string value) { psFile_ = std::move(value); }

    bool operator==(const ConversionContext&) const = default;

    template <typename Archive>
    void Serialize(Archive& archive) {
        archive.Record(u"ConversionSetts", settings_);
        archive.Field(u"SessionId", sessionId_);
        archive.Field(u"ConversionId", conversionId_);
        archive.Field(u"NeedResponse", needResponse_);
        archive.Field(u"PsFile", psFile_);
    }

private:
    ConversionSettings settings_;
    uint32_t sessionId_ = 0;
    std::u16string conversionId_;
    bool needResponse_ = false;
    std::u16string psFile_;
};

// The settings the conversion service keeps for one front-end application.
struct ClientSettings {
    bool OpenAfterConverting = false;
    bool ChooseFileName = false;
    uint32_t SessionID = 0;
    std::u16string ApplicationName;

    bool operator==(const ClientSettings&) const = default;

    template <typename Archive>
    void Serialize(Archive& archive) {
        archive.Field(u"OpenAfterConverting", OpenAfterConverting);
        archive.Field(u"ChooseFileName", ChooseFileName);
        archive.Field(u"SessionID", SessionID);
        archive.Field(u"ApplicationName", ApplicationName);
    }
};

}  // namespace Common::Conversion

namespace Common::AssistHost {

// Which hosts show PDF documents through the suite's viewers.
struct PreviewerSwitcherContext {
    bool Mozilla = false;
    bool IE = false;
    bool Outlook = false;

    bool operator==(const PreviewerSwitcherContext&) const = default;

    template <typename Archive>
    void Serialize(Archive& archive) {
        archive.Field(u"Mozilla", Mozilla);
        archive.Field(u"IE", IE);
        archive.Field(u"Outlook", Outlook);
    }
};

}  // namespace Common::AssistHost
