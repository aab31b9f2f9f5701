/*
 * Reads the entries shared by all annotations from a PDF dictionary into members, draws the
 * current appearance, and turns the members back into a dictionary. Load fills the model and picks
 * the appearance for the current state. For writing, BuildDictionary produces the modelled
 * entries, ComposeDictionary lays them over the loaded copy, and StoreDictionary puts the result
 * into the file under the annotation's own reference. Most setters go through Change, which renews
 * the modification date and sets the modified flag; the Assign methods and SetVisible bypass it.
 */
#include "engine/forms/annotation.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/runtime/ui_texts.h"
#include "engine/forms/annotation_numbers.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/optional_content.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color.h"
#include "engine/syntax/objects/pdf_date.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// The unit-square matrix of a rectangle: width 0 0 height left bottom.
Math::Matrix UnitSquareMatrix(const Math::Rectangle& rect) {
    // The rectangle from (10, 20) to (110, 70) gives 100 0 0 50 10 20, so the unit square's corner
    // (1, 1) lands on (110, 70). Taking the smaller coordinates as origin allows for corners given
    // in reverse order.
    return Math::Matrix::MatrixFromCoefficients(rect.Width(), 0.0f, 0.0f, rect.Height(),
                                                std::min(rect.left, rect.right),
                                                std::min(rect.bottom, rect.top));
}

}  // namespace

Annotation::Annotation(Repository* repository, int32_t type)
    : repository_(repository),
      type_(type),
      rect_(0.0f, 0.0f, 0.0f, 0.0f),
      modificationDate_(std::make_shared<PDFDate>()),
      border_(std::make_shared<AnnotationBorder>()) {}

Annotation::~Annotation() = default;

// The reference and the dictionary copy are stored before /Rect is checked, so both are there even
// when the result is false. Past that check a malformed optional entry does not fail the load; it
// is passed over and the member keeps its earlier or default value.
bool Annotation::Load(const PDFObjectDictionary& dictionary, const PDFObjectReference* reference) {
    if (reference != nullptr)
        reference_ = std::make_unique<PDFObjectReference>(reference->GetObjectNumber(),
                                                          reference->GetGeneration());
    loaded_ = std::make_unique<PDFObjectDictionary>(dictionary);
    PDFObjectResolver& file = repository_->GetFile();
    const PDFObject* rect = dictionary.GetObject("Rect");
    if (rect == nullptr || !PDFObjectArray::ClassOf(*rect))
        return false;
    rect_ = static_cast<const PDFObjectArray*>(rect)->GetRectangle(file);
    matrix_ = UnitSquareMatrix(rect_);

    if (const PDFObject* value = dictionary.GetObject("Contents")) {
        if (PDFObjectString::ClassOf(*value))
            contents_ = static_cast<const PDFObjectString*>(value)->GetText();
    }
    if (const PDFObject* value = dictionary.GetObject("NM")) {
        if (PDFObjectString::ClassOf(*value))
            name_ = static_cast<const PDFObjectString*>(value)->GetValue();
    }
    const PDFObject* date = dictionary.GetObject("M");
    // Without /M the date becomes a fresh one; an /M that is not a string leaves the present date
    // alone.
    if (date == nullptr) {
        modificationDate_ = std::make_shared<PDFDate>();
    } else if (PDFObjectString::ClassOf(*date)) {
        modificationDate_ = std::make_shared<PDFDate>(
            std::string_view(static_cast<const PDFObjectString*>(date)->GetValue()));
    }
    const PDFObject* flags = dictionary.GetObject("F");
    // A missing /F means no flags at all, which differs from the Print flag a newly constructed
    // annotation starts with.
    if (flags == nullptr) {
        flags_ = 0;
    } else if (const PDFObjectNumber* number = flags->AsNumber(file)) {
        flags_ = static_cast<int32_t>(number->GetInteger());
    }
    // The state must be read before /AP, because it selects which normal appearance becomes the
    // current one.
    if (const PDFObject* value = dictionary.GetObject("AS")) {
        if (PDFObjectName::ClassOf(*value))
            appearanceState_ = static_cast<const PDFObjectName*>(value)->GetValue();
    }
    if (const PDFObject* value = dictionary.GetObject("AP")) {
        appearances_.Load(value, *repository_);
        appearance_ = appearances_.GetNormal(appearanceState_);
    }
    if (const PDFObject* value = dictionary.GetObject("Border"))
        LoadBorder(*value);
    if (const PDFObject* value = dictionary.GetObject("OC")) {
        const std::shared_ptr<const OptionalContent> configuration =
            repository_->GetOptionalContent();
        // The answer is worked out once here and kept; Draw does not ask the configuration again.
        hiddenByOptionalContent_ = configuration->IsHidden(value, file);
    }
    if (const PDFObject* value = dictionary.GetObject("C")) {
        std::unique_ptr<PDFObject> copy = value->Clone();
        color_ = Color::FromPDFArray(copy.get(), file);
    }
    return true;
}

// Starts from a fresh default border, so an array of fewer than three elements yields the defaults
// and not a mix with an earlier border. [0 0 2 [3 1]] gives width 2 and dash 3 1; the dash is read
// only when the array has exactly four elements.
void Annotation::LoadBorder(const PDFObject& value) {
    border_ = std::make_shared<AnnotationBorder>();
    PDFObjectResolver& file = repository_->GetFile();
    const PDFObjectArray* array = value.AsArray(file);
    if (array == nullptr || array->GetCount() < 3)
        return;
    if (const PDFObjectNumber* width = array->Get(2)->AsNumber(file))
        border_->width = static_cast<float>(width->GetReal());
    if (array->GetCount() == 4) {
        if (const PDFObjectArray* dash = array->Get(3)->AsArray(file))
            border_->dash = NumbersOf(*dash, file);
    }
}

// Entries with nothing to say are left out: empty strings, a null colour, zero flags. Leaving out
// /F is lossless, since Load reads a missing /F as 0.
std::unique_ptr<PDFObjectDictionary> Annotation::BuildDictionary() {
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    dictionary->SetObject("Rect", std::make_unique<PDFObjectArray>(rect_));
    if (!contents_.empty())
        dictionary->SetObject("Contents",
                              std::make_unique<PDFObjectLiteral>(std::u16string_view(contents_)));
    if (!name_.empty())
        dictionary->SetObject("NM", std::make_unique<PDFObjectLiteral>(name_));
    if (modificationDate_ != nullptr)
        dictionary->SetObject("M", *modificationDate_->ToPDFObject());
    if (flags_ != 0)
        dictionary->SetObject("F", std::make_unique<PDFObjectInt>(flags_));
    if (color_ != nullptr)
        dictionary->SetObject("C", color_->ToPDFArray());
    if (!appearanceState_.empty())
        dictionary->SetObject("AS", std::make_unique<PDFObjectName>(appearanceState_));
    dictionary->SetObject("AP", appearances_.Save(*repository_));
    if (border_ != nullptr) {
        // Widths and dashes keep their fractions: a border of 0.5 must not vanish.
        auto border = std::make_unique<PDFObjectArray>();
        // The first two numbers are the corner radii, which the border record does not hold.
        border->Add(std::make_unique<PDFObjectInt>(0));
        border->Add(std::make_unique<PDFObjectInt>(0));
        border->Add(MakeNumber(border_->width));
        if (!border_->dash.empty())
            border->Add(MakeNumberArray(border_->dash));
        dictionary->SetObject("Border", std::move(border));
    }
    return dictionary;
}

std::unique_ptr<PDFObjectReference> Annotation::Save(PDFObjectArray* /*annots*/,
                                                     const PDFObjectReference* /*parent*/) {
    return nullptr;
}

// A key listed here is removed from the loaded copy before the built entries go in. /OC is read by
// Load but not listed, so it passes through unchanged. A subclass that writes a further key must
// add it, or a value it has dropped would survive from the loaded dictionary.
void Annotation::CollectModelledKeys(std::vector<std::string_view>& keys) const {
    keys.insert(keys.end(), {"Rect", "Contents", "NM", "M", "F", "C", "AS", "AP", "Border"});
}

std::shared_ptr<PDFObjectDictionary> Annotation::ComposeDictionary(
    std::unique_ptr<PDFObjectDictionary> built) const {
    const PDFObjectDictionary* base = CompositionBase();
    if (base == nullptr)
        return std::shared_ptr<PDFObjectDictionary>(std::move(built));
    auto composed = std::make_shared<PDFObjectDictionary>(*base);
    std::vector<std::string_view> keys;
    CollectModelledKeys(keys);
    // Removing first is what makes a cleared value disappear: after ClearColor the built
    // dictionary has no /C, and without this loop the old colour would be written again.
    for (std::string_view key : keys)
        composed->RemoveObject(key);
    for (const auto& [key, value] : built->GetEntries())
        composed->SetObject(key, *value);
    return composed;
}

// The first store of a new annotation adds an object and remembers its number, so later stores
// replace that same object instead of adding another.
void Annotation::StoreDictionary(const std::shared_ptr<PDFObjectDictionary>& dictionary) {
    PDFFile& file = repository_->GetPDFFile();
    if (reference_ != nullptr) {
        file.SetObject(dictionary, reference_->GetObjectNumber(), reference_->GetGeneration());
    } else {
        const std::shared_ptr<PDFObjectReference> added = file.AddIndirectObject(dictionary);
        reference_ =
            std::make_unique<PDFObjectReference>(added->GetObjectNumber(), added->GetGeneration());
    }
}

void Annotation::AppendReference(PDFObjectArray* annots) const {
    if (annots != nullptr && reference_ != nullptr)
        annots->Add(*reference_);
}

std::shared_ptr<RasterImage> Annotation::GetAppearance() const {
    return appearance_;
}

int32_t Annotation::GetAppearanceMode() const {
    return appearanceMode_;
}

// The state name is looked up at the time of the call, so after SetAppearanceState a call with the
// same mode brings in the matching appearance. A mode other than 0, 1 or 2 is recorded but leaves
// the current appearance as it is.
void Annotation::SetAppearanceMode(int32_t mode) {
    appearanceMode_ = mode;
    const auto normal = [this] { return appearances_.GetNormal(appearanceState_); };
    switch (mode) {
        case 0:
            appearance_ = normal();
            break;
        case 1:
            appearance_ = appearances_.GetRollover(appearanceState_);
            if (appearance_ == nullptr)
                appearance_ = normal();
            break;
        case 2:
            appearance_ = appearances_.GetDown(appearanceState_);
            if (appearance_ == nullptr)
                appearance_ = normal();
            break;
        default:
            break;
    }
}

float Annotation::GetBorderWidth() const {
    return border_ != nullptr ? border_->width : 1.0f;
}

void Annotation::SetRect(const Math::Rectangle& rect) {
    rect_ = rect;
    matrix_ = UnitSquareMatrix(rect_);
    Change();
}

void Annotation::AssignRect(const Math::Rectangle& rect) {
    rect_ = rect;
    matrix_ = UnitSquareMatrix(rect_);
}

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128/255 (about 0.5) and blue 1.
void Annotation::SetColor(int32_t color) {
    const auto value = static_cast<uint32_t>(color);
    color_ = Color::MakeRgb(static_cast<float>(value & 0xFF) / 255.0f,
                            static_cast<float>((value >> 8) & 0xFF) / 255.0f,
                            static_cast<float>((value >> 16) & 0xFF) / 255.0f);
    Change();
}

void Annotation::ClearColor() {
    color_.reset();
    Change();
}

std::shared_ptr<RasterImage> Annotation::OwnElementOf(const std::shared_ptr<RasterImage>& shared) {
    if (shared == nullptr)
        return nullptr;
    return std::make_shared<RasterImage>(std::string(), shared->GetXObject(), GraphicsParameters());
}

bool Annotation::GetAppearancePlacement(Math::Matrix& matrix) const {
    if (appearance_ == nullptr || appearance_->GetXObject() == nullptr)
        return false;
    const Math::Rectangle box = appearance_->GetXObject()->GetBoundingBox();
    // An empty box has no extent to scale from, and the divisions below need a width and height
    // that are not zero.
    if (box.IsEmpty())
        return false;
    const float left = std::min(rect_.left, rect_.right);
    const float bottom = std::min(rect_.bottom, rect_.top);
    const float boxLeft = std::min(box.left, box.right);
    const float boxBottom = std::min(box.bottom, box.top);
    matrix = Math::Matrix();
    // Each step is put in front of the earlier ones, so a point meets them in reverse: box corner
    // to origin, scale, move to the rectangle. With box (0, 0)-(50, 20) and rectangle (100,
    // 200)-(200, 240) both scales are 200 percent, and (50, 20) lands on (200, 240).
    matrix.Translate(left, bottom, true);
    matrix.ScalePercentXY(rect_.Width() / box.Width() * 100.0f,
                          rect_.Height() / box.Height() * 100.0f, true);
    matrix.Translate(-boxLeft, -boxBottom, true);
    return true;
}

void Annotation::DrawAppearance(DrawContext& context, bool force) {
    Math::Matrix matrix;
    if (!GetAppearancePlacement(matrix))
        return;
    const Math::Rectangle box = appearance_->GetXObject()->GetBoundingBox();
    if (force && !IsVisible()) {
        appearance_->params.strokeAlpha = 0.5f;
        appearance_->params.fillAlpha = 0.5f;
    }
    // The context receives the area in the coordinates of the annotation's rectangle, not those of
    // the form's box.
    Math::Rectangle covered = box;
    matrix.TransformRectangle(covered);
    context.area = covered;
    appearance_->params.ctm = matrix;
    const CancelFlag notCancelled{false};
    appearance_->Draw(&context, notCancelled);
}

void Annotation::Draw(DrawContext& context, bool force) {
    // Force overrides only the Hidden and NoView flags, not optional content.
    if (hiddenByOptionalContent_ || (!force && !IsVisible()))
        return;
    DrawAppearance(context, force);
}

// Showing turns 0x26 into 0x4, while hiding turns 0x4 into 0x6; Print and other flags keep their
// value either way.
void Annotation::SetVisible(bool visible) noexcept {
    if (visible)
        flags_ &= ~(kHidden | kNoView);
    else
        flags_ |= kHidden;
}

void Annotation::SetFlags(int32_t flags) {
    // Setting the same flags again must not renew the date or mark the annotation modified.
    if (flags == flags_)
        return;
    flags_ = flags;
    Change();
}

void Annotation::SetContents(std::u16string contents) {
    contents_ = std::move(contents);
    Change();
}

void Annotation::SetName(std::string name) {
    name_ = std::move(name);
    Change();
}

// An existing date is overwritten in place, so holders of the pointer from GetModificationDate see
// the new value. The modified flag is set directly because Change would replace the given date
// with the current time.
void Annotation::SetModificationDate(const PDFDate& date) {
    if (modificationDate_ == nullptr)
        modificationDate_ = std::make_shared<PDFDate>(date);
    else
        *modificationDate_ = date;
    modified_ = true;
}

void Annotation::SetAppearance(std::shared_ptr<RasterImage> appearance) {
    appearance_ = std::move(appearance);
}

std::u16string Annotation::GetTypeName() const {
    // Indexed by the type's value, from kText (0) to kCircle (8); the check below keeps kTrapNet
    // and kOther from reading past the end.
    static constexpr uint32_t kTextIds[] = {6840, 6808, 6887, 6890, 6891, 6885, 6883, 6892, 6893};
    if (type_ < 0 || type_ > kCircle)
        throw std::logic_error("Wrong annotation type");
    return LoadUIText(kTextIds[type_]);
}

// Like SetModificationDate, this updates the shared date object and creates one only when there is
// none.
void Annotation::Touch() {
    if (modificationDate_ == nullptr)
        modificationDate_ = std::make_shared<PDFDate>();
    else
        modificationDate_->SetNow();
}

void Annotation::Change() {
    Touch();
    modified_ = true;
}

}  // namespace Core
