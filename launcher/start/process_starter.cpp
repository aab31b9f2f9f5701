#include "launcher/start/process_starter.h"

#include <spawn.h>

#include <cerrno>
#include <cstring>

#include "common/logger/logger.h"
#include "common/strings/native_path.h"
#include "common/strings/string_helpers.h"

extern char** environ;

ProcessStarter::ProcessStarter(std::u16string applicationPath, std::vector<std::string> arguments)
    : applicationPath_(std::move(applicationPath)), arguments_(std::move(arguments)) {}

std::u16string ProcessStarter::WorkingDirectory() const {
    size_t slash = applicationPath_.rfind(u'/');
    return slash == std::u16string::npos ? std::u16string() : applicationPath_.substr(0, slash + 1);
}

bool ProcessStarter::Start() {
    const std::string path = StringHelpers::ToNativePath(applicationPath_).string();
    const std::string folder = StringHelpers::ToNativePath(WorkingDirectory()).string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments_) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    pid_t child = 0;
    int error = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    error_ = error;
    if (error != 0) {
        Logger::Instance().WriteLine(u"Cannot start " + applicationPath_ + u": " +
                                     StringHelpers::ToWide(std::strerror(error)));
        return false;
    }
    process_ = child;
    return true;
}

std::u16string GetTargetPath(std::u16string_view directory, std::u16string_view editionFile) {
    std::u16string target(directory);
    if (!target.empty() && target.back() != u'/') {
        target += u'/';
    }
    target += editionFile;
    return target;
}
