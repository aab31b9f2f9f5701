/*
 * Splits a command line into arguments and spawns the program with them, directly and without a
 * shell. Create first builds the holders for the token, whose errors end the call before anything
 * is spawned, then puts the program path before the split arguments. The child's id lands in the
 * record after a successful spawn; until then it stays -1, and the destructor has nothing to reap.
 */
#include "services/conversion/service/process_creator.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "common/errors/system_error.h"
#include "platform/utf8/utf8.h"
#include "services/conversion/service/environment_holder.h"
#include "services/conversion/service/impersonation_holder.h"
#include "services/conversion/service/profile_holder.h"

ProcessCreator::ProcessCreator(std::u16string applicationPath, std::u16string commandLine)
    : applicationPath_(std::move(applicationPath)), commandLine_(std::move(commandLine)) {}

// The process is not waited for; it is reaped once it has ended, or adopted at exit.
ProcessCreator::~ProcessCreator() {
    if (process_ > 0)
        ::waitpid(process_, nullptr, WNOHANG);
}

// The text is turned into UTF-8 first; blanks, quotes and backslashes are single bytes there and
// cannot occur inside a longer character, so the byte-wise walk is sound.
std::vector<std::string> ProcessCreator::SplitCommandLine(const std::u16string& commandLine) {
    std::string text;
    Platform::Utf8::Encode(commandLine, text);
    std::vector<std::string> arguments;
    std::string current;
    // Kept apart from `current` being empty: a pair of quotes alone is one empty argument, while a
    // run of blanks is none.
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument)
                arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == '\\') {
            std::size_t slashes = 0;
            while (i < text.size() && text[i] == '\\') {
                ++slashes;
                ++i;
            }
            // Three backslashes and a quote give one backslash and a literal quote, which is
            // consumed here. With four, two backslashes are added and the quote stays at `i`, so
            // the next turn takes it as an opening or closing one.
            if (i < text.size() && text[i] == '"') {
                current.append(slashes / 2, '\\');
                if (slashes % 2 == 1) {
                    current += '"';
                    ++i;
                }
            } else {
                // Backslashes that no quote follows stand for themselves, so a\\\b keeps all
                // three.
                current.append(slashes, '\\');
            }
            continue;
        }
        if (c == '"') {
            // Inside quotes, "" is one literal quote.
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // The last argument has no blank after it to push it; a quote left open ends with the text as
    // well.
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

void ProcessCreator::Create(uid_t token, ProcessCreator& record) {
    ProfileHolder profile(token);
    EnvironmentHolder environment(token);
    ImpersonationHolder impersonation(token);
    std::string program;
    Platform::Utf8::Encode(record.applicationPath_, program);
    std::vector<std::string> arguments = SplitCommandLine(record.commandLine_);
    arguments.insert(arguments.begin(), program);
    // The pointers lead into the strings of `arguments`, which must neither grow nor change from
    // here until the spawn has returned.
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    const std::string folder = std::filesystem::path(program).parent_path().string();
    ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The service takes its signals on one thread and blocks them on the others: the program
    // starts with none blocked and the usual handling of each, or it would outlive a SIGTERM.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    // posix_spawn returns the error number instead of setting errno, and takes the program path as
    // it is, with no search through PATH.
    const int error = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(),
                                    environment.Block());
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw Common::SystemError(u"ProcessCreator", 56, static_cast<uint32_t>(error));
    record.process_ = child;
}
