#pragma once

// Test support: code run where the file permissions hold. The superuser reads and writes every
// file whatever its mode, so a test of a refused read runs its step in a child process that has
// given up the rights to pass over file modes (the owner of a file with mode 000 then cannot read
// it either); an ordinary user runs it in the child as it is.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

namespace Core::Testing {

// The step's answer, or a text beginning with "child:" when the child could not run it.
inline std::string WithoutFileRights(const std::function<std::string()>& step) {
    int channel[2];
    if (::pipe(channel) != 0)
        return "child: no pipe";
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return "child: no fork";
    }
    if (child == 0) {
        ::close(channel[0]);
        std::string answer;
        if (::geteuid() == 0) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[2] = {};
            if (::syscall(SYS_capget, &header, data) != 0) {
                answer = "child: capget failed";
            } else {
                const uint32_t fileRights =
                    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
                data[0].effective &= ~fileRights;
                if (::syscall(SYS_capset, &header, data) != 0)
                    answer = "child: capset failed";
            }
        }
        if (answer.empty())
            answer = step();
        size_t written = 0;
        while (written < answer.size()) {
            const ssize_t n = ::write(channel[1], answer.data() + written, answer.size() - written);
            if (n <= 0)
                break;
            written += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            break;
        answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "child: ended by signal " + std::to_string(WTERMSIG(status)) + "; " + answer;
    return answer;
}

}  // namespace Core::Testing
