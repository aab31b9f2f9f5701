#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include <wx/frame.h>
#include <boost/signals2/connection.hpp>

#include "app/ribbon/bar/gallery_items.h"
#include "app/ribbon/bar/ribbon_host.h"
#include "app/shell/frame/status_bar_creator.h"
#include "app/shell/ui_images/command_images.h"
#include "engine/base/geometry/win_structs.h"
#include "engine/fonts/font_attributes.h"

class DocumentController;
class DocumentFramework;
class DocumentView;
class wxAuiManager;
class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxEventFilter;
class wxInfoBar;
class MessageBarControl;

namespace Platform {
class ClipboardWatcher;
class SessionEndWatcher;
}  // namespace Platform

// The program's one top-level window: the document tabs in the middle (each page a document's
// child frame), the docking panes around them, the message bar and the status bar. Work from
// other threads and from later starts of the program reaches it as requests that run on the
// GUI thread. It keeps its placement between runs, runs its keyboard shortcuts' commands, opens
// dropped files and follows the UI language.
class MainFrame : public wxFrame, public RibbonHost {
public:
    static constexpr int kMinWidth = 650;
    static constexpr int kMinHeight = 300;
    static constexpr int kMessageBarId = 2681;
    // The request results of the window-message forms.
    static constexpr long kFailed = static_cast<long>(0x80004005);

    // A frame over the application's documents (null), or over the given ones; not yet shown.
    explicit MainFrame(DocumentFramework* documents = nullptr);
    ~MainFrame() override;

    // Requests, safe from any thread; each runs later on the GUI thread.
    // A file handed over by a later start of the program, with that start's startup id.
    void PostOpenFileRequest(const std::string& path, const std::string& startupId);
    // Opens a file for the viewer host; 0 when a document came back, kFailed otherwise.
    std::future<long> PostOpenDocumentRequest(const std::string& path);
    void PostCloseAllDocuments();
    // The window of the first view of the first open document, null without one.
    std::future<wxWindow*> PostFirstViewWindowRequest();
    // Closes every document, then the frame.
    void PostCloseRequest();
    // New stamp previews are ready for the stamps gallery.
    void PostStampsGalleryRedraw();
    // Runs the controller's GUI-thread steps once its document loaded, then lets it go; an
    // empty pointer does nothing.
    void PostDocumentReady(std::shared_ptr<DocumentController> controller);

    // The requests' handlers, on the GUI thread.
    long OnOpenFileRequest(const std::string& path, const std::string& startupId);
    long OnOpenDocumentRequest(const std::string& path);
    long OnCloseAllDocuments();
    wxWindow* OnFirstViewWindowRequest();
    long OnCloseRequest();
    long OnStampsGalleryRedraw();
    long OnDocumentReady(std::shared_ptr<DocumentController> controller);

    // Shows the frame at its stored place, maximised when it was; the show command used (3
    // maximised, 1 normal, 5 without a stored place).
    uint32_t RestoreWindowPosition();
    // The placement as OnClose stores it.
    RECT GetNormalRect() const noexcept { return normalRect_; }

    // The document tabs; each page is a document's child frame, the selected one is active.
    wxAuiNotebook* GetTabWorkspace() const noexcept { return tabs_; }
    // The workspace under the tabs takes the keyboard focus, so that the frame's shortcuts
    // (Ctrl+O) work while no document is open.
    void FocusWorkspace();
    // The active child frame, null without documents.
    wxWindow* GetActiveChild() const;
    // The view of the active child frame; null while none is open.
    DocumentView* GetActiveDocumentView() const;

    // Full-screen mode: the active document alone on the frame's whole monitor, without bars,
    // panes and tabs; Ctrl+Tab and Ctrl+F4 do nothing while it lasts.
    bool IsFullScreen() const override { return fullScreen_; }
    void ToggleFullScreen();

    // The galleries' item collections and the stamps model.
    void CreateGalleries();
    // The command images from the program's resources.
    void RegisterCommandImages();
    // The look of the document tabs after the ribbon's.
    void SetupTabWorkspace() override;
    void RefreshTabMetrics();
    // The UI font's face in the bars, the tooltips and the document tabs.
    void UpdateFonts();
    // Pushes the text attributes at a view's caret into the font commands.
    static void ShowFontAttributes(const Core::FontAttributes& attributes);
    // The font face items from the active document and the system.
    void FillFontFaceGallery();
    FrameGalleries& GetGalleries() override { return galleries_; }
    CommandImages& GetCommandImages() override { return images_; }
    // The face name of the UI font that the bars and tabs use.
    const wxString& GetBarFontFace() const noexcept { return barFontFace_; }

    // The ribbon's requests.
    wxFrame* GetFrameWindow() override { return this; }
    void PlaceCommandBar(wxWindow* bar) override;
    void CommandBarResized(wxWindow* bar) override;
    void OnGalleryExecute(uint32_t galleryId, size_t index) override;
    void OnRibbonCommand(uint32_t command, size_t index) override;

    static bool IsWordInstalled();
    static bool IsExcelInstalled();
    static bool IsPowerPointInstalled();

    // Presents the frame to the user; a startup id lets the desktop raise it for that start.
    void BringToFront(const std::string& startupId = {});
    // Ends the active view's annotation interaction and, when asked, resets its tools.
    void EndViewInteraction(bool resetTools);
    void UpdateStatusBarLayout();
    // Refreshes what depends on the program's state: the active document's controller, the
    // quick access row, the title.
    void RefreshState();
    // The stored title "Vorla PDF " as the caption, with the active document's name after it.
    void UpdateTitle();
    void OnLanguageChanged();

    // The files dropped on the frame, in drop order; nothing in hidden mode.
    void OpenDroppedFiles(const wxArrayString& files);
    // The desktop's clipboard has new content: the commands that read it refresh.
    void OnClipboardChanged();
    // The session ends: every modified document is kept as a recovery copy, then the frame
    // closes without asking anything. The number of copies written.
    int EndSession();

    StatusBarCreator& GetStatusBarCreator() noexcept { return statusBar_; }
    wxInfoBar* GetMessageBar() const noexcept { return messageBar_; }
    MessageBarControl* GetMessageBarControl() const noexcept { return messageBarControl_.get(); }
    wxAuiManager& GetLayoutManager() noexcept { return *layout_; }

private:
    DocumentFramework& Documents() const;
    void CreateContent();
    void OnCloseWindow(wxCloseEvent& event);
    // Once, when the shown window is first idle: what the first dialogs would wait for.
    void OnFirstIdle(wxIdleEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void OnMoveEvent(wxMoveEvent& event);
    void OnShortcut(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnTabChanged(wxAuiNotebookEvent& event);
    void OnTabClose(wxAuiNotebookEvent& event);
    void KeepNormalRect();
    void KeepMinimumSize();
    bool HasModalDialog() const;
    // Closes every document, passing over one that stays open.
    void CloseAllDocuments();
    bool IsHideMode() const;

    DocumentFramework* documents_;
    std::unique_ptr<DocumentFramework> ownDocuments_;
    FrameGalleries galleries_;
    CommandImages images_;
    wxString barFontFace_;
    wxWindow* commandBar_ = nullptr;  // The ribbon or the hidden-mode toolbar.
    wxWindow* quickRow_ = nullptr;    // The quick access row, when it lies below the ribbon.
    std::unique_ptr<wxAuiManager> layout_;
    StatusBarCreator statusBar_;
    wxWindow* workspace_ = nullptr;
    wxAuiNotebook* tabs_ = nullptr;
    wxInfoBar* messageBar_ = nullptr;
    std::unique_ptr<MessageBarControl> messageBarControl_;
    std::unique_ptr<Platform::ClipboardWatcher> clipboard_;
    std::unique_ptr<Platform::SessionEndWatcher> sessionEnd_;
    std::unique_ptr<wxEventFilter> wheelRouter_;
    std::unique_ptr<wxEventFilter> fullScreenKeys_;  // Only while full-screen mode is on.
    boost::signals2::scoped_connection languageChanged_;
    RECT normalRect_;
    // The size of the last size event.
    wxSize lastSize_;
    bool fullScreen_ = false;
    bool savedMaximized_ = false;
    RECT savedNormalRect_;
    bool endingSession_ = false;
};
