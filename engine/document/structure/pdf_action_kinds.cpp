/*
 * Builds typed actions from PDF dictionaries or from plain values and turns them back into
 * dictionaries. A loading constructor hands the dictionary to the base class, and the members of
 * its kind are filled from the entries. The Save methods mostly start from the bare base entries
 * and add what the members hold, so other loaded entries are not carried over; GoToR without a
 * file specification starts from the loaded dictionary instead. A missing required entry ends
 * loading with an exception, whereas a GoTo destination that cannot be found may also be reported
 * as a null action.
 */
#include "engine/document/structure/pdf_action_kinds.h"

#include <stdexcept>

#include "common/strings/string_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/filespec/pdf_file_specification.h"
#include "engine/document/structure/destination_lookup.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// The bytes of a string entry, resolved when it is a reference; empty otherwise.
bool ReadString(PDFFile& file, const PDFObjectDictionary& dictionary, const char* key,
                std::string& target) {
    const PDFObject* value = dictionary.GetObject(key);
    const PDFObjectString* string = value == nullptr ? nullptr : value->As<PDFObjectString>(file);
    // The target is left untouched on failure, so a default set beforehand survives a missing
    // entry or one that is not a string.
    if (string == nullptr) {
        return false;
    }
    target = string->GetValue();
    return true;
}

// Wraps a bare path in a specification, so that actions made in memory are saved in the same way
// as those loaded with one.
std::shared_ptr<PDFFileSpecification> PlainFileSpecification(const std::string& path) {
    return std::make_shared<PDFFileSpecification>(PDFFileSpecification::kFileSystemDefault,
                                                  StringHelpers::ToWide(path));
}

std::shared_ptr<PDFFileSpecification> LoadFileSpecification(PDFFile& file, const PDFObject* value) {
    auto specification = std::make_shared<PDFFileSpecification>();
    specification->Load(value, file);
    return specification;
}

void WriteFileSpecification(PDFFile& file, PDFObjectDictionary& dictionary,
                            const std::shared_ptr<PDFFileSpecification>& specification) {
    // A null specification leaves /F as it stands: absent after SaveBase, the loaded value after
    // SaveLoaded.
    if (specification != nullptr) {
        dictionary.SetObject("F", specification->Save(file));
    }
}

}  // namespace

// ---- GoTo ---------------------------------------------------------------------------------------

PDFActionGoTo::PDFActionGoTo(CPDF_Root* catalog, std::unique_ptr<CPDF_Destination> destination)
    : PDFAction(catalog, kActionGoTo),
      destination_(destination != nullptr ? std::move(destination)
                                          : std::make_unique<CPDF_Destination>()) {}

namespace {

// Serves both the throwing constructor and Read. A missing /D throws here, while a null result of
// ReadDestination is passed on for the caller to judge.
std::unique_ptr<CPDF_Destination> ReadGoToDestination(CPDF_Root& catalog,
                                                      const CPDF_Dictionary& dictionary) {
    const PDFObjectDictionary* loaded = nullptr;
    try {
        // Read calls this before any action exists, so the file comes from the catalog and not
        // from PDFAction::File.
        loaded = const_cast<CPDF_Dictionary&>(dictionary).Get_Dictionary(catalog.GetFile());
    } catch (const CObjects_Exception&) {
        // A reference to an object of another kind: no /D.
    }
    const PDFObject* d = loaded == nullptr ? nullptr : loaded->GetObject("D");
    if (d == nullptr) {
        CORE_THROW(PDFActionException, 39, "Required Action.D (GoTo Action)");
    }
    return ReadDestination(catalog, d);
}

}  // namespace

PDFActionGoTo::PDFActionGoTo(CPDF_Root* catalog, const CPDF_Dictionary& dictionary)
    : PDFAction(catalog, dictionary, kActionGoTo) {
    destination_ = ReadGoToDestination(*catalog, dictionary);
    // Save calls ToArray on destination_ without a test, so it must not be null. The constructors
    // that take a destination keep this rule by putting an empty one in place of null.
    if (destination_ == nullptr) {
        CORE_THROW(PDFActionException, 88, "Cant find destination");
    }
}

// Takes a destination that was read beforehand, so /D is not looked up a second time.
PDFActionGoTo::PDFActionGoTo(CPDF_Root* catalog, const CPDF_Dictionary& dictionary,
                             std::unique_ptr<CPDF_Destination> destination)
    : PDFAction(catalog, dictionary, kActionGoTo),
      destination_(destination != nullptr ? std::move(destination)
                                          : std::make_unique<CPDF_Destination>()) {}

std::shared_ptr<PDFActionGoTo> PDFActionGoTo::Read(CPDF_Root* catalog,
                                                   const CPDF_Dictionary& dictionary) {
    // The destination is read first, so that no action is built around a missing one; the catalog
    // counts it and the caller gets null. A dictionary without /D still throws.
    std::unique_ptr<CPDF_Destination> destination = ReadGoToDestination(*catalog, dictionary);
    if (destination == nullptr) {
        catalog->CountMissingDestination();
        return nullptr;
    }
    return std::make_shared<PDFActionGoTo>(catalog, dictionary, std::move(destination));
}

PDFActionGoTo::~PDFActionGoTo() = default;

std::shared_ptr<PDFObjectDictionary> PDFActionGoTo::Save(const PDFObject* next) {
    std::shared_ptr<PDFObjectDictionary> dictionary = SaveBase(next);
    dictionary->SetObject("S", std::make_unique<PDFObjectName>("GoTo"));
    // The array is made from destination_, whatever form the loaded /D had.
    dictionary->SetObject("D", destination_->ToArray());
    return dictionary;
}

// ---- GoToR --------------------------------------------------------------------------------------

PDFActionGoToR::PDFActionGoToR(CPDF_Root* catalog, std::shared_ptr<CPDF_Destination> destination,
                               const std::string& path)
    : PDFAction(catalog, kActionGoToR),
      destination_(std::move(destination)),
      fileSpecification_(PlainFileSpecification(path)) {}

PDFActionGoToR::PDFActionGoToR(CPDF_Root* catalog, const CPDF_Dictionary& dictionary)
    : PDFAction(catalog, dictionary, kActionGoToR) {
    const PDFObjectDictionary* loaded = LoadedDictionary();
    const PDFObject* d = loaded == nullptr ? nullptr : loaded->GetObject("D");
    // A dictionary that could not be loaded counts as a missing /D, so loaded can be used without
    // a test after this check.
    if (d == nullptr) {
        CORE_THROW(COutline_Hierarchy_Exception, 39, "Required Action.D (GoToR Action)");
    }
    // The result is not tested: unlike a GoTo action, this one may stay without a destination.
    destination_ = ReadDestination(*catalog, d);
    const PDFObject* f = loaded->GetObject("F");
    if (f == nullptr) {
        CORE_THROW(COutline_Hierarchy_Exception, 39, "Required Action.D (GoToR Action)");
    }
    // Only a dictionary is read as a file specification. A string such as (other.pdf) leaves the
    // member null, which tells Save to start from the loaded dictionary and so keep its /F.
    if (f->Resolve(File())->GetType() == EPOT_Dictionary) {
        fileSpecification_ = LoadFileSpecification(File(), f);
    }
}

PDFActionGoToR::~PDFActionGoToR() = default;

std::shared_ptr<PDFObjectDictionary> PDFActionGoToR::Save(const PDFObject* next) {
    // A file named by a string has no specification of its own: the loaded entries are kept.
    std::shared_ptr<PDFObjectDictionary> dictionary =
        fileSpecification_ == nullptr ? SaveLoaded(next) : SaveBase(next);
    dictionary->SetObject("S", std::make_unique<PDFObjectName>("GoToR"));
    // Without a destination, /D stays as loaded when the dictionary came from SaveLoaded and is
    // absent when it came from SaveBase.
    if (destination_ != nullptr) {
        dictionary->SetObject("D", destination_->ToArray());
    }
    WriteFileSpecification(File(), *dictionary, fileSpecification_);
    return dictionary;
}

// ---- GoToE --------------------------------------------------------------------------------------

PDFActionGoToE::PDFActionGoToE(CPDF_Root* catalog, const CPDF_Dictionary& dictionary)
    : PDFAction(catalog, dictionary, kActionGoToE) {
    const PDFObjectDictionary* loaded = LoadedDictionary();
    const PDFObject* d = loaded == nullptr ? nullptr : loaded->GetObject("D");
    if (d == nullptr) {
        CORE_THROW(COutline_Hierarchy_Exception, 39, "Required Action.D (GoToR Action)");
    }
    destination_ = ReadDestination(*catalog, d);
    const PDFObject* t = loaded->GetObject("T");
    if (t == nullptr || t->GetType() != EPOT_Dictionary) {
        return;
    }
    const auto* target = static_cast<const PDFObjectDictionary*>(t);
    if (const PDFObject* r = target->GetObject("R"); r != nullptr && r->GetType() == EPOT_Name) {
        const std::string& relation = static_cast<const PDFObjectName*>(r)->GetValue();
        // A relation other than P or C leaves relation_ at its initial value and raises no error.
        if (relation == "P") {
            relation_ = Relation::kParent;
        } else if (relation == "C") {
            relation_ = Relation::kChild;
        }
    }
    const PDFObject* n = target->GetObject("N");
    // The relation must be settled before this test, because /N counts only for a child target:
    // with /R /P a name that is present is ignored.
    if (relation_ == Relation::kChild && n != nullptr && PDFObjectString::ClassOf(*n)) {
        // The clone is owned through a base class pointer; release and the cast pass that same
        // object to targetName_. The ClassOf test above is what makes the downcast valid.
        targetName_.reset(static_cast<PDFObjectString*>(n->Clone().release()));
    }
}

PDFActionGoToE::~PDFActionGoToE() = default;

// ---- Launch -------------------------------------------------------------------------------------

PDFActionLaunch::PDFActionLaunch(CPDF_Root* catalog, const std::string& path)
    : PDFAction(catalog, kActionLaunch), fileSpecification_(PlainFileSpecification(path)) {}

PDFActionLaunch::PDFActionLaunch(CPDF_Root* catalog, const CPDF_Dictionary& dictionary)
    : PDFAction(catalog, dictionary, kActionLaunch), operation_("open") {
    const PDFObjectDictionary* loaded = LoadedDictionary();
    const PDFObject* win = loaded == nullptr ? nullptr : loaded->GetObject("Win");
    // /Win takes precedence: when it is present /F of the action is not read, and a /Win that is
    // no dictionary leaves the defaults in place without an exception.
    if (win != nullptr) {
        if (const auto* parameters = win->As<PDFObjectDictionary>(File())) {
            // Each entry is optional. For example, << /F (a.exe) /P (-x) >> gives the file a.exe
            // and the parameters -x, while the directory stays empty and the operation stays
            // "open".
            ReadString(File(), *parameters, "F", fileName_);
            ReadString(File(), *parameters, "D", defaultDirectory_);
            ReadString(File(), *parameters, "O", operation_);
            ReadString(File(), *parameters, "P", parameters_);
        }
        return;
    }
    const PDFObject* f = loaded == nullptr ? nullptr : loaded->GetObject("F");
    // Without /Win the action needs /F, and a dictionary that could not be loaded fails here too.
    if (f == nullptr) {
        CORE_THROW(COutline_Hierarchy_Exception, 39, "Required Action.D (GoToR Action)");
    }
    const PDFObjectType type = f->Resolve(File())->GetType();
    // Strings are accepted here as well as dictionaries, which differs from GoToR. Any other type
    // gives neither a specification nor an error.
    if (type == EPOT_Dictionary || type == EPOT_Literal || type == EPOT_HexString) {
        fileSpecification_ = LoadFileSpecification(File(), f);
    }
}

PDFActionLaunch::~PDFActionLaunch() = default;

std::shared_ptr<PDFObjectDictionary> PDFActionLaunch::Save(const PDFObject* next) {
    std::shared_ptr<PDFObjectDictionary> dictionary = SaveBase(next);
    dictionary->SetObject("S", std::make_unique<PDFObjectName>("Launch"));
    WriteFileSpecification(File(), *dictionary, fileSpecification_);
    return dictionary;
}

// ---- URI ----------------------------------------------------------------------------------------

PDFActionURI::PDFActionURI(CPDF_Root* catalog, std::string uri)
    : PDFAction(catalog, kActionURI), uri_(std::move(uri)) {}

PDFActionURI::PDFActionURI(CPDF_Root* catalog, const CPDF_Dictionary& dictionary)
    : PDFAction(catalog, dictionary, kActionURI) {
    // A missing dictionary or a /URI that is no string leaves uri_ empty; neither is an error
    // here.
    if (const PDFObjectDictionary* loaded = LoadedDictionary()) {
        ReadString(File(), *loaded, "URI", uri_);
    }
}

std::shared_ptr<PDFObjectDictionary> PDFActionURI::Save(const PDFObject* next) {
    std::shared_ptr<PDFObjectDictionary> dictionary = SaveBase(next);
    dictionary->SetObject("S", std::make_unique<PDFObjectName>("URI"));
    // The entry is written as a literal string, also when it was loaded from a hex string.
    dictionary->SetObject("URI", std::make_unique<PDFObjectLiteral>(uri_));
    return dictionary;
}

// ---- JavaScript ---------------------------------------------------------------------------------

PDFActionJavaScript::PDFActionJavaScript(CPDF_Root* catalog, std::string script)
    : PDFAction(catalog, kActionJavaScript), script_(std::move(script)) {}

PDFActionJavaScript::PDFActionJavaScript(CPDF_Root* catalog, const CPDF_Dictionary& dictionary)
    : PDFAction(catalog, dictionary, kActionJavaScript) {
    const PDFObjectDictionary* loaded = LoadedDictionary();
    const PDFObject* js = loaded == nullptr ? nullptr : loaded->GetObject("JS");
    // An action without /JS is kept with an empty script, where a GoTo action without /D is
    // refused.
    if (js == nullptr) {
        return;
    }
    // The type tests below need the object itself, so a reference is followed first.
    PDFObject* value = const_cast<PDFObject*>(js)->Resolve(File());
    // A hex string is a string as a literal one is; encrypting writers give scripts so.
    if (value->GetType() == EPOT_Literal || value->GetType() == EPOT_HexString) {
        script_ = static_cast<const PDFObjectString*>(value)->GetValue();
    } else if (value->GetType() == EPOT_Stream) {
        try {
            // If decoding throws, the assignment does not happen and script_ stays empty. Only
            // std::runtime_error and the classes derived from it are caught; another exception
            // leaves the constructor.
            script_ = static_cast<PDFObjectStream*>(value)->GetDecodedData(File());
        } catch (const std::runtime_error&) {
            // A stream that cannot be decoded gives no script.
        }
    }
}

std::shared_ptr<PDFObjectDictionary> PDFActionJavaScript::Save(const PDFObject* next) {
    std::shared_ptr<PDFObjectDictionary> dictionary = SaveBase(next);
    dictionary->SetObject("S", std::make_unique<PDFObjectName>("JavaScript"));
    // Only the bytes of the script are kept, so one that was loaded from a stream is saved as a
    // literal string inside the dictionary.
    dictionary->SetObject("JS", std::make_unique<PDFObjectLiteral>(script_));
    return dictionary;
}

}  // namespace Core
