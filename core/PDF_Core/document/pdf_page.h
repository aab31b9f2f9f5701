#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "document/pdf_page_tree_element.h"
#include "geometry/rectangle.h"

namespace Core {

class CPDF_Array;
class CPDF_Dictionary;
class DictionaryOutline;
class PDFFile;
class PDFObject;
class PDFObjectDictionary;
class PDFPageNode;

// A /Page leaf with its effective attributes: what it has of its own and what it inherits from
// the nodes above it.
class PdfPage : public PdfPageTreeElement {
public:
    // Loads the page dictionary and takes the inherited values from `parent`. Throws
    // CPages_Tree_Leaf_Exception code 49 for a malformed /Parent, box, /Rotate or /UserUnit,
    // and the wrapper's CDocument_Exception code 49 for /Resources and /Annots.
    PdfPage(PDFFile& file, const PDFObjectReference& ownReference,
            const PDFObjectDictionary& dictionary, PDFPageNode* parent);
    // A page read on first use: for a dictionary whose outline LoadsFromOutline accepts, so that
    // reading it later cannot fail. What it inherits comes from `parent`, which must outlive the
    // first use or a change of parent, whichever comes first.
    PdfPage(PDFFile& file, const PDFObjectReference& ownReference, PDFPageNode* parent);
    ~PdfPage() override;

    // Whether a page dictionary of this outline loads without any of the errors above: every
    // value that is checked has the kind it needs, directly.
    static bool LoadsFromOutline(const DictionaryOutline& outline);
    void EnsureLoaded() const noexcept override;

    const Math::Rectangle& GetMediaBox() const noexcept {
        EnsureLoaded();
        return mediaBox_;
    }
    const Math::Rectangle& GetCropBox() const noexcept {
        EnsureLoaded();
        return cropBox_;
    }
    const Math::Rectangle& GetBleedBox() const noexcept {
        EnsureLoaded();
        return bleedBox_;
    }
    const Math::Rectangle& GetTrimBox() const noexcept {
        EnsureLoaded();
        return trimBox_;
    }
    const Math::Rectangle& GetArtBox() const noexcept {
        EnsureLoaded();
        return artBox_;
    }
    void SetMediaBox(const Math::Rectangle& box) noexcept {
        EnsureLoaded();
        mediaBox_ = box;
    }
    void SetCropBox(const Math::Rectangle& box) noexcept {
        EnsureLoaded();
        cropBox_ = box;
    }
    void SetBleedBox(const Math::Rectangle& box) noexcept {
        EnsureLoaded();
        bleedBox_ = box;
    }
    void SetTrimBox(const Math::Rectangle& box) noexcept {
        EnsureLoaded();
        trimBox_ = box;
    }
    void SetArtBox(const Math::Rectangle& box) noexcept {
        EnsureLoaded();
        artBox_ = box;
    }
    // Degrees: 0 when none was given, a negative value has 360 added once.
    int32_t GetRotate() const noexcept {
        EnsureLoaded();
        return rotate_;
    }
    void SetRotate(int32_t rotate) noexcept {
        EnsureLoaded();
        rotate_ = rotate;
    }
    float GetUserUnit() const noexcept {
        EnsureLoaded();
        return userUnit_;
    }
    void SetUserUnit(float unit) noexcept {
        EnsureLoaded();
        userUnit_ = unit;
    }

    // The page's own or inherited /Resources, /Annots and /Contents as read; null when none.
    // Setting replaces (and destroys) the old value.
    CPDF_Dictionary* GetResources() const noexcept {
        EnsureLoaded();
        return resources_.get();
    }
    void SetResources(std::unique_ptr<CPDF_Dictionary> resources);
    CPDF_Array* GetAnnotations() const noexcept {
        EnsureLoaded();
        return annotations_.get();
    }
    void SetAnnotations(std::unique_ptr<CPDF_Array> annotations);
    const PDFObject* GetContents() const noexcept {
        EnsureLoaded();
        return contents_.get();
    }
    void SetContents(std::unique_ptr<PDFObject> contents);
    const std::map<std::string, std::shared_ptr<PDFObject>, std::less<>>& GetOtherEntries()
        const noexcept {
        EnsureLoaded();
        return otherEntries_;
    }

    PDFFile& GetFile() const noexcept { return file_; }

    // A new page dictionary: Type, Parent (the current parent node, when the page had one),
    // Resources written directly, all boxes, Rotate, Annots as a reference, UserUnit unless 1,
    // Contents and every other entry.
    std::shared_ptr<PDFObjectDictionary> Save();
    // Save, handed to the file as the new content of the page's own object.
    void WriteBack();

private:
    void Load(const PDFObjectDictionary& dictionary, PDFPageNode* parent);
    // What the page takes from its parent, and the boxes and rotation made whole.
    void Complete(PDFPageNode* parent);
    void LoadDeferred() noexcept;
    void LoadParent(const PDFObject& value);
    void LoadMediaBox(const PDFObject& value);
    void LoadCropBox(const PDFObject& value);
    void LoadBleedBox(const PDFObject& value);
    void LoadTrimBox(const PDFObject& value);
    void LoadArtBox(const PDFObject& value);
    void LoadRotate(const PDFObject& value);
    void LoadUserUnit(const PDFObject& value);
    // The box array, resolved when the array itself is indirect; false for anything else.
    bool ReadBox(const PDFObject& value, Math::Rectangle& box);

    std::unique_ptr<CPDF_Dictionary> resources_;
    Math::Rectangle mediaBox_;
    Math::Rectangle cropBox_;
    Math::Rectangle bleedBox_;
    Math::Rectangle trimBox_;
    Math::Rectangle artBox_;
    int32_t rotate_ = -1;
    std::unique_ptr<CPDF_Array> annotations_;
    float userUnit_ = 1.0f;
    std::unique_ptr<PDFObject> contents_;
    PDFFile& file_;
    std::map<std::string, std::shared_ptr<PDFObject>, std::less<>> otherEntries_;
    // The parent a deferred page inherits from; null once loaded.
    PDFPageNode* loadParent_ = nullptr;
    mutable std::once_flag loaded_;
};

}  // namespace Core
