#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/filedlg.h>
#include <wx/weakref.h>

#include "common/filter_builder/filter_builder.h"

class DocumentController;
class wxWindow;

// How the program opens any path: by the kind of the file (a shortcut's target counts), PDF
// and ZAD files as documents, other files converted to a temporary PDF first, templates as
// new untitled documents; the open dialog, reused so that it starts where the user left it;
// files the program does not open go to the desktop. One object per process, GUI thread only.
class FileDialogManager {
public:
    enum class FileKind { NoExtension = 0, Pdf = 1, Zad = 2, Other = 3, Template = 4 };

    // The open dialog's filter: description and pattern pairs, in the order shown.
    using FilterTable = std::vector<std::pair<std::u16string, std::u16string>>;

    // Opens a path as a document; the document's controller, empty when nothing opened.
    using DocumentOpener = std::function<std::shared_ptr<DocumentController>(const std::string&)>;

    // What the manager asks of the program; the program shows and opens, tests record.
    struct Services {
        // A message box titled with the first text, the error icon and OK.
        std::function<void(const std::u16string& title, const std::u16string& text)> message;
        // The first document template's open, and the temporary template's.
        DocumentOpener openDocument;
        DocumentOpener openTemporary;
        // Converts another file to a new temporary PDF file; false when it could not.
        std::function<bool(const std::filesystem::path& source, std::filesystem::path& target)>
            convert;
        // Whether a converter for the file answers at all; a converter the program was given
        // does.
        std::function<bool(const std::filesystem::path& source)> converterReachable;
        // Whether a file that did not convert needed the conversion service, which is not
        // there; none for a converter the program was given.
        std::function<bool(const std::filesystem::path& source)> serviceMissing;
        // The desktop's default action on the path.
        std::function<void(const std::string& path)> launch;
        // The desktop's recent documents.
        std::function<void(const std::string& path)> addToDesktopRecent;
        // The open dialog's parent.
        std::function<wxWindow*()> dialogParent;
        // The program runs hidden for a viewer host.
        bool hideMode = false;
    };

    static FileDialogManager& Instance();
    ~FileDialogManager();
    FileDialogManager(const FileDialogManager&) = delete;
    FileDialogManager& operator=(const FileDialogManager&) = delete;

    // The services the program installs; conversion and launch have defaults of their own.
    void SetServices(Services services);
    Services& GetServices() noexcept { return services_; }

    // By the extension, lower-cased: ".pdf", ".zad", ".template", none, or any other. A
    // shortcut (a symbolic link, or a desktop entry of the Link type) is classified by its
    // target; one that cannot be resolved has no extension.
    static FileKind ClassifyFile(const std::string& path);
    // The target of a shortcut; empty when the path is none or its target cannot be found.
    static std::string ResolveShortcutTarget(const std::string& path);
    // Where Save As starts: the folder of the document's file when it is still there, else the
    // folder last chosen in Save As, else none (the toolkit's own).
    static std::filesystem::path SaveAsFolder(const std::filesystem::path& documentFile,
                                              const std::filesystem::path& lastChosen);

    // The open dialog with the filter; the chosen file, empty when the user cancelled or the
    // file is gone.
    std::string BrowseForFile(const FilterTable& filters);
    // "Title N", N counting per title from 1; stored only when committed.
    std::u16string MakeNumberedTitle(const std::u16string& title, bool commit);

    // A PDF file or a template opened as a new document of its own, titled `title` (numbered
    // when asked) and marked modified when asked. Any other file throws std::runtime_error
    // with "Unsupported format.".
    std::shared_ptr<DocumentController> OpenAsNewDocument(const std::string& path,
                                                          const std::u16string& title,
                                                          bool markModified, bool numbered);
    // Opens any file, or says why not. The controller of the opened document, empty when none.
    std::shared_ptr<DocumentController> OpenAnyFile(const std::string& path);
    // The open dialog, then the chosen file opened.
    std::shared_ptr<DocumentController> BrowseAndOpen(const FilterTable& filters);
    // PDF and ZAD files open here unless the program runs hidden; the desktop opens the rest.
    std::shared_ptr<DocumentController> OpenOrLaunch(const std::string& path);

    // The open dialog with the file types of the table (keys of the filter builder, in key
    // order), then the chosen file opened.
    std::shared_ptr<DocumentController> OpenWithDialog(
        const Common::FilterBuilder::FilterTable& filters);

    // The wildcard of the last open dialog shown.
    const wxString& GetLastWildcard() const noexcept { return lastWildcard_; }

    // The open command's filter: PDF files, ZAD files, all files.
    static FilterTable OpenFilters();
    // The filter builder's text of the table as description and pattern pairs.
    static FilterTable FromFilterTable(const Common::FilterBuilder::FilterTable& table,
                                       bool fallbacksAllowed);
    // The pairs as the toolkit's wildcard: "*.*" is every file, and each pattern takes its
    // capitals along; no pairs give every file.
    static wxString ToWildcard(const FilterTable& filters);

private:
    FileDialogManager();

    // Titles a document that was made from another file and marks it modified.
    static void NameDocument(const std::shared_ptr<DocumentController>& controller,
                             const std::u16string& title, bool markModified);

    Services services_;
    // Made on first use with the main window as parent, which destroys it.
    wxWeakRef<wxFileDialog> dialog_;
    std::map<std::u16string, uint32_t> titleCounters_;
    wxString lastWildcard_;
    // Where the next browse starts.
    std::filesystem::path folder_;
    bool firstBrowse_ = true;
};
