/*
 * Reads a link's target and look from its dictionary and writes them back. Load takes either the
 * action or the destination, and LoadDestination follows a name or string through the catalog to a
 * destination array. The entry as read is kept beside the resolved destination, so that Save can
 * write the original form until SetDestination discards it. The setters only update fields and
 * call Change; the dictionary is built in Save.
 */
#include "engine/forms/link_annotation.h"

#include "engine/document/structure/catalog_name_trees.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_named_destinations.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/forms/border_style.h"
#include "engine/page/resources/repository.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/render/colour/color.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// Indexed by HighlightMode, so the order must follow the enum: "O" at index 2 is kOutline. Load
// searches this table and Save indexes it.
constexpr const char* kModeNames[] = {"N", "I", "O", "P"};

// A destination array, wrapped as the link wraps it.
std::shared_ptr<CPDF_Destination> DestinationOfArray(PDFFile& file, const PDFObject* value) {
    CPDF_Array array(value, LinkAnnotation::kWrongEntry, "Link annotations: Dest not an array");
    return std::make_shared<CPDF_Destination>(file, array);
}

}  // namespace

LinkAnnotation::LinkAnnotation(Repository* repository, CPDF_Root* catalog)
    : Annotation(repository, kLink),
      catalog_(catalog),
      actions_(catalog),
      borderStyle_(std::make_shared<BorderStyle>()) {
    AssignColor(Color::MakeRgb(0.0f, 0.0f, 0.0f));
}

LinkAnnotation::~LinkAnnotation() = default;

bool LinkAnnotation::Load(const PDFObjectDictionary& dictionary,
                          const PDFObjectReference* reference) {
    if (!Annotation::Load(dictionary, reference))
        return false;
    PDFFile& file = GetRepository()->GetPDFFile();
    // Drops the constructor's default style. If BS is present but is no dictionary, the style
    // stays null, the border record is not consulted, GetBorderWidth asks the base and Save writes
    // no BS.
    borderStyle_.reset();
    // The mere presence of A decides: Dest is not read then, even when A turns out to be no
    // dictionary.
    if (const PDFObject* a = dictionary.GetObject("A")) {
        if (a->AsDictionary(file) != nullptr)
            actions_.Load(*a, kWrongEntry, "Link annotations: A not a dictionary");
    } else if (const PDFObject* dest = dictionary.GetObject("Dest")) {
        LoadDestination(*dest);
        // The entry is kept only when it led to a destination. The clone belongs to the link, so
        // it does not depend on the dictionary's lifetime.
        if (destination_ != nullptr)
            loadedDestination_ = dest->Clone();
    }
    // A link that names no highlight mode has the file format's default, Invert.
    highlightMode_ = kInvert;
    if (const PDFObject* h = dictionary.GetObject("H")) {
        if (PDFObjectName::ClassOf(*h)) {
            const std::string& name = static_cast<const PDFObjectName*>(h)->GetValue();
            // A name outside the table leaves the default set above: "P" gives 3, kPush, while an
            // unknown name stays kInvert.
            for (int32_t mode = 0; mode < 4; ++mode) {
                if (name == kModeNames[mode])
                    highlightMode_ = mode;
            }
        }
    }
    if (const PDFObject* pa = dictionary.GetObject("PA")) {
        if (PDFObjectDictionary::ClassOf(*pa))
            pa_ = std::make_shared<CPDF_Dictionary>(pa, kWrongEntry,
                                                    "Link annotations: PA not a dictionary");
    }
    if (const PDFObject* quads = dictionary.GetObject("QuadPoints")) {
        if (const PDFObjectArray* array = quads->AsArray(file))
            quadPoints_ = std::make_shared<CPDF_Array>(array, kWrongEntry,
                                                       "Link annotations: QuadPoints not an array");
    }
    if (const PDFObject* bs = dictionary.GetObject("BS")) {
        if (const PDFObjectDictionary* style = bs->AsDictionary(file)) {
            borderStyle_ = std::make_shared<BorderStyle>();
            borderStyle_->Load(*style, file);
        }
    } else if (const std::shared_ptr<AnnotationBorder>& border = GetBorder()) {
        // The record carries no style name, so the dash decides: width 2 with dash 3 1 becomes a
        // dashed style of width 2, and an empty dash a solid one.
        borderStyle_ = std::make_shared<BorderStyle>(border->width);
        borderStyle_->SetDashArray(border->dash);
        borderStyle_->SetStyle(border->dash.empty() ? BorderStyle::Solid : BorderStyle::Dashed);
    } else {
        borderStyle_ = std::make_shared<BorderStyle>();
    }
    return true;
}

// Resolves the three forms a Dest can take: an array is wrapped directly, a name is looked up
// among the catalog's named destinations, and a string in its Dests name tree. Without a catalog,
// or when the lookup finds nothing, destination_ is left as it was, which during a first load
// means null.
void LinkAnnotation::LoadDestination(const PDFObject& value) {
    PDFFile& file = GetRepository()->GetPDFFile();
    if (PDFObjectArray::ClassOf(value)) {
        destination_ = DestinationOfArray(file, &value);
    } else if (PDFObjectName::ClassOf(value)) {
        if (catalog_ != nullptr && catalog_->GetNamedDestinations() != nullptr) {
            destination_ = catalog_->GetNamedDestinations()->Find(
                static_cast<const PDFObjectName&>(value).GetValue());
        }
    } else if (PDFObjectString::ClassOf(value)) {
        if (catalog_ == nullptr)
            return;
        const NameTreeMap& tree = catalog_->GetNameTrees().Get(CatalogNameTrees::kDests);
        const std::shared_ptr<PDFObject> found =
            tree.Find(static_cast<const PDFObjectString&>(value).GetValue());
        if (found == nullptr)
            return;
        // The tree's entry may be a reference, so it is resolved before its kind is tested. The
        // variable found stays alive meanwhile, as target may point into it.
        const PDFObject* target = found->Resolve(file);
        if (target == nullptr)
            return;
        // A name tree entry is either the destination array itself or a dictionary that holds the
        // array under D.
        if (PDFObjectArray::ClassOf(*target)) {
            destination_ = DestinationOfArray(file, target);
        } else if (PDFObjectDictionary::ClassOf(*target)) {
            if (const PDFObject* d =
                    static_cast<const PDFObjectDictionary*>(target)->GetObject("D"))
                destination_ = DestinationOfArray(file, d);
        }
    }
}

std::unique_ptr<PDFObjectReference> LinkAnnotation::Save(PDFObjectArray* annots,
                                                         const PDFObjectReference* /*unused*/) {
    // A link that has a reference and no changes skips the building and only has its reference
    // appended.
    if (GetReference() == nullptr || IsModified()) {
        std::unique_ptr<PDFObjectDictionary> built = BuildDictionary();
        built->SetObject("Subtype", std::make_unique<PDFObjectName>("Link"));
        if (std::unique_ptr<PDFObject> actions = actions_.Save())
            built->SetObject("A", std::move(actions));
        if (destination_ != nullptr) {
            // Writing the entry as read keeps a named destination named; ToArray would fix it to
            // the page and position it resolved to.
            if (loadedDestination_ != nullptr)
                built->SetObject("Dest", *loadedDestination_);
            else
                built->SetObject("Dest", destination_->ToArray());
        }
        // SetHighlightMode accepts any number, so the range test also guards the table index. A
        // mode outside 0 to 3 writes no H, and Load takes a missing H as kInvert.
        if (highlightMode_ >= 0 && highlightMode_ < 4)
            built->SetObject("H", std::make_unique<PDFObjectName>(kModeNames[highlightMode_]));
        PDFFile& file = GetRepository()->GetPDFFile();
        if (pa_ != nullptr) {
            if (const PDFObjectDictionary* pa = pa_->Get_Dictionary(file))
                built->SetObject("PA", *pa);
        }
        if (quadPoints_ != nullptr) {
            if (const PDFObjectArray* quads = quadPoints_->Get_Array(file))
                built->SetObject("QuadPoints", *quads);
        }
        if (borderStyle_ != nullptr)
            built->SetObject("BS", borderStyle_->ToDictionary());
        StoreDictionary(ComposeDictionary(std::move(built)));
    }
    // Must follow the storing: a new link has no reference before StoreDictionary, and the
    // reference is dereferenced below.
    AppendReference(annots);
    const PDFObjectReference* own = GetReference();
    return std::make_unique<PDFObjectReference>(own->GetObjectNumber(), own->GetGeneration());
}

// Mirrors the entries Save sets on top of the base's; an entry added there belongs in this list as
// well.
void LinkAnnotation::CollectModelledKeys(std::vector<std::string_view>& keys) const {
    Annotation::CollectModelledKeys(keys);
    keys.insert(keys.end(), {"Subtype", "A", "Dest", "H", "PA", "QuadPoints", "BS"});
}

float LinkAnnotation::GetBorderWidth() const {
    return borderStyle_ != nullptr ? borderStyle_->GetWidth() : Annotation::GetBorderWidth();
}

void LinkAnnotation::SetDestination(std::shared_ptr<CPDF_Destination> destination) {
    destination_ = std::move(destination);
    // Without this reset Save would go on writing the old entry in place of the new destination.
    loadedDestination_.reset();
    Change();
}

// Null is accepted: GetBorderWidth then answers the base's width and Save leaves BS out.
void LinkAnnotation::SetBorderStyle(std::shared_ptr<BorderStyle> style) {
    borderStyle_ = std::move(style);
    Change();
}

void LinkAnnotation::SetBorderWidth(float width) {
    // Changes the existing style in place, so its dash and style survive and every holder of the
    // shared pointer sees the new width.
    if (borderStyle_ != nullptr)
        borderStyle_->SetWidth(width);
    else
        borderStyle_ = std::make_shared<BorderStyle>(width);
    Change();
}

void LinkAnnotation::SetHighlightMode(int32_t mode) {
    highlightMode_ = mode;
    Change();
}

}  // namespace Core
