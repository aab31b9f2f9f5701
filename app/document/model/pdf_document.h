#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/filter_builder/filter_builder.h"
#include "engine/analysis/header_capture/colontitle_capture.h"
#include "engine/document/model/document.h"

class BaseDocumentView;
class ColontitleMng;
namespace Core {
class PageElement;
}
class DocumentController;
class DocumentPermissions;
class Event;
class ProgressDialog;

// One open document of the main program. It is its engine document, so the views, commands
// and panes reach pages, undo history and saving through it directly. It keeps what the
// program shows of it: path, title, the modified state and its views.
class PDFDocument : public Core::Document {
public:
    // What the document asks of the user and of the program; the program shows dialogs and
    // runs the save job, tests script them.
    struct Services {
        // The close question (Yes, No, Cancel): Message's answer codes (6 Yes, 7 No, 2 Cancel).
        std::function<int32_t(const std::u16string& text)> askSave;
        // The password dialog with the text; empty for Cancel.
        std::function<std::optional<std::u16string>(const std::u16string& text)> askPassword;
        // Writes the document: to a path (switching to it) or as a copy; false when it failed.
        std::function<bool(PDFDocument& document, const std::filesystem::path& path, bool copy)>
            save;
        // The Save As dialog (`full`: of the Save As command, else the fallback of a save
        // without a writable file); false when cancelled or failed.
        std::function<bool(PDFDocument& document, bool full)> saveAs;
        // Opens a file the document wrote as a document of its own (a ".zad" copy).
        std::function<void(const std::filesystem::path& path)> openFile;
        // Opens a file as a document (PDF and ZAD files), or hands it to the desktop.
        std::function<void(const std::filesystem::path& path)> openOrLaunch;
        // The program's and the desktop's recent-file lists.
        std::function<void(const std::filesystem::path& path)> addToRecentFiles;
        // The framework's close of the document: asks to save a modified one first; false
        // when the document stays open.
        std::function<bool(PDFDocument& document)> close;
        // The document's title changed: the frames that show it follow.
        std::function<void(PDFDocument& document)> titleChanged;
        // Runs the command registered under the id.
        std::function<void(uint32_t command)> executeAction;
        // The program runs hidden for a viewer host.
        bool hideMode = false;
    };
    static void SetServices(Services services);
    static Services& GetServices();

    PDFDocument();
    ~PDFDocument() override;

    // The engine's password hook: Authenticate.
    bool RequestPassword() override { return Authenticate(); }
    // The empty open password, else the password dialog until the right one or Cancel.
    bool Authenticate();
    // The same for the owner password, the prompt naming `name` (the file's path when empty).
    bool AskOwnerPassword(const std::u16string& name);
    // Thumbnails and panes follow a change of the page list made outside the engine's own page
    // operations.
    void RaisePagesChanged() { NotifyPagesChanged(); }
    // The form's calculations: for every field of the calculation order with a Calculate
    // script, its "Calculate" event, in the scripts' context of the document (the runner its
    // controller sets); nothing without one.
    void RunCalculations() const {
        if (calculations_)
            calculations_();
    }
    void SetCalculationRunner(std::function<void()> runner) { calculations_ = std::move(runner); }
    // The engine changed the document (possibly from the thread that changed it).
    void SetModified() override { SetModifiedFlag(true); }

    // The document differs from its file: a change the undo history does not hold was made
    // since it was opened or saved, it was made from other content and has no file of its own
    // yet, or its history stands away from the state last saved. Undo and redo move only the
    // last: a change beside the history stays until a save, whatever is undone.
    bool IsModified() const {
        return modified_.load() || forcedModified || !GetUndoHistory().IsAtSaveMark();
    }
    // True: a change that the undo history does not hold (an edit the history records needs
    // no mark, its step tells); ignored while the history undoes or redoes a step, whose
    // changes are the step's. False: the document was saved, or is as its file. Either way
    // the change is offered to Save at once (see OfferSave).
    void SetModifiedFlag(bool modified);
    // Save, Undo and Redo take the document's changed state anew: called for every change of
    // the flag and of the undo history, from any thread (the refresh runs on the GUI thread).
    static void OfferSave();

    // Opens the file through the controller of the document being opened, asking to add it to
    // the recent documents; false without a controller or when it did not load.
    bool OnOpenDocument(const std::filesystem::path& path,
                        const std::shared_ptr<DocumentController>& controller);

    // Asks whether to save a modified document and saves it when told; false to keep it open
    // (Cancel, or a save that failed).
    bool SaveModified();
    // Saves to the document's own path; a file the user may not write (or a missing one)
    // goes to Save As.
    bool DoFileSave();
    // Writes the document to the path, switching to it, or as a copy.
    bool SaveDocument(const std::filesystem::path& path, bool copy);
    // Save As to a PDF path: the document's path and title follow unless hosted, both modified
    // flags clear and the path it had goes to the recent files.
    bool SaveToPath(const std::filesystem::path& path);
    // Closes the document; `destroy` takes away its frames and the document itself.
    void OnCloseDocument(const std::function<void(PDFDocument*)>& destroy);
    // The save, Save As and close of the commands outside the framework's routing.
    bool RunSave() { return DoFileSave(); }
    bool RunSaveAs(bool full = false);
    bool RunClose();
    // The document's file commands (close, save, Save As, mail, print) run the registered
    // commands; false for any other id.
    bool OnCommand(int id);

    // The name the close question shows: the file name, else the title, else "Untitled".
    std::u16string GetDisplayName() const;

    // The path and the title, the file name without its extension.
    void SetPathName(const std::filesystem::path& path);
    const std::filesystem::path& GetPathName() const noexcept { return pathName_; }
    // A file made for this document alone (a signed revision in the temporary folder): it is
    // removed when the document goes.
    void RemoveFileWhenClosed(std::filesystem::path path) {
        filesToRemove_.push_back(std::move(path));
    }
    const std::u16string& GetTitle() const noexcept { return title_; }
    void SetTitle(std::u16string title);

    // The views that show the document, the document view first.
    void AddView(BaseDocumentView* view);
    void RemoveView(BaseDocumentView* view);
    BaseDocumentView* GetFirstDocumentView() const {
        return views_.empty() ? nullptr : views_.front();
    }

    // The panes' views of the document, one of each class: the kept one, else the one `make`
    // gives, kept until the document goes. Any thread may ask; two first requests make one.
    template <class View, class Make>
    std::shared_ptr<View> GetPaneView(Make&& make) {
        std::lock_guard lock(paneLock_);
        for (const auto& view : paneViews_) {
            if (auto found = std::dynamic_pointer_cast<View>(view))
                return found;
        }
        std::shared_ptr<View> view = make();
        paneViews_.insert(view);
        return view;
    }
    // The pane views as they are now, to walk without the lock (walking may make views).
    std::set<std::shared_ptr<BaseDocumentView>> GetPaneViews() const {
        std::lock_guard lock(paneLock_);
        return paneViews_;
    }
    size_t GetPaneViewCount() const {
        std::lock_guard lock(paneLock_);
        return paneViews_.size();
    }

    // The types Save As offers (Save As type codes, the filter builder's flags, to their
    // descriptions): PDF and optimised PDF unless a ZAD document, Word and Excel when the
    // document's copy permission allows converting, the image types when its image conversion
    // is allowed (both only for a full Save As), and ZAD always.
    static Common::FilterBuilder::FilterTable SaveAsTypes(bool full, bool zad,
                                                          DocumentPermissions& permissions);
    // Save As: the dialog of the types in `folder`, then the save, conversion or export of the
    // chosen type; again after a cancelled Word or Excel dialog or a target in the way. True
    // when the user chose a type (whatever came of it), false on Cancel or a failed ZAD save.
    // `chosen` is the last path the user chose.
    bool SaveAsWithDialog(bool full, DocumentController& controller,
                          const std::filesystem::path& folder, std::filesystem::path& chosen);
    // A copy that cannot be printed, opened in a tab of its own; the document keeps its path
    // and its security. A ZAD document is saved to the path as it is.
    bool SaveAsZad(const std::filesystem::path& path, DocumentController& controller);

    // Every page as an image file in a new folder named like the target without its extension:
    // "<folder>/<name>_<n><extension>" with n from 0 (a page's label instead of n when the
    // document has page labels); the target's extension chooses the format. Runs behind the
    // worker progress window, which can stop it after any page; the folder is then shown on the
    // desktop. Nothing is written when the folder exists; one that cannot be made (a file in
    // the way) asks for another target. Pages that cannot be saved are reported after the
    // window closed; false when no page was written. The type code is not used.
    bool SaveAsImages(const std::filesystem::path& target, uint32_t typeCode);
    // Gives the path the extension the filter builder chooses for the type of the table: an
    // extension of the type stays, an image extension of another type is replaced, and any
    // other name gets it appended.
    static void SetExtensionForType(std::filesystem::path& path, uint32_t typeCode,
                                    const Common::FilterBuilder::FilterTable& table);
    class CSave_As_Image_Thread;
    // The four image types of the image save dialogs: bitmap, JPEG, GIF and PNG.
    static Common::FilterBuilder::FilterTable ImageTypes();

    // The converters of the document to a word-processing document, a workbook and web pages:
    // the convert dialog with the proposed path and the 0-based current page, then the
    // conversion behind its progress window; false when the dialog was cancelled (or, for HTML,
    // replacing the existing folder was declined).
    bool ConvertToWord(const std::filesystem::path& path, int32_t activePage);
    bool ConvertToExcel(const std::filesystem::path& path, int32_t activePage);
    bool ConvertToHtml(const std::filesystem::path& path, int32_t activePage);

    // The picture of the document's first page that the recent-documents pane shows for the
    // path, written into the thumbnail folder when it is not there yet or when forced. An
    // encrypted document gets none.
    void UpdateRecentThumbnail(const std::filesystem::path& path, bool forced);
    // "VOZ Uvozurir/Thumbnails" in the user's data folder; empty when there is none.
    static std::filesystem::path RecentThumbnailFolder();

    // A number of its own, given at construction, by which the main frame finds the document.
    uint32_t GetSerialNumber() const noexcept { return serial_; }
    // How many documents were made in this process.
    static uint32_t GetCreatedCount();

    // The post-processing run of a file the engine server made: the file stays as it is;
    // nothing is loaded, written or shown.
    static void PostProcessFile(const std::string& path);

    // Makes the page objects and whole text blocks selected on the page a header or footer of
    // the pages they recur on, behind the worker progress window (in place where no GUI runs).
    // Reports a header of even or odd pages only, and selected objects that do not recur on the
    // pages of their own parity; true when a header was made. Stop takes everything back and
    // answers false without a message.
    bool RetainHeaderFooter(int32_t pageIndex, std::vector<Core::PageElement*> elements,
                            std::vector<Core::ColontitleCapture::TextRange> ranges);
    // The same for whole text blocks by index on the page.
    bool RetainAsHeader(int32_t pageIndex, const std::vector<Core::PageElement*>& objects,
                        const std::vector<int32_t>& textBlocks);
    // Whether the element is content of one of the document's headers and footers.
    bool IsHeaderContent(const Core::PageElement* element) const;
    // The retain job of the document.
    ColontitleMng& GetRetainJob() { return *retainJob_; }

    bool forcedModified = false;
    // Opened from a ".zad" file.
    bool zadDocument = false;

private:
    std::function<void()> calculations_;
    // The target's folder cannot be made: asks for another name with the image save dialog;
    // false when the user declines.
    bool AskForAnotherImageTarget(std::filesystem::path& target);

    std::atomic<bool> modified_{false};
    std::filesystem::path pathName_;
    std::vector<std::filesystem::path> filesToRemove_;
    std::u16string title_;
    std::vector<BaseDocumentView*> views_;
    mutable std::mutex paneLock_;
    std::set<std::shared_ptr<BaseDocumentView>> paneViews_;
    uint32_t serial_;
    // Destroyed (and its thread joined) before the engine document it works on.
    std::unique_ptr<ColontitleMng> retainJob_;
};
