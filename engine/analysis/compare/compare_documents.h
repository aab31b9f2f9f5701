#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/tetragon.h"
#include "engine/base/runtime/thread.h"
#include "engine/document/structure/file_info.h"
#include "engine/fonts/font_family_handle.h"

class Event;

namespace Core {

class Document;
class Page;
class PageElement;
class PageElementSequence;
class TextBlock;
class TextChar;
class Word;

// Compares a page range of an older document (A) with a page range of a newer one (B) on a
// worker thread. The compared pages are copied into a result document in alternation (A1, B1,
// A2, B2, ...), every difference is marked by a highlight annotation on the B page of its pair,
// and the result is saved to a temporary file, whose path and title the caller then opens.
//
// The result and both compared documents are borrowed; the caller keeps the two compared ones
// unchanged while the job runs. The job is used once.
class CompareDocuments : public Thread {
public:
    enum MarkKind : int32_t { kDelete = 0, kInsert = 1, kReplace = 2, kChange = 3 };

    // One difference: what becomes a highlight on page B. Colours are packed with red in the
    // low byte.
    struct Mark {
        Math::Rectangle rectangle;
        std::u16string contents;
        std::string title;
        uint32_t color = 0;
        std::vector<Math::Tetragon> quads;
    };
    // A mark as it was added: the 0-based index of its page in the result document.
    struct PlacedMark {
        int32_t page = 0;
        MarkKind kind = kDelete;
        Mark mark;
    };

    // The font, the rounded size and the RGB colour of a character, as attribute marks compare
    // them.
    struct TextAttributes {
        FontFamilyHandle font;
        int32_t size = 0;
        uint32_t color = 0;
    };

    // `result` is a fresh document made from the empty template (one blank page).
    CompareDocuments(Document* result, const FileInfoDefaults& info);
    ~CompareDocuments() override;

    // The names shown for the two documents' windows; an empty one makes the title use the
    // file name without its extension.
    void SetDocumentNames(std::u16string nameA, std::u16string nameB);

    // Stores the documents and ranges (1-based; 0 and 0 is the whole document) and starts the
    // worker, which waits for the start event (none: it starts at once). A range outside its
    // document makes the job end at once with -1, having assembled nothing. False when the
    // worker runs already.
    bool Start(Event* startEvent, Document* documentA, int32_t firstA, int32_t lastA,
               Document* documentB, int32_t firstB, int32_t lastB);
    // Asks the comparison to stop after the pair it is at and waits for the worker.
    void Stop() { Wait(); }

    // 0 at construction, 10 after the result is assembled, 90 after the last pair, 100 when
    // done (also after a failure that ends the run at once).
    float GetProgress() const noexcept { return progress_.load(std::memory_order_relaxed); }
    std::filesystem::path GetResultPath() const;
    std::u16string GetTitle() const;
    // The marks added so far, in order.
    std::vector<PlacedMark> GetMarks() const;
    // The number of page pairs compared.
    int32_t GetComparedPairs() const noexcept { return comparedPairs_.load(); }
    // After a failed or cancelled run: closes the result's file and deletes the temporary file
    // when one exists.
    void DiscardResult();

    // The exit code of a successful run; a failed or cancelled one ends with kFailed.
    static constexpr uint32_t kSucceeded = 1;
    static constexpr uint32_t kFailed = static_cast<uint32_t>(-1);

    // The titles and colours of the mark kinds.
    static const char* MarkTitle(MarkKind kind);
    static uint32_t MarkColor(MarkKind kind);

protected:
    uint32_t Run() override;

private:
    struct ImageEntry;
    using ImageList = std::list<ImageEntry>;

    bool CompareAll();
    bool PrepareResultDocument();
    void MakeTitleAndPath();
    std::u16string DocumentName(const Document& document, const std::u16string& given) const;

    // The text of a page pair (compare_page_texts.cpp).
    void ComparePageTexts();
    void CompareTextBlocks(const TextBlock& a, const TextBlock& b);
    void ReportWholeBlock(const TextBlock& block, bool inserted);
    void ReportWordGroup(std::vector<const Word*>& inserted, std::vector<const Word*>& deleted,
                         const Word* anchor, bool final);
    void ReportReplacedWords(const std::vector<const Word*>& inserted,
                             const std::vector<const Word*>& deleted);
    void ReportInsertedWords(const std::vector<const Word*>& inserted);
    void ReportDeletedWords(const std::vector<const Word*>& deleted, const Word* anchor,
                            bool final);
    void CompareWordAttributes(const std::vector<const Word*>& matchedA,
                               const std::vector<const Word*>& matchedB);
    void ReportAttributeChange(std::vector<TextChar>& group, TextAttributes& oldAttributes,
                               TextAttributes& newAttributes);

    // The images of a page pair (compare_page_images.cpp).
    void ComparePageImages();
    static void CollectImages(PageElement& element, ImageList& list);
    static bool LoadImagePixels(ImageEntry& entry);
    static bool HaveSameImageSize(const ImageEntry& a, const ImageEntry& b);
    void ReportImage(const ImageEntry& entry, MarkKind kind);

    // Makes the mark a highlight with a closed pop-up on page B and marks the page modified.
    void AddMark(MarkKind kind, Mark mark);
    Mark MakeMark(MarkKind kind) const;

    std::filesystem::path resultPath_;
    std::u16string title_;
    Document* result_;
    Page* pageA_ = nullptr;
    Page* pageB_ = nullptr;
    int32_t pageIndexB_ = 0;
    std::atomic<float> progress_{0.0f};
    Event* startEvent_ = nullptr;
    FileInfoDefaults info_;
    Document* documentA_ = nullptr;
    Document* documentB_ = nullptr;
    int32_t firstA_ = 0;
    int32_t firstB_ = 0;
    int32_t lastA_ = 0;
    int32_t lastB_ = 0;
    bool rangesValid_ = false;
    std::u16string nameA_;
    std::u16string nameB_;
    std::atomic<int32_t> comparedPairs_{0};

    mutable std::mutex marksMutex_;
    std::vector<PlacedMark> marks_;
};

}  // namespace Core
