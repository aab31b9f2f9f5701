#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/size.h"
#include "engine/base/runtime/access_gate.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/page_workers.h"
#include "engine/document/model/save_result.h"
#include "engine/document/structure/clone_map.h"
#include "engine/document/structure/file_info.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/syntax/parser/pdf_file.h"

class SaveContext;
typedef struct _cairo cairo_t;

namespace Graphics {
class Surface;
}

namespace Core {

class AcroForm;
class ColontitlePage;
class CoreColontitleMng;
class CPDF_Root;
class EmbeddedFileManager;
class FormXObjectHolder;
class Image1;
class InsertPageContext;
class PDFActionTree;
class PDFObject;
class PDFOutlineHierarchy;
class PDFPageLabels;
class PDFPageNode;
class PDFPageTree;
class PredefinedAppStreamsMan;
class PdfPage;
class PdfPageTreeElement;
class ReplacementFile;
class Repository;
class XObjectForm;

// One open PDF document of the engine: its file with everything built from it (catalog, page
// tree and one Page per leaf, document information, page labels, outline, attachments,
// document-level scripts, the interactive form), the caret and the undo history.
//
// The host derives from it and supplies RequestPassword, which decides whether an encrypted
// file may be opened, and SetModified, which editing code calls after every change.
//
// The document's one lock is the owner gate of its file: readers of the file hold it shared
// through the file's counted access, and a save enters it alone while it puts the saved file in
// place (see AccessGate).
class Document {
public:
    Document();
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Called after a change of the document; the engine's own does nothing.
    virtual void SetModified();
    // Called once per load, after the file's structure and security handler were read:
    // whether the document may be opened (for an encrypted file, whether a password
    // authenticated through the file's crypt system).
    virtual bool RequestPassword() = 0;

    // Opens the file. False when RequestPassword refused; the engine's exceptions of a file
    // that cannot be read, has no usable catalog or page tree, or has no pages pass to the
    // caller, and the document is then left partly loaded.
    bool Load(const std::filesystem::path& path, const FileInfoDefaults& defaults);
    bool IsLoaded() const noexcept { return loaded_; }

    PDFFile& GetFile() { return *file_; }
    const PDFFile& GetFile() const { return *file_; }
    PageRepository& GetPageRepository() { return pages_; }
    const PageRepository& GetPageRepository() const { return pages_; }
    int32_t GetPageCount() const { return static_cast<int32_t>(pages_.GetCount()); }
    // The page at the index, asked to load; null out of range.
    Page* GetPage(int32_t index);
    const Page* GetPage(int32_t index) const;
    // The page's position by identity, -1 when it is not one of the document's.
    int32_t GetPageIndex(const Page* page) const;
    // The page's display size, (0, 0) out of range.
    Math::Size GetPageSize(int32_t index);
    // The number (from 1) of the first page whose page object the object refers to; -1 when
    // none.
    int32_t FindPageOfObject(const PDFObject& object) const;

    std::filesystem::path GetFilePath() const;
    // The path as the system writes it, as UTF-16.
    std::u16string GetNativeFilePath() const;

    std::shared_ptr<FileInfo> GetFileInfo() const { return fileInfo_; }
    std::shared_ptr<PDFPageLabels> GetPageLabels() const { return pageLabels_; }
    // Empty until the document is loaded.
    std::shared_ptr<AcroForm> GetAcroForm() const;
    std::shared_ptr<EmbeddedFileManager> GetEmbeddedFileManager();
    std::shared_ptr<const EmbeddedFileManager> GetEmbeddedFileManager() const;
    // Null when the document has none.
    PDFOutlineHierarchy* GetOutlineHierarchy() { return outlines_.get(); }
    const PDFOutlineHierarchy* GetOutlineHierarchy() const { return outlines_.get(); }
    // The document's resource repositories; null until the load has made them.
    Repository* GetRepository() const { return repository_.get(); }
    // The built-in note and stamp appearances of the document; null until the load has made
    // them.
    PredefinedAppStreamsMan* GetPredefinedAppStreams() const { return predefined_.get(); }
    CPDF_Root* GetRoot() const { return root_.get(); }
    PDFPageTree* GetPageTree() const { return pageTree_.get(); }
    CCaret& GetCaret() { return caret_; }
    UndoHistory& GetUndoHistory() { return undoHistory_; }
    const UndoHistory& GetUndoHistory() const { return undoHistory_; }
    // The history's undo and redo, a running text search stopped first: it reads the text that
    // they change.
    ActionLocation Undo();
    ActionLocation Redo();
    AccessGate& GetFileLock() { return fileLock_; }

    // The background workers of the document's pages.
    PageLoader& GetPageLoader() { return *loader_; }
    PageRenderer& GetPageRenderer() { return *renderer_; }
    ThumbRenderer& GetThumbRenderer() { return *thumbRenderer_; }
    // Stops the three workers; the pages in progress finish first.
    void StopPageWorkers();

    // Drawing one page (document_drawing.cpp). An index out of range throws
    // CRendering_Exception code 76.
    //
    // The whole page onto the surface, loaded now if need be, under the file's access; the
    // matrix applies after the page's own display matrix. False when there is no such page.
    bool Draw(int32_t index, Graphics::Surface& surface, float zoom, float angle,
              const Math::Matrix& matrix);
    // The whole page into a window's drawing context, its top-left corner at the origin.
    // Always false.
    bool Draw(int32_t index, cairo_t* window, float zoom, float angle, const Math::Point& origin);
    // Copies the part of the page's cached raster; never loads the page nor reads the file.
    int32_t PagePixelCopy(int32_t index, Graphics::Surface& surface, float zoom, float angle,
                          const Math::Rectangle& region, const Math::Point& origin);

    // The header and footer manager; null when the host set none. The document owns it.
    CoreColontitleMng* GetColontitleManager() const { return colontitles_.get(); }
    void SetColontitleManager(std::unique_ptr<CoreColontitleMng> manager);
    std::unique_ptr<ColontitlePage> CreateColontitlePage(const void* item);
    // Whether the next save appends an update to the file instead of writing it anew: the file
    // holds a signature, and its security stays as it is.
    bool SavesAsUpdate() const;
    // Why the last save could not write the document (the object and the reason, when an
    // object stopped it); empty after a save that wrote it or was cancelled.
    const std::string& GetSaveError() const { return saveError_; }
    // The objects the last save found it could not read, each written as null (or, when the
    // save's context allowed no losses, left unwritten with the whole save): "object N G: cannot
    // be read: " and the reason, with the page it belongs to when it is a page object ("(page
    // 2)") or a page's content stream ("(the content of page 2)").
    const std::vector<std::string>& GetSaveLosses() const { return saveLosses_; }

    // Whether the file is encrypted.
    bool IsEncrypted() const;
    // Flushes and closes the document's file.
    void CloseFile();
    // Copies the document's file as it is on disk to the target, which is replaced only once
    // the copy is complete; a read-only target is made writable. True at once when the target
    // is the document's own file.
    bool CopyFileTo(const std::filesystem::path& target);

    boost::signals2::connection ConnectPagesChanged(const std::function<void()>& slot);

    // Page operations. Positions are page indexes; where a page is inserted after a position,
    // -1 means at the front. The page tree follows the page list, and each operation ends by
    // raising the pages-changed signal. Indexes out of range throw std::out_of_range.
    //
    // A page dictionary already in this file becomes a new page after the page at `position`
    // (the source document is not used). A reference that is not to a dictionary throws
    // CPages_Tree_Element_Exception code 48 "Must be a dictionary" before anything changes.
    void InsertNewPage(Document* source, const PDFObjectReference& page, int32_t position);
    // Puts a page taken out by RemovePage back after the page at `position`.
    void InsertPage(std::unique_ptr<Page> page, int32_t position);
    // Takes the page out of the page list and the page tree; the caller owns it (the undo
    // history keeps it for InsertPage). An intermediate node left empty leaves the tree.
    std::unique_ptr<Page> RemovePage(int32_t index);
    // Destroys a page taken out by RemovePage for good, and then its page-tree leaf.
    void DiscardRemovedPage(std::unique_ptr<Page> page);
    // Moves the page at `from` to just after the page at `to` (-1: to the front). Nothing
    // happens without pages, for a `from` out of range or equal to `to`.
    void MovePage(int32_t from, int32_t to);
    // Copies the listed pages of the source (indexes in list order, repeats allowed) after the
    // page at `position`, in list order, with everything they reference. References to source
    // pages that are not copied become references to one new Null object, and the copies'
    // /Parent names this document's node. A page listed twice is copied twice, independently.
    bool InsertPages(Document& source, int32_t position, const std::vector<uint32_t>& pages,
                     InsertPageContext& progress);
    // The reference in this document of the copy of a source object, through the clone map
    // (see ExternalObjectCloner).
    std::shared_ptr<PDFObjectReference> CloneExternalObject(Document& source,
                                                            const PDFObjectReference& reference,
                                                            CloneMap& map);

    // XObjects made by the document for this document, loaded, their content built into
    // elements over resources of this document's repository.
    //
    // The source page as one form XObject: its content streams decoded back to back (a line
    // feed between each two), a copy of its resources, its media box as /BBox and a /Matrix
    // that shows it upright, kept as a new stream of this file that the form saves as its
    // reference. Null for an index out of range. Errors of the source's objects pass.
    std::shared_ptr<XObjectForm> CreateFormXObjectFromPage(Document& source, int32_t index);
    // A form of (0, 0, width, height) made in memory, whose one element paints the image over
    // its whole box; null for no image.
    std::shared_ptr<XObjectForm> CreateFormXObjectFromImage(const std::shared_ptr<Image1>& image);
    // Places the image (with its mask, when given: a stencil as /Mask, else as /SMask) as one
    // more element of the first page, at its size in inches (its pixels over its resolution,
    // 96 dpi when it has none) and upright as the page is shown, and makes all five page boxes
    // the image's bounds from the origin. Nothing without a first page or an image.
    // `filterKind` is the filter the picture is written with (XObjectImage::SetFilterKind): 0
    // keeps it lossless. `jpeg`, when given, is the JPEG file the image was decoded from: it is
    // written as it stands (XObjectImage::SetSourceData).
    void SetFirstPageImage(const std::shared_ptr<Image1>& image,
                           const std::shared_ptr<Image1>& mask, int32_t filterKind = 0,
                           std::vector<uint8_t> jpeg = {});
    // Makes the first page the holder's form XObject of the source, copied into this document:
    // the form's elements replace the page's, its resource names become the page's, and its
    // /BBox all five boxes. The holder is asked for the form in the source's repository. False
    // without holder, source (or its repository) or first page, and when the holder names no
    // readable form stream of the source (a page or an image is none).
    bool SetFirstPageFromForm(const FormXObjectHolder* holder, Document* source);

    using JavaScriptMap = std::map<std::string, std::shared_ptr<PDFActionTree>>;
    // Calls f(name, action tree) for every document-level script, in name order.
    template <class F>
    void ForEachJavaScript(F&& f) {
        for (auto& [name, tree] : javaScript_) {
            f(name, tree);
        }
    }
    template <class F>
    void ForEachJavaScript(F&& f) const {
        for (const auto& [name, tree] : javaScript_) {
            f(name, std::shared_ptr<const PDFActionTree>(tree));
        }
    }
    JavaScriptMap& GetJavaScript() { return javaScript_; }

    // Saving. Every save writes a whole new file next to the target and puts it in the
    // target's place only once it is complete; see SaveResult for the answers.
    //
    // SaveAs: afterwards the document reads the target, with objects loaded from it anew; the
    // undo history is cleared in any case. SaveCopy: the document keeps reading its own file,
    // its loaded pages stay loaded and the history stays; a copy that takes the place of the
    // document's own file is read from then on like a SaveAs, and clears the history.
    // With `copyOnly` both copy the file as it is on disk instead, and the document goes on
    // with the copy. `rewriteAll` writes every page, not only the changed ones.
    SaveResult SaveAs(const std::filesystem::path& target, bool copyOnly, bool rewriteAll,
                      SaveContext& context, const FileInfoDefaults& defaults);
    SaveResult SaveCopy(const std::filesystem::path& target, bool copyOnly, bool rewriteAll,
                        SaveContext& context, const FileInfoDefaults& defaults);
    // Writes the in-memory state (pages, attachments, scripts, outline, page tree, document
    // information, catalog) into the file's objects: 0, or 3 when the context asked to stop.
    // A page written is unloaded, unless `keepLoadedPages` and it was loaded before: the
    // document then reads on from the objects just written, and the undo history's edits still
    // point at its elements.
    int32_t CommitObjectChanges(bool rewriteAll, const FileInfoDefaults& defaults,
                                SaveContext& context, bool keepLoadedPages = false);
    // Builds the outline from the catalog's /Outlines; a document without one, or with a
    // broken one, gets a new empty outline.
    void LoadOutlines();

protected:
    // Raises the pages-changed signal; for the operations that change the page list.
    void NotifyPagesChanged();

private:
    void LoadRoot();
    void LoadPagesTree();
    void LoadInfo(const FileInfoDefaults& defaults);
    void BuildPages(PDFPageNode& node, int depth);
    void LoadPageLabels(int32_t pageCount);
    void LoadEmbeddedFiles();
    void LoadJavaScript();
    void LoadForm();
    void CommitJavaScript();
    // Replaces the outline; the one replaced stays alive with the document, as views may still
    // point into it.
    void SetOutlineHierarchy(std::unique_ptr<PDFOutlineHierarchy> outlines);
    // SaveAs, or SaveCopy with `asCopy`.
    SaveResult Save(const std::filesystem::path& target, bool copyOnly, bool rewriteAll,
                    SaveContext& context, const FileInfoDefaults& defaults, bool asCopy);
    // The copy of the file on disk that the plain-copy saves make.
    SaveResult CopyOnlyTo(const std::filesystem::path& target);
    // The shared part of SaveAs and SaveCopy: the commit and the new file written beside the
    // target and flushed to the disk.
    SaveResult WriteReplacement(ReplacementFile& replacement, const std::filesystem::path& target,
                                bool rewriteAll, SaveContext& context,
                                const FileInfoDefaults& defaults, bool asCopy,
                                PDFFile::WrittenLayout& written);
    // The document reads the saved file at `path`, which the written layout describes; false
    // when the file cannot be opened again.
    // After a save whose file the document reads from now on.
    void ClearWrittenColontitles();
    bool SwitchToSavedFile(const std::filesystem::path& path, PDFFile::WrittenLayout& written);
    void RecordSaveFailure(const std::exception& failure, SaveContext& context);
    // The file's save losses as GetSaveLosses words them.
    std::vector<std::string> DescribeSaveLosses() const;
    // Throws CPages_Tree_Element_Exception code 48, naming the first, when a listed page of
    // the source has no page object that can be copied.
    static void RefuseUncopiablePages(Document& source, const std::vector<uint32_t>& pages);
    // A page copied from the source gets the entries it inherited there (resources, boxes,
    // rotation) written into its own dictionary, since its new parent node has others.
    void CompleteInheritedEntries(Document& source, const PdfPage& leaf,
                                  const PDFObjectReference& copy, CloneMap& map);

    AccessGate fileLock_;
    CCaret caret_;
    std::unique_ptr<PDFFile> file_;
    std::unique_ptr<PageLoader> loader_;
    std::unique_ptr<PageRenderer> renderer_;
    std::unique_ptr<ThumbRenderer> thumbRenderer_;
    bool loaded_ = false;
    std::unique_ptr<CoreColontitleMng> colontitles_;
    JavaScriptMap javaScript_;
    std::shared_ptr<Repository> repository_;
    std::unique_ptr<PredefinedAppStreamsMan> predefined_;
    std::shared_ptr<FileInfo> fileInfo_;
    std::shared_ptr<PDFPageLabels> pageLabels_;
    std::shared_ptr<AcroForm> form_;
    std::string saveError_;
    std::vector<std::string> saveLosses_;
    std::shared_ptr<CPDF_Root> root_;
    std::unique_ptr<PDFPageTree> pageTree_;
    std::unique_ptr<PDFOutlineHierarchy> outlines_;
    std::vector<std::unique_ptr<PDFOutlineHierarchy>> retiredOutlines_;
    PageRepository pages_;
    UndoHistory undoHistory_;
    std::shared_ptr<EmbeddedFileManager> embeddedFiles_;
    boost::signals2::signal<void()> pagesChanged_;
    // Page-tree leaves of pages taken out by RemovePage, kept for InsertPage: the pages only
    // point to them.
    std::vector<std::unique_ptr<PdfPageTreeElement>> detachedPages_;
};

}  // namespace Core
