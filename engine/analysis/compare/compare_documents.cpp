/*
 * Assembles pages of two documents into a result document in pairs, compares each pair on a worker
 * thread and saves the result to a temporary file. Start checks and stores the input, and Run
 * waits for the start event before CompareAll prepares the pages, walks the pairs and saves.
 * Title, path and marks are shared with other threads under marksMutex_, while progress and the
 * pair count are atomic. The remaining members are plain, so they must be set before the worker
 * starts.
 */
#include "engine/analysis/compare/compare_documents.h"

#include <algorithm>
#include <utility>

#include "common/sync/event.h"
#include "engine/base/runtime/file_helpers.h"
#include "engine/base/runtime/ui_texts.h"
#include "engine/document/defaults/fixed_texts.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/insert_page_context.h"
#include "engine/document/model/page.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/syntax/parser/save_context.h"

namespace Core {

namespace {

constexpr uint32_t kTitleTextId = 60449;
// How often the worker looks at the stop request while it waits for the start event.
constexpr uint32_t kStartPollMilliseconds = 50;

// Whether a 1-based range lies in a document of `count` pages; 0 and 0 stands for all of it.
bool IsValidRange(int32_t first, int32_t last, int32_t count) {
    // A reversed range such as 7 to 3 passes, as each end is checked alone; PrepareResultDocument
    // swaps the ends later.
    if (first == 0 && last == 0)
        return count > 0;
    return first >= 1 && first <= count && last >= 1 && last <= count;
}

// The text with %1% and %2% replaced in one pass, so that a name holding "%2%" stays as it is.
std::u16string FormatTitle(const std::u16string& format, const std::u16string& first,
                           const std::u16string& second) {
    std::u16string text;
    for (size_t i = 0; i < format.size(); ++i) {
        // Near the end of the format, compare looks at just the characters left, so a lone "%" is
        // copied as it stands. Adding 2 here and 1 in the loop steps over the three characters of
        // the placeholder.
        if (format.compare(i, 3, u"%1%") == 0) {
            text += first;
            i += 2;
        } else if (format.compare(i, 3, u"%2%") == 0) {
            text += second;
            i += 2;
        } else {
            text.push_back(format[i]);
        }
    }
    return text;
}

// Clears the header and footer manager's import of loaded pages for the run, and sets it
// afterwards whatever it was, also when the run throws.
class ImportOnLoadPause {
public:
    // A null manager turns both the pause and its end into no-ops.
    explicit ImportOnLoadPause(CoreColontitleMng* manager) : manager_(manager) {
        if (manager_ != nullptr)
            manager_->SetImportOnLoad(false);
    }
    ~ImportOnLoadPause() {
        if (manager_ != nullptr)
            manager_->SetImportOnLoad(true);
    }
    // With a copy, the first of the two to be destroyed would switch the import on while the run
    // still goes on.
    ImportOnLoadPause(const ImportOnLoadPause&) = delete;
    ImportOnLoadPause& operator=(const ImportOnLoadPause&) = delete;

private:
    CoreColontitleMng* manager_;
};

}  // namespace

CompareDocuments::CompareDocuments(Document* result, const FileInfoDefaults& info)
    : result_(result), info_(info) {}

CompareDocuments::~CompareDocuments() {
    // The worker uses the members: it ends before they go.
    Wait();
}

// Call this before Start, because the worker reads the names without taking the lock.
void CompareDocuments::SetDocumentNames(std::u16string nameA, std::u16string nameB) {
    nameA_ = std::move(nameA);
    nameB_ = std::move(nameB);
}

bool CompareDocuments::Start(Event* startEvent, Document* documentA, int32_t firstA, int32_t lastA,
                             Document* documentB, int32_t firstB, int32_t lastB) {
    if (IsRunning())
        return false;
    // The null checks come first, so page counts are asked only of existing documents. A bad range
    // does not make Start return false: the worker starts and Run ends with kFailed.
    rangesValid_ = result_ != nullptr && documentA != nullptr && documentB != nullptr &&
                   IsValidRange(firstA, lastA, documentA->GetPageCount()) &&
                   IsValidRange(firstB, lastB, documentB->GetPageCount());
    if (rangesValid_) {
        // Only the pair 0 and 0 stands for the whole document; a single 0 has already failed the
        // range check.
        if (firstA == 0 && lastA == 0) {
            firstA = 1;
            lastA = documentA->GetPageCount();
        }
        if (firstB == 0 && lastB == 0) {
            firstB = 1;
            lastB = documentB->GetPageCount();
        }
    }
    // Everything is stored before Thread::Start, since the worker reads these members without a
    // lock.
    startEvent_ = startEvent;
    documentA_ = documentA;
    documentB_ = documentB;
    firstA_ = firstA;
    lastA_ = lastA;
    firstB_ = firstB;
    lastB_ = lastB;
    return Thread::Start();
}

uint32_t CompareDocuments::Run() {
    if (!rangesValid_) {
        // Nothing to wait for: a watcher sees the end at once.
        progress_.store(100.0f);
        return kFailed;
    }
    if (startEvent_ != nullptr) {
        // The event is awaited in steps so that a stop before it is set ends the worker.
        for (;;) {
            const uint32_t waited = startEvent_->Wait(kStartPollMilliseconds);
            if (waited == Event::kWaitObject0)
                break;
            // A stop is noticed after a wait that timed out, so within about one polling step. Any
            // result other than set or timed out ends the run as failed.
            if (waited != Event::kWaitTimeout || IsStopRequested())
                return kFailed;
        }
    }
    return CompareAll() ? kSucceeded : kFailed;
}

bool CompareDocuments::CompareAll() {
    if (!PrepareResultDocument())
        return false;
    progress_.store(10.0f);
    SaveResult saved = kSaveCancelled;
    {
        const ImportOnLoadPause pause(result_->GetColontitleManager());
        PageRepository& pages = result_->GetPageRepository();
        const auto count = static_cast<int32_t>(pages.GetCount());
        // Added twice per pair, before and after the comparison. With 4 pairs there are 8 pages
        // and the step is 10, so the loop leads from 10 to 90.
        const float step = 80.0f / static_cast<float>(count);
        // Even indexes hold the pages of A and the odd ones behind them those of B.
        for (int32_t i = 0; i + 1 < count; i += 2) {
            pageA_ = pages.GetLoadedPage(i);
            pageB_ = pages.GetLoadedPage(i + 1);
            pageIndexB_ = i + 1;
            progress_.store(progress_.load() + step);
            ComparePageTexts();
            ComparePageImages();
            // Counted before the stop request is looked at, so the pair at which the run stops is
            // included.
            comparedPairs_.fetch_add(1);
            if (IsStopRequested())
                return false;
            pageA_->Unload(false);
            pageB_->Unload(false);
            progress_.store(progress_.load() + step);
        }
        pageA_ = nullptr;
        pageB_ = nullptr;
        progress_.store(90.0f);
        // The title goes into a copy, which leaves the stored defaults as they were given.
        FileInfoDefaults info = info_;
        info.title = GetTitle();
        SaveContext context;
        // Still inside the scope of the pause, so import on load stays off until the save has
        // ended.
        saved = result_->SaveAs(GetResultPath(), false, false, context, info);
    }
    progress_.store(100.0f);
    return saved == kSaved;
}

bool CompareDocuments::PrepareResultDocument() {
    MakeTitleAndPath();
    if (firstA_ > lastA_)
        std::swap(firstA_, lastA_);
    if (firstB_ > lastB_)
        std::swap(firstB_, lastB_);
    // This is one less than the number of pairs, as the shorter range decides. For A 3 to 7 and B
    // 2 to 4 it is 2, which gives three pairs: 3 with 2, 4 with 3 and 5 with 4. Pages beyond that
    // are not compared.
    const int32_t count = std::min(lastA_ - firstA_, lastB_ - firstB_);
    const auto pagesFrom = [count](int32_t first) {
        std::vector<uint32_t> indexes;
        // The bound is inclusive because count is one short of the number of pages; the -1 turns
        // 1-based pages into 0-based indexes.
        for (int32_t i = 0; i <= count; ++i)
            indexes.push_back(static_cast<uint32_t>(first - 1 + i));
        return indexes;
    };
    {
        InsertPageContext progress(-1);
        if (!result_->InsertPages(*documentA_, 0, pagesFrom(firstA_), progress))
            return false;
    }
    {
        InsertPageContext progress(-1);
        if (!result_->InsertPages(*documentB_, count + 1, pagesFrom(firstB_), progress))
            return false;
    }
    // The template's blank page goes; the removed page object with it.
    result_->RemovePage(0);
    // Brings each page of B behind its partner. With count 2, A1 A2 A3 B1 B2 B3 becomes A1 B1 A2
    // A3 B2 B3 and then A1 B1 A2 B2 A3 B3. The last page of B is then in place, so count moves are
    // enough.
    for (int32_t i = 0; i < count; ++i)
        result_->MovePage(count + 1 + i, 2 * i);
    return true;
}

std::u16string CompareDocuments::DocumentName(const Document& document,
                                              const std::u16string& given) const {
    if (!given.empty())
        return given;
    return document.GetFilePath().stem().u16string();
}

void CompareDocuments::MakeTitleAndPath() {
    std::u16string title = FormatTitle(LoadUIText(kTitleTextId), DocumentName(*documentA_, nameA_),
                                       DocumentName(*documentB_, nameB_));
    std::filesystem::path path = PDFCore::MakeTempFilePath(u"pdf");
    // Both values are built before the lock is taken, so readers wait only for the two moves.
    std::lock_guard lock(marksMutex_);
    title_ = std::move(title);
    resultPath_ = std::move(path);
}

std::filesystem::path CompareDocuments::GetResultPath() const {
    std::lock_guard lock(marksMutex_);
    return resultPath_;
}

std::u16string CompareDocuments::GetTitle() const {
    std::lock_guard lock(marksMutex_);
    return title_;
}

// Returns a copy, so the caller can walk it while the worker adds more marks.
std::vector<CompareDocuments::PlacedMark> CompareDocuments::GetMarks() const {
    std::lock_guard lock(marksMutex_);
    return marks_;
}

void CompareDocuments::DiscardResult() {
    const std::filesystem::path path = GetResultPath();
    // The path is empty when the run ended before MakeTitleAndPath.
    if (path.empty() || !FileExists(path))
        return;
    // The result lets go of the file before it is deleted.
    if (result_ != nullptr)
        result_->CloseFile();
    DeleteFile(path);
}

// The pointer leads into the fixed texts and is not the caller's to free; an unknown kind gives an
// empty string.
const char* CompareDocuments::MarkTitle(MarkKind kind) {
    const CompareReportTexts& texts = GetFixedTexts().compare;
    switch (kind) {
        case kDelete:
            return texts.deleted.c_str();
        case kInsert:
            return texts.inserted.c_str();
        case kReplace:
            return texts.replaced.c_str();
        case kChange:
            return texts.changed.c_str();
    }
    return "";
}

uint32_t CompareDocuments::MarkColor(MarkKind kind) {
    const auto pack = [](uint32_t red, uint32_t green, uint32_t blue) {
        // Red sits in the low byte: 255, 114, 86 packs to 0x5672FF.
        return red | (green << 8) | (blue << 16);
    };
    switch (kind) {
        case kDelete:
            return pack(255, 114, 86);
        case kInsert:
            return pack(72, 118, 255);
        case kReplace:
            return pack(255, 165, 0);
        case kChange:
            return pack(192, 255, 62);
    }
    return 0;
}

// Fills in title and colour only; rectangle, contents and quads are left for the caller to set.
CompareDocuments::Mark CompareDocuments::MakeMark(MarkKind kind) const {
    Mark mark;
    mark.title = MarkTitle(kind);
    mark.color = MarkColor(kind);
    return mark;
}

}  // namespace Core
