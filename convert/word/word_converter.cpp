/*
 * Runs a conversion job as a fixed sequence: Begin settles the output route and builds the
 * writers, ProcessPage takes one page at a time through extraction, layout, writing and closing,
 * and Finish saves the result and cleans up. OpenResult comes after the job and depends on the
 * success flag and path that saving left behind. Three things carry state between pages:
 * writeContext_ holds the settings the objects are written with, convertedPages_ decides a page's
 * position, and streamOpen_ tells whether the shared file still has to be closed. pageObjects_
 * belongs to the current page alone and is replaced with each new one.
 */
#include "convert/word/word_converter.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>

#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "common/office/office_extensions.h"
#include "common/strings/native_path.h"
#include "convert/font_mapper.h"
#include "convert/preprocessing/page_transform.h"
#include "convert/word/critical_document_exception.h"
#include "convert/word/critical_page_exception.h"
#include "convert/word/extractor_set.h"
#include "convert/word/main_content_table.h"
#include "convert/word/main_stream.h"
#include "convert/word/open_xml_document.h"
#include "convert/word/page_document_merger.h"
#include "convert/word/text_layers.h"
#include "convert/word/write_context.h"
#include "convert/word_cell_text_param_analyser.h"
#include "convert/worker_dialogs.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/startup/pdf_core.h"

namespace Converter::WordConverter {

namespace fs = std::filesystem;

namespace {

constexpr float kLargestPageSide = 1583.7166f;
constexpr uint32_t kExportFailedText = 9508;
constexpr uint32_t kSaveFailedText = 9509;
constexpr uint32_t kLockedText = 5453;
constexpr int32_t kOk = 1;
constexpr int32_t kErrorIcon = 1;

// Widening char by char is enough because std::to_string gives only ASCII digits and a minus sign.
std::u16string Decimal(int32_t value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

void Log(const std::u16string& line) {
    try {
        Logger::Instance().WriteLine(line);
    } catch (const std::exception&) {
        // Without a clock there is no line; the conversion goes on.
    }
}

}  // namespace

Converter::Converter(Core::Document* document, std::vector<int32_t> pages,
                     const std::u16string* outputPath, bool openWhenDone, bool wordInstalled)
    : BaseConverter(document, std::move(pages)),
      outputPath_(outputPath),
      openWhenDone_(openWhenDone),
      useWord_(wordInstalled),
      packageOutput_(!wordInstalled),
      environment_(WordAutomation::DefaultEnvironment()) {}

// The members go in reverse order: the page record, the writers, the package folder, the
// page documents, the locks; the worker has ended with the base's destructor only after, but
// it finished its Finish before the launcher got here.
Converter::~Converter() = default;

void Converter::SetAutomationEnvironment(WordAutomation::Environment environment) {
    environment_ = std::move(environment);
}

// The null test lets this be asked before Begin has built the client. Version 11 gives false and
// 12 gives true. The answer can also turn false during Begin, when the word processor does not
// start.
bool Converter::IsPerPageMode() const {
    return useWord_ && wordAutomation_ != nullptr && wordAutomation_->GetVersion() > 11;
}

// The order matters: the client must have run before anything reads useWord_ or the version, since
// the stream and the write context are given both values here and are not told of a later change.
bool Converter::Begin() {
    wordAutomation_ = std::make_unique<WordAutomation>(useWord_, environment_);
    // A word processor that does not start is no failure of the job: both flags flip together and
    // the pages go to the package instead.
    if (!wordAutomation_->Run()) {
        useWord_ = false;
        packageOutput_ = true;
    }
    // The merger is built on the client and the locker; both are declared before it in the class,
    // so they are destroyed after it.
    pageMerger_ = std::make_unique<PageDocumentMerger>(*wordAutomation_, fileLocker_);
    fontRepository_ = CreateFontRepository(GetDocument()->GetRepository());
    extractorSet_ = ExtractorSet::Create(GetDocument(), fontRepository_);
    package_ = std::make_unique<OpenXMLDocument>(Core::PDFCore::GetTempDirectory() /
                                                 Core::PDFCore::NewGuidName());
    mainStream_ =
        std::make_unique<MainStream>(useWord_, wordAutomation_->GetVersion(), package_.get());
    writeContext_ = std::make_unique<WriteContext>();
    // The context borrows the package, the stream and the locker as plain pointers, so these
    // members must not be replaced while pages are being written.
    writeContext_->package = package_.get();
    writeContext_->stream = mainStream_.get();
    writeContext_->locker = &fileLocker_;
    writeContext_->fonts = fontRepository_;
    writeContext_->useWord = useWord_;
    writeContext_->packageOutput = packageOutput_;
    writeContext_->wordVersion = wordAutomation_->GetVersion();
    // Raised here for the first file and again in EndPageOutput after each page file, so that
    // every new file starts with it set.
    writeContext_->wordArtShapeTypePending = true;
    writeContext_->pageScale = 1.0f;
    return true;
}

std::shared_ptr<Core::BaseCellTextParamAnalyser> Converter::CreateAnalyser() {
    return std::make_shared<CellTextParamAnalyser>();
}

// Handlers are tried in order, so the two specific ones must stay ahead of std::exception. A
// document failure cancels the whole job, while the other two leave out this page and let the next
// one run.
void Converter::ProcessPage(PageData& page) {
    try {
        ConvertPage(page);
    } catch (const CriticalDocumentException&) {
        ShowError(kExportFailedText);
        // Finish reads this flag to go straight to the clean-up without a second message.
        criticalDocumentFailure_ = true;
        Cancel();
    } catch (const CriticalPageException&) {
        // The page's file the word processor refused goes now, not with the job.
        if (IsPerPageMode())
            mainStream_->DeleteXMLFile(fileLocker_);
        // A failed page still counts as fully processed, or the progress would stop short of its
        // end.
        SetPageProgress(1.0f);
        Log(u"Critical Page Exception : " + Decimal(page.pageIndex) + u" failed.");
        LeavePageOut(page.pageIndex, std::current_exception());
    } catch (const std::exception&) {
        // The content model, the renderer or a file of this page gave up: the page is left
        // out like one the word processor refused.
        SetPageProgress(1.0f);
        Log(u"Critical Page Exception : " + Decimal(page.pageIndex) + u" failed.");
        LeavePageOut(page.pageIndex, std::current_exception());
    }
}

// The absolute values cover a media box whose corners are given in reverse, and a box without size
// keeps scale 1 instead of dividing by zero. A longer side of 3167.4332 gives 0.5; one of 792
// gives about 2, which is cut to 1, so a page is never enlarged.
float Converter::ComputePageScale(Core::Page& page) {
    const Math::Rectangle media = Preprocessing::GetMediaBox(page);
    const float side = std::max(std::fabs(media.Width()), std::fabs(media.Height()));
    if (side <= 0.0f)
        return 1.0f;
    const float scale = kLargestPageSide / side;
    return scale > 1.0f ? 1.0f : scale;
}

void Converter::ConvertPage(PageData& page) {
    Log(u"\tPage " + Decimal(page.pageIndex));
    // Replacing the record drops the previous page's objects; it has to exist before
    // ExtractPageObjects, which fills it.
    pageObjects_ = std::make_unique<PageObjects>(&page);
    std::lock_guard content(page.page->GetContentLock());
    writeContext_->pageScale = ComputePageScale(*page.page);
    const Math::Matrix matrix = extractorSet_->GetPageMatrix(*page.page, writeContext_->pageScale);
    ExtractPageObjects(page.pageIndex, matrix);
    // Stays like this when the job is cancelled before the layout is done, which tells
    // EndPageOutput that nothing of this page was written.
    int32_t position = kNoPosition;
    if (!IsCancelled()) {
        // The box goes through the same matrix as the objects, so both share one coordinate
        // system. A matrix that flips the vertical axis can exchange the edges, hence the swap
        // below.
        Math::Rectangle box = Preprocessing::GetMediaBox(*page.page);
        matrix.TransformRectangle(box);
        if (box.bottom < box.top)
            std::swap(box.top, box.bottom);
        // The table gets the address of the same progress counter that ReportPageStep advances, so
        // floating objects and table content add up on one scale.
        MainContentTable table(
            &pageObjects_->progress, pageObjects_->progressStep,
            [this](float value) { SetPageProgress(value); }, [this] { return IsCancelled(); });
        // WriteFloatingObjects reads the behindText and inFront lists handed over here, so the
        // analysis has to run before anything is written.
        PageLayoutAnalyser layout(&pageObjects_->pageObjects, &pageObjects_->behindText,
                                  &pageObjects_->inFront, &table, box);
        layout.Analyse();
        if (!IsCancelled()) {
            const bool perPage = IsPerPageMode();
            // In single-file and package mode this call also opens the output on the first page,
            // so it must come before any writing.
            position = GetPagePosition(page.pageIndex, perPage);
            positions_.push_back(position);
            if (perPage) {
                mainStream_->BeginXML(fileLocker_);
                streamOpen_ = true;
            }
            // Floating objects go first, and the table is told the height of their paragraph so
            // that it can allow for it; without such a paragraph the height is 0.
            const bool anchored = WriteFloatingObjects();
            table.Write(*writeContext_, box.Width(), box.Height(), position,
                        anchored ? MainStream::kAnchorParagraphHeight : 0.0f);
            // The count rises only after the page is closed, so a page that throws on the way is
            // not counted as converted.
            position = EndPageOutput(position);
            ++convertedPages_;
        }
    }
    // Does nothing when the page was already closed above, as position is then kPageEnded.
    // Otherwise a cancelled job closes the shared file here, provided earlier pages were
    // converted.
    if (IsCancelled())
        EndPageOutput(position);
    SetPageProgress(1.0f);
}

void Converter::ExtractPageObjects(int32_t pageIndex, const Math::Matrix& matrix) {
    PageObjects& record = *pageObjects_;
    const auto colontitles = CollectColontitleObjects(pageIndex, *record.workItem->page, matrix);
    record.colontitleObjects.insert(record.colontitleObjects.end(), colontitles.begin(),
                                    colontitles.end());
    const auto own = extractorSet_->ExtractPage(*record.workItem, matrix, fileLocker_);
    record.pageObjects.insert(record.pageObjects.end(), own.begin(), own.end());
    // A page without objects never takes a step.
    const size_t count = record.colontitleObjects.size() + record.pageObjects.size();
    // With 3 colontitle objects and 5 of the page's own, each step is 0.125. The zero case avoids
    // a division by zero.
    record.progressStep = count == 0 ? 0.0f : 1.0f / static_cast<float>(count);
}

std::vector<std::shared_ptr<ExtractedObject>> Converter::CollectColontitleObjects(
    int32_t pageIndex, Core::Page& page, const Math::Matrix& matrix) {
    // Cancellation is checked before the selection and again before the extraction, so a stopped
    // job skips whichever has not begun.
    if (IsCancelled())
        return {};
    const ExtractorSet::ColontitlePairs pairs =
        ExtractorSet::SelectColontitles(*GetDocument(), pageIndex);
    if (pairs.empty() || IsCancelled())
        return {};
    return extractorSet_->ExtractColontitles(page, pairs, matrix, fileLocker_);
}

// Relies on convertedPages_ counting the pages finished so far. For pages 4, 5 and 6 the count is
// 0, 1 and 2, which gives first, middle and last, as 3 equals 2 + 1 only for page 6. If a page was
// left out, the count lags and no page is last; CloseUnfinishedOutput then closes the file.
int32_t Converter::GetPagePosition(int32_t pageIndex, bool perPageMode) {
    const std::vector<int32_t>& pages = GetPages();
    const size_t count = pages.size();
    int32_t position = kMiddlePage;
    if (!pages.empty() && pageIndex == pages.front()) {
        convertedPages_ = 0;
        if (!perPageMode) {
            mainStream_->BeginXML(fileLocker_);
            streamOpen_ = true;
        }
        position = kFirstPage;
    }
    // Tested after the block above, so a single page still opens the output before it is reported
    // as the only one.
    if (count == 1)
        return kOnlyPage;
    if (count == static_cast<size_t>(convertedPages_) + 1)
        return kLastPage;
    return position;
}

void Converter::ReportPageStep() {
    pageObjects_->progress += pageObjects_->progressStep;
    SetPageProgress(pageObjects_->progress);
}

bool Converter::WriteFloatingObjects() {
    PageObjects& record = *pageObjects_;
    if (record.behindText.empty() && record.inFront.empty() && record.colontitleObjects.empty())
        return false;
    mainStream_->BeginAnchorParagraph();
    // Each object its own z-index, rising in the order the page draws them: a word processor
    // that stacks objects of one z-index in an order of its own would draw a field's white
    // box over the value drawn in it.
    const auto write = [this](const std::vector<std::shared_ptr<ExtractedObject>>& objects,
                              int32_t first) {
        int32_t zIndex = first;
        for (const auto& object : objects) {
            // Checked between objects, so each begun object is also ended. The return leaves just
            // this lambda, and the anchor paragraph is still closed below.
            if (IsCancelled())
                return;
            mainStream_->BeginFloatingObject();
            object->Write(*writeContext_, zIndex++);
            mainStream_->EndFloatingObject();
            ReportPageStep();
        }
    };
    const auto count = [](const std::vector<std::shared_ptr<ExtractedObject>>& objects) {
        return static_cast<int32_t>(std::min<size_t>(objects.size(), 1u << 20));
    };
    // With 2 objects behind the text and 3 in front, the first get -2 and -1, the next 1, 2 and 3,
    // and colontitles start at 4. Zero is never given out, so the sign alone separates behind from
    // in front.
    write(record.behindText, -count(record.behindText));
    write(record.inFront, 1);
    write(record.colontitleObjects, 1 + count(record.inFront));
    mainStream_->EndAnchorParagraph();
    return true;
}

// Returning kPageEnded and accepting it as input makes a second call for the same page harmless.
int32_t Converter::EndPageOutput(int32_t position) {
    if (position == kPageEnded)
        return kPageEnded;
    if (IsPerPageMode()) {
        if (position != kNoPosition) {
            // The file must be finished before the merger takes it and may be deleted only after
            // that. A cancelled page that has a position is still added.
            streamOpen_ = false;
            mainStream_->Finish();
            pageMerger_->AddPage(mainStream_->GetFilePath());
            mainStream_->DeleteXMLFile(fileLocker_);
            writeContext_->wordArtShapeTypePending = true;
        }
    } else if ((convertedPages_ != 0 || position != kNoPosition) &&
               (position == kLastPage || position == kOnlyPage || IsCancelled())) {
        // Cleared before Finish so that an exception there does not make CloseUnfinishedOutput
        // finish the same file again.
        streamOpen_ = false;
        // The word processor opens the file only when Finish returns true; false is not treated as
        // an error.
        if (mainStream_->Finish() &&
            !wordAutomation_->OpenXMLFile(mainStream_->GetFilePath(), false))
            throw CriticalDocumentException("the word processor cannot open the document");
    }
    return kPageEnded;
}

void Converter::CloseUnfinishedOutput() {
    if (!streamOpen_ || IsPerPageMode())
        return;
    streamOpen_ = false;
    if (mainStream_->Finish() && !wordAutomation_->OpenXMLFile(mainStream_->GetFilePath(), false))
        throw CriticalDocumentException("the word processor cannot open the document");
}

void Converter::Finish() {
    try {
        if (criticalDocumentFailure_)
            throw CriticalDocumentException("already reported");
        // Whether any page was converted goes into the decision, and a false answer makes
        // SaveResultLoop return without writing.
        keep_ = ShouldSave(convertedPages_ != 0);
        if (keep_)
            CloseUnfinishedOutput();
        SaveResultLoop();
        if (useWord_) {
            wordAutomation_->CloseCurrentDocument();
            // The word processor stays running when the kept result is to be shown, because
            // OpenResult goes through the same client.
            if (!(openWhenDone_ && keep_)) {
                wordAutomation_->CloseTemporaryDocument();
                wordAutomation_->Stop();
            }
        }
        mainStream_->DeleteXMLFile(fileLocker_);
    } catch (const CriticalDocumentException&) {
        if (!criticalDocumentFailure_)
            ShowError(kSaveFailedText);
        CleanUpAfterFailure();
    } catch (const std::exception&) {
        // Anything else that gives up while saving fails the document the same way.
        if (!criticalDocumentFailure_)
            ShowError(kSaveFailedText);
        CleanUpAfterFailure();
    }
}

// The null tests allow for members Begin has not built. Documents are closed before the XML file
// is deleted, and Stop comes last because closing needs the running program.
void Converter::CleanUpAfterFailure() {
    succeeded_ = false;
    if (wordAutomation_ != nullptr && useWord_) {
        wordAutomation_->CloseCurrentDocument();
        wordAutomation_->CloseTemporaryDocument();
    }
    if (mainStream_ != nullptr)
        mainStream_->DeleteXMLFile(fileLocker_);
    if (wordAutomation_ != nullptr && useWord_)
        wordAutomation_->Stop();
}

// Works on a copy of the path, so another choice by the user never changes the caller's string.
// The loop ends with a successful save, or when the user declines to retry or picks no file.
void Converter::SaveResultLoop() {
    std::u16string path = outputPath_ != nullptr ? *outputPath_ : std::u16string();
    bool preferMerger = true;
    while (keep_) {
        if (SaveResult(path, preferMerger)) {
            resultPath_ = path;
            succeeded_ = true;
            convertedPages_ = 0;
            return;
        }
        if (!AskYesNo(kLockedText) || !ChooseAnotherFile(path, preferMerger))
            return;
    }
}

// Version 12 and later merges the page documents on the first try, but after another file was
// chosen it saves the current document. Version 11 saves directly, and package output zips the
// folder.
bool Converter::SaveResult(const std::u16string& path, bool preferMerger) {
    if (useWord_ && !packageOutput_) {
        if (wordAutomation_->GetVersion() > 11 && preferMerger)
            return pageMerger_->Merge(path);
        return wordAutomation_->Save(path);
    }
    return package_->CompressFolder(StringHelpers::ToNativePath(path));
}

// Both arguments change only when a file was chosen; an empty choice or an exception leaves them
// as they were and counts as a cancel.
bool Converter::ChooseAnotherFile(std::u16string& path, bool& preferMerger) {
    try {
        const std::u16string chosen = ChooseFileOfType(
            GetDialogs(), SystemHelpers::GetWordFileFilter(), SystemHelpers::GetWordExtensions());
        if (chosen.empty())
            return false;
        path = chosen;
        // The current document is saved from now on, not merged again.
        preferMerger = false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void Converter::ShowError(uint32_t textId) {
    WorkerMessage message;
    message.caption = u"Vorla PDF";
    message.text = Localization::LoadText(textId);
    message.icon = kErrorIcon;
    message.buttons = {MessageButton{kOk, u"OK"}};
    message.textId = textId;
    GetDialogs().ShowMessage(message);
}

void Converter::OpenResult() {
    if (!openWhenDone_ || !succeeded_)
        return;
    // Falls through to the desktop when the word processor is not used or cannot open the file.
    if (useWord_ && wordAutomation_ != nullptr &&
        wordAutomation_->RunApplicationAndOpenFile(resultPath_))
        return;
    if (environment_.show)
        environment_.show(resultPath_);
}

}  // namespace Converter::WordConverter
