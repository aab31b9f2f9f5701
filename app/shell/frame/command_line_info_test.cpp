/*
 * Runs a table of argument lists through Parse and compares the command, file name, flags and pipe
 * name with what each row expects. The flags are folded into one string, so a flag set by mistake
 * fails a row just as a missing one does. Each row gets a fresh parser object, because Parse never
 * resets its fields.
 */
#include "app/shell/frame/command_line_info.h"

#include <gtest/gtest.h>

namespace {

using Command = CommandLineInfoEx::ShellCommand;

TEST(CommandLine, TheTableOfCases) {
    struct Case {
        std::vector<std::string> arguments;
        Command command;
        std::string file;
        std::string flags;  // h e n s c t for the six flags that are set.
        std::string pipe;
    };
    // Order matters: a recognised switch other than cc returns before the check that turns New
    // into Open. So "a.pdf", "-newInstance" names the file yet stays New, while "a.pdf", "-cc"
    // ends as Open.
    const Case cases[] = {
        {{}, Command::New, "", "", ""},
        {{"a.pdf"}, Command::Open, "a.pdf", "", ""},
        {{"a.pdf", "-newInstance"}, Command::New, "a.pdf", "n", ""},
        {{"-newInstance", "a.pdf"}, Command::Open, "a.pdf", "n", ""},
        {{"a.pdf", "-cc"}, Command::Open, "a.pdf", "c", ""},
        {{"-cc", "a.pdf"}, Command::Open, "a.pdf", "c", ""},
        // A plain "cc" is the word and, the framework's way, the file name too.
        {{"cc", "in.pdf"}, Command::Open, "cc", "c", ""},
        {{"-hideMode", "-empty", "-newInstance", "-startServerPipe", "pipe1"},
         Command::New,
         "",
         "hens",
         "pipe1"},
        {{"-startServerPipe", "-hideMode", "name"}, Command::New, "", "hs", "name"},
        {{"-startServerPipe"}, Command::New, "", "s", ""},
        {{"-HideMode", "a.pdf"}, Command::Open, "a.pdf", "", ""},
        {{"a.pdf", "-HideMode"}, Command::Open, "a.pdf", "", ""},
        {{"empty"}, Command::New, "", "e", ""},
        {{"-std", "b.pdf"}, Command::Open, "b.pdf", "t", ""},
        {{"/x.pdf"}, Command::Open, "/x.pdf", "", ""},
        {{"-", "a.pdf"}, Command::Open, "a.pdf", "", ""},
        {{"a.pdf", "-"}, Command::Open, "a.pdf", "", ""},
        {{"-"}, Command::New, "", "", ""},
        {{"a.pdf", "b.pdf"}, Command::Open, "a.pdf", "", ""},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.arguments)
            joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        CommandLineInfoEx info;
        info.Parse(c.arguments);
        EXPECT_EQ(info.shellCommand, c.command);
        EXPECT_EQ(info.fileName, c.file);
        // Letters are appended in this fixed order, whatever the order of the arguments, so a row
        // must expect "hens", not "nehs".
        std::string flags;
        if (info.hideMode)
            flags += 'h';
        if (info.empty)
            flags += 'e';
        if (info.newInstance)
            flags += 'n';
        if (info.startServerPipe)
            flags += 's';
        if (info.cc)
            flags += 'c';
        if (info.std)
            flags += 't';
        EXPECT_EQ(flags, c.flags);
        // A switch after -startServerPipe does not use up the wait for the name: "-hideMode",
        // "name" still gives "name".
        EXPECT_EQ(info.pipeName, c.pipe);
    }
}

}  // namespace
