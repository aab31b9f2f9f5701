#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/filelock/file_locker.h"
#include "convert/word/wide_stream.h"

namespace Converter::WordConverter {

// An image part handed out by OpenXMLDocument::AddImage: the file to write and the name and
// relationship id the document refers to it by.
struct ImagePart {
    std::filesystem::path fullPath;
    std::u16string name;
    std::u16string id;
};

// A DOCX package built as a folder tree, then zipped into the result file. The main stream
// writes word/document.xml into it; this writes the other parts with their fixed content and
// takes in the images. Every folder holds a lock file and every file is kept open by the
// locker while the package exists; the destructor removes the whole tree.
class OpenXMLDocument {
public:
    explicit OpenXMLDocument(std::filesystem::path baseFolder);
    ~OpenXMLDocument();
    OpenXMLDocument(const OpenXMLDocument&) = delete;
    OpenXMLDocument& operator=(const OpenXMLDocument&) = delete;

    // The base folder and its _rels, docProps, word, word/_rels and word/media folders, an
    // existing one reused. Throws CriticalDocumentException after logging why.
    bool CreateFolderStructur();
    // The folder (its parent must exist) with its lock file, up to five attempts.
    bool CreateFolder(const std::filesystem::path& folder);
    std::filesystem::path GetDocumentPath() const;
    const std::filesystem::path& GetBaseFolder() const { return baseFolder_; }

    // Opens the part under the base folder for writing (UTF-16LE after its byte order mark)
    // and locks it; false, logged, when its first bytes cannot be written.
    bool CreateFile(const std::u16string& relativePath);
    bool CloseFile();

    bool AddContentTypesFile();
    bool AddRelationshipsFile();
    bool AddDocumentsPropertiesAppFiles();
    bool AddDocumentsPropertiesCoreFiles();
    bool AddSettingsFile();
    bool AddDocumentXMLRels();
    bool AddStylesFile();
    // Every part but the main one, in the archive's order.
    bool AddPackageFiles();

    // The next image's file, name and id; the same again until it is registered.
    ImagePart AddImage(const std::u16string& extension);
    // Called once the image file is written and the shape that names its id.
    bool RegisterImage(const ImagePart& image);
    // The image registered before with the same bytes as the one just written, whose file then
    // goes: a picture a document shows many times (a slide's logo, its theme's balls) is
    // stored once. The written one itself when there is none.
    ImagePart StoredOnce(const ImagePart& written);
    const std::vector<std::pair<std::u16string, std::u16string>>& GetImages() const {
        return images_;
    }

    // Zips the parts, the main part and the images, in that order. False, logged, when the
    // archive cannot be created; CriticalDocumentException when an entry cannot be added or
    // the archive cannot be finished (the partial result file is removed).
    bool CompressFolder(const std::filesystem::path& resultPath);
    // Releases every lock and removes the tree; failures are only logged.
    void DeleteBaseFolder();

private:
    bool WritePart(const std::u16string& relativePath, const char16_t* operation,
                   const char16_t* failureText, const std::u16string& content);

    Common::FileLocker locker_;
    WideFileStream partStream_;
    std::vector<std::pair<std::u16string, std::u16string>> images_;
    // Each registered image by the hash of its bytes.
    std::vector<std::pair<size_t, ImagePart>> stored_;
    std::vector<std::u16string> createdFiles_;
    std::filesystem::path baseFolder_;
};

// "<?xml version="1.0" encoding="UTF-16" standalone="yes" ?>", the first line of every part.
extern const char16_t kXmlDeclaration[];

}  // namespace Converter::WordConverter
