#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "integrations/file_manager/peek_handler/peek_handler.h"

// The program a file manager starts for a document's picture or preview (vorla-peekhost):
//   -RegServer, -UnregServer      register or unregister the previewer; the result is the
//                                 exit code
//   -s SIZE INPUT OUTPUT          writes the picture of INPUT, SIZE on its longer side, to
//                                 OUTPUT; exit 1 and nothing written when INPUT does not load
//   [--parent XID] PATH-OR-URI    the preview window, in the window XID when given (XEmbed)
// A braced class identifier names the class to serve (the previewer's by default); other
// words are ignored.
class PeekHostModule {
public:
    static constexpr char16_t kAppId[] = u"{45D36687-8E1B-44E4-873A-C0E37EE8B47A}";
    static constexpr char kWindowTitle[] = "Vorla PDF Previewer";
    // The host lingers this long after its class was freed.
    static constexpr std::chrono::milliseconds kPause{1000};

    enum class Action { Register, Unregister, Picture, Preview, Usage };
    struct CommandLine {
        Action action = Action::Usage;
        std::u16string clsid = PeekHandler::kClassId;
        int size = 0;
        std::string input;
        std::string output;
        std::string subject;
        uint32_t parent = 0;
        std::string error;  // why the command line is not usable (Usage)
    };
    static CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

    // The local file a path or "file:" URI names; empty for an address of another kind.
    static std::string LocalPath(const std::string& subject);

    // `program` is this program's file, which the registration names.
    explicit PeekHostModule(std::filesystem::path program,
                            PeekHandler::ProgramStarter starter = {});

    // Carries the command line out; the process's exit code.
    int Run(const CommandLine& commandLine, int& argc, char**& argv);

private:
    int RunPreview(const CommandLine& commandLine, int& argc, char**& argv);

    std::filesystem::path program_;
    PeekHandler::ProgramStarter starter_;
};
