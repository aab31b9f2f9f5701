#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

class PDFObject;
class PDFObjectDictionary;
class PDFObjectResolver;

// The display label of every page, computed once from the catalog's /PageLabels number tree.
class PDFPageLabels {
public:
    // No labels: every query answers the empty text.
    explicit PDFPageLabels(PDFObjectResolver& file);
    // Labels for `pageCount` pages. A range dictionary of the wrong form throws
    // CObjects_Exception (codes 15 and 16); the document then falls back to no labels.
    PDFPageLabels(PDFObjectResolver& file, const PDFObjectDictionary* pageLabels,
                  int32_t pageCount);

    bool IsLoaded() const noexcept { return loaded_; }
    const std::vector<std::u16string>& GetLabels() const noexcept { return labels_; }

    // The label of the page counted from 1: empty when not loaded, the number in decimal past
    // the last label.
    std::u16string GetLabel(int32_t pageNumber) const;
    // The page (from 1) of the first label equal to the text, 0 when none; without labels, the
    // text's leading decimal value.
    int32_t FindPage(std::u16string_view text) const;

    // The number in the numbering style named by `style` (D, R, r, A, a); another name gives the
    // empty text, a style that is not a name throws CObjects_Exception code 15.
    static std::u16string MakeNumberingStyledString(const PDFObject* style, int64_t number);

    // Appends the labels of the page indices first to end - 1 (none when end <= first).
    void LoadRange(const PDFObjectDictionary* labelDictionary, int32_t first, int32_t end);

private:
    PDFObjectResolver& file_;
    std::vector<std::u16string> labels_;
    // LoadRange adds no labels past this many.
    size_t labelLimit_ = SIZE_MAX;
    bool loaded_ = false;
};

}  // namespace Core
