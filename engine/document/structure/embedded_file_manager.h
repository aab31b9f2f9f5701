#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

class SaveContext;

namespace Core {

class FileChangeNotifier;
class NameTreeMap;
class PDFFile;
class PDFFileSpecification;

// The document's file attachments: the entries of the EmbeddedFiles name tree, as file
// specifications keyed by name. An attachment that the user opens is written to the engine's
// temporary folder and watched; when another program saves that file, its new content is
// embedded in place of the old one and the document is told that it changed.
//
// Names and file names come from the document: a file name is never used as a path as it
// stands (see SafeFileName), and two attachments never share a file in the temporary folder.
//
// Threads: the watcher's callbacks run on its own thread and replace embedded files under the
// manager's lock, which the operations that write or read embedded files (Save, SaveAs, Open,
// ExtractToTempFile) and the edits of the entries take as well. The watcher calls back without
// its own lock held, so the manager may end watches while it holds its lock.
class EmbeddedFileManager {
public:
    // Tells the document that an opened attachment changed (called on the watcher's thread).
    using ModifiedCallback = std::function<void()>;

    EmbeddedFileManager(PDFFile& file, ModifiedCallback modified);
    ~EmbeddedFileManager();
    EmbeddedFileManager(const EmbeddedFileManager&) = delete;
    EmbeddedFileManager& operator=(const EmbeddedFileManager&) = delete;

    // Replaces the entries with the map's. Errors of a specification pass to the caller.
    void Load(const NameTreeMap& embeddedFiles);
    // Writes every entry into the cleared map; a stop request throws CCore_Exception 0 "Abort
    // save thread".
    void Save(NameTreeMap& embeddedFiles, SaveContext& context);

    std::vector<std::u16string> GetNames() const;
    std::shared_ptr<PDFFileSpecification> Find(const std::u16string& name) const;
    // The file name its file specification gives (the part after the last separator); empty for an
    // unknown name.
    std::u16string GetFileName(const std::u16string& name) const;

    // Writes the attachment into the folder under its safe file name. The name must exist
    // (std::out_of_range otherwise).
    bool SaveAs(const std::u16string& name, const std::filesystem::path& folder);
    // Writes the attachment to a new temporary ".pdf" file; empty for an unknown name.
    std::filesystem::path ExtractToTempFile(const std::u16string& name);
    // Makes the attachment available as a file and watches it; its path. The name must exist.
    std::filesystem::path Open(const std::u16string& name);
    bool Watch(const std::filesystem::path& path, const std::u16string& name);

    void Set(const std::u16string& name, std::shared_ptr<PDFFileSpecification> specification);
    void SetDescription(const std::u16string& name, const std::u16string& description);
    std::shared_ptr<PDFFileSpecification> Remove(const std::u16string& name);
    void RemoveSpecification(const std::shared_ptr<PDFFileSpecification>& specification);

    // A specification that embeds the file at the next save.
    std::shared_ptr<PDFFileSpecification> CreateFileSpecification(
        const std::filesystem::path& path);
    // 15 letters from "b" to "j" that no entry has as its name.
    std::u16string MakeUniqueName() const;

    boost::signals2::connection ConnectChanged(const std::function<void()>& slot);
    void ConnectFilesUpdated(const std::function<void()>& slot);

    // The watcher's callbacks.
    void OnFileChanged(const std::filesystem::path& path, const std::u16string& name);
    void OnFilesUpdated();

    // Where Open puts the attachment: a file of its own in the temporary folder for an
    // embedded file, the file it refers to otherwise.
    std::filesystem::path GetExtractionPath(
        const std::shared_ptr<PDFFileSpecification>& specification);

    // Without watching (the hidden hosted viewer), opened attachments are not watched.
    void SetWatching(bool enabled) noexcept { watching_ = enabled; }

    // A file name from a document made safe to use in a folder: the part after the last "/" or
    // "\", control characters replaced by "_", at most 200 bytes of UTF-8 (the extension kept),
    // and "attachment" for a name that is empty, "." or "..".
    static std::u16string SafeFileName(std::u16string_view name);

private:
    void EndWatch(const std::shared_ptr<PDFFileSpecification>& specification);

    std::map<std::u16string, std::shared_ptr<PDFFileSpecification>> entries_;
    // The key bytes each loaded name was read from, so that names are written back as they
    // were.
    std::map<std::u16string, std::string> keys_;
    mutable std::recursive_mutex lock_;
    std::shared_ptr<FileChangeNotifier> watcher_;
    // The file in the temporary folder that each opened attachment was given.
    std::map<std::shared_ptr<PDFFileSpecification>, std::filesystem::path> extractionPaths_;
    PDFFile& file_;
    ModifiedCallback modified_;
    bool watching_ = true;
    boost::signals2::signal<void()> changed_;
    boost::signals2::signal<void()> filesUpdated_;
};

}  // namespace Core
