#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SaveContext;

namespace Core {

class Document;

// Builds one new PDF from a list of sources, in list order: the pages of a page range of a PDF
// document, all pages of a PDF converted from any other file, and for PDF documents their
// attachments too, either attached to the new PDF or converted and combined as further pages.
//
// The combiner starts from a result document that the caller loaded (the one-page empty
// template) and removes the template's page when it saves. It asks its host for everything that
// is not the engine's: new documents, conversions, the owner password, the modified state, what
// to do after a source that could not be added, and whether to stop. Every temporary file it
// makes (copies, converted sources, extracted attachments, the result) lies in the engine's
// temporary folder and is left there.
class DocumentCombiner {
public:
    // One row of the list: a PDF document with the range to take, or a file to convert.
    struct Source {
        // Not owned; alive for the combination.
        Document* document = nullptr;
        // The pages of the document as the user typed them ("1-3, 7").
        std::u16string range;
        // The file of a source without document.
        std::filesystem::path path;
    };

    struct Host {
        // A new, unloaded document of the host's kind. Required.
        std::function<std::shared_ptr<Document>()> newDocument;
        // Converts the source file to a PDF at the target; false when it could not. None:
        // files cannot be converted.
        std::function<bool(const std::filesystem::path& source,
                           const std::filesystem::path& target)>
            convert;
        // Whether the owner of the document allows its pages to be taken (asks the owner
        // password). None: always.
        std::function<bool(Document& document)> checkOwner;
        // Whether the document has changes its file lacks. None: never.
        std::function<bool(const Document& document)> isModified;
        // Whether an extracted attachment is of a kind that is combined. None: PDF only.
        std::function<bool(const std::filesystem::path& path)> isSupported;
        // The source named could not be added; whether to go on with the next one (`last`: it
        // was the last source). None: go on.
        std::function<bool(const std::u16string& name, bool last)> couldNotAdd;
        // Tested before every source; true ends the combination as failed. None: never.
        std::function<bool()> stopRequested;
        // The position, 0 to 100, before each source.
        std::function<void(int percent)> progress;
        // Whether the attachments of PDF sources are converted and combined as pages (else they
        // are attached to the result). Asked once per source that has attachments.
        std::function<bool()> combineAttachments;
    };

    explicit DocumentCombiner(Host host);

    // Every source in order into the result; true when at least one was added. False too when
    // a stop came before a source, or the host did not want to go on after a failed one.
    bool CombineSources(Document& result, const std::vector<Source>& sources);
    bool CombineSource(Document& result, const Source& source);

    // The 0-based pages of the range typed against the document's page count; empty when the
    // range is malformed or names no page.
    static std::vector<uint32_t> ParsePageRange(const std::u16string& range, int32_t pageCount);
    // "1-N" of a document of N pages ("1-1" for none).
    static std::u16string DefaultPageRange(int32_t pageCount);

    // The owner's consent, a copy of a modified document, then the pages.
    bool InsertDocument(Document& result, Document& source, const std::vector<uint32_t>& pages,
                        bool withAttachments);
    // The document saved as a copy to a new temporary file and loaded from there; null when
    // that fails.
    std::shared_ptr<Document> CopyModifiedDocument(Document& document);
    // The pages after the result's last page, then the source's attachments; false only when
    // the pages could not be inserted.
    bool InsertDocumentPages(Document& result, Document& source, const std::vector<uint32_t>& pages,
                             bool withAttachments);
    // Each attachment written to a new folder of its own in the temporary folder; the paths.
    std::vector<std::filesystem::path> ExtractAttachments(Document& document);
    // The files become attachments of the result under new unique names.
    void AttachExtractedFiles(Document& result, const std::vector<std::filesystem::path>& paths);
    // The supported files become pages of the result: PDFs as they are, others converted.
    void CombineExtractedFiles(Document& result, const std::vector<std::filesystem::path>& paths);
    bool ConvertAndInsertFile(Document& result, const std::filesystem::path& path);
    // The file converted to a new temporary PDF and loaded; null when that fails.
    std::shared_ptr<Document> ConvertFileToDocument(const std::filesystem::path& path);
    // A new document of the file, loaded with no information defaults; null when it fails.
    std::shared_ptr<Document> LoadPdfDocument(const std::filesystem::path& path);

    // Removes the template's page (when more pages follow it) and saves the result to a new
    // temporary PDF through the context; the path, empty when the save failed or was stopped.
    static std::filesystem::path SaveResult(Document& result, SaveContext& context);

    // The name of a source in messages: its document's file, else its path.
    static std::u16string DisplayName(const Source& source);

    // Why the last source that could not be added failed, when the engine said why: the
    // failure of copying its pages (a page whose object cannot be read); null otherwise.
    std::exception_ptr LastFailure() const { return failure_; }

private:
    Host host_;
    // Documents loaded during the run stay open until it ends, since their pages were copied
    // from their files.
    std::vector<std::shared_ptr<Document>> loaded_;
    std::exception_ptr failure_;
};

}  // namespace Core
