#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "app/document_controller/document_permissions.h"
#include "app/scripting/document_host.h"

class AttachmentPaneView;
class BaseDocumentView;
class BookmarkController;
class BookmarksPaneView;
class PagesPreview;
class PDFDocument;
class SignaturesView;
class StubbedDocumentView;
class wxWindow;

namespace Core {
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
    // Writes the document behind the save's progress window: to the path, switching the
    // document to it and clearing its modified state, or as a copy that changes nothing of
    // the document. False when it failed or was stopped (the target then stays as it was).
    bool Save(const std::filesystem::path& path, bool copy);
    // Whether saves show their progress window; tests save without one.
    void SetSaveWindowShown(bool shown) { saveWindowShown_ = shown; }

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

    // Sends the document's file by mail through the desktop's mail program, with the texts; a
    // changed or never saved document is saved first when the user agrees. A failure to start
    // the mail program is reported.
    void SendMail(const std::u16string& to, const std::u16string& cc, const std::u16string& bcc,
                  const std::u16string& subject, const std::u16string& message);
    // The catalog's page layout, then its open action.
    void ApplyInitialView();
    void ApplyPageLayout();
    void RefreshPanes();
    // The document view (when set), then every pane view.
    void ForEachView(const std::function<void(BaseDocumentView&)>& operation);

    // The pane views, each made and kept on first use.
    std::shared_ptr<SignaturesView> GetSignaturesView();
    std::shared_ptr<AttachmentPaneView> GetAttachmentPaneView();
    std::shared_ptr<BookmarksPaneView> GetBookmarksPaneView();
    std::shared_ptr<PagesPreview> GetPagesPreview();
    size_t GetPaneViewCount() const;

    void SetPrompts(Prompts prompts) { prompts_ = std::move(prompts); }

    // The view type of a catalog page-layout name: -1 for a name that changes nothing.
    static int32_t ViewTypeOfPageLayout(const std::string& name);

private:
    template <class View>
    std::shared_ptr<View> PaneView();
    // Asks before each web address or program that the open action would reach, and drops
    // those the user refuses.
    void ConfirmOutsideActions(Core::PDFActionTree& actions);
    void ShowError(const std::u16string& text) const;

    PDFDocument* document_ = nullptr;
    BaseDocumentView* view_ = nullptr;
    wxWindow* mainWindow_ = nullptr;
    DocumentPermissions permissions_;
    mutable std::mutex paneLock_;
    std::set<std::shared_ptr<StubbedDocumentView>> paneViews_;
    std::shared_ptr<BookmarkController> bookmarks_;
    Prompts prompts_;
    bool saveWindowShown_ = true;
    std::unique_ptr<JSApi::DocumentScriptContext> scriptContext_;
    std::optional<std::u16string> formLibrary_;
    bool closeRequested_ = false;
};

// The view of the active document window (null: none); the main frame sets it.
void SetActiveDocumentView(BaseDocumentView* view);
// The controller of the active document view, or null; valid within the current command.
DocumentController* GetActiveDocumentController();
// Its permission guard, or null.
DocumentPermissions* GetActiveDocumentPermissions();
// Whether the active view's document has loaded and was opened from a ".zad" file.
bool IsActiveDocumentZad();
