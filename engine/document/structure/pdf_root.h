#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/syntax/objects/pdf_object_reference.h"

namespace Core {

class CatalogNameTrees;
class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Named_Destinations;
class PDFFile;
class PDFObject;
class PDFObjectDictionary;

// The document catalog. It validates the entries it understands, keeps every other entry to
// write it back unchanged, and owns the name maps of /Names and the named destinations of
// /Dests. It is not a live view of the file: changes reach the file through the next Save.
class CPDF_Root {
public:
    // Loads the resolved catalog dictionary; `rootReference` is the trailer's /Root. Throws
    // CRoot_Exception code 34 for malformed Type, Version, Pages, PageLabels, PageLayout,
    // PageMode and NeedsRendering, CCore_Exception code 34 for a Metadata that is no reference,
    // and the wrappers' CDocument_Exception code 34 (with the key as message) for the
    // dictionary and array keys.
    CPDF_Root(PDFFile& file, const PDFObjectDictionary& catalog,
              const PDFObjectReference& rootReference);
    ~CPDF_Root();
    CPDF_Root(const CPDF_Root&) = delete;
    CPDF_Root& operator=(const CPDF_Root&) = delete;

    // A new catalog for the given page-tree root. Direct dictionaries and arrays of the wrapper
    // keys become indirect objects of the file; /Names is written anew from the name maps.
    // With `discardMetadata` (optimised saving that drops the document's own metadata stream)
    // /Metadata is left out.
    std::shared_ptr<PDFObjectDictionary> Save(const PDFObjectReference& pagesRoot,
                                              bool discardMetadata = false);
    // Save, registered as a new indirect object; answers its reference.
    std::shared_ptr<PDFObjectReference> SaveAsIndirectObject(const PDFObjectReference& pagesRoot,
                                                             bool discardMetadata = false);

    PDFFile& GetFile() const noexcept { return file_; }
    const std::string& GetType() const noexcept { return type_; }
    const std::string& GetVersion() const noexcept { return version_; }
    const PDFObjectReference* GetPagesReference() const noexcept { return pages_.get(); }
    const PDFObjectReference* GetPageLabelsReference() const noexcept {
        return pageLabelsReference_.get();
    }
    CPDF_Dictionary* GetPageLabelsDictionary() const noexcept { return pageLabels_.get(); }
    // The /PageLabels dictionary by either route; null when there is none or it is not a
    // dictionary.
    const PDFObjectDictionary* ResolvePageLabels() const;
    CPDF_Dictionary* GetOutlines() const noexcept { return outlines_.get(); }
    void SetOutlines(std::unique_ptr<CPDF_Dictionary> outlines);
    CPDF_Dictionary* GetAcroForm() const noexcept { return acroForm_.get(); }
    void SetAcroForm(std::unique_ptr<CPDF_Dictionary> acroForm);
    const std::string& GetPageLayout() const noexcept { return pageLayout_; }
    const std::string& GetPageMode() const noexcept { return pageMode_; }
    const PDFObject* GetOpenActionReference() const noexcept { return openActionReference_.get(); }
    const PDFObject* GetOpenActionArray() const noexcept { return openActionArray_.get(); }
    const PDFObject* GetOpenActionDictionary() const noexcept {
        return openActionDictionary_.get();
    }
    CatalogNameTrees& GetNameTrees() const noexcept { return *nameTrees_; }
    // Null when the catalog has no /Dests.
    CPDF_Named_Destinations* GetNamedDestinations() const noexcept { return namedDests_.get(); }
    bool GetNeedsRendering() const noexcept { return needsRendering_; }
    const std::map<std::string, std::unique_ptr<PDFObject>, std::less<>>& GetOtherEntries()
        const noexcept {
        return otherEntries_;
    }
    const PDFObjectReference& GetRootReference() const noexcept { return *rootReference_; }
    void SetRootReference(const PDFObjectReference& reference);
    // An action's destination that names nothing in the document. They are traced once, as a
    // count, when the catalog goes; any thread may count.
    void CountMissingDestination() noexcept { missingDestinations_.fetch_add(1); }
    uint64_t GetMissingDestinationCount() const noexcept { return missingDestinations_.load(); }

private:
    struct WrapperKeys;

    std::atomic<uint64_t> missingDestinations_{0};

    std::unique_ptr<CatalogNameTrees> nameTrees_;
    std::unique_ptr<CPDF_Named_Destinations> namedDests_;
    std::string type_;
    std::string version_;
    std::unique_ptr<PDFObjectReference> pages_;
    std::unique_ptr<PDFObjectReference> pageLabelsReference_;
    std::unique_ptr<CPDF_Dictionary> pageLabels_;
    std::unique_ptr<CPDF_Dictionary> names_;
    std::unique_ptr<CPDF_Dictionary> dests_;
    std::unique_ptr<CPDF_Dictionary> viewerPreferences_;
    std::string pageLayout_;
    std::string pageMode_;
    std::unique_ptr<CPDF_Dictionary> outlines_;
    std::unique_ptr<CPDF_Array> threads_;
    std::unique_ptr<PDFObject> openActionReference_;
    std::unique_ptr<PDFObject> openActionArray_;
    std::unique_ptr<PDFObject> openActionDictionary_;
    std::unique_ptr<CPDF_Dictionary> additionalActions_;
    std::unique_ptr<PDFObject> uri_;
    std::unique_ptr<CPDF_Dictionary> acroForm_;
    std::unique_ptr<PDFObjectReference> metadata_;
    std::unique_ptr<CPDF_Dictionary> structTreeRoot_;
    std::unique_ptr<CPDF_Dictionary> markInfo_;
    std::unique_ptr<PDFObject> langLiteral_;
    std::unique_ptr<PDFObject> langHex_;
    std::unique_ptr<CPDF_Dictionary> spiderInfo_;
    std::unique_ptr<CPDF_Array> outputIntents_;
    std::unique_ptr<CPDF_Dictionary> pieceInfo_;
    std::unique_ptr<CPDF_Dictionary> ocProperties_;
    std::unique_ptr<CPDF_Dictionary> perms_;
    std::unique_ptr<CPDF_Dictionary> legal_;
    std::unique_ptr<CPDF_Array> requirements_;
    std::unique_ptr<CPDF_Dictionary> collection_;
    bool needsRendering_ = false;
    std::map<std::string, std::unique_ptr<PDFObject>, std::less<>> otherEntries_;
    std::unique_ptr<PDFObjectReference> rootReference_;
    PDFFile& file_;
};

}  // namespace Core
