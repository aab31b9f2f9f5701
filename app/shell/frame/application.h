#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/weakref.h>

#include "app/document/open_documents/open_document_list.h"
#include "app/shell/crash/handler/crash_reporting.h"
#include "app/shell/frame/command_line_info.h"

class CChildFrame;
class DocumentController;
class FramePipeWindow;
class GuiMessageRelay;
class PDFDocumentTemplate;
class MainFrame;
class PDFDocument;
class ServerPipe;
class wxPageSetupDialogData;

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
    // The viewer pipe of a hosted run, over the main frame; it serves its host until the run
    // ends.
    void StartServerPipe(const std::string& pipeName);

    // A file handed over by a later start: opened once the frame exists, the frame raised.
    void OpenRequested(const std::string& path, const std::string& startupId);

    // Opens a PDF or ZAD file through the document template of its extension, then the steps
    // after an open. The document's controller, empty when nothing was opened; a second open
    // while one runs is reported in the error box.
    std::shared_ptr<DocumentController> OpenDocument(const std::string& path);
    // The same for a temporary PDF made from another file or a template: it opens untitled,
    // the opener names it.
    std::shared_ptr<DocumentController> OpenTemporaryDocument(const std::string& path);
    // The guarded open with the opener, then the steps after it; what both opens run.
    std::shared_ptr<DocumentController> OpenGuarded(const OpenDocumentList::Opener& opener);
    // What follows every open that raised no error.
    void OnDocumentOpened();

    // The environment before the main frame: the UI language, the profile's values, the styles
    // folder and the engine with its message callback.
    void SetUpEnvironment();
    // The document scripts' runtime and the engine notices' presenter (part of the above).
    void InstallScripting();
    // The template of that base name in "Templates" beside the program; empty when there is no
    // such file.
    static std::u16string GetTemplatePath(const std::u16string& baseName);
    // A new untitled document from "Templates/Empty.template", titled "New Portable Document"
    // and numbered; empty (after telling the user) when the template is missing.
    std::shared_ptr<DocumentController> NewBlankDocument();
    // The form template wizard, then the chosen form as a new untitled document filled from its
    // answers; a blank form runs the new-document command.
    std::shared_ptr<DocumentController> NewFormFromTemplate();

    // Asks the update service: 1 a newer version (its address in `url`), 0 none, 2 the call
    // failed. An address that is not https is never answered.
    int CheckForUpdate(std::u16string& url);
    // The start's offer of a newer version while automatic updates are allowed; true when the
    // user chose to download it, which ends the start.
    bool OfferUpdate();
    // The check-for-updates command: asks first while automatic updates are off, then reports
    // every outcome.
    void CheckForUpdatesNow();
    // The printer's page setup; what it sets stays for the run.
    void OnFilePrintSetup();

    // The main frame with the document templates and what the opener and the documents ask of
    // the program.
    void CreateMainFrame();
    MainFrame* GetMainFrame() const { return frame_.get(); }
    // Closes every document without asking and destroys the frame (tests).
    void CloseEverythingForTesting();
    // "PreviewPages" of the profile: the print preview's page count.
    uint32_t GetPreviewPages() const noexcept { return previewPages_; }
    const std::filesystem::path& GetStylesFolder() const noexcept { return stylesFolder_; }

    // Without a document, the controller of the document being opened.
    std::shared_ptr<DocumentController> GetDocumentController(PDFDocument* document) const;
    // A document that closes leaves the list.
    void RemoveDocument(PDFDocument* document);
    // The framework's close of the document in the frame: asks to save a modified document
    // first; false when the user kept it open.
    bool CloseDocumentOfFrame(CChildFrame& frame);
    // Closes the document and its frame at once.
    void CloseDocumentWithoutAsking(PDFDocument* document);
    const OpenDocumentList& GetOpenDocuments() const noexcept { return documents_; }

    const CommandLineInfoEx& GetCommandLine() const noexcept { return commandLine_; }
    // The start's offer to become the desktop's PDF program: shown while the setting allows it
    // and the program is not the default yet.
    void OfferAssociation();
    bool hideMode = false;
    bool empty = false;

private:
    void OnCommand(wxCommandEvent& event);
    // The framework's open of a registered template; nothing comes back until documents open.
    PDFDocument* OpenWithTemplate(const std::string& path, bool temporary);
    void CreateDocumentTemplates();
    // What the application documents ask of the program: its dialogs, the save job, the
    // recent-file lists.
    void InstallDocumentServices();
    // How the file opener shows messages, opens documents and reaches the desktop.
    void InstallOpenerServices();
    // The converters' messages (an office program's dialog is open) go through the relay.
    void InstallConverterMessages();
    // Has the helper service switch the viewers of the browser and the file managers on, as
    // the user's state values allow, beside the rest of the start-up.
    void SwitchViewersOn();

    // First of all: a crash from here on is reported.
    CrashReporting crashReporting_;
    CommandLineInfoEx commandLine_;
    OpenDocumentList documents_;
    std::unique_ptr<Platform::InstanceLock> lock_;
    std::unique_ptr<Platform::InstanceServer> server_;
    wxWeakRef<MainFrame> frame_;  // The frame may go before the application.
    std::shared_ptr<GuiMessageRelay> converterMessages_;
    std::unique_ptr<PDFDocumentTemplate> documentTemplate_;
    std::unique_ptr<PDFDocumentTemplate> temporaryTemplate_;
    std::unique_ptr<wxPageSetupDialogData> pageSetup_;
    std::unique_ptr<FramePipeWindow> pipeWindow_;
    std::unique_ptr<ServerPipe> serverPipe_;
    bool engineStarted_ = false;
    uint32_t previewPages_ = 1;
    std::filesystem::path stylesFolder_;
    // Save As starts here for a document without a folder of its own.
    std::filesystem::path lastSaveAsFolder_;
    // The call to the helper service, joined at the end of the run.
    std::thread viewerSwitch_;
};

// The three document templates, in their order of registration.
struct DocumentTemplateStrings {
    int resource;
    bool temporary;
    const char16_t* strings;  // The template string, fields separated by line feeds.
};
const std::vector<DocumentTemplateStrings>& RegisteredDocumentTemplates();
