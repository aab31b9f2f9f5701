#pragma once

#include "common/conversion_client/conversion_interfaces.h"

namespace JobSpoolerLib {

// Conversion jobs and the browser print setting, through the conversion service.
class ConversionProxy : public Common::Conversion::IConversion,
                        public Common::Conversion::IIEPrintHelper {
public:
    bool Convert(const Common::Conversion::ConversionSettings& settings,
                 const std::function<bool()>& print, bool wait) override;
    bool ConvertFile(Common::Conversion::ConversionSettings& settings,
                     const std::u16string& sourcePath, bool wait) override;
    void SetAlwaysUseDefaultPrinter(bool on) override;
};

// Whether the conversion service runs on the session bus, or the bus starts it when asked.
bool IsConversionServiceReachable();

// The main program's start for viewer hosts, through the conversion service.
class HelperProxy : public Common::Conversion::IHelper {
public:
    bool StartMainApp(const std::u16string& arguments) override;
};

// The front-ends' settings, through the conversion service.
class ClientSettingsProxy : public Common::Conversion::IClientSettings {
public:
    bool Load(Common::Conversion::ClientSettings& settings) override;
    bool Save(const Common::Conversion::ClientSettings& settings) override;
};

}  // namespace JobSpoolerLib
