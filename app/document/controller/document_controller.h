#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/document/controller/document_permissions.h"
#include "app/scripting/runtime/document_host.h"
#include "engine/document/model/save_result.h"

class AttachmentPaneView;
class BaseDocumentView;
class BookmarkController;
class BookmarksPaneView;
class CommentsListView;
class LinksView;
class PagesPreview;
class PDFDocument;
class PropertiesView;
class SignaturesView;
class StubbedDocumentView;
class wxWindow;

namespace ObserverGUI {
class ProgressModel;
class Future;
}  // namespace ObserverGUI

namespace Core {
class Document;
class MultipleAction;
class PDFActionTree;
struct FileInfoDefaults;
}  // namespace Core

namespace JSApi {
class DocumentScriptContext;
}

// The per-document hub of the GUI: the document and its main view, the permission guard, the
// pane views made for the document and its bookmark controller; it opens the document and
// brings views and panes in line once it has loaded. It holds the document's script context
// and is the host its scripts reach. Always held by shared pointer; views, pane views and the
// bookmark controller hold it weakly. GUI thread only.
class DocumentController : public std::enable_shared_from_this<DocumentController>,
                           public JSApi::DocumentHost {
public:
    // What the controller asks of the user; the program shows message boxes, tests record.
    struct Prompts {
        // An error report of the text.
        std::function<void(const std::u16string& text)> showError;
        // A yes/no question titled "Vorla PDF" with the warning icon; true for Yes.
        std::function<bool(const std::u16string& text)> askYesNo;
        // An OK/Cancel question titled "Vorla PDF" with the warning icon: Message's answer
        // codes (1 OK, 2 Cancel, anything else for a box closed otherwise).
        std::function<int(const std::u16string& text)> askOkCancel;
        // The box that says printing failed.
        std::function<void(const std::u16string& text)> showPrintError;
        // A save's error message: titled "Vorla PDF", OK, the error icon.
        std::function<void(const std::u16string& text)> showSaveError;
    };

    // Remembers the main window of the GUI thread (none without one).
    explicit DocumentController(PDFDocument* document = nullptr);
    ~DocumentController() override;
    DocumentController(const DocumentController&) = delete;
    DocumentController& operator=(const DocumentController&) = delete;

    std::shared_ptr<DocumentController> GetSharedThis() { return shared_from_this(); }

    // Stores the document; with one, its first view becomes the controller's view and a new
    // bookmark controller replaces the old one.
    void SetDocument(PDFDocument* document);
    PDFDocument* GetDocument() const { return document_; }
    BaseDocumentView* GetView() const { return view_; }
    wxWindow* GetMainWindow() const { return mainWindow_; }
    DocumentPermissions& GetPermissions() noexcept { return permissions_; }
    const std::shared_ptr<BookmarkController>& GetBookmarkController() const noexcept {
        return bookmarks_;
    }

    // Loads the document from the path; false when it is not loaded afterwards (already
    // loaded before, a refused password, or a file that cannot be read, which is reported).
    bool Open(const std::filesystem::path& path, const Core::FileInfoDefaults& defaults,
              bool addToRecent);
    // Writes the document behind the save's progress window (an empty path: its own file): to
    // the path, switching the document to it, clearing its modified state and listing the path
    // it had among the recent files, or as a copy that changes nothing of the document. False
    // when it failed or was stopped (the target then stays as it was). Permissions, views,
    // commands and panes are brought up to date whatever the outcome.
    bool Save(const std::filesystem::path& path, bool copy);
    // Whether saves and insertions show their progress window; tests work without one.
    void SetSaveWindowShown(bool shown) { progressWindowShown_ = shown; }

    // Copies the source's listed pages (indexes from 0) after the page at `position` (-1: to
    // the front) behind a progress window, as one undo step; with `matchSize` the new pages
    // and the page they follow take the size of that page.
    void InsertPages(Core::Document& source, int32_t position, const std::vector<uint32_t>& pages,
                     bool matchSize);
    // Gives the `count` pages inserted after `position` the media box size of the page before
    // them (the first page after them when they went to the front), that page too, applied at
    // once and added to the step; nothing when that page is US Letter.
    static void MatchInsertedPageSizes(Core::Document& document, int32_t position, int32_t count,
                                       Core::MultipleAction& step);
    // The print dialog and the printing; a failure is told in a box.
    void Print();
    // Hands the document's file to the desktop's mail program with the recipients (each list
    // separated by ";"), subject and text; a document not saved as it stands is saved first
    // when the user agrees.
    void Send(const std::u16string& to, const std::u16string& cc, const std::u16string& bcc,
              const std::u16string& subject, const std::u16string& text);

    // After a load: scripts, the initial view, the panes, and every view laid out.
    void OnDocumentReady();

    // The document's scripts: its context made and bound to the controller, the form script
    // library run, then the document-level scripts in name order through the controller's
    // view. An error in one step does not stop the next.
    void InitJavaScript();
    void CreateScriptContext();
    void RunFormsScript();
    void RunDocumentScripts(BaseDocumentView& view);
    // Runs the Calculate scripts of the form's calculation order; nothing without a form.
    void CalculateFields();
    // The context of the document's scripts; null before InitJavaScript.
    JSApi::DocumentScriptContext* GetScriptContext() { return scriptContext_.get(); }
    // The text run in place of the program's form script library (tests).
    void SetFormLibraryText(std::u16string text) { formLibrary_ = std::move(text); }

    // What the document's scripts reach.
    Core::Document* GetScriptDocument() override;
    std::u16string GetScriptPathName() override;
    bool HasScriptView() override { return view_ != nullptr; }
    int32_t GetViewPage() override;
    void GoToViewPage(uint32_t page) override;
    float GetViewZoom() override;
    void SetViewZoom(float percent) override;
    void ShowInsertedPage(int32_t page) override;
    void RunScriptActions(Core::PDFActionTree& actions) override;
    void CloseAfterScript() override;
    bool IsPrintAllowed() override;
    void PrintDocument() override;
    void MailDocument(const std::u16string& to, const std::u16string& cc, const std::u16string& bcc,
                      const std::u16string& subject, const std::u16string& message) override;
    std::filesystem::path GetEmptyTemplatePath() override;

    // The catalog's page layout, then its open action.
    void ApplyInitialView();
    void ApplyPageLayout();
    void RefreshPanes();
    // The document view (when set), then every pane view.
    void ForEachView(const std::function<void(BaseDocumentView&)>& operation);

    // The document's pane views, each made on first use and kept by the document; null
    // without a document.
    std::shared_ptr<SignaturesView> GetSignaturesView();
    std::shared_ptr<PropertiesView> GetPropertiesView();
    std::shared_ptr<AttachmentPaneView> GetAttachmentPaneView();
    std::shared_ptr<BookmarksPaneView> GetBookmarksPaneView();
    std::shared_ptr<PagesPreview> GetPagesPreview();
    std::shared_ptr<LinksView> GetLinksView();
    std::shared_ptr<CommentsListView> GetCommentsListView();
    size_t GetPaneViewCount() const;
    // The window of the active document's view for a pane (the pane manager's source), made as
    // a child of the host when it has none; null without an active, loaded document or when the
    // view has no window.
    static wxWindow* ActivePaneWindow(int paneId, wxWindow* host);

    void SetPrompts(Prompts prompts) { prompts_ = std::move(prompts); }
    // The engine's save replaced, for tests that inject its answers; empty: the engine's.
    void SetSaverForTesting(
        std::function<Core::SaveResult(const std::filesystem::path&, bool copy)> saver) {
        saver_ = std::move(saver);
    }

    // The view type of a catalog page-layout name: -1 for a name that changes nothing.
    static int32_t ViewTypeOfPageLayout(const std::string& name);

private:
    // The document's one view of the kind: the kept one, else a new one of this controller.
    template <class View>
    std::shared_ptr<View> FindOrMakePaneView();
    // Asks before each web address or program that the open action would reach, and drops
    // those the user refuses.
    void ConfirmOutsideActions(Core::PDFActionTree& actions);
    void ShowError(const std::u16string& text) const;
    // After a save to the document's new file: its path, state and the recent lists.
    // After a save that wrote nothing because the file has objects it cannot read: asks
    // whether to save without them, naming them; true for Yes.
    bool AgreesToSaveLosses(Core::SaveResult result) const;
    void AdoptSavedPath(const std::filesystem::path& oldPath);
    // The work on a worker thread behind the progress window, or here without the window.
    void RunBehindProgress(ObserverGUI::ProgressModel& progress, ObserverGUI::Future& future,
                           const std::u16string& title, const std::function<void()>& work);

    PDFDocument* document_ = nullptr;
    BaseDocumentView* view_ = nullptr;
    wxWindow* mainWindow_ = nullptr;
    DocumentPermissions permissions_;
    std::shared_ptr<BookmarkController> bookmarks_;
    Prompts prompts_;
    bool progressWindowShown_ = true;
    std::unique_ptr<JSApi::DocumentScriptContext> scriptContext_;
    std::optional<std::u16string> formLibrary_;
    bool closeRequested_ = false;
    std::function<Core::SaveResult(const std::filesystem::path&, bool copy)> saver_;
};

// The view of the active document window (null: none); the main frame sets it.
void SetActiveDocumentView(BaseDocumentView* view);
BaseDocumentView* GetActiveBaseDocumentView();
// The controller of the active document view, or null; valid within the current command.
DocumentController* GetActiveDocumentController();
// Its permission guard, or null.
DocumentPermissions* GetActiveDocumentPermissions();
// The signatures view of the active view's document; empty without a view or a document.
std::shared_ptr<SignaturesView> GetActiveSignaturesView();
// Whether the active view's document has loaded and was opened from a ".zad" file.
bool IsActiveDocumentZad();
