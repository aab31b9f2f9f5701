#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Platform {

// One message for the desktop's mail program: UTF-8 texts, the recipients by kind and the one
// file attached.
struct MailRequest {
    // The longest subject or text, in bytes, that the message holds.
    static constexpr size_t kTextLimit = 511;

    std::string subject;
    std::string text;
    std::vector<std::string> to;
    std::vector<std::string> cc;
    std::vector<std::string> bcc;
    std::filesystem::path attachment;

    // The UTF-8 text cut to kTextLimit bytes, never inside a character.
    static std::string Cut(const std::string& text);
    // The items of a list separated by ";", empty ones dropped, none trimmed.
    static std::vector<std::string> SplitRecipients(const std::string& list);
};

// Hands messages to the desktop's mail program through xdg-email, which opens its compose
// window with the message. Every text goes as an argument of its own, never through a shell.
class XdgEmail {
public:
    // The arguments of the call: the options, then the To recipients.
    static std::vector<std::string> Arguments(const MailRequest& request);
    // xdg-email's exit status: 0 when the mail program took the message; -1 when xdg-email
    // could not be started.
    static int SendMail(const MailRequest& request);
};

}  // namespace Platform
