#pragma once

#include <functional>
#include <string>

#include "common/records/conversion_context.h"

namespace Common::Conversion {

// Conversion jobs: a document printed to the suite's printer and, when asked, awaited until
// the engine server has made the PDF.
class IConversion {
public:
    virtual ~IConversion() = default;
    // Submits a job, has the callback print the document (true when it was sent to the
    // printer) and, with `wait`, waits for the engine server's answer. An empty callback
    // throws std::bad_function_call once the job is submitted.
    virtual bool Convert(const ConversionSettings& settings, const std::function<bool()>& print,
                         bool wait) = 0;
    // Prints a file through the manager that suits it, then closes what the manager opened.
    // The settings may be changed: word-processing documents print to the printer by name and
    // so switch DisableSetDefaultPrinter on.
    virtual bool ConvertFile(ConversionSettings& settings, const std::u16string& sourcePath,
                             bool wait) = 0;
};

// The browser setting that makes it print to the default printer without asking.
class IIEPrintHelper {
public:
    virtual ~IIEPrintHelper() = default;
    virtual void SetAlwaysUseDefaultPrinter(bool on) = 0;
};

// The start of the main program in the console user's session, for a viewer host.
class IHelper {
public:
    virtual ~IHelper() = default;
    virtual bool StartMainApp(const std::u16string& arguments) = 0;
};

// The settings the service keeps per front-end application.
class IClientSettings {
public:
    virtual ~IClientSettings() = default;
    // The record names the application and session; on success it is replaced by the stored
    // one, on failure it stays as it was.
    virtual bool Load(ClientSettings& settings) = 0;
    virtual bool Save(const ClientSettings& settings) = 0;
};

// Whether ConvertFile could convert the file now: the conversion service can be reached on the
// bus (running, or started by the bus on the first call), and the programs that print a file of
// its kind are installed. Nothing is started.
bool CanConvertFile(const std::u16string& sourcePath);

// Why the calling thread's last Convert or ConvertFile failed: the file that is not there, what
// the printing program said, the bus's error, or the reason the engine server or the service
// gave with the job's failure. Empty after one that succeeded.
std::string LastConversionFailure();

// The process-wide clients, made on first use. Every call connects anew, and a failure of the
// service is written to the process log and answered false.
IConversion& Conversion();
IIEPrintHelper& IEPrintHelper();
IHelper& Helper();
IClientSettings& ClientSettingsStore();

}  // namespace Common::Conversion
