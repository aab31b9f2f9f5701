#include "app/shell/frame/command_line_info.h"

void CommandLineInfoEx::Parse(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool isLast = i + 1 == arguments.size();
        if (argument == "-") {
            // A lone dash names nothing; only its place as the last argument counts.
            if (isLast && shellCommand == ShellCommand::New && !fileName.empty())
                shellCommand = ShellCommand::Open;
            continue;
        }
        if (!argument.empty() && argument[0] == '-')
            ParseParam(argument.substr(1), true, isLast);
        else
            ParseParam(argument, false, isLast);
    }
}

void CommandLineInfoEx::ParseParam(const std::string& argument, bool isSwitch, bool isLast) {
    if (!isSwitch && expectPipeName_) {
        pipeName = argument;
        expectPipeName_ = false;
        return;
    }
    if (argument == "hideMode") {
        hideMode = true;
        return;
    }
    if (argument == "empty") {
        empty = true;
        return;
    }
    if (argument == "newInstance") {
        newInstance = true;
        return;
    }
    if (argument == "startServerPipe") {
        startServerPipe = true;
        expectPipeName_ = true;
        return;
    }
    if (argument == "std") {
        std = true;
        return;
    }
    if (argument == "cc")
        cc = true;
    // What the framework does with the rest: there are no switches of its own here; a plain
    // argument is the file when none was named yet; the last argument opens a named file.
    if (!isSwitch && fileName.empty())
        fileName = argument;
    if (isLast && shellCommand == ShellCommand::New && !fileName.empty())
        shellCommand = ShellCommand::Open;
}
