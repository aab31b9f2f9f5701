/*
 * Builds a DOCX package as a folder tree and zips it into the result file. WritePart sends each
 * fixed part through the one shared partStream_, and CreateFile notes its path in createdFiles_,
 * which later gives the archive its entries and their order. Images go through AddImage, then
 * StoredOnce if duplicates matter, then RegisterImage; images_ feeds both the relationships part
 * and the archive. The order of calls therefore matters: folders first, then the images, then
 * AddPackageFiles, then CompressFolder, which reads the finished files back from the tree.
 * DeleteBaseFolder or the destructor ends it by removing that tree.
 */
#include "convert/word/open_xml_document.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <system_error>

#include "common/zip/archive.h"
#include "convert/number_format.h"
#include "convert/utf16_file_writer.h"
#include "convert/word/critical_document_exception.h"
#include "convert/word/failure_report.h"
#include "vorla_version.h"

namespace Converter::WordConverter {

namespace fs = std::filesystem;

// The extern declaration in the header gives this const array external linkage; without it the
// name would be local to this file. The encoding it states must match what partStream_ writes.
const char16_t kXmlDeclaration[] =
    u"<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>";

namespace {

// Lies in every package folder but enters neither createdFiles_ nor images_, so it does not reach
// the archive.
constexpr char16_t kLockFile[] = u"lock.lck";
constexpr char16_t kRelationshipsOpenTag[] =
    u"<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
// This and the next constant are whole attributes, prefix included, ready to be put inside a start
// tag.
constexpr char16_t kMainNamespace[] =
    u"xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
constexpr char16_t kRelationshipsNamespace[] =
    u"xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
// Ends in a slash: the callers append the kind, such as "styles" or "image".
constexpr char16_t kRelationshipType[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Puts the declaration on a line of its own before the content. No line end is added after the
// content, since WritePart ends every line it writes.
std::u16string Declared(std::u16string content) {
    return std::u16string(kXmlDeclaration) + u"\n" + content;
}

}  // namespace

// Only keeps the path; nothing is made on disk before CreateFolderStructur or CreateFolder.
OpenXMLDocument::OpenXMLDocument(fs::path baseFolder) : baseFolder_(std::move(baseFolder)) {}

OpenXMLDocument::~OpenXMLDocument() {
    // A destructor is noexcept by default, so an exception leaving it would end the program.
    try {
        // Closed first, so that no part is still open for writing when its folder is removed.
        partStream_.Close();
        DeleteBaseFolder();
    } catch (...) {
        // Removal failures are logged by DeleteBaseFolder; the log itself may throw.
    }
}

// Succeeds or throws; it does not answer false. Only the locking is tried again: a filesystem
// error ends the loop at once. create_directory accepts a folder that is already there, which is
// how an existing tree is reused, and as it runs on each attempt, a folder that vanished in
// between is made again.
bool OpenXMLDocument::CreateFolder(const fs::path& folder) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        try {
            fs::create_directory(folder);
        } catch (const fs::filesystem_error& error) {
            ReportFilesystemFailure(u"OpenXMLDocument::CreateFolder()", folder.u16string(), error);
            throw CriticalDocumentException("the package folder cannot be created");
        }
        if (locker_.CreateAndLock((folder / kLockFile).u16string()))
            return true;
    }
    throw CriticalDocumentException("the package folder cannot be locked");
}

bool OpenXMLDocument::CreateFolderStructur() {
    try {
        CreateFolder(baseFolder_);
        // Parents come before their children, since CreateFolder makes one level at a time: "word"
        // has to exist before "word/_rels".
        for (const char16_t* folder :
             {u"_rels", u"docProps", u"word", u"word/_rels", u"word/media"})
            CreateFolder(baseFolder_ / folder);
    } catch (const fs::filesystem_error& error) {
        ReportFilesystemFailure(u"OpenXMLDocument::CreateFolderStructur()",
                                u"Create folder structur failed", error);
        throw CriticalDocumentException("the package folders cannot be created");
    }
    return true;
}

fs::path OpenXMLDocument::GetDocumentPath() const {
    return baseFolder_ / u"word/document.xml";
}

// The relative path serves twice, as the place under the base folder and, through createdFiles_,
// as the entry name in the archive. Each success adds one entry, so a part should be created once
// per package.
bool OpenXMLDocument::CreateFile(const std::u16string& relativePath) {
    const fs::path fullPath = baseFolder_ / relativePath;
    try {
        // A path that cannot be opened, such as one taken by a folder, need not be noticed here;
        // the first WriteLine then throws and WritePart reports it under the part's own operation
        // name.
        partStream_.Open(fullPath);
    } catch (const std::ios_base::failure& failure) {
        ReportStreamFailure(u"OpenXMLDocument::CreateFile()", fullPath.u16string(), failure);
        return false;
    }
    // Locked and listed only after Open, so a part that failed with an exception leaves no entry
    // for the archive.
    locker_.Lock(fullPath.u16string());
    createdFiles_.push_back(relativePath);
    return true;
}

bool OpenXMLDocument::CloseFile() {
    partStream_.Close();
    return true;
}

// Answers false when CreateFile does, and throws when a line cannot be written. The content is cut
// at its line ends because WriteLine adds its own. For "ab\ncd", the first round writes units 0 to
// 2 and sets start to 3; the second finds no line end, takes 5 as the end, writes "cd" and sets
// start to 6, which stops the loop. A line end at the very end of the content therefore adds no
// blank line.
bool OpenXMLDocument::WritePart(const std::u16string& relativePath, const char16_t* operation,
                                const char16_t* failureText, const std::u16string& content) {
    if (!CreateFile(relativePath))
        return false;
    try {
        size_t start = 0;
        while (start < content.size()) {
            size_t end = content.find(u'\n', start);
            if (end == std::u16string::npos)
                end = content.size();
            partStream_.WriteLine(std::u16string_view(content).substr(start, end - start));
            start = end + 1;
        }
    } catch (const std::ios_base::failure& failure) {
        ReportStreamFailure(operation, failureText, failure);
        // Closed before the exception leaves, so the shared stream does not keep the failed part
        // open.
        CloseFile();
        throw CriticalDocumentException("a package part cannot be written");
    }
    return CloseFile();
}

// The Default lines give a type by extension, the Override lines one for a single part, which the
// plain "xml" default would describe too loosely. An image extension passed to AddImage needs a
// Default line here; png, jpeg and gif have one. A new XML part with a type of its own needs an
// Override.
bool OpenXMLDocument::AddContentTypesFile() {
    return WritePart(
        u"[Content_Types].xml", u"OpenXMLDocument::AddContentTypesFile()",
        u"Add '[Content_Types].xml' file failed",
        Declared(
            u"<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
            u"<Default Extension=\"png\" ContentType=\"image/png\" />\n"
            u"<Default Extension=\"jpeg\" ContentType=\"image/jpeg\" />\n"
            u"<Default Extension=\"gif\" ContentType=\"image/gif\" />\n"
            u"<Default Extension=\"rels\" ContentType=\"application/"
            u"vnd.openxmlformats-package.relationships+xml\" />\n"
            u"<Default Extension=\"xml\" ContentType=\"application/xml\" />\n"
            u"<Override PartName=\"/word/document.xml\" ContentType="
            u"\"application/vnd.openxmlformats-officedocument.wordprocessingml.document."
            u"main+xml\"/>\n"
            u"<Override PartName=\"/docProps/app.xml\" ContentType="
            u"\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>\n"
            u"<Override PartName=\"/word/settings.xml\" ContentType="
            u"\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\""
            u" />\n"
            u"<Override PartName=\"/docProps/core.xml\" ContentType="
            u"\"application/vnd.openxmlformats-package.core-properties+xml\"/>\n"
            u"<Override PartName=\"/word/styles.xml\" ContentType="
            u"\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>\n"
            u"</Types>"));
}

// Ids are local to one relationships part, so rId1 to rId3 here do not clash with the image ids in
// document.xml.rels. Targets are relative to the package root. The core properties type is written
// out because it does not begin with kRelationshipType.
bool OpenXMLDocument::AddRelationshipsFile() {
    return WritePart(
        u"_rels/.rels", u"OpenXMLDocument::AddRelationshipsFile()",
        u"Add '_rels\\.rels' file failed",
        Declared(std::u16string(kRelationshipsOpenTag) + u"\n<Relationship Id=\"rId3\" Type=\"" +
                 kRelationshipType +
                 u"extended-properties\" Target=\"docProps/app.xml\"/>\n"
                 u"<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/"
                 u"relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>\n"
                 u"<Relationship Id=\"rId1\" Type=\"" +
                 kRelationshipType +
                 u"officeDocument\" Target=\"word/document.xml\"/>\n"
                 u"</Relationships>"));
}

// The two macros must be string literals, as they are joined to their neighbours by literal
// concatenation, where an unprefixed literal takes on the u prefix. They go in unescaped, so they
// must not contain characters that XML reserves.
bool OpenXMLDocument::AddDocumentsPropertiesAppFiles() {
    // The suite names itself: a document it writes does not claim another program made it.
    return WritePart(u"docProps/app.xml", u"OpenXMLDocument::AddDocumentsPropertiesAppFiles()",
                     u"Add 'app.xml' file failed",
                     Declared(u"<Properties \n"
                              u"xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                              u"extended-properties\" \n"
                              u"xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                              u"docPropsVTypes\">\n"
                              u"<Application>"
                              u"" VORLA_PRODUCT_NAME u"</Application>\n"
                              u"<AppVersion>"
                              u"" VORLA_VERSION_STRING u"</AppVersion>\n"
                              u"</Properties>"));
}

// The descriptive fields are present but empty, and the revision is fixed at 1: nothing about the
// source document is passed in here.
bool OpenXMLDocument::AddDocumentsPropertiesCoreFiles() {
    return WritePart(u"docProps/core.xml", u"OpenXMLDocument::AddDocumentsPropertiesCoreFiles()",
                     u"Add 'core.xml' file failed",
                     Declared(u"<cp:coreProperties \n"
                              u"xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
                              u"core-properties\" \n"
                              u"xmlns:dc=\"http://purl.org/dc/elements/1.1/\" \n"
                              u"xmlns:dcterms=\"http://purl.org/dc/terms/\" \n"
                              u"xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" \n"
                              u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                              u"<dc:title></dc:title>\n"
                              u"<dc:subject></dc:subject>\n"
                              u"<dc:creator></dc:creator>\n"
                              u"<cp:keywords></cp:keywords>\n"
                              u"<dc:description></dc:description>\n"
                              u"<cp:lastModifiedBy></cp:lastModifiedBy>\n"
                              u"<cp:revision>1</cp:revision>\n"
                              u"</cp:coreProperties>"));
}

// The decimal comma and the semicolon between list items are fixed and do not follow the system's
// locale.
bool OpenXMLDocument::AddSettingsFile() {
    return WritePart(
        u"word/settings.xml", u"OpenXMLDocument::AddSettingsFile()",
        u"Add 'settings.xml' file failed",
        Declared(std::u16string(u"<w:settings \n"
                                u"xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n") +
                 kRelationshipsNamespace + u" \n" + kMainNamespace +
                 u">\n"
                 u"<w:view w:val=\"print\"/>\n"
                 u"<w:zoom w:percent=\"100\"/>\n"
                 u"<w:decimalSymbol w:val=\",\"/>\n"
                 u"<w:themeFontLang w:val=\"en-EN\"/>\n"
                 u"<w:listSeparator w:val=\";\"/>\n"
                 u"</w:settings>"));
}

// Run this after the last RegisterImage. Settings take rId0, the images keep the ids AddImage gave
// them, and styles take the next number: with three images they are rId1 to rId3 and styles is
// rId4. An image registered later would be missing here, and its id would be the one styles
// already has.
bool OpenXMLDocument::AddDocumentXMLRels() {
    std::u16string content = std::u16string(kRelationshipsOpenTag) +
                             u"\n<Relationship Id=\"rId0\" Type=\"" + kRelationshipType +
                             u"settings\" Target=\"settings.xml\" />\n";
    for (const auto& [name, id] : images_) {
        // The target is relative to the word folder, so the name starts with "media/" and has no
        // "word/" in front.
        content += u"<Relationship Id=\"" + id + u"\" Type=\"" + kRelationshipType +
                   u"image\" Target=\"" + name + u"\" />\n";
    }
    content += u"<Relationship Id=\"rId" +
               FormatInteger(static_cast<long long>(images_.size()) + 1) + u"\" Type=\"" +
               kRelationshipType + u"styles\" Target=\"styles.xml\" />\n</Relationships>";
    return WritePart(u"word/_rels/document.xml.rels", u"OpenXMLDocument::AddDocumentXMLRels()",
                     u"Add 'document.xml.rels' file failed", Declared(content));
}

// Sets document defaults only and defines no named style, so text that does not choose its own
// font or language falls back to these values.
bool OpenXMLDocument::AddStylesFile() {
    return WritePart(
        u"word/styles.xml", u"OpenXMLDocument::AddStylesFile()", u"Add 'styles.xml' file failed",
        Declared(std::u16string(u"<w:styles\n") + kRelationshipsNamespace + u" \n" +
                 kMainNamespace +
                 u">\n"
                 u"<w:docDefaults>\n"
                 u"<w:rPrDefault>\n"
                 u"<w:rPr>\n"
                 u"<w:rFonts w:ascii=\"Times New Roman\" w:eastAsia=\"Times New Roman\" "
                 u"w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\"/>\n"
                 u"<w:lang w:val=\"en-EN\" w:eastAsia=\"en-EN\" w:bidi=\"ar-SA\"/>\n"
                 u"</w:rPr>\n"
                 u"</w:rPrDefault>\n"
                 u"<w:pPrDefault/>\n"
                 u"</w:docDefaults>\n"
                 u"</w:styles>"));
}

// The order of the calls becomes the order of the archive's entries, with the content types first.
// A part that fails while being written throws out of here, and the parts after it are not made.
bool OpenXMLDocument::AddPackageFiles() {
    AddContentTypesFile();
    AddRelationshipsFile();
    AddDocumentsPropertiesAppFiles();
    AddDocumentsPropertiesCoreFiles();
    AddSettingsFile();
    AddDocumentXMLRels();
    AddStylesFile();
    return true;
}

// Changes no state and writes no file: the number is the count of registered images plus one. Two
// calls without a registration between them give the same id, so one image should be finished
// before the next is asked for. With two registered, ".png" gives "media/image3.png" and rId3.
ImagePart OpenXMLDocument::AddImage(const std::u16string& extension) {
    const std::u16string number = FormatInteger(static_cast<long long>(images_.size()) + 1);
    ImagePart part;
    part.name = u"media/image" + number + extension;
    part.id = u"rId" + number;
    part.fullPath = baseFolder_ / u"word" / part.name;
    return part;
}

namespace {

// Reads the whole file into memory. A file that cannot be opened gives nullopt, an empty one an
// empty string.
std::optional<std::string> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

}  // namespace

// Call it once per image, as each call adds a relationship and an archive entry and moves AddImage
// on to the next number.
bool OpenXMLDocument::RegisterImage(const ImagePart& image) {
    locker_.Lock(image.fullPath.u16string());
    images_.emplace_back(image.name, image.id);
    // An image whose bytes cannot be read still counts as registered, but StoredOnce cannot match
    // it.
    if (const std::optional<std::string> bytes = FileBytes(image.fullPath))
        stored_.emplace_back(std::hash<std::string>{}(*bytes), image);
    return true;
}

// Call it before RegisterImage: an image already registered would match itself and lose its file.
// The caller compares the returned id with its own; only if they are equal is the image new and to
// be registered.
ImagePart OpenXMLDocument::StoredOnce(const ImagePart& written) {
    const std::optional<std::string> bytes = FileBytes(written.fullPath);
    // With no bytes to compare, the image stands for itself.
    if (!bytes || bytes->empty())
        return written;
    const size_t hash = std::hash<std::string>{}(*bytes);
    for (const auto& [known, image] : stored_) {
        // The hash only saves reading files. Equal hashes are confirmed by comparing the bytes, so
        // two pictures that share a hash stay separate.
        if (known != hash || FileBytes(image.fullPath) != bytes)
            continue;
        std::error_code error;
        // The error_code form does not throw. A file that could not be removed is not in images_,
        // so it stays out of the archive.
        fs::remove(written.fullPath, error);
        return image;
    }
    return written;
}

// An archive that cannot be created answers false and leaves the tree as it was, so the caller can
// try another path; a failure after that throws.
bool OpenXMLDocument::CompressFolder(const fs::path& resultPath) {
    try {
        Common::ZIP::Archive archive(resultPath);
        // The inner block logs and rethrows. Unwinding destroys the archive object on the way to
        // the outer handlers, so the partial file is removed only after the object is gone.
        try {
            for (const std::u16string& entry : createdFiles_)
                archive.AddFile(entry, baseFolder_ / entry);
            // The main stream writes this part itself, not through CreateFile, so createdFiles_
            // does not hold it.
            archive.AddFile(u"word/document.xml", GetDocumentPath());
            for (const auto& image : images_)
                archive.AddFile(u"word/" + image.first, baseFolder_ / u"word" / image.first);
            // Closed inside the try, since finishing the archive can fail like adding an entry.
            archive.Close();
        } catch (const Common::ZIP::CompressError& error) {
            ReportZipCompressFailure(u"OpenXMLDocument::CompressFolder()", u"function fail", error);
            throw;
        }
    } catch (const Common::ZIP::CreateError& error) {
        ReportZipCreateFailure(u"OpenXMLDocument::CompressFolder()", u"function fail", error);
        return false;
    } catch (const Common::ZIP::CompressError&) {
        // A half-written archive is no document: it does not stay under the user's name.
        RemovePartialFile(resultPath);
        throw CriticalDocumentException("the document archive cannot be written");
    }
    return true;
}

void OpenXMLDocument::DeleteBaseFolder() {
    // The locks go first, because some systems refuse to remove a file that is still held open.
    locker_.UnlockAll();
    try {
        // A tree already removed is passed over, so the destructor may run after an explicit call.
        if (fs::exists(baseFolder_))
            fs::remove_all(baseFolder_);
    } catch (const fs::filesystem_error& error) {
        ReportFilesystemFailure(u"DeleteBaseFolder()", u"function fail", error);
    }
}

}  // namespace Converter::WordConverter
