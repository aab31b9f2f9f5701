#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/forms/annotation_border.h"
#include "engine/forms/appearance_dictionary.h"

namespace Core {

class Color;
class DrawContext;
class PDFDate;
class PDFObject;
class PDFObjectArray;
class PDFObjectDictionary;
class PDFObjectReference;
class RasterImage;
class Repository;

// The base of every annotation of a page: what all annotation dictionaries share (rectangle,
// contents, name, modification date, flags, colour, border, appearances and appearance
// state), read from the dictionary, written back, and drawn by painting the current appearance
// into the rectangle. An annotation of a subtype the engine does not model is a plain
// Annotation.
//
// A loaded annotation keeps a copy of the dictionary it was read from: what it writes back is
// that dictionary with the entries its classes model replaced, so that the entries it does not
// model (/P, /StructParent, /OC, ...) stay as they were.
//
// No lock of its own: callers serialise access.
class Annotation {
public:
    enum Type : int32_t {
        kText = 0,
        kTextMarkup = 1,
        kLink = 2,
        kPopup = 3,
        kWidget = 4,
        kStamp = 5,
        kInk = 6,
        kSquare = 7,
        kCircle = 8,
        kTrapNet = 9,
        kOther = 10,
    };
    // Flags of /F.
    static constexpr int32_t kHidden = 0x2;
    static constexpr int32_t kPrint = 0x4;
    static constexpr int32_t kNoView = 0x20;

    // The defaults: no rectangle, flags Print, a border of width 1, the current time as the
    // modification date. The repository (not owned) outlives the annotation.
    Annotation(Repository* repository, int32_t type);
    virtual ~Annotation();
    Annotation(const Annotation&) = delete;
    Annotation& operator=(const Annotation&) = delete;

    // Reads the shared entries of the dictionary; false when /Rect is missing or is not an
    // array given directly. `reference` (may be null) is the annotation's own reference, kept
    // even when loading fails.
    virtual bool Load(const PDFObjectDictionary& dictionary, const PDFObjectReference* reference);
    // Rect, Contents, NM, M, F, C, AS, AP and Border from the model.
    virtual std::unique_ptr<PDFObjectDictionary> BuildDictionary();
    // Stores the annotation in the file and appends its reference to `annots` (may be null);
    // `parent` is the reference of its parent or the annotation it replies to (may be null).
    // The base stores nothing and answers null.
    virtual std::unique_ptr<PDFObjectReference> Save(PDFObjectArray* annots,
                                                     const PDFObjectReference* parent);
    virtual std::shared_ptr<RasterImage> GetAppearance() const;
    virtual int32_t GetAppearanceMode() const;
    // 0 normal, 1 rollover, 2 down; rollover and down fall back to the normal appearance.
    virtual void SetAppearanceMode(int32_t mode);
    virtual float GetBorderWidth() const;
    virtual void SetRect(const Math::Rectangle& rect);
    // A Windows colour value 0x00BBGGRR.
    virtual void SetColor(int32_t color);
    // No colour (no /C is written), as SetColor touches and marks the annotation.
    virtual void ClearColor();
    // Paints the current appearance into the rectangle; a hidden one half transparent when
    // forced.
    virtual void DrawAppearance(DrawContext& context, bool force);
    // The matrix that draws the current appearance's bounding box (its form's box through the
    // form's matrix) onto the rectangle: the CTM of the appearance's Do. False without an
    // appearance or with an empty box.
    bool GetAppearancePlacement(Math::Matrix& matrix) const;

    // Nothing for a hidden or not viewed annotation unless forced; never anything for one that
    // the document's optional content hides.
    void Draw(DrawContext& context, bool force);
    // The annotation's /OC names a group (or membership) that the document's default
    // configuration turns off: it is not shown, printed or hit.
    bool IsHiddenByOptionalContent() const noexcept { return hiddenByOptionalContent_; }
    bool IsVisible() const noexcept { return (flags_ & (kHidden | kNoView)) == 0; }
    // Shows (clears Hidden and NoView) or hides (sets Hidden); the annotation is not touched.
    void SetVisible(bool visible) noexcept;

    const Math::Rectangle& GetRect() const noexcept { return rect_; }
    const Math::Matrix& GetMatrix() const noexcept { return matrix_; }
    int32_t GetType() const noexcept { return type_; }
    int32_t GetFlags() const noexcept { return flags_; }
    void SetFlags(int32_t flags);
    const PDFObjectReference* GetReference() const noexcept { return reference_.get(); }
    Repository* GetRepository() const noexcept { return repository_; }

    const std::u16string& GetContents() const noexcept { return contents_; }
    void SetContents(std::u16string contents);
    const std::string& GetName() const noexcept { return name_; }
    void SetName(std::string name);
    const std::shared_ptr<PDFDate>& GetModificationDate() const noexcept {
        return modificationDate_;
    }
    void SetModificationDate(const PDFDate& date);
    const std::shared_ptr<Color>& GetColor() const noexcept { return color_; }
    const std::string& GetAppearanceState() const noexcept { return appearanceState_; }
    // Only stores the name; the current appearance stays.
    void SetAppearanceState(std::string state) { appearanceState_ = std::move(state); }
    const std::shared_ptr<AnnotationBorder>& GetBorder() const noexcept { return border_; }
    AppearanceDictionary& GetAppearances() noexcept { return appearances_; }
    const AppearanceDictionary& GetAppearances() const noexcept { return appearances_; }
    // Installs an appearance the annotation built itself; no touch, no mark.
    void SetAppearance(std::shared_ptr<RasterImage> appearance);

    // The UI name of the type; std::logic_error "Wrong annotation type" for 9, 10 and others.
    std::u16string GetTypeName() const;

    bool IsModified() const noexcept { return modified_; }
    void SetModified(bool modified) noexcept { modified_ = modified; }
    bool IsDeleted() const noexcept { return deleted_; }
    void SetDeleted(bool deleted) noexcept { deleted_ = deleted; }

    // The dictionary the annotation was loaded from (a copy), or null for a new one.
    const PDFObjectDictionary* GetLoadedDictionary() const noexcept { return loaded_.get(); }

protected:
    // An element of the annotation's own over a built-in appearance's form: drawing places an
    // element and may make it half transparent, and the built-in element is shared by every
    // annotation that shows it. Null for null.
    static std::shared_ptr<RasterImage> OwnElementOf(const std::shared_ptr<RasterImage>& shared);
    // The modification date becomes now.
    void Touch();
    // Touch and mark modified.
    void Change();
    // The keys whose entries the model writes (or leaves out on purpose); subclasses add
    // theirs after calling the base.
    virtual void CollectModelledKeys(std::vector<std::string_view>& keys) const;
    // What the written dictionary starts from: the dictionary it was loaded from, null for a
    // new annotation.
    virtual const PDFObjectDictionary* CompositionBase() const { return loaded_.get(); }
    // What Save stores: the composition base with every modelled key taken from `built` (or
    // removed when `built` has none); `built` itself without a base.
    std::shared_ptr<PDFObjectDictionary> ComposeDictionary(
        std::unique_ptr<PDFObjectDictionary> built) const;
    // Replaces the stored object under the own reference, or adds a new indirect object and
    // keeps its reference.
    void StoreDictionary(const std::shared_ptr<PDFObjectDictionary>& dictionary);
    // Appends a copy of the own reference to the array (when both are there).
    void AppendReference(PDFObjectArray* annots) const;

    // The border record from a /Border value: width and dash of [h v w [d...]].
    void LoadBorder(const PDFObject& value);
    // Sets the rectangle and its matrix without touching or marking (a loaded annotation's
    // corrections).
    void AssignRect(const Math::Rectangle& rect);
    // Squares become circles and back.
    void SetType(int32_t type) noexcept { type_ = type; }
    // Sets the colour without touching or marking (a constructor's default).
    void AssignColor(std::shared_ptr<Color> color) { color_ = std::move(color); }

private:
    std::unique_ptr<PDFObjectReference> reference_;
    Repository* repository_;
    Math::Matrix matrix_;
    int32_t type_;
    bool modified_ = false;
    bool deleted_ = false;
    Math::Rectangle rect_;
    std::u16string contents_;
    std::string name_;
    std::shared_ptr<PDFDate> modificationDate_;
    int32_t flags_ = kPrint;
    AppearanceDictionary appearances_;
    std::string appearanceState_;
    std::shared_ptr<AnnotationBorder> border_;
    std::shared_ptr<Color> color_;
    std::shared_ptr<RasterImage> appearance_;
    int32_t appearanceMode_ = 0;
    bool hiddenByOptionalContent_ = false;
    std::unique_ptr<PDFObjectDictionary> loaded_;
};

}  // namespace Core
