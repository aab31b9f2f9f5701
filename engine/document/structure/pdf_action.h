#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Core {

class CPDF_Dictionary;
class CPDF_Root;
class PDFFile;
class PDFObject;
class PDFObjectDictionary;
class PDFObjectReference;

// The kinds of PDF actions, in the order of the action types of the PDF standard except that
// 11 is ResetForm and 12 SubmitForm. The executor switches on them.
enum ActionKind : int32_t {
    kActionUnknown = 0,
    kActionGoTo = 1,
    kActionGoToR = 2,
    kActionGoToE = 3,
    kActionLaunch = 4,
    kActionThread = 5,
    kActionURI = 6,
    kActionSound = 7,
    kActionMovie = 8,
    kActionHide = 9,
    kActionNamed = 10,
    kActionResetForm = 11,
    kActionSubmitForm = 12,
    kActionImportData = 13,
    kActionJavaScript = 14,
    kActionSetOCGState = 15,
    kActionRendition = 16,
    kActionTrans = 17,
    kActionGoTo3DView = 18,
};

// One PDF action. This class serves every kind without a class of its own: it keeps the
// dictionary it was loaded from and writes that dictionary back, so that actions the model
// does not interpret survive a save unchanged (only their /Next is the chain's).
class PDFAction {
public:
    // A plain action of kind 0 made in memory.
    explicit PDFAction(CPDF_Root* catalog);
    // An action read from a dictionary, of the given kind; the wrapper is copied.
    PDFAction(CPDF_Root* catalog, const CPDF_Dictionary& dictionary,
              ActionKind kind = kActionUnknown);
    virtual ~PDFAction();
    PDFAction(const PDFAction&) = delete;
    PDFAction& operator=(const PDFAction&) = delete;

    // Save, then the dictionary as a new indirect object of the file; a reference to it.
    virtual std::shared_ptr<PDFObjectReference> SaveIndirect(const PDFObject* next);
    virtual bool IsValid() const { return true; }
    // A new action dictionary with /Next set to a copy of `next` when it is given.
    virtual std::shared_ptr<PDFObjectDictionary> Save(const PDFObject* next);

    ActionKind GetKind() const noexcept { return kind_; }
    // The kind's name for the user; empty for kind 0.
    std::u16string GetDisplayName() const;
    static std::u16string DisplayNameOf(ActionKind kind);
    // The /S name of a kind; empty for kind 0.
    static std::string_view TypeNameOf(ActionKind kind);
    // The kind of an /S name (exact comparison); kind 0 for a name not in the table.
    static ActionKind KindOfTypeName(std::string_view name);

    // The dictionary the action was loaded from; null for one made in memory.
    const CPDF_Dictionary* GetDictionary() const noexcept { return dictionary_.get(); }
    CPDF_Root* GetCatalog() const noexcept { return catalog_; }

protected:
    // An action of the kind made in memory.
    PDFAction(CPDF_Root* catalog, ActionKind kind);

    PDFFile& File() const;
    // The loaded dictionary through the file; null when there is none.
    PDFObjectDictionary* LoadedDictionary() const;
    // Type /Action and /Next: the entries every action writes first.
    std::shared_ptr<PDFObjectDictionary> SaveBase(const PDFObject* next) const;
    // A copy of the loaded dictionary with /Type /Action and the chain's /Next; the base
    // entries alone when the action was not loaded.
    std::shared_ptr<PDFObjectDictionary> SaveLoaded(const PDFObject* next) const;

private:
    ActionKind kind_;
    std::unique_ptr<CPDF_Dictionary> dictionary_;
    CPDF_Root* catalog_;
};

}  // namespace Core
