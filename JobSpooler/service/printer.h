#pragma once

#include <atomic>
#include <map>
#include <string>

// The virtual printer: the CUPS queue of the printer's name with "_" for each blank ("Vorla PDF"
// is "Vorla_PDF"), reached through the CUPS server of the process (CUPS_SERVER, else the
// system's). Its information is the queue's attribute set, and its port is the device URI.
class Printer {
public:
    // Attribute names and their values, several values joined with ",".
    using Info = std::map<std::string, std::string>;

    // Throws Common::SystemError when the queue does not exist or the server does not answer.
    explicit Printer(const std::u16string& name);
    virtual ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    virtual bool GetInfo(Info& info);
    // Changes the queue's attributes that `info` names (printer-info, device-uri, ...).
    virtual bool SetInfo(const Info& info);
    // The device URI; empty when the information cannot be read.
    std::u16string GetPortName();

    const std::u16string& Name() const noexcept { return name_; }
    const std::string& QueueName() const noexcept { return queue_; }
    std::atomic<bool>& StopFlag() noexcept { return stop_; }

    // "Vorla PDF" -> "Vorla_PDF".
    static std::string QueueNameOf(const std::u16string& name);

private:
    bool open_ = false;
    std::u16string name_;
    std::string queue_;
    std::atomic<bool> stop_{false};
};
