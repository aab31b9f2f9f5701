// vorla-officebridge PIPE LIMIT: the bridge between the office layer and one headless
// LibreOffice listening on the UNO pipe PIPE, reached within LIMIT seconds. It reads one
// request a line on standard input and answers one line on standard output (office_protocol.h).
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/uno/Exception.hpp>

#include "platform/office/bridge/office_bridge.h"
#include "platform/office/office_protocol.h"

namespace {

void Send(const std::vector<std::string>& fields) {
    const std::string line = Platform::JoinOfficeFields(fields) + '\n';
    size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, line.data() + sent, line.size() - sent);
        if (n <= 0)
            ::_exit(1);
        sent += static_cast<size_t>(n);
    }
}

std::string Message(const css::uno::Exception& failure) {
    const std::string message =
        rtl::OUStringToOString(failure.Message, RTL_TEXTENCODING_UTF8).getStr();
    if (!message.empty())
        return message;
    // Without a message the exception's own name says what went wrong.
    const std::string type =
        rtl::OUStringToOString(css::uno::Any(failure).getValueTypeName(), RTL_TEXTENCODING_UTF8)
            .getStr();
    return type.substr(type.rfind('.') + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        Send({"error", "usage: vorla-officebridge PIPE LIMIT"});
        return 2;
    }
    // A connection the office drops while it starts or ends is an error of the call that wrote
    // to it, not the end of the bridge.
    ::signal(SIGPIPE, SIG_IGN);
    // The office's own bootstrap gives the local runtime the office's types too: a call that
    // carries one the runtime does not know fails.
    ::setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" VORLA_OFFICE_PROGRAM "/fundamentalrc", 0);
    std::unique_ptr<Platform::OfficeBridge> bridge;
    try {
        bridge = std::make_unique<Platform::OfficeBridge>(argv[1], std::strtod(argv[2], nullptr));
    } catch (const css::uno::Exception& failure) {
        Send({"error", "the office program does not answer: " + Message(failure)});
        ::_exit(0);
    } catch (const std::exception& failure) {
        Send({"error", std::string("the office program does not answer: ") + failure.what()});
        ::_exit(0);
    }
    Send({"ok", "ready"});
    std::string buffer;
    char chunk[4096];
    while (true) {
        const size_t end = buffer.find('\n');
        if (end == std::string::npos) {
            const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (got <= 0)
                break;
            buffer.append(chunk, static_cast<size_t>(got));
            continue;
        }
        const std::vector<std::string> request = Platform::SplitOfficeFields(buffer.substr(0, end));
        buffer.erase(0, end + 1);
        try {
            std::vector<std::string> answer = bridge->Answer(request);
            answer.insert(answer.begin(), "ok");
            Send(answer);
            if (request[0] == "quit")
                break;
        } catch (const css::lang::DisposedException& failure) {
            // A connection that went with the office program fails every later request too:
            // the layer is told the program ended, so that it starts another.
            if (!bridge->Reaches()) {
                Send({"error", "the office program ended: " + Message(failure)});
                break;
            }
            Send({"error", Message(failure)});
        } catch (const css::uno::Exception& failure) {
            Send({"error", Message(failure)});
        } catch (const std::exception& failure) {
            Send({"error", failure.what()});
        }
    }
    // The connection to the office goes with the process; tearing the runtime down in order
    // could wait on an office that has gone.
    ::_exit(0);
}
