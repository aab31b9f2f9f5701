#include "app/shell/frame/application.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include <wx/aui/auibook.h>
#include <wx/filedlg.h>
#include <wx/printdlg.h>

#include "app/annotations/markup_dialog_window.h"
#include "app/commands/actions/action_registry.h"
#include "app/commands/actions/application_actions.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/ui_fonts.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/signatures_view.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/docking/pane_manager.h"
#include "app/scripting/dialogs/program_script_user_interface.h"
#include "app/scripting/runtime/engine_notice_handler.h"
#include "app/scripting/runtime/script_engine.h"
#include "app/shell/frame/ask_password_dialog.h"
#include "app/shell/frame/association_dialog.h"
#include "app/shell/frame/document_templates.h"
#include "app/shell/frame/document_view.h"
#include "app/shell/frame/file_dialog_manager.h"
#include "app/shell/frame/frame_pipe_window.h"
#include "app/shell/frame/frame_shortcuts.h"
#include "app/shell/frame/gui_message_relay.h"
#include "app/shell/frame/heap_reuse.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/recent_file_list.h"
#include "app/shell/frame/toolkit_check_log.h"
#include "app/shell/frame/worker_dialog_windows.h"
#include "app/shell/ui_images/gui_metrics.h"
#include "app/shell/ui_images/shared_drawing_objects.h"
#include "app/shell/viewer_pipe/server_pipe.h"
#include "app/view/document_views/child_frame.h"
#include "app/view/document_views/timer_driver.h"
#include "common/assist_client/previewers_switcher.h"
#include "common/file_association/file_association.h"
#include "common/filelock/file_locker.h"
#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "common/registry/registry.h"
#include "common/strings/native_path.h"
#include "common/system/shell_identity.h"
#include "common/system/system_libraries.h"
#include "common/system/windows_version.h"
#include "common/timers/timer_window.h"
#include "convert/worker_dialogs.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/fonts/system_font_list.h"
#include "engine/forms/acro_form.h"
#include "platform/display_windows/display_check.h"
#include "platform/recent_documents/recent_documents.h"
#include "platform/single_instance/instance_channel.h"
#include "platform/utf8/utf8.h"
#include "vorla_version.h"

namespace {

// What the start-up before the toolkit hands to the application object.
struct Startup {
    CommandLineInfoEx commandLine;
    std::unique_ptr<Platform::InstanceLock> lock;
    std::unique_ptr<Platform::InstanceServer> server;
};
Startup* pendingStartup = nullptr;

// Requests that arrive before the frame exists wait here; the listener thread only queues.
std::mutex requestMutex;
std::vector<Platform::InstanceRequest> queuedRequests;
Application* readyApplication = nullptr;

void Enqueue(const Platform::InstanceRequest& request) {
    std::lock_guard<std::mutex> lock(requestMutex);
    if (readyApplication != nullptr) {
        Application* app = readyApplication;
        app->CallAfter([app, request] { app->OpenRequested(request.path, request.startupId); });
    } else {
        queuedRequests.push_back(request);
    }
}

std::string Absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

void LogLine(const std::string& line) {
    Logger::Instance().WriteLine(Platform::Utf8::Decode(line));
}

}  // namespace

const std::vector<DocumentTemplateStrings>& RegisteredDocumentTemplates() {
    static const std::vector<DocumentTemplateStrings> templates = {
        {2, false,
         u"\nNew Portable Document\nPDF Document\n\"Vorla PDF\" Files (*.pdf)\n.pdf\n"
         u"\"Vorla\".Document\n\"Vorla PDF\" Document"},
        {2, true,
         u"\nNew Portable Document\nPDF Document\n\"Vorla PDF\" Files (*.pdf)\n.pdf\n"
         u"\"Vorla\".Document\n\"Vorla PDF\" Document"},
        {3, false,
         u"\nNew Portable Document\nPDF Document\n\"Vorla PDF\" Files (*.zad)\n.zad\n"
         u"\"Vorla\".Document\n\"Vorla PDF\" Document"},
    };
    return templates;
}

Application::Application() {
    // Before the toolkit starts: what its first windows free is there for the next ones.
    HeapReuse::KeepFreedMemoryForReuse();
    // The toolkit names its windows' class after the application: "Vorla PDF", as the desktop
    // entry's StartupWMClass says.
    SetAppName(wxS("Vorla PDF"));
    SetClassName(wxS("Vorla PDF"));
    // The program's own command handlers of the file commands.
    for (int id : {57600, 2451, 57601})
        Bind(wxEVT_MENU, &Application::OnCommand, this, id);
}

Application::~Application() {
    // A start that ended before the run (OnExit is not called then) waits for the call too.
    if (viewerSwitch_.joinable())
        viewerSwitch_.join();
    serverPipe_.reset();
    if (engineStarted_)
        Core::PDFCore::Shutdown();
}

int Application::Main(int argc, char** argv) {
    Startup startup;
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    startup.commandLine.Parse(arguments);
    const CommandLineInfoEx& commandLine = startup.commandLine;

    // The post-processing run needs no display and no other instance.
    if (commandLine.cc) {
        if (commandLine.shellCommand == CommandLineInfoEx::ShellCommand::Open &&
            FileDialogManager::ClassifyFile(commandLine.fileName) ==
                FileDialogManager::FileKind::Pdf)
            PDFDocument::PostProcessFile(commandLine.fileName);
        return 0;
    }

    if (!commandLine.newInstance) {
        startup.lock = std::make_unique<Platform::InstanceLock>();
        if (startup.lock->AnotherInstanceRuns()) {
            // Only an "open" start passes anything; the path goes absolute, as the running
            // instance has another working folder.
            if (commandLine.shellCommand != CommandLineInfoEx::ShellCommand::Open)
                return 0;
            Platform::InstanceRequest request;
            request.path = Absolute(commandLine.fileName);
            if (const char* id = ::getenv("DESKTOP_STARTUP_ID"))
                request.startupId = id;
            if (Platform::SendToFirstInstance(request))
                return 0;
            const std::string message =
                "vorla-pdf: the running instance did not take the file " + request.path;
            std::fprintf(stderr, "%s\n", message.c_str());
            LogLine(message);
            return 1;
        }
        // The first instance listens at once: a start that comes during the set-up waits in
        // the queue until the frame exists.
        startup.server = std::make_unique<Platform::InstanceServer>(&Enqueue);
    }

    // A viewer host hands over X11 window ids, and takes the main window's.
    if (commandLine.startServerPipe)
        ::setenv("GDK_BACKEND", "x11", 1);

    // The toolkit dies at its start without a display; the service may start the program from
    // a session bus that has none.
    if (!Platform::DisplayReachable()) {
        const std::string message =
            "vorla-pdf: needs a display to show its window on: " + Platform::NoDisplayReason();
        std::fprintf(stderr, "%s\n", message.c_str());
        LogLine(message);
        return 1;
    }
    pendingStartup = &startup;
    LogToolkitChecks();
    wxApp::SetInstance(new Application());
    const int result = wxEntry(argc, argv);
    pendingStartup = nullptr;
    return result;
}

bool Application::InitInstance() {
    // wx's own command-line parsing stays off: it would refuse the program's switches.
    if (pendingStartup != nullptr) {
        commandLine_ = pendingStartup->commandLine;
        lock_ = std::move(pendingStartup->lock);
        server_ = std::move(pendingStartup->server);
    }
    if (WindowsVersion().GetVersion() > 10) {
        static ShellIdentity identity;
        identity.SetApplicationId(u"Vorla PDF");
    }
    hideMode = commandLine_.hideMode;
    empty = commandLine_.empty;

    Common::FileLocker locker;
    if (commandLine_.shellCommand == CommandLineInfoEx::ShellCommand::Open)
        locker.Lock(Platform::Utf8::Decode(Absolute(commandLine_.fileName)));

    SetUpEnvironment();
    if (!hideMode)
        SwitchViewersOn();
    // The UI font faces name aliases; fontconfig learns them before the first window.
    if (!UiFonts::LoadFontAliases(UiFonts::DefaultAliasFile()))
        LogLine("UI font aliases not found beside the program");
    for (const DocumentTemplateStrings& registered : RegisteredDocumentTemplates())
        (void)registered;  // The document classes take them over when documents open.
    // The screen's metrics and the shared pens and brushes, made once before the windows that
    // paint with them.
    (void)GuiMetrics::Get();
    (void)SharedDrawingObjects::Get();

    // A newer version that the user chose to download ends the start before any window.
    if (OfferUpdate())
        return false;

    // Opening every installed face for the font box takes a while; it goes on while the frame
    // is built and the document opens, after fontconfig has learnt the aliases above.
    Core::PrepareSystemFonts();
    CreateMainFrame();
    ActionRegistry::Instance().UpdateAll();

    if (commandLine_.startServerPipe)
        StartServerPipe(commandLine_.pipeName);

    if (!hideMode) {
        OfferAssociation();
        frame_->RestoreWindowPosition();
        frame_->BringToFront();
    }
    if (!ProcessShellCommand())
        return false;
    // A crash from now on reports over the main window.
    CrashReporting::SetMainWindow(FramePipeWindow::WindowIdOf(frame_));

    // From now on requests go straight to the GUI thread.
    std::lock_guard<std::mutex> lock(requestMutex);
    readyApplication = this;
    for (const Platform::InstanceRequest& request : queuedRequests)
        CallAfter([this, request] { OpenRequested(request.path, request.startupId); });
    queuedRequests.clear();
    // The end of the start, which shows nowhere else: whoever watches the program (its window
    // tests) can tell from the log that the frame is placed and a crash reports over it.
    LogLine("start finished");
    return true;
}

void Application::StartServerPipe(const std::string& pipeName) {
    pipeWindow_ = std::make_unique<FramePipeWindow>(frame_);
    serverPipe_ = std::make_unique<ServerPipe>(pipeName, *pipeWindow_);
    serverPipe_->Start();
}

void Application::CreateMainFrame() {
    frame_ = new MainFrame();
    SetTopWindow(frame_);
    DocumentView::SetHostedViewer(hideMode);
    DocumentView::LoadBackgroundPictures();
    // The program's timers (the caret's blink, scrolling while dragging) tick from here on.
    InstallToolkitTimerDriver();
    CreateDocumentTemplates();
    InstallOpenerServices();
    InstallConverterMessages();
    // The stored colour scheme, once.
    ChangeStyleAction style;
    style.LoadStyle();
}

void Application::CloseEverythingForTesting() {
    for (PDFDocument* document : PDFDocumentTemplate::GetDocuments())
        CloseDocumentWithoutAsking(document);
    if (frame_ != nullptr)
        frame_->Destroy();
}

void Application::InstallOpenerServices() {
    FileDialogManager::Services services;
    services.message = [this](const std::u16string& title, const std::u16string& text) {
        Message::Show(title, text, Message::kOk, Message::kIconError, frame_);
    };
    services.openDocument = [this](const std::string& path) { return OpenDocument(path); };
    services.openTemporary = [this](const std::string& path) {
        return OpenTemporaryDocument(path);
    };
    services.addToDesktopRecent = [](const std::string& path) {
        Platform::AddToRecentDocuments(path);
    };
    services.dialogParent = [this]() -> wxWindow* { return frame_; };
    services.hideMode = hideMode;
    FileDialogManager::Instance().SetServices(std::move(services));
}

void Application::InstallConverterMessages() {
    converterMessages_ = std::make_shared<GuiMessageRelay>(
        std::this_thread::get_id(),
        [this](std::function<void()> task) { CallAfter(std::move(task)); },
        WorkerDialogWindows::MakeWindows(frame_));
    // A converter that waits keeps the relay it was given, also when the program ends.
    Converter::SetWorkerDialogs(converterMessages_);
}

void Application::OfferAssociation() {
    uint32_t show = 1;
    if (!Registry::ReadDWORD(HKEY_CURRENT_USER, kShellSettingsKey, u"ShowAssociationDialog", show))
        show = 1;
    if (show != 1)
        return;
    const FileAssociation association(u"Vorla PDF", u"vorla-pdf.desktop", kShellSettingsKey);
    if (association.IsRegistered())
        return;
    AssociationDialog dialog(frame_);
    dialog.ShowModal();
}

bool Application::ProcessShellCommand() {
    if (commandLine_.shellCommand == CommandLineInfoEx::ShellCommand::Open)
        FileDialogManager::Instance().OpenAnyFile(Absolute(commandLine_.fileName));
    return true;
}

void Application::OpenRequested(const std::string& path, const std::string& startupId) {
    if (path.empty() || frame_ == nullptr)
        return;
    frame_->OnOpenFileRequest(path, startupId);
}

void Application::CreateDocumentTemplates() {
    PDFDocumentTemplate::Context context;
    context.tabs = [this]() -> wxWindow* {
        return frame_ != nullptr ? frame_->GetTabWorkspace() : nullptr;
    };
    context.currentController = [this] { return documents_.Find(nullptr); };
    context.activate = [this](CChildFrame& frame) {
        if (frame_ == nullptr)
            return;
        wxAuiNotebook* tabs = frame_->GetTabWorkspace();
        const int index = tabs->GetPageIndex(&frame);
        if (index != wxNOT_FOUND && tabs->GetSelection() != index)
            tabs->SetSelection(static_cast<size_t>(index));
        frame_->UpdateTitle();
    };
    context.removeController = [this](PDFDocument* document) { RemoveDocument(document); };
    documentTemplate_ = std::make_unique<PDFDocumentTemplate>(context);
    temporaryTemplate_ = std::make_unique<TempPDFDocumentTemplate>(context);

    InstallDocumentServices();

    CChildFrame::Hooks hooks;
    hooks.closeDocument = [this](CChildFrame& frame) { return CloseDocumentOfFrame(frame); };
    hooks.titleChanged = [this] {
        if (frame_ != nullptr)
            frame_->UpdateTitle();
    };
    hooks.frameDestroyed = [](CChildFrame& frame) { PDFDocumentTemplate::ForgetFrame(&frame); };
    // With the last document gone the document panes show nothing, the commands (the page boxes
    // with their counts among them) that there is no document, and the frame's keys still work.
    hooks.refreshPanes = [this] {
        if (GetActiveDocumentController() != nullptr)
            return;
        PaneManager::Instance().AttachActiveDocumentViews();
        // After the frame's own handling: a tab's frame also goes while the main frame is
        // destroyed, which the frame is then no more.
        CallAfter([this] {
            if (frame_ == nullptr || frame_->IsBeingDeleted() ||
                GetActiveDocumentController() != nullptr)
                return;
            ActionRegistry::Instance().UpdateAll();
            // The closed tab's view had the keyboard focus.
            if (frame_->GetTabWorkspace()->GetPageCount() == 0)
                frame_->FocusWorkspace();
        });
    };
    CChildFrame::SetHooks(std::move(hooks));
}

void Application::InstallDocumentServices() {
    // A note's pop-up is a window of its own, which the frame's shortcuts do not reach: its
    // text hands them over, and the frame runs them once the key has been handled.
    MarkupDialogWindow::SetShortcutRunner([this](int keyCode, int modifiers) {
        const uint32_t command = CommandOfShortcutEverywhere(keyCode, modifiers);
        if (command == 0 || frame_ == nullptr)
            return false;
        wxCommandEvent shortcut(wxEVT_MENU, static_cast<int>(command));
        shortcut.SetEventObject(frame_);
        wxPostEvent(frame_, shortcut);
        return true;
    });
    PDFDocument::Services services;
    services.hideMode = hideMode;
    services.askSave = [this](const std::u16string& text) {
        Message::ButtonList buttons;
        buttons.Add(Message::kYes).Add(Message::kNo).Add(Message::kCancel);
        return static_cast<int32_t>(
            Message::Show(u"Vorla PDF", text, buttons, Message::kIconQuestion, frame_));
    };
    services.askPassword = [this](const std::u16string& prompt) {
        // Over the main window while it is on the screen; a hidden one (a viewer host's) is no
        // parent, its own parent is.
        wxWindow* parent = nullptr;
        if (frame_ != nullptr)
            parent = frame_->IsShown() ? static_cast<wxWindow*>(frame_) : frame_->GetParent();
        return AskPasswordDialog::Ask(parent, prompt);
    };
    services.save = [this](PDFDocument& document, const std::filesystem::path& path, bool copy) {
        const std::shared_ptr<DocumentController> controller = documents_.Find(&document);
        return controller && controller->Save(path, copy);
    };
    services.saveAs = [this](PDFDocument& document, bool full) {
        const std::shared_ptr<DocumentController> controller = documents_.Find(&document);
        if (!controller)
            return false;
        // A file made from other content lies in the temporary folder: no place to start.
        const std::filesystem::path file =
            document.forcedModified ? std::filesystem::path() : document.GetPathName();
        const std::filesystem::path folder =
            FileDialogManager::SaveAsFolder(file, lastSaveAsFolder_);
        std::filesystem::path chosen;
        const bool done = document.SaveAsWithDialog(full, *controller, folder, chosen);
        if (!chosen.empty())
            lastSaveAsFolder_ = chosen.parent_path();
        return done;
    };
    services.openFile = [](const std::filesystem::path& path) {
        FileDialogManager::Instance().OpenAnyFile(path.string());
    };
    services.openOrLaunch = [](const std::filesystem::path& path) {
        // Opened after the pane's click or command is through.
        const std::string file = path.string();
        if (wxTheApp != nullptr)
            wxTheApp->CallAfter([file] { FileDialogManager::Instance().OpenOrLaunch(file); });
    };
    services.close = [this](PDFDocument& document) {
        CChildFrame* frame = PDFDocumentTemplate::FindFrame(&document);
        if (frame == nullptr) {
            if (!document.SaveModified())
                return false;
            CloseDocumentWithoutAsking(&document);
            return true;
        }
        return CloseDocumentOfFrame(*frame);
    };
    // The command runs after the event that asked for it: a close takes the frame whose
    // handler asked away.
    services.titleChanged = [](PDFDocument& document) {
        if (CChildFrame* frame = PDFDocumentTemplate::FindFrame(&document))
            frame->OnUpdateFrameTitle();
    };
    services.executeAction = [this](uint32_t command) {
        CallAfter([command] { ActionRegistry::Instance().ExecuteAction(command); });
    };
    services.addToRecentFiles = [](const std::filesystem::path& path) {
        RecentFileList::Add(path);
        Platform::AddToRecentDocuments(path);
    };
    PDFDocument::SetServices(std::move(services));
}

PDFDocument* Application::OpenWithTemplate(const std::string& path, bool temporary) {
    LogLine(std::string(temporary ? "open request (converted): " : "open request: ") + path);
    PDFDocumentTemplate* opener = temporary ? temporaryTemplate_.get() : documentTemplate_.get();
    return opener != nullptr ? opener->OpenDocumentFile(path, true) : nullptr;
}

bool Application::CloseDocumentOfFrame(CChildFrame& frame) {
    PDFDocument* document = PDFDocumentTemplate::FindDocument(&frame);
    if (document == nullptr) {
        frame.Destroy();
        return true;
    }
    if (!document->SaveModified())
        return false;
    document->OnCloseDocument(
        [this](PDFDocument* closing) { PDFDocumentTemplate::DestroyDocument(closing); });
    RemoveDocument(document);
    if (frame_ != nullptr)
        frame_->UpdateTitle();
    return true;
}

void Application::CloseDocumentWithoutAsking(PDFDocument* document) {
    if (PDFDocumentTemplate::FindFrame(document) == nullptr && !documents_.Find(document))
        return;
    document->OnCloseDocument(
        [](PDFDocument* closing) { PDFDocumentTemplate::DestroyDocument(closing); });
    RemoveDocument(document);
    if (frame_ != nullptr)
        frame_->UpdateTitle();
}

std::shared_ptr<DocumentController> Application::OpenDocument(const std::string& path) {
    return OpenGuarded([this, path] { return OpenWithTemplate(path, false); });
}

std::shared_ptr<DocumentController> Application::OpenTemporaryDocument(const std::string& path) {
    return OpenGuarded([this, path] { return OpenWithTemplate(path, true); });
}

std::shared_ptr<DocumentController> Application::OpenGuarded(
    const OpenDocumentList::Opener& opener) {
    std::shared_ptr<DocumentController> controller;
    try {
        controller = documents_.Open(opener);
    } catch (const std::logic_error& error) {
        Message::ShowError(std::string(error.what()));
        return nullptr;
    } catch (const std::filesystem::filesystem_error& error) {
        LogLine(std::string("open failed: ") + error.what());
        return nullptr;
    }
    OnDocumentOpened();
    return controller;
}

void Application::OnDocumentOpened() {
    ActionRegistry::Instance().UpdateAll();
    // The Edit mode for the Edit & Insert tab comes with the ribbon.
    if (frame_ == nullptr)
        return;
    if (frame_->IsIconized())
        frame_->Iconize(false);
    if (DocumentView* view = frame_->GetActiveDocumentView()) {
        view->SetAnnotationManagersActive(true);
        if (auto controller = view->GetDocument()) {
            // The signatures are checked once as the file opens; the pane shows the results.
            if (PDFDocument* document = controller->GetDocument())
                if (const std::shared_ptr<Core::AcroForm> form = document->GetAcroForm())
                    form->ValidateSignatures();
            controller->GetSignaturesView()->Refresh();
        }
    }
}

std::shared_ptr<DocumentController> Application::GetDocumentController(
    PDFDocument* document) const {
    return documents_.Find(document);
}

void Application::RemoveDocument(PDFDocument* document) {
    documents_.Remove(document);
}

void Application::SwitchViewersOn() {
    viewerSwitch_ = std::thread([] {
        Common::AssistHost::PreviewerSwitcherContext request;
        request.Mozilla = true;
        request.IE = true;
        request.Outlook = true;
        AssistHostProxyLib::PreviewersSwitcher().Switch(request);
    });
}

int Application::ExitInstance() {
    if (viewerSwitch_.joinable())
        viewerSwitch_.join();
    // The viewer pipe first: its thread ends, also while it waits for its host or for us.
    if (serverPipe_ != nullptr)
        serverPipe_->Stop();
    serverPipe_.reset();
    pipeWindow_.reset();
    // Documents still open go before the engine stops.
    for (PDFDocument* document : PDFDocumentTemplate::GetDocuments()) {
        RemoveDocument(document);
        PDFDocumentTemplate::DestroyDocument(document);
    }
    Converter::SetWorkerDialogs({});
    if (converterMessages_)
        converterMessages_->Close();
    {
        std::lock_guard<std::mutex> lock(requestMutex);
        readyApplication = nullptr;
    }
    server_.reset();
    lock_.reset();
    JSApi::SetNoticePresenter({});
    JSApi::SetScriptUserInterface(nullptr);
    JSApi::ReleaseGlobals();
    // The font list begun at start finishes before the statics it uses go.
    (void)Core::SystemFonts();
    // The toolkit's timers stop with the timers window, before the toolkit goes.
    TimerWindow::Instance().DestroyWindow();
    return 0;
}

void Application::InstallScripting() {
    // Notices come from the page workers too: each is shown on the GUI thread.
    JSApi::SetNoticePresenter([](const std::u16string& text, std::function<void()> done) {
        if (wxTheApp == nullptr) {
            done();
            return;
        }
        wxTheApp->CallAfter([text, done] {
            Message::ShowError(text);
            done();
        });
    });
    static ProgramScriptUserInterface userInterface;
    JSApi::SetScriptUserInterface(&userInterface);
    JSApi::CreateGlobalObjects();
}

void Application::OnCommand(wxCommandEvent& event) {
    ActionRegistry::Instance().ExecuteAction(static_cast<uint32_t>(event.GetId()));
}

void Application::OnFilePrintSetup() {
    if (!pageSetup_)
        pageSetup_ = std::make_unique<wxPageSetupDialogData>();
    wxPageSetupDialog dialog(frame_, pageSetup_.get());
    if (dialog.ShowModal() == wxID_OK)
        *pageSetup_ = dialog.GetPageSetupDialogData();
}
