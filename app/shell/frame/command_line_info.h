#pragma once

#include <string>
#include <vector>

// The main program's command line. Only "-" starts a switch ("/x.pdf" is a file); the words
// are compared case-sensitively, as switches and as plain arguments alike.
class CommandLineInfoEx {
public:
    enum class ShellCommand { New, Open };

    // Feeds every argument after the program name, in order.
    void Parse(const std::vector<std::string>& arguments);
    // One argument; `isSwitch` when it began with "-" (given here without it).
    void ParseParam(const std::string& argument, bool isSwitch, bool isLast);

    ShellCommand shellCommand = ShellCommand::New;
    std::string fileName;
    bool hideMode = false;
    bool empty = false;
    bool newInstance = false;
    bool startServerPipe = false;
    bool cc = false;
    bool std = false;
    std::string pipeName;

private:
    // The next plain argument is the pipe name.
    bool expectPipeName_ = false;
};
