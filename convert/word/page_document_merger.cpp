/*
 * Gathers one temporary .doc per page and has the word automation join them. AddPage opens a
 * page's XML, stores it as .doc, locks that file and records its path; Merge hands over the
 * recorded paths in the order they were added and then saves the result. Merge releases the locks
 * after a successful merge or when there is nothing to merge, and the destructor deletes the
 * recorded files.
 */
#include "convert/word/page_document_merger.h"

#include <filesystem>
#include <system_error>

#include "common/strings/native_path.h"
#include "convert/word/critical_document_exception.h"
#include "convert/word/critical_page_exception.h"
#include "engine/document/startup/pdf_core.h"

namespace Converter::WordConverter {

namespace fs = std::filesystem;

PageDocumentMerger::PageDocumentMerger(WordAutomation& automation, Common::FileLocker& locker)
    : locker_(locker), automation_(automation) {}

PageDocumentMerger::~PageDocumentMerger() {
    for (const std::u16string& path : pageDocuments_) {
        // Removal reports through the error code, so one undeletable file doesn't stop the rest.
        std::error_code error;
        fs::remove(StringHelpers::ToNativePath(path), error);
    }
    pageDocuments_.clear();
}

void PageDocumentMerger::AddPage(const std::u16string& xmlPath) {
    const std::u16string docPath =
        StringHelpers::FromNativePath(Core::PDFCore::MakeTempFilePath(u"doc"));
    if (!automation_.OpenXMLFile(xmlPath, false))
        return;
    if (!automation_.SaveAsDoc(docPath)) {
        automation_.CloseCurrentDocument();
        throw CriticalPageException();
    }
    locker_.Lock(docPath);
    automation_.CloseCurrentDocument();
    if (!fs::exists(StringHelpers::ToNativePath(docPath)))
        throw CriticalPageException();
    // Reached only after the file was seen on disk.
    pageDocuments_.push_back(docPath);
}

bool PageDocumentMerger::Merge(const std::u16string& outputPath) {
    if (pageDocuments_.empty()) {
        locker_.UnlockAll();
        return false;
    }
    if (automation_.MergeDocuments(pageDocuments_)) {
        // Every file of the converter's locker, not only the page documents.
        locker_.UnlockAll();
        return automation_.Save(outputPath);
    }
    automation_.CloseCurrentDocument();
    throw CriticalDocumentException("the page documents could not be merged");
}

}  // namespace Converter::WordConverter
