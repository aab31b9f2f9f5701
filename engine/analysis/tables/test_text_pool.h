#pragma once

// Test support: the text of content grouped into its store pools, and the words of lines and
// blocks as plain text.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/analysis/tables/test_content_page.h"
#include "engine/analysis/tables/text_block_builder.h"
#include "engine/analysis/tables/text_group_map.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"

namespace Core::Testing {

class DroppingExtractor final : public ElementsExtractor {
public:
    void Add(std::shared_ptr<ElementWrapper>) override {}
};

// The content's text objects grouped into one map.
inline TextGroupMap GroupContent(ContentPage& page) {
    TextGroupMap group;
    DroppingExtractor extractor;
    for (size_t i = 0; page.Nth<TextObject>(i) != nullptr; ++i)
        GroupTextObject(extractor, *page.Nth<TextObject>(i), group, static_cast<int32_t>(i));
    return group;
}

// The pool of the content's upright text, sorted.
inline TextStorePool SortedPool(ContentPage& page) {
    TextGroupMap group = GroupContent(page);
    TextStorePool pool = group.empty() ? TextStorePool() : group.begin()->second;
    std::stable_sort(pool.begin(), pool.end(), StoreLess);
    return pool;
}

inline std::string Narrow(const std::u16string& text) {
    std::string narrow;
    for (char16_t c : text)
        narrow += c < 128 ? static_cast<char>(c) : '?';
    return narrow;
}

// The words' texts with their spaces: "ab |cd |".
inline std::string WordTexts(const std::vector<Word>& words) {
    std::string text;
    for (const Word& word : words)
        text += Narrow(word.GetText()) + "|";
    return text;
}

// Each paragraph of each block on a line, blocks separated by "/".
inline std::string BlockTexts(const std::vector<TextBlock>& blocks) {
    std::string text;
    for (const TextBlock& block : blocks) {
        if (!text.empty())
            text += " / ";
        std::string paragraphs;
        for (const Paragraph& paragraph : block.GetParagraphs()) {
            if (!paragraphs.empty())
                paragraphs += " | ";
            std::string words;
            for (const Word& word : paragraph.GetWords())
                words += Narrow(word.GetText());
            while (!words.empty() && words.back() == ' ')
                words.pop_back();
            paragraphs += words;
        }
        text += paragraphs;
    }
    return text;
}

}  // namespace Core::Testing
