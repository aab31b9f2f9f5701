#include "app/shell/frame/main_frame.h"

#include <ctime>
#include <set>
#include <vector>

#include <gtk/gtk.h>
#include <wx/artprov.h>
#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/aui/tabart.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/infobar.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include "app/commands/actions/action_registry.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/recent_documents_view.h"
#include "app/document/model/pdf_document.h"
#include "app/document/open_documents/open_document_list.h"
#include "app/panes/docking/pane_manager.h"
#include "app/panes/search_pane/search_pane_view.h"
#include "app/print/cached_marks.h"
#include "app/print/print_dialog.h"
#include "app/ribbon/bar/combo_controls.h"
#include "app/ribbon/bar/gallery_combo_box.h"
#include "app/ribbon/bar/gallery_item_font_color.h"
#include "app/ribbon/bar/gallery_item_font_face.h"
#include "app/ribbon/bar/gallery_item_page_margin.h"
#include "app/ribbon/bar/gallery_item_page_size.h"
#include "app/ribbon/bar/message_bar_control.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/quick_access_bar.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_theme.h"
#include "app/ribbon/bar/stamps_gallery_manager.h"
#include "app/ribbon/custom_tab/custom_tab_dlg.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/application_documents.h"
#include "app/shell/frame/document_framework.h"
#include "app/shell/frame/document_view.h"
#include "app/shell/frame/frame_fonts.h"
#include "app/shell/frame/frame_shortcuts.h"
#include "app/shell/frame/office_modules.h"
#include "app/shell/frame/recent_file_list.h"
#include "app/shell/frame/recovery_copies.h"
#include "app/shell/frame/window_placement.h"
#include "app/shell/status_bar/status_panes.h"
#include "app/shell/ui_images/command_pictures.h"
#include "app/view/document_views/child_frame.h"
#include "app/view/document_views/print_dialog_view.h"
#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "engine/page/resources/repository.h"
#include "platform/clipboard_watch/clipboard_watcher.h"
#include "platform/session_end/session_end_watcher.h"
#include "platform/utf8/utf8.h"

namespace {

const wxString kFrameTitle = wxS("Vorla PDF ");

wxString Text(const std::u16string& text) {
    std::string utf8;
    Platform::Utf8::Encode(text, utf8);
    return wxString::FromUTF8(utf8);
}

void LogLine(const std::u16string& line) {
    Logger::Instance().WriteLine(line);
}

// Files dropped on the frame go to it in drop order.
class FrameDropTarget : public wxFileDropTarget {
public:
    explicit FrameDropTarget(MainFrame* frame) : frame_(frame) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
        frame_->OpenDroppedFiles(files);
        return true;
    }

private:
    MainFrame* frame_;
};

// The wheel over the page preview pane goes to that pane, wherever the toolkit sent it.
class WheelRouter : public wxEventFilter {
public:
    explicit WheelRouter(MainFrame* frame) : frame_(frame) { wxEvtHandler::AddFilter(this); }
    ~WheelRouter() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_MOUSEWHEEL || frame_->IsFullScreen() || routing_)
            return Event_Skip;
        wxWindow* pane = PaneManager::Instance().GetPaneWindow(PaneManager::kPagePreview);
        auto* target = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (pane == nullptr || target == nullptr || target == pane || pane->IsDescendant(target))
            return Event_Skip;
        routing_ = true;
        const bool routed = PaneManager::Instance().RouteMouseWheel(
            PaneManager::kPagePreview, static_cast<wxMouseEvent&>(event));
        routing_ = false;
        return routed ? Event_Processed : Event_Skip;
    }

private:
    MainFrame* frame_;
    bool routing_ = false;
};

// In full-screen mode the keys that would reach another document's tab or close the shown one
// are swallowed, pressed and released alike.
class FullScreenKeys : public wxEventFilter {
public:
    FullScreenKeys() { wxEvtHandler::AddFilter(this); }
    ~FullScreenKeys() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_KEY_DOWN && type != wxEVT_KEY_UP && type != wxEVT_CHAR_HOOK &&
            type != wxEVT_CHAR)
            return Event_Skip;
        const auto& key = static_cast<wxKeyEvent&>(event);
        const int code = key.GetKeyCode();
        if (key.ControlDown() && (code == WXK_TAB || code == WXK_F4))
            return Event_Processed;
        return Event_Skip;
    }
};

}  // namespace

MainFrame::MainFrame(DocumentFramework* documents)
    : wxFrame(nullptr, wxID_ANY, kFrameTitle, wxDefaultPosition, wxSize(1000, 700)),
      documents_(documents),
      layout_(std::make_unique<wxAuiManager>()) {
    if (documents_ == nullptr) {
        ownDocuments_ = std::make_unique<ApplicationDocuments>();
        documents_ = ownDocuments_.get();
    }
    KeepMinimumSize();
    const wxRect rect = GetRect();
    normalRect_ = RECT{rect.x, rect.y, rect.GetRight() + 1, rect.GetBottom() + 1};
    CreateContent();
    // The frame follows the UI language for as long as it lives (the program's life).
    languageChanged_ = Localization::ConnectLanguageChanged([this] { OnLanguageChanged(); });
}

MainFrame::~MainFrame() {
    messageBarControl_.reset();
    // A frame destroyed later than the next one was made leaves that one's bars and panes.
    RibbonBuilder::Instance().Forget(*this);
    clipboard_.reset();
    sessionEnd_.reset();
    wheelRouter_.reset();
    PaneManager::Instance().ReleaseLayoutManager(layout_.get());
    layout_->UnInit();
}

void MainFrame::CreateContent() {
    layout_->SetManagedWindow(this);

    SetAcceleratorTable(MakeFrameAccelerators());
    for (const FrameShortcut& shortcut : FrameShortcuts())
        Bind(wxEVT_MENU, &MainFrame::OnShortcut, this, static_cast<int>(shortcut.command));
    // The find box, find and the page commands also come as commands of the frame's own.
    for (int id : {57636, 1931, 2313, 2312})
        Bind(wxEVT_MENU, &MainFrame::OnShortcut, this, id);

    // The message bar shows when a view asks for it.
    messageBar_ = new wxInfoBar(this, kMessageBarId);
    // A band as wide as the frame (a fixed pane would keep the empty bar's width).
    layout_->AddPane(messageBar_, wxAuiPaneInfo()
                                      .Name(wxS("messagebar"))
                                      .Top()
                                      .Layer(1)
                                      .CaptionVisible(false)
                                      .PaneBorder(false)
                                      .Gripper(false)
                                      .Floatable(false)
                                      .Movable(false)
                                      .Resizable(true)
                                      .Hide());
    // The bar follows its command's visibility; the pane makes room for it while it shows.
    messageBarControl_ = std::make_unique<MessageBarControl>(
        kMessageBarId, messageBar_, Localization::LoadText(6510), [this](bool shown) {
            wxAuiPaneInfo& pane = layout_->GetPane(messageBar_);
            if (!pane.IsOk())
                return;
            const int height = messageBar_->GetBestSize().y;
            pane.Show(shown).MinSize(wxSize(-1, height)).BestSize(wxSize(-1, height));
            layout_->Update();
        });

    // The tabs lie on a workspace that holds the keyboard focus while no document is open, so
    // that the shortcuts work on an empty frame too.
    workspace_ =
        new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxNO_BORDER);
    workspace_->SetCanFocus(true);
    tabs_ = new wxAuiNotebook(workspace_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxAUI_NB_DEFAULT_STYLE | wxAUI_NB_WINDOWLIST_BUTTON | wxNO_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tabs_, 1, wxEXPAND);
    workspace_->SetSizer(sizer);
    layout_->AddPane(workspace_,
                     wxAuiPaneInfo().Name(wxS("documents")).CenterPane().PaneBorder(false));
    tabs_->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &MainFrame::OnTabChanged, this);
    tabs_->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &MainFrame::OnTabClose, this);
    tabs_->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSED, &MainFrame::OnTabChanged, this);

    // In hidden mode there is no status bar.
    if (!IsHideMode())
        statusBar_.Create(this, true, &images_);

    SetDropTarget(new FrameDropTarget(this));

    PaneManager::Instance().SetLayoutManager(layout_.get());
    PaneManager::Instance().InitializePanes(IsHideMode());
    PaneManager::Instance().LoadPaneIcons();
    // The program-wide search pane fills its docking pane.
    if (wxWindow* host = PaneManager::Instance().GetPaneWindow(PaneManager::kSearch);
        host != nullptr && host->GetChildren().empty()) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new SearchPaneView(host), 1, wxEXPAND);
        host->SetSizer(sizer);
        PaneManager::Instance().FitPaneToContent(PaneManager::kSearch);
    }
    // The program-wide recent-documents pane, filled from the recent-file list.
    if (wxWindow* host = PaneManager::Instance().GetPaneWindow(PaneId::RecentDocuments);
        host != nullptr && host->GetChildren().empty()) {
        auto* recent = new RecentDocumentsView(host, RecentFileList::Read());
        PaneManager::Instance().SetRecentDocumentsView(recent);
        PaneManager::ShowInHost(host, recent);
    }

    // The command bars: the ribbon, or in hidden mode the one toolbar.
    CreateGalleries();
    RegisterCommandImages();
    UpdateFonts();
    // The Custom tab shows the commands the user stored.
    RibbonBuilder::Instance().RebuildCustomGroup(CustomTabDlg::LoadCustomTab());
    if (IsHideMode())
        RibbonBuilder::Instance().BuildHostedToolbar(*this);
    else
        RibbonBuilder::Instance().BuildRibbon(*this);
    layout_->Update();

    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnCloseWindow, this);
    Bind(wxEVT_SIZE, &MainFrame::OnSizeEvent, this);
    Bind(wxEVT_MOVE, &MainFrame::OnMoveEvent, this);
    Bind(wxEVT_CHAR_HOOK, &MainFrame::OnCharHook, this);
    Bind(wxEVT_IDLE, &MainFrame::OnFirstIdle, this);

    RefreshState();
    OnLanguageChanged();

    clipboard_ = std::make_unique<Platform::ClipboardWatcher>([this] { OnClipboardChanged(); });
    sessionEnd_ = std::make_unique<Platform::SessionEndWatcher>([this] { EndSession(); });
    wheelRouter_ = std::make_unique<WheelRouter>(this);

    ActionRegistry::Instance().UpdateAll();
    workspace_->SetFocus();
}

void MainFrame::FocusWorkspace() {
    if (workspace_ != nullptr)
        workspace_->SetFocus();
}

DocumentFramework& MainFrame::Documents() const {
    return *documents_;
}

bool MainFrame::IsHideMode() const {
    const auto* application = dynamic_cast<Application*>(wxTheApp);
    return application != nullptr && application->hideMode;
}

// Requests from other threads.

void MainFrame::PostOpenFileRequest(const std::string& path, const std::string& startupId) {
    CallAfter([this, path, startupId] { OnOpenFileRequest(path, startupId); });
}

std::future<long> MainFrame::PostOpenDocumentRequest(const std::string& path) {
    auto answer = std::make_shared<std::promise<long>>();
    std::future<long> result = answer->get_future();
    CallAfter([this, path, answer] {
        long value = kFailed;
        try {
            value = OnOpenDocumentRequest(path);
        } catch (...) {
        }
        answer->set_value(value);
    });
    return result;
}

void MainFrame::PostCloseAllDocuments() {
    CallAfter([this] { OnCloseAllDocuments(); });
}

std::future<wxWindow*> MainFrame::PostFirstViewWindowRequest() {
    auto answer = std::make_shared<std::promise<wxWindow*>>();
    std::future<wxWindow*> result = answer->get_future();
    CallAfter([this, answer] { answer->set_value(OnFirstViewWindowRequest()); });
    return result;
}

void MainFrame::PostCloseRequest() {
    CallAfter([this] { OnCloseRequest(); });
}

void MainFrame::PostStampsGalleryRedraw() {
    CallAfter([this] { OnStampsGalleryRedraw(); });
}

void MainFrame::PostDocumentReady(std::shared_ptr<DocumentController> controller) {
    // The request holds the only reference the sender gave away; it goes with the request.
    auto record = std::make_shared<std::shared_ptr<DocumentController>>(std::move(controller));
    CallAfter([this, record] { OnDocumentReady(std::move(*record)); });
}

// The handlers.

long MainFrame::OnOpenFileRequest(const std::string& path, const std::string& startupId) {
    wxWindow* activeBefore = GetActiveChild();
    if (!Documents().OpenFile(path)) {
        // The start that handed the file over still ends its launch feedback.
        if (!startupId.empty())
            gdk_notify_startup_complete_with_id(startupId.c_str());
        return -1;
    }
    // A dialog is open: the document that was active stays active behind it.
    if (HasModalDialog() && activeBefore != nullptr) {
        wxTheApp->ProcessIdle();
        const int page = tabs_->GetPageIndex(activeBefore);
        if (page != wxNOT_FOUND)
            tabs_->SetSelection(static_cast<size_t>(page));
    }
    BringToFront(startupId);
    return 0;
}

long MainFrame::OnOpenDocumentRequest(const std::string& path) {
    return Documents().OpenFile(path) ? 0 : kFailed;
}

void MainFrame::CloseAllDocuments() {
    // Each close changes the list: the walk starts again from its first entry. A document that
    // stays open after its close is passed over, or the walk would never end.
    std::set<PDFDocument*> refused;
    const OpenDocumentList& list = Documents().GetOpenDocuments();
    for (auto entry = list.begin(); entry != list.end();) {
        PDFDocument* document = entry->first;
        if (document == nullptr || refused.count(document) != 0) {
            ++entry;
            continue;
        }
        Documents().CloseDocument(document);
        if (list.Find(document))
            refused.insert(document);
        entry = list.begin();
    }
}

long MainFrame::OnCloseAllDocuments() {
    CloseAllDocuments();
    return 0;
}

wxWindow* MainFrame::OnFirstViewWindowRequest() {
    const OpenDocumentList& list = Documents().GetOpenDocuments();
    if (list.begin() == list.end() || list.begin()->first == nullptr)
        return nullptr;
    return Documents().GetFirstViewWindow(list.begin()->first);
}

long MainFrame::OnCloseRequest() {
    CloseAllDocuments();
    Close();
    return 0;
}

long MainFrame::OnStampsGalleryRedraw() {
    if (galleries_.stamps)
        RibbonBuilder::Instance().RedrawStampsGallery();
    return 0;
}

long MainFrame::OnDocumentReady(std::shared_ptr<DocumentController> controller) {
    if (controller)
        Documents().OnDocumentReady(*controller);
    controller.reset();
    return 0;
}

// Placement.

uint32_t MainFrame::RestoreWindowPosition() {
    WindowPlacement placement;
    if (std::optional<WindowPlacement> stored = WindowPlacement::Read()) {
        placement = *stored;
        const RECT& normal = placement.normalPosition;
        if (normal.right > normal.left && normal.bottom > normal.top) {
            std::vector<RECT> workAreas;
            for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
                const wxRect area = wxDisplay(i).GetClientArea();
                workAreas.push_back(
                    RECT{area.x, area.y, area.x + area.width, area.y + area.height});
            }
            const RECT placed = PlaceOnDisplays(normal, workAreas);
            SetSize(placed.left, placed.top, placed.right - placed.left,
                    placed.bottom - placed.top);
            normalRect_ = placed;
        }
    }
    switch (placement.showCmd) {
        case WindowPlacement::kShowMaximized:
            Maximize(true);
            Show();
            break;
        case 2:  // Minimised forms.
        case 6:
        case 7:
            Show();
            Iconize(true);
            break;
        default:
            Show();
            break;
    }
    return placement.showCmd;
}

void MainFrame::KeepNormalRect() {
    if (!IsShown() || IsMaximized() || IsIconized() || fullScreen_ || wxFrame::IsFullScreen())
        return;
    const wxRect rect = GetRect();
    normalRect_ = RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

// Windows and views.

wxWindow* MainFrame::GetActiveChild() const {
    if (tabs_ == nullptr)
        return nullptr;
    const int selection = tabs_->GetSelection();
    return selection == wxNOT_FOUND ? nullptr : tabs_->GetPage(static_cast<size_t>(selection));
}

DocumentView* MainFrame::GetActiveDocumentView() const {
    wxWindow* child = GetActiveChild();
    if (child == nullptr)
        return nullptr;
    if (auto* view = dynamic_cast<DocumentView*>(child))
        return view;
    // The child frame holds its view among its windows.
    std::vector<wxWindow*> pending(child->GetChildren().begin(), child->GetChildren().end());
    while (!pending.empty()) {
        wxWindow* window = pending.front();
        pending.erase(pending.begin());
        if (auto* view = dynamic_cast<DocumentView*>(window))
            return view;
        pending.insert(pending.end(), window->GetChildren().begin(), window->GetChildren().end());
    }
    return nullptr;
}

bool MainFrame::IsWordInstalled() {
    return OfficeModules::IsInstalled(OfficeModules::Module::Writer);
}

bool MainFrame::IsExcelInstalled() {
    return OfficeModules::IsInstalled(OfficeModules::Module::Calc);
}

bool MainFrame::IsPowerPointInstalled() {
    return OfficeModules::IsInstalled(OfficeModules::Module::Impress);
}

void MainFrame::BringToFront(const std::string& startupId) {
    if (IsHideMode())
        return;
    if (IsIconized())
        Iconize(false);
    Show();
    // The start that asked was the user's: its startup-notification id lets the desktop raise
    // the frame for it (and ends the launch feedback).
    if (!startupId.empty())
        gtk_window_set_startup_id(GTK_WINDOW(GetHandle()), startupId.c_str());
    Raise();
}

void MainFrame::ToggleFullScreen() {
    wxWindowUpdateLocker noUpdates(this);
    const bool entering = !fullScreen_;
    // The placement to come back to is taken before anything changes: hiding the bars sends size
    // events, and the frame's rectangle read in them can be one the toolkit has not settled yet.
    if (entering) {
        savedMaximized_ = IsMaximized();
        savedNormalRect_ = normalRect_;
    }
    statusBar_.ToggleStatusBar();
    PaneManager::Instance().HidePanesForFullScreen(entering);
    if (entering) {
        // The bars go too; the kept perspective brings them back.
        for (wxWindow* bar : {commandBar_, static_cast<wxWindow*>(quickRow_)}) {
            if (bar != nullptr)
                layout_->GetPane(bar).Hide();
        }
    }
    // The tab row goes with the mode; a height of 0 hides it, the default comes back after.
    tabs_->SetTabCtrlHeight(entering ? 0 : -1);
    if (entering) {
        fullScreenKeys_ = std::make_unique<FullScreenKeys>();
        fullScreen_ = true;
        // The window manager covers the frame's whole monitor, panels included.
        ShowFullScreen(true, wxFULLSCREEN_NOBORDER | wxFULLSCREEN_NOCAPTION);
    } else {
        fullScreenKeys_.reset();
        ShowFullScreen(false, wxFULLSCREEN_NOBORDER | wxFULLSCREEN_NOCAPTION);
        fullScreen_ = false;
        if (savedMaximized_ != IsMaximized())
            Maximize(savedMaximized_);
    }
    layout_->Update();
    SendSizeEvent();
    // The size event above reads the frame's rectangle before the toolkit has the restored one
    // (it may still be the full-screen one): the rectangle from before the mode is put back after.
    if (!entering)
        normalRect_ = savedNormalRect_;
}

void MainFrame::EndViewInteraction(bool resetTools) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    view->SetAnnotationManagersActive(false);
    if (resetTools)
        view->ResetInteraction();
}

void MainFrame::UpdateStatusBarLayout() {
    statusBar_.CenterPageNavigation();
}

void MainFrame::RefreshState() {
    if (DocumentView* view = GetActiveDocumentView()) {
        if (auto controller = view->GetDocument())
            (void)controller;  // The controller's own refresh comes with its state.
    }
    RibbonBuilder::Instance().RebuildQuickAccess();
    UpdateTitle();
}

void MainFrame::UpdateTitle() {
    wxString caption = kFrameTitle;
    if (wxWindow* child = GetActiveChild()) {
        const wxString name = tabs_->GetPageText(static_cast<size_t>(tabs_->GetPageIndex(child)));
        if (!name.empty())
            caption += wxS(" - ") + name;
    }
    if (GetTitle() != caption)
        SetTitle(caption);
}

void MainFrame::OnLanguageChanged() {
    if (wxTheApp == nullptr || wxTheApp->GetTopWindow() == nullptr)
        return;
    ActionRegistry::Instance().UpdateActions(2226);
    UpdateFonts();
    RibbonBuilder::Instance().OnLanguageChanged();
    UpdateTitle();
    if (DocumentView* view = GetActiveDocumentView())
        view->Redraw();
    PaneManager::Instance().RefreshTexts();
    if (messageBarControl_)
        messageBarControl_->SetMessage(Localization::LoadText(6510));
    statusBar_.UpdateTexts();
}

void MainFrame::OpenDroppedFiles(const wxArrayString& files) {
    if (IsHideMode())
        return;
    for (const wxString& file : files)
        Documents().OpenFile(file.utf8_string());
}

void MainFrame::OnClipboardChanged() {
    DocumentView::QueryClipboardKind();
    ActionRegistry::Instance().UpdateAction(2368);
    ActionRegistry::Instance().UpdateAction(57637);
}

int MainFrame::EndSession() {
    if (endingSession_)
        return 0;
    endingSession_ = true;
    int copies = 0;
    const std::filesystem::path folder = RecoveryCopies::Folder();
    const std::time_t now = std::time(nullptr);
    const OpenDocumentList& list = Documents().GetOpenDocuments();
    for (const auto& [document, controller] : list) {
        if (document == nullptr || !Documents().IsModified(document))
            continue;
        const std::u16string title = Documents().GetTitle(document);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::filesystem::path path = RecoveryCopies::NewPath(folder, title, now);
        if (!error && Documents().SaveCopy(document, path)) {
            ++copies;
            LogLine(u"session end: recovery copy of \"" + title + u"\" in " +
                    Platform::Utf8::Decode(path.string()));
        } else {
            LogLine(u"session end: no recovery copy of \"" + title + u"\" could be written to " +
                    Platform::Utf8::Decode(path.string()));
        }
        Documents().SetModified(document, false);
    }
    LogLine(u"session end: " + Platform::Utf8::Decode(std::to_string(copies)) +
            u" recovery copies");
    // Every open dialog ends first, so that nothing waits for an answer.
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    }
    CallAfter([this] { Close(true); });
    return copies;
}

// Events.

bool MainFrame::HasModalDialog() const {
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<wxDialog*>(window);
            dialog != nullptr && dialog->IsModal() && dialog->IsShown())
            return true;
    }
    return false;
}

void MainFrame::OnCloseWindow(wxCloseEvent& event) {
    // The placement stored is the one from before full-screen mode.
    if (fullScreen_)
        ToggleFullScreen();
    // The placement: normal unless maximised, so a minimised frame comes back normal.
    WindowPlacement placement;
    placement.showCmd =
        IsMaximized() ? WindowPlacement::kShowMaximized : WindowPlacement::kShowNormal;
    placement.normalPosition = normalRect_;
    placement.Write();

    if (DocumentView* view = GetActiveDocumentView())
        SaveViewLayout(view->GetViewType());
    if (!IsHideMode())
        PaneManager::Instance().SaveLayout();

    // The framework's close: each modified document may ask to be saved, and a cancel keeps the
    // frame. At the session's end nothing is modified any more and nothing asks.
    if (event.CanVeto() && !endingSession_) {
        const OpenDocumentList& list = Documents().GetOpenDocuments();
        for (const auto& [document, controller] : list) {
            if (document != nullptr && Documents().IsModified(document) &&
                !Documents().SaveModified(document)) {
                event.Veto();
                return;
            }
        }
    }
    CloseAllDocuments();
    Destroy();
}

void MainFrame::KeepMinimumSize() {
    // The window manager gets the minimum of the window's own area, without its decorations,
    // which the toolkit learns only once it is shown: the minimum follows them.
    const int width = kMinWidth + m_decorSize.left + m_decorSize.right;
    const int height = kMinHeight + m_decorSize.top + m_decorSize.bottom;
    if (GetMinSize() != wxSize(width, height))
        SetMinSize(wxSize(width, height));
}

void MainFrame::OnFirstIdle(wxIdleEvent& event) {
    event.Skip();
    if (!IsShownOnScreen())
        return;
    Unbind(wxEVT_IDLE, &MainFrame::OnFirstIdle, this);
    // The toolkit reads the desktop's icon theme (its index files and folders, about ten
    // milliseconds) at the first themed icon it draws: a dialog's spin buttons or marks, a
    // message's symbol; and again once the print dialog's marks are added to it. Read here, once
    // the window is up (by the print dialog's lookup of its spin button's icons, whatever the
    // theme), the first such dialog does not wait for it. The print preview's texture and ruler
    // numbers are made then too, and the print dialog's classes of controls.
    CachedMarks::Prepare(*this);
    PrintDialogView::Prepare();
    PrintDialog::Prepare(*this);
}

void MainFrame::OnSizeEvent(wxSizeEvent& event) {
    event.Skip();
    KeepMinimumSize();
    KeepNormalRect();
    UpdateStatusBarLayout();
    UpdateTitle();
    // The toolkit sends a size event on every new layout of the frame's children (a pane
    // shown, a bar relaid), also when the frame keeps its size: only a real change ends the
    // view's interaction, or a right press's selection would be gone before its menu is used.
    if (event.GetSize() == lastSize_)
        return;
    lastSize_ = event.GetSize();
    EndViewInteraction(true);
}

void MainFrame::OnMoveEvent(wxMoveEvent& event) {
    event.Skip();
    KeepNormalRect();
    EndViewInteraction(true);
}

void MainFrame::OnCharHook(wxKeyEvent& event) {
    // The pane keys: the switcher, the next and previous pane and the pane's menu.
    if (PaneManager::Instance().HandlePaneKey(event.GetKeyCode(), event.AltDown(),
                                              event.ShiftDown(), event.ControlDown()))
        return;
    // The document windows' own keys: Ctrl+Tab and Ctrl+Shift+Tab go to the next and previous
    // document, Ctrl+F4 closes the active one.
    if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == WXK_F4) {
        if (wxWindow* child = GetActiveChild())
            child->Close();
        return;
    }
    if (event.ControlDown() && !event.AltDown() && event.GetKeyCode() == WXK_TAB &&
        tabs_->GetPageCount() > 1) {
        tabs_->AdvanceSelection(!event.ShiftDown());
        return;
    }
    event.Skip();
}

void MainFrame::OnShortcut(wxCommandEvent& event) {
    const auto id = static_cast<uint32_t>(event.GetId());
    // The find keys search for what the find box shows, forward and backward alike.
    if (id == 1931 || id == 2677) {
        const StatusEditPane* box = statusBar_.GetFindEdit();
        if (box != nullptr && !box->GetValue().empty()) {
            ActionRegistry::Instance().ExecuteActionWithParams(id,
                                                               Params<wxString>(box->GetValue()));
            return;
        }
    }
    ActionRegistry::Instance().ExecuteAction(id);
}

void MainFrame::OnTabChanged(wxAuiNotebookEvent& event) {
    event.Skip();
    if (auto* child = dynamic_cast<CChildFrame*>(GetActiveChild()))
        child->OnChildActivate();
    UpdateTitle();
    if (tabs_->GetPageCount() == 0)
        workspace_->SetFocus();
}

void MainFrame::OnTabClose(wxAuiNotebookEvent& event) {
    // A document's tab closes through its child frame, which closes the document (and asks to
    // save it) and then its page.
    event.Veto();
    if (wxWindow* page = tabs_->GetPage(static_cast<size_t>(event.GetSelection())))
        page->Close();
}

// Command bars, galleries, images and fonts.

void MainFrame::PlaceCommandBar(wxWindow* bar) {
    if (bar == nullptr) {
        // The quick access row below the ribbon goes.
        if (quickRow_ != nullptr)
            layout_->DetachPane(quickRow_);
        quickRow_ = nullptr;
        layout_->Update();
        return;
    }
    if (dynamic_cast<QuickAccessBar*>(bar) != nullptr) {
        quickRow_ = bar;
        layout_->AddPane(bar, wxAuiPaneInfo()
                                  .Name(wxS("quickaccess"))
                                  .Top()
                                  .Layer(2)
                                  .CaptionVisible(false)
                                  .PaneBorder(false)
                                  .Resizable(false)
                                  .Floatable(false)
                                  .Movable(false)
                                  .BestSize(bar->GetBestSize())
                                  .MinSize(bar->GetBestSize()));
        layout_->Update();
        return;
    }
    commandBar_ = bar;
    layout_->AddPane(bar, wxAuiPaneInfo()
                              .Name(wxS("commandbar"))
                              .Top()
                              .Layer(3)
                              .CaptionVisible(false)
                              .PaneBorder(false)
                              .Resizable(false)
                              .Floatable(false)
                              .Movable(false)
                              .Gripper(false)
                              .BestSize(bar->GetBestSize())
                              .MinSize(wxSize(-1, bar->GetBestSize().y)));
}

void MainFrame::CommandBarResized(wxWindow* bar) {
    wxAuiPaneInfo& pane = layout_->GetPane(bar);
    if (!pane.IsOk())
        return;
    bar->InvalidateBestSize();
    const wxSize best = bar->GetBestSize();
    pane.BestSize(best).MinSize(wxSize(-1, best.y)).MaxSize(wxSize(-1, best.y));
    layout_->Update();
}

void MainFrame::CreateGalleries() {
    galleries_.fontColours.Clear();
    galleries_.fontColours.AddLabel(wxS("Theme Colors"));
    AddThemeColorItems(galleries_.fontColours, 0);
    galleries_.fontColours.AddLabel(wxS("Standard Colors"));
    AddStandardColorItems(galleries_.fontColours);
    galleries_.fontFaces.Clear();
    galleries_.fontSizes.Clear();
    for (const wxString& size : FrameFonts::FontSizes())
        galleries_.fontSizes.Add(GalleryItem::Kind::Text, 0, size);
    // The loading thread posts the redraw after each stamp file.
    galleries_.stamps =
        std::make_shared<StampsGalleryManager>([this] { PostStampsGalleryRedraw(); });
    galleries_.pageSizes.Clear();
    AddPageSizeItems(galleries_.pageSizes);
    galleries_.pageMargins.Clear();
    AddPageMarginItems(galleries_.pageMargins);
    // The items draw their pictures from the frame's images.
    for (GalleryItems* items :
         {&galleries_.fontColours, &galleries_.fontFaces, &galleries_.fontSizes,
          &galleries_.pageSizes, &galleries_.pageMargins})
        items->SetImages(&images_);
    galleries_.stamps->Items().SetImages(&images_);
}

void MainFrame::RegisterCommandImages() {
    images_.RemoveAll();
    if (const wxBitmap icon = wxArtProvider::GetBitmap(wxART_WARNING, wxART_MENU, wxSize(16, 16));
        icon.IsOk())
        CommandImages::Global().Add(32515, icon);
    for (uint32_t single : {2200u, 108u})
        LoadToolbarImages(images_, single);
    LoadToolbarImages(images_, 2267);
    for (uint32_t number : {2250u, 2254u, 2265u, 2251u, 2510u, 2530u, 2531u, 2256u, 2258u, 2567u,
                            2262u, 2642u, 2255u, 2259u, 2268u, 2257u, 2260u, 2253u, 2261u, 2571u,
                            2263u, 2605u, 2622u, 2623u, 2616u, 2618u, 2631u, 1930u})
        LoadToolbarImages(images_, number);
    // The pictures users know, from the icon theme or drawn, in front of the strips'.
    for (const uint32_t command : CommandPictures::Register(images_))
        LogLine(u"no picture for command " + Platform::Utf8::Decode(std::to_string(command)));
    if (commandBar_ != nullptr)
        commandBar_->Refresh();
}

void MainFrame::SetupTabWorkspace() {
    workspace_->Show();
    auto* art = new wxAuiGenericTabArt();
    tabs_->SetArtProvider(art);
    RefreshTabMetrics();
}

void MainFrame::RefreshTabMetrics() {
    if (barFontFace_.empty())
        return;
    const wxFont font = RibbonTheme::FontWithFace(tabs_->GetFont(), barFontFace_);
    tabs_->SetFont(font);
    tabs_->SetNormalFont(font);
    tabs_->SetSelectedFont(font.Bold());
    tabs_->SetMeasuringFont(font.Bold());
    tabs_->Refresh();
}

void MainFrame::UpdateFonts() {
    barFontFace_ = Text(Localization::GetUIFontName()).Left(31);
    if (RibbonTheme* theme = RibbonBuilder::Instance().GetTheme())
        theme->SetFaceName(barFontFace_);
    RefreshTabMetrics();
}

void MainFrame::ShowFontAttributes(const Core::FontAttributes& attributes) {
    FrameFonts::ShowFontAttributes(attributes);
}

void MainFrame::FillFontFaceGallery() {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    const std::shared_ptr<DocumentController> controller = view->GetDocument();
    PDFDocument* document = controller ? controller->GetDocument() : nullptr;
    if (document == nullptr || !document->IsLoaded() || document->GetRepository() == nullptr)
        return;
    std::vector<wxString> before;
    for (size_t i = 0; i < galleries_.fontFaces.Count(); ++i)
        before.push_back(galleries_.fontFaces.At(i)->caption);
    FillFontFaceItems(document->GetRepository()->GetFontFamilies(), galleries_.fontFaces);
    bool same = before.size() == galleries_.fontFaces.Count();
    for (size_t i = 0; same && i < before.size(); ++i)
        same = before[i] == galleries_.fontFaces.At(i)->caption;
    // The font box lists the items anew, keeping the family it shows; its entries are only
    // captions, so the same captions need no new list.
    if (same)
        return;
    for (RibbonControl* control : RibbonBuilder::Instance().FindControls(2331)) {
        if (auto* selecter = dynamic_cast<TextFontSelecter*>(control);
            selecter != nullptr && selecter->Box() != nullptr)
            selecter->Box()->Refill();
    }
}

void MainFrame::OnGalleryExecute(uint32_t galleryId, size_t index) {
    ActionRegistry& registry = ActionRegistry::Instance();
    switch (galleryId) {
        case 2416: {
            if (!galleries_.stamps)
                return;
            const GalleryItem* item = galleries_.stamps->Items().At(index);
            if (item == nullptr || item->kind != GalleryItem::Kind::Stamp)
                return;
            galleries_.stamps->SetCurrentId(static_cast<int32_t>(item->id));
            registry.ExecuteActionWithParams(2417, EmptyParams());
            return;
        }
        case 2603:
        case 2606: {
            const GalleryItems& items =
                galleryId == 2603 ? galleries_.pageSizes : galleries_.pageMargins;
            const GalleryItem::Kind kind =
                galleryId == 2603 ? GalleryItem::Kind::PageSize : GalleryItem::Kind::PageMargin;
            const GalleryItem* item = items.At(index);
            if (item == nullptr || item->kind != kind)
                return;
            registry.ExecuteActionWithParams(galleryId == 2603 ? 2601 : 2604,
                                             Params<int>(static_cast<int>(item->id)));
            return;
        }
        default:
            return;
    }
}

void MainFrame::OnRibbonCommand(uint32_t command, size_t index) {
    // The stamp that was right-clicked; the manager posts the gallery's redraw.
    if (command == 2637 && galleries_.stamps)
        galleries_.stamps->DeleteStamp(
            StampsGallery::IdAt(galleries_.stamps->Items(), static_cast<int>(index)));
}
