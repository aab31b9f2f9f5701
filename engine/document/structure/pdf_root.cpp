/*
 * Turns a PDF catalog dictionary into typed members and builds a new dictionary from them on
 * request. The constructor sorts the entries by key: two tables cover the wrapper keys, a chain of
 * branches checks the special ones, and the rest are cloned into a map. Name trees and named
 * destinations are loaded once that loop is done. Save walks the same members and tables, so a
 * value replaced through a setter appears in the next catalog. Loading and saving both go through
 * the PDFFile held by reference, which must stay alive while the object is in use.
 */
#include "engine/document/structure/pdf_root.h"

#include <utility>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/execution_log.h"
#include "engine/document/structure/catalog_name_trees.h"
#include "engine/document/structure/object_cast.h"
#include "engine/document/structure/pdf_named_destinations.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {
namespace {

using DictionaryMember = std::unique_ptr<CPDF_Dictionary> CPDF_Root::*;
using ArrayMember = std::unique_ptr<CPDF_Array> CPDF_Root::*;

// Copies just the object number and generation, so the member owns its reference independently of
// the dictionary or argument it came from.
std::unique_ptr<PDFObjectReference> CloneReference(const PDFObjectReference& reference) {
    return std::make_unique<PDFObjectReference>(reference.GetObjectNumber(),
                                                reference.GetGeneration());
}

}  // namespace

// The wrapper keys in the order Save makes their direct objects indirect.
struct CPDF_Root::WrapperKeys {
    // The constructor and Save both loop over this table, so a key added here is loaded and
    // written with no further code. Names and PageLabels also use the dictionary wrapper but stay
    // out of the table, because Save writes them in a different way.
    static constexpr std::pair<const char*, DictionaryMember> kDictionaries[] = {
        {"Dests", &CPDF_Root::dests_},
        {"ViewerPreferences", &CPDF_Root::viewerPreferences_},
        {"Outlines", &CPDF_Root::outlines_},
        {"AA", &CPDF_Root::additionalActions_},
        {"AcroForm", &CPDF_Root::acroForm_},
        {"StructTreeRoot", &CPDF_Root::structTreeRoot_},
        {"MarkInfo", &CPDF_Root::markInfo_},
        {"SpiderInfo", &CPDF_Root::spiderInfo_},
        {"PieceInfo", &CPDF_Root::pieceInfo_},
        {"OCProperties", &CPDF_Root::ocProperties_},
        {"Perms", &CPDF_Root::perms_},
        {"Legal", &CPDF_Root::legal_},
        {"Collection", &CPDF_Root::collection_},
    };
    // Kept apart from the dictionaries because the member pointers have another type. Save handles
    // these after all the dictionary keys.
    static constexpr std::pair<const char*, ArrayMember> kArrays[] = {
        {"Threads", &CPDF_Root::threads_},
        {"OutputIntents", &CPDF_Root::outputIntents_},
        {"Requirements", &CPDF_Root::requirements_},
    };
};

// Members are initialised in declaration order, which puts nameTrees_ before file_. It therefore
// has to be given the parameter, as file_ is not yet bound at that point.
CPDF_Root::CPDF_Root(PDFFile& file, const PDFObjectDictionary& catalog,
                     const PDFObjectReference& rootReference)
    : nameTrees_(std::make_unique<CatalogNameTrees>(file)),
      rootReference_(CloneReference(rootReference)),
      file_(file) {
    for (const auto& [key, value] : catalog.GetEntries()) {
        const PDFObject& object = *value;
        const PDFObjectType kind = object.GetType();
        // Only a direct null is skipped here. A reference whose target is null has the type
        // EPOT_Reference and goes on to the branch of its key.
        if (kind == EPOT_Null) {
            continue;
        }
        // A continue inside the inner loops would only advance those loops, so the match is
        // remembered and acted on after both.
        bool wrapped = false;
        for (const auto& [wrapperKey, member] : WrapperKeys::kDictionaries) {
            if (key == wrapperKey) {
                this->*member = std::make_unique<CPDF_Dictionary>(&object, 34, key);
                wrapped = true;
            }
        }
        for (const auto& [wrapperKey, member] : WrapperKeys::kArrays) {
            if (key == wrapperKey) {
                this->*member = std::make_unique<CPDF_Array>(&object, 34, key);
                wrapped = true;
            }
        }
        if (wrapped) {
            continue;
        }
        if (key == "Type") {
            const auto* name = DirectAs<PDFObjectName>(&object);
            if (name == nullptr) {
                CORE_THROW(CRoot_Exception, 34, "Root key /Type isn't name object");
            }
            type_ = name->GetValue();
            // This runs only when the key is present; a catalog without /Type loads and leaves
            // type_ empty.
            if (type_ != "Catalog") {
                throw CRoot_Exception(34, "Root key /Type doesn't have /Catalog value");
            }
        } else if (key == "Version") {
            const auto* name = DirectAs<PDFObjectName>(&object);
            if (name == nullptr) {
                CORE_THROW(CRoot_Exception, 34, "Root key /Version isn't name object");
            }
            version_ = name->GetValue();
        } else if (key == "Pages") {
            // The loaded reference serves GetPagesReference only. Save writes the page-tree root
            // its caller passes in.
            const auto* reference = DirectAs<PDFObjectReference>(&object);
            if (reference == nullptr) {
                CORE_THROW(CRoot_Exception, 34, "Root key /Pages isn't reference");
            }
            pages_ = CloneReference(*reference);
        } else if (key == "PageLabels") {
            // One of the two members is set, never both, and it records the form in which the
            // entry was found. ResolvePageLabels and Save rely on that.
            if (const auto* reference = DirectAs<PDFObjectReference>(&object)) {
                pageLabelsReference_ = CloneReference(*reference);
            } else if (kind == EPOT_Dictionary) {
                pageLabels_ = std::make_unique<CPDF_Dictionary>(&object, 34, key);
            } else {
                CORE_THROW(CRoot_Exception, 34,
                           "Root key /PageLabels isn't dictionaryor reference");
            }
        } else if (key == "Names") {
            // Needed only to feed nameTrees_ after the loop; Save does not write this wrapper
            // back.
            names_ = std::make_unique<CPDF_Dictionary>(&object, 34, key);
        } else if (key == "PageLayout" || key == "PageMode") {
            const auto* name = DirectAs<PDFObjectName>(&object);
            if (name == nullptr) {
                CORE_THROW(CRoot_Exception, 34,
                           key == "PageLayout" ? "Root key /PageLayout isn't name object"
                                               : "Root key /PageMode isn't name object");
            }
            (key == "PageLayout" ? pageLayout_ : pageMode_) = name->GetValue();
        } else if (key == "OpenAction") {
            // A named destination here (a name or a string) is dropped, as older viewers did.
            if (kind == EPOT_Reference) {
                // At most one of the three OpenAction members gets set, according to the type of
                // the value. A reference is kept as it is, without looking at its target.
                openActionReference_ = object.Clone();
            } else if (kind == EPOT_Array) {
                openActionArray_ = object.Clone();
            } else if (kind == EPOT_Dictionary) {
                openActionDictionary_ = object.Clone();
            }
        } else if (key == "URI") {
            uri_ = object.Clone();
        } else if (key == "Metadata") {
            const auto* reference = DirectAs<PDFObjectReference>(&object);
            if (reference == nullptr) {
                CORE_THROW(CCore_Exception, 34, "Root key /Metadata isn't reference");
            }
            metadata_ = CloneReference(*reference);
        } else if (key == "Lang") {
            // Literal and hexadecimal strings have separate members so that the entry is saved in
            // the notation it was read in.
            if (kind == EPOT_Literal) {
                langLiteral_ = object.Clone();
            } else if (kind == EPOT_HexString) {
                langHex_ = object.Clone();
            } else {
                // Only the trace keeps a record; the entry is dropped.
                try {
                    CORE_THROW(CRoot_Exception, 34, "Root key /Lang isn't text string");
                } catch (const CRoot_Exception&) {
                }
            }
        } else if (key == "NeedsRendering") {
            const auto* flag = DirectAs<PDFObjectBool>(&object);
            if (flag == nullptr) {
                CORE_THROW(CRoot_Exception, 34, "Root key /NeedsRendering isn't boolean");
            }
            needsRendering_ = flag->GetValue();
        } else {
            otherEntries_.emplace(key, object.Clone());
        }
    }
    // Get_Dictionary can give null, for instance when /Names refers to the null object; the name
    // maps then stay empty and loading still succeeds.
    if (names_) {
        if (const PDFObjectDictionary* names = names_->Get_Dictionary(file_)) {
            nameTrees_->Load(*names);
        }
    }
    // dests_ is still needed after this, since Save writes /Dests from the wrapper and not from
    // namedDests_.
    if (dests_) {
        namedDests_ = std::make_unique<CPDF_Named_Destinations>(file_, *dests_);
    }
}

CPDF_Root::~CPDF_Root() {
    // Nothing is logged for a count of zero. A count of 1 reads "1 action names a destination", a
    // count of 3 "3 actions name a destination".
    if (const uint64_t missing = missingDestinations_.load(); missing > 0) {
        (void)WriteExecutionLog("Cant find destination: " + std::to_string(missing) +
                                (missing == 1 ? " action names" : " actions name") +
                                " a destination the document does not have");
    }
}

const PDFObjectDictionary* CPDF_Root::ResolvePageLabels() const {
    // The target's type is checked here and not at load time, so a reference to an array such as
    // [1] is accepted by the constructor and gives null here.
    if (pageLabelsReference_) {
        return DirectAs<PDFObjectDictionary>(pageLabelsReference_->Resolve(file_));
    }
    return pageLabels_ ? pageLabels_->Get_Dictionary(file_) : nullptr;
}

// Takes ownership and destroys the previous wrapper, so pointers obtained earlier from GetOutlines
// become invalid. Passing null leaves /Outlines out of the next Save.
void CPDF_Root::SetOutlines(std::unique_ptr<CPDF_Dictionary> outlines) {
    outlines_ = std::move(outlines);
}

// The ownership rule of SetOutlines applies here too: the old wrapper goes, and null removes
// /AcroForm from the next Save.
void CPDF_Root::SetAcroForm(std::unique_ptr<CPDF_Dictionary> acroForm) {
    acroForm_ = std::move(acroForm);
}

void CPDF_Root::SetRootReference(const PDFObjectReference& reference) {
    rootReference_ = CloneReference(reference);
}

std::shared_ptr<PDFObjectDictionary> CPDF_Root::Save(const PDFObjectReference& pagesRoot,
                                                     bool discardMetadata) {
    auto catalog = std::make_shared<PDFObjectDictionary>();
    catalog->SetObject("Type", std::make_unique<PDFObjectName>("Catalog"));
    if (!version_.empty()) {
        catalog->SetObject("Version", std::make_unique<PDFObjectName>(version_));
    }
    catalog->SetObject("Pages", pagesRoot);
    // /Names is left out when the maps are empty, and also when their Save gives back no
    // reference.
    if (!nameTrees_->IsEmpty()) {
        if (std::shared_ptr<PDFObjectReference> names = nameTrees_->Save()) {
            catalog->SetObject("Names", *names);
        }
    }
    if (!pageLayout_.empty()) {
        catalog->SetObject("PageLayout", std::make_unique<PDFObjectName>(pageLayout_));
    }
    if (!pageMode_.empty()) {
        catalog->SetObject("PageMode", std::make_unique<PDFObjectName>(pageMode_));
    }
    // An entry that was loaded as a reference keeps its object number, and a repeated Save reuses
    // the object made for a direct one.
    for (const auto& [key, member] : WrapperKeys::kDictionaries) {
        if (CPDF_Dictionary* wrapper = (this->*member).get()) {
            catalog->SetObject(key, *wrapper->MakeIndirect(file_));
        }
    }
    for (const auto& [key, member] : WrapperKeys::kArrays) {
        if (CPDF_Array* wrapper = (this->*member).get()) {
            catalog->SetObject(key, *wrapper->MakeIndirect(file_));
        }
    }
    if (uri_) {
        catalog->SetObject("URI", *uri_);
    }
    if (openActionReference_) {
        catalog->SetObject("OpenAction", *openActionReference_);
    } else if (openActionArray_) {
        catalog->SetObject("OpenAction", *openActionArray_);
    } else if (openActionDictionary_) {
        catalog->SetObject("OpenAction", *openActionDictionary_);
    }
    if (pageLabelsReference_) {
        catalog->SetObject("PageLabels", *pageLabelsReference_);
    } else if (pageLabels_) {
        // Written as a direct dictionary, unlike the wrapper keys above, so that page labels keep
        // the form they were loaded in.
        if (const PDFObjectDictionary* labels = pageLabels_->Get_Dictionary(file_)) {
            catalog->SetObject("PageLabels", *labels);
        }
    }
    if (metadata_ && !discardMetadata) {
        catalog->SetObject("Metadata", *metadata_);
    }
    if (langLiteral_) {
        catalog->SetObject("Lang", *langLiteral_);
    } else if (langHex_) {
        catalog->SetObject("Lang", *langHex_);
    }
    // False is the default in PDF, so an explicit false in the loaded catalog is not written
    // again.
    if (needsRendering_) {
        catalog->SetObject("NeedsRendering", std::make_unique<PDFObjectBool>(true));
    }
    // These keys cannot overwrite the ones set above, because the constructor puts a key in this
    // map only when no other branch has claimed it.
    for (const auto& [key, value] : otherEntries_) {
        catalog->SetObject(key, *value);
    }
    return catalog;
}

std::shared_ptr<PDFObjectReference> CPDF_Root::SaveAsIndirectObject(
    const PDFObjectReference& pagesRoot, bool discardMetadata) {
    // rootReference_ does not change here; a caller that wants it to follow the new catalog has to
    // pass the result to SetRootReference.
    return file_.AddIndirectObject(Save(pagesRoot, discardMetadata));
}

}  // namespace Core
