#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/filelock/file_locker.h"
#include "convert/base_converter.h"
#include "convert/word/page_objects.h"
#include "convert/word/word_automation.h"
#include "engine/base/geometry/matrix.h"

namespace Core {
class Page;
}

namespace Converter {
class FontMapper;
}

namespace Converter::WordConverter {

class ExtractorSet;
class MainStream;
class OpenXMLDocument;
class PageDocumentMerger;
struct WriteContext;

// Chosen pages of an open document as one Word document. With the word processor running
// (version 12 and later) every page becomes a document of its own that the word processor
// joins at the end; an older one takes all pages in one WordprocessingML file; without it
// the pages go into a DOCX package that is zipped onto the output path. A destination that
// cannot be written asks for another file; a stopped job keeps its pages when the user says.
class Converter final : public BaseConverter {
public:
    // `outputPath` is the caller's and outlives the job.
    Converter(Core::Document* document, std::vector<int32_t> pages,
              const std::u16string* outputPath, bool openWhenDone, bool wordInstalled);
    ~Converter() override;

    // The word processor's stand-in, for tests; before the job starts.
    void SetAutomationEnvironment(WordAutomation::Environment environment);

    // On the GUI thread after the job: shows the saved result when asked, in the word
    // processor or through the desktop.
    void OpenResult();

    // The page's scale: pages larger than 1583.7166 pt on their larger side shrink to it.
    static float ComputePageScale(Core::Page& page);
    // Where the page stands in the output (see PagePosition); the list's first index starts
    // the output.
    int32_t GetPagePosition(int32_t pageIndex, bool perPageMode);
    // A new name for a result the destination refused; false when the user cancels.
    bool ChooseAnotherFile(std::u16string& path, bool& preferMerger);

    bool IsSucceeded() const noexcept { return succeeded_; }
    const std::u16string& GetResultPath() const noexcept { return resultPath_; }
    bool UsesWord() const noexcept { return useWord_; }
    bool IsPackageOutput() const noexcept { return packageOutput_; }
    // The positions the converted pages had, in order.
    const std::vector<int32_t>& GetPositions() const noexcept { return positions_; }

protected:
    bool Begin() override;
    void ProcessPage(PageData& page) override;
    void Finish() override;
    std::shared_ptr<Core::BaseCellTextParamAnalyser> CreateAnalyser() override;

private:
    bool IsPerPageMode() const;
    void ConvertPage(PageData& page);
    void ExtractPageObjects(int32_t pageIndex, const Math::Matrix& matrix);
    std::vector<std::shared_ptr<ExtractedObject>> CollectColontitleObjects(
        int32_t pageIndex, Core::Page& page, const Math::Matrix& matrix);
    // Whether the page had floating objects, written in a paragraph of their own.
    bool WriteFloatingObjects();
    int32_t EndPageOutput(int32_t position);
    // A job stopped between pages leaves the one file of the document open: it is closed as
    // after a last page before anything is saved.
    void CloseUnfinishedOutput();
    void SaveResultLoop();
    bool SaveResult(const std::u16string& path, bool preferMerger);
    void ReportPageStep();
    void ShowError(uint32_t textId);
    void CleanUpAfterFailure();

    int32_t convertedPages_ = 0;
    const std::u16string* outputPath_;
    std::u16string resultPath_;
    bool openWhenDone_;
    bool criticalDocumentFailure_ = false;
    bool useWord_;
    bool packageOutput_;
    bool succeeded_ = false;
    bool keep_ = false;
    // The one file of the document (package or single XML mode) is open for writing.
    bool streamOpen_ = false;
    std::vector<int32_t> positions_;
    WordAutomation::Environment environment_;
    std::unique_ptr<WordAutomation> wordAutomation_;
    Common::FileLocker fileLocker_;
    std::unique_ptr<PageDocumentMerger> pageMerger_;
    std::shared_ptr<FontMapper> fontRepository_;
    std::unique_ptr<ExtractorSet> extractorSet_;
    std::unique_ptr<OpenXMLDocument> package_;
    std::unique_ptr<MainStream> mainStream_;
    std::unique_ptr<WriteContext> writeContext_;
    std::unique_ptr<PageObjects> pageObjects_;
};

}  // namespace Converter::WordConverter
