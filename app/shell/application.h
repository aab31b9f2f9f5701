#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/app.h>

#include "app/shell/command_line_info.h"

class MainFrame;

namespace Platform {
class InstanceLock;
class InstanceServer;
}  // namespace Platform

// The program's application object. What happens before a display is opened (the post-
// processing run, the single-instance decision and the hand-over) is `Application::Main`'s;
// the rest of the start-up is InitInstance, called as wx's OnInit.
class Application : public wxApp {
public:
    Application();
    ~Application() override;

    // The program's entry: parses the command line, runs a "cc" run or hands the file to the
    // running instance without a display, else starts the toolkit. The process's exit code.
    static int Main(int argc, char** argv);

    bool OnInit() override { return InitInstance(); }
    int OnExit() override { return ExitInstance(); }

    bool InitInstance();
    int ExitInstance();
    bool ProcessShellCommand();

    // A file handed over by a later start: opened once the frame exists, the frame raised.
    void OpenRequested(const std::string& path, const std::string& startupId);

    const CommandLineInfoEx& GetCommandLine() const noexcept { return commandLine_; }
    bool hideMode = false;
    bool empty = false;

private:
    void OnCommand(wxCommandEvent& event);
    void OfferAssociation();

    CommandLineInfoEx commandLine_;
    std::unique_ptr<Platform::InstanceLock> lock_;
    std::unique_ptr<Platform::InstanceServer> server_;
    MainFrame* frame_ = nullptr;
    bool engineStarted_ = false;
};

// The three document templates, in their order of registration.
struct DocumentTemplateStrings {
    int resource;
    bool temporary;
    const char16_t* strings;  // The template string, fields separated by line feeds.
};
const std::vector<DocumentTemplateStrings>& RegisteredDocumentTemplates();
