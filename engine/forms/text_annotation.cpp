/*
 * Creates, loads and saves sticky notes and gives them the built-in icon when they have no
 * appearance of their own. A new note gets its pop-up in the constructor, while a loaded one
 * relies on the markup base for it, and Save refuses a note without one. The predefined
 * appearances may be absent, in which case no icon is installed and the note does not count as
 * built-in.
 */
#include "engine/forms/text_annotation.h"

#include "common/strings/string_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/forms/popup_annotation.h"
#include "engine/forms/predefined_app_streams_man.h"
#include "engine/page/elements/raster_image.h"
#include "engine/syntax/objects/pdf_date.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

TextAnnotation::TextAnnotation(Repository* repository, PredefinedAppStreamsMan* predefined)
    : MarkupAnnotation(repository, kText), predefined_(predefined) {}

TextAnnotation::TextAnnotation(const Math::Rectangle& rect, const std::string& contents,
                               const std::string& name, const PDFDate& date,
                               const std::string& author, Repository* repository,
                               PredefinedAppStreamsMan* predefined)
    : MarkupAnnotation(repository, kText), predefined_(predefined) {
    // The rectangle is set before the pop-up is made, as the pop-up is placed beside it.
    Annotation::SetRect(rect);
    CreateDefaultPopup();
    SetContents(StringHelpers::ToWide(contents));
    SetName(name);
    SetModificationDate(date);
    SetAuthor(author);
    // The note colour: red 255, green 199, blue 104.
    SetColor(255 | (199 << 8) | (104 << 16));
    InstallBuiltInAppearances();
}

// The normal icon is set last, so it is the one left as the current appearance; the down icon
// stays only in the appearance set.
void TextAnnotation::InstallBuiltInAppearances() {
    if (predefined_ == nullptr)
        return;
    std::shared_ptr<RasterImage> down = OwnElementOf(predefined_->GetCommentIconDown());
    SetAppearance(down);
    GetAppearances().SetDown(std::string(), down);
    std::shared_ptr<RasterImage> normal = OwnElementOf(predefined_->GetCommentIconNormal());
    SetAppearance(normal);
    GetAppearances().SetNormal(std::string(), normal);
    builtIn_ = true;
}

bool TextAnnotation::Load(const PDFObjectDictionary& dictionary,
                          const PDFObjectReference* reference) {
    if (!MarkupAnnotation::Load(dictionary, reference))
        return false;
    // The cap keeps the left and bottom edges and pulls in the other two: a rectangle from (100,
    // 200) to (150, 230) becomes (100, 200) to (120, 220).
    Math::Rectangle rect = GetRect();
    if (rect.Width() > kMaxSize)
        rect.right = rect.left + kMaxSize;
    if (rect.Height() > kMaxSize)
        rect.top = rect.bottom + kMaxSize;
    AssignRect(rect);
    if (const PDFObject* open = dictionary.GetObject("Open")) {
        // An Open entry that is not a boolean object is ignored and leaves the present state.
        if (PDFObjectBool::ClassOf(*open))
            open_ = static_cast<const PDFObjectBool*>(open)->GetValue();
    }
    if (GetAppearance() == nullptr)
        InstallBuiltInAppearances();
    return true;
}

std::unique_ptr<PDFObjectReference> TextAnnotation::Save(PDFObjectArray* annots,
                                                         const PDFObjectReference* inReplyTo) {
    // Checked before StoreMarkup, so a failing save leaves nothing half stored.
    if (GetPopup() == nullptr)
        CORE_THROW(CAnnotations_Exception, kMissingPopup, "Missing text annotation Popup");
    StoreMarkup(
        [&] {
            std::unique_ptr<PDFObjectDictionary> dictionary = BuildMarkupDictionary(inReplyTo);
            dictionary->SetObject("Subtype", std::make_unique<PDFObjectName>("Text"));
            // Written whatever subject the note holds in memory.
            dictionary->SetObject("Subj", std::make_unique<PDFObjectLiteral>("Sticky Note"));
            return dictionary;
        },
        annots);
    return nullptr;
}

// Reports a change even when the state stays the same.
void TextAnnotation::SetOpen(bool open) {
    open_ = open;
    Change();
}

void TextAnnotation::CollectModelledKeys(std::vector<std::string_view>& keys) const {
    MarkupAnnotation::CollectModelledKeys(keys);
    // The note's Open is read, never written: its pop-up keeps its own.
    keys.push_back("Open");
}

}  // namespace Core
