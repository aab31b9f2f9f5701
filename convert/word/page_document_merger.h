#pragma once

#include <string>
#include <vector>

#include "common/filelock/file_locker.h"
#include "convert/word/word_automation.h"

namespace Converter::WordConverter {

// Turns each page's WordprocessingML file into a temporary .doc as soon as the page is
// written, and at the end has the word processor join them into one document saved under
// the output path. The page documents are its own: they are deleted when it is destroyed.
class PageDocumentMerger {
public:
    PageDocumentMerger(WordAutomation& automation, Common::FileLocker& locker);
    ~PageDocumentMerger();
    PageDocumentMerger(const PageDocumentMerger&) = delete;
    PageDocumentMerger& operator=(const PageDocumentMerger&) = delete;

    // A page the word processor cannot open is left out; one it cannot store as .doc, or
    // whose document is missing afterwards, throws CriticalPageException.
    void AddPage(const std::u16string& xmlPath);
    // False with no page documents; a merge that fails throws CriticalDocumentException; else
    // whether the result was saved.
    bool Merge(const std::u16string& outputPath);

    const std::vector<std::u16string>& GetPageDocuments() const { return pageDocuments_; }

private:
    Common::FileLocker& locker_;
    WordAutomation& automation_;
    std::vector<std::u16string> pageDocuments_;
};

}  // namespace Converter::WordConverter
