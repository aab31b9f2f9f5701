#include "platform/mail/xdg_email.h"

#include <algorithm>

#include "platform/process/run_program.h"

namespace Platform {

std::string MailRequest::Cut(const std::string& text) {
    if (text.size() <= kTextLimit) {
        return text;
    }
    size_t end = kTextLimit;
    // Back over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

std::vector<std::string> MailRequest::SplitRecipients(const std::string& list) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(';', start), list.size());
        if (end > start) {
            items.push_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return items;
}

namespace {

// A recipient that reads as an option (a document's script names them) would attach or address
// what it likes; no address starts with "-".
bool IsSafeRecipient(const std::string& item) {
    return !item.empty() && item[0] != '-';
}

}  // namespace

std::vector<std::string> XdgEmail::Arguments(const MailRequest& request) {
    // The texts are UTF-8 whatever the locale says.
    std::vector<std::string> argv = {"xdg-email", "--utf8"};
    if (!request.subject.empty()) {
        argv.insert(argv.end(), {"--subject", request.subject});
    }
    if (!request.text.empty()) {
        argv.insert(argv.end(), {"--body", request.text});
    }
    for (const std::string& cc : request.cc) {
        if (IsSafeRecipient(cc)) {
            argv.insert(argv.end(), {"--cc", cc});
        }
    }
    for (const std::string& bcc : request.bcc) {
        if (IsSafeRecipient(bcc)) {
            argv.insert(argv.end(), {"--bcc", bcc});
        }
    }
    if (!request.attachment.empty()) {
        argv.insert(argv.end(), {"--attach", request.attachment.string()});
    }
    for (const std::string& to : request.to) {
        if (IsSafeRecipient(to)) {
            argv.push_back(to);
        }
    }
    return argv;
}

int XdgEmail::SendMail(const MailRequest& request) {
    const ProgramResult result = RunProgram(Arguments(request));
    return result.started ? result.exitCode : -1;
}

}  // namespace Platform
