#pragma once

#include <memory>
#include <string>

#include "engine/forms/markup_annotation.h"

namespace Core {

class PDFDate;
class PredefinedAppStreamsMan;

// The sticky note (/Subtype /Text): a small note icon whose text is its contents, read in its
// pop-up. Without an appearance of its own it shows the built-in note icon.
class TextAnnotation : public MarkupAnnotation {
public:
    // Code of CAnnotations_Exception for a note without a pop-up.
    static constexpr int32_t kMissingPopup = 59;
    // A note's rectangle is at most this wide and high when loaded.
    static constexpr float kMaxSize = 20.0f;

    // For loading. The predefined appearances (not owned) live as long as the document.
    TextAnnotation(Repository* repository, PredefinedAppStreamsMan* predefined);
    // A new note: its rectangle, a pop-up beside it, contents (Windows-1252 bytes), name, date
    // and author, the note colour and the built-in icon.
    TextAnnotation(const Math::Rectangle& rect, const std::string& contents,
                   const std::string& name, const PDFDate& date, const std::string& author,
                   Repository* repository, PredefinedAppStreamsMan* predefined);

    // The markup entries; the rectangle capped at 20 x 20; Open; the built-in icon when the
    // file gives no appearance.
    bool Load(const PDFObjectDictionary& dictionary, const PDFObjectReference* reference) override;
    // The markup protocol with Subtype /Text and Subj "Sticky Note"; Open is not written.
    // CAnnotations_Exception 59 without a pop-up, before anything is stored.
    std::unique_ptr<PDFObjectReference> Save(PDFObjectArray* annots,
                                             const PDFObjectReference* inReplyTo) override;

    bool IsOpen() const noexcept { return open_; }
    void SetOpen(bool open);
    // Whether the appearance is the built-in icon rather than the file's.
    bool HasBuiltInAppearance() const noexcept { return builtIn_; }

protected:
    void CollectModelledKeys(std::vector<std::string_view>& keys) const override;

private:
    void InstallBuiltInAppearances();

    bool open_ = false;
    bool builtIn_ = false;
    PredefinedAppStreamsMan* predefined_;
};

}  // namespace Core
