/*
 * Gives tests the extracted text objects of one page in a single step: the constructor runs the
 * whole chain and leaves its results in two public members, objects and transform. The page
 * elements and parts behind them stay owned by the instance and are released with it.
 */
#pragma once

// Test support: the Word objects of a page of a PDF file, extracted as the conversion does it:
// the page collected, its tables recognised with the Word analyser, its free text blocks cut
// into ranges and each range extracted, in drawing order.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "convert/page_tables.h"
#include "convert/preprocessing/page_element_extractor.h"
#include "convert/preprocessing/page_transform.h"
#include "convert/word/extracted_object.h"
#include "convert/word/text_extractor.h"
#include "convert/word_cell_text_param_analyser.h"
#include "convert/working_sequence.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/text/blocks/text_block.h"

namespace Converter::WordConverter::Testing {

class WordPageObjects {
public:
    // EXPECT_TRUE is used since gtest's ASSERT macros cannot stand in a constructor; a failed load
    // is reported and the code goes on. Without a page the objects stay empty, so a test should
    // check them before indexing.
    explicit WordPageObjects(const std::filesystem::path& file, int32_t index = 0) {
        EXPECT_TRUE(document_.Load(file, {}));
        Core::Page* page = document_.GetPageRepository().GetLoadedPage(index);
        if (page == nullptr)
            return;
        data_.page = page;
        CollectPageElements(*page, data_.elements);
        auto analyser = std::make_shared<CellTextParamAnalyser>();
        analyser->SetPageRotation(page->GetRotate());
        ExtractPageTables(data_, parts_, analyser, {});
        collector_.Extract(data_);
        transform =
            Preprocessing::GetPageTransform(*page, Preprocessing::kCentimetresPerPoint, 1.0f);
        // Held to the end of the constructor, over both the splitting and the extraction.
        std::lock_guard content(page->GetContentLock());
        // A multimap keeps ranges with equal order keys, in the order they were inserted; a map
        // would drop all but the first.
        std::multimap<int32_t, std::shared_ptr<ExtractedObject>> sorted;
        for (const Core::TextBlock& block : data_.freeText) {
            for (const auto& range : Preprocessing::SplitTextRanges(block, collector_.GetResult()))
                sorted.emplace(range.orderKey,
                               extractor_.Extract(range, transform, page->GetRotate()));
        }
        for (auto& entry : sorted)
            objects.push_back(entry.second);
    }
    // The body runs before the members are destroyed, so the document is still alive while the
    // elements are released.
    ~WordPageObjects() { ReleasePageElements(data_.elements, parts_); }
    // A copy would release the same elements a second time.
    WordPageObjects(const WordPageObjects&) = delete;
    WordPageObjects& operator=(const WordPageObjects&) = delete;

    std::vector<std::shared_ptr<ExtractedObject>> objects;
    Math::Matrix transform;

private:
    class Document final : public Core::Document {
    public:
        // Answers at once, so a test never waits for a password.
        bool RequestPassword() override { return true; }
    };
    class Collector final : public Preprocessing::PageElementExtractor {
    protected:
        void ResolveGroups() override {}
    };

    // Declared first and therefore destroyed last, after the page data that points into it.
    Document document_;
    PageData data_;
    OwnedParts parts_;
    Collector collector_;
    TextExtractor extractor_;
};

}  // namespace Converter::WordConverter::Testing
