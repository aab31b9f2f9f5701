#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/base/geometry/rectangle.h"
#include "engine/document/structure/pdf_page_tree_element.h"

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
    // Loads the page dictionary and takes the inherited values from `parent`. An entry that is
    // not what a page needs (CPages_Tree_Leaf_Exception code 49 for a malformed /Parent, box,
    // /Rotate or /UserUnit, the wrapper's CDocument_Exception code 49 for /Resources and
    // /Annots) does not stop the load: the first such error becomes the page's load failure,
    // and the entry is written back as it was read.
    PdfPage(PDFFile& file, const PDFObjectReference& ownReference,
            const PDFObjectDictionary& dictionary, PDFPageNode* parent);
    // A kid of the tree that is no dictionary (it cannot be read, is missing or is of another
    // kind): a page that keeps its place and what it inherits, with `failure` as the reason it
    // cannot be loaded. `kid` is the entry of /Kids when it is no reference, written back in
    // its place.
    PdfPage(PDFFile& file, const PDFObjectReference& ownReference, PDFPageNode* parent,
            std::exception_ptr failure, std::unique_ptr<PDFObject> kid = nullptr);
    // A page read on first use: for a dictionary whose outline LoadsFromOutline accepts, so that
    // reading it later cannot fail. What it inherits comes from `parent`, which must outlive the
    // first use or a change of parent, whichever comes first.
    PdfPage(PDFFile& file, const PDFObjectReference& ownReference, PDFPageNode* parent);
    ~PdfPage() override;

    // Whether a page dictionary of this outline loads without any of the errors above: every
    // value that is checked has the kind it needs, directly.
    static bool LoadsFromOutline(const DictionaryOutline& outline);
    void EnsureLoaded() const noexcept override;

    // Why the page cannot be shown (an engine exception); null for a page that loads.
    std::exception_ptr GetLoadFailure() const noexcept {
        EnsureLoaded();
        return failure_;
    }
    // Whether the page has a dictionary of its own to write back: false for a kid that is no
    // dictionary, whose object is left as the file has it.
    bool HasDictionary() const noexcept { return !noDictionary_; }
    // The entry of /Kids for a kid that is no reference; null otherwise.
    const PDFObject* GetDirectKid() const noexcept { return directKid_.get(); }

    const Math::Rectangle& GetMediaBox() const noexcept {
        EnsureLoaded();
        return attributes_->mediaBox;
    }
    const Math::Rectangle& GetCropBox() const noexcept {
        EnsureLoaded();
        return attributes_->cropBox;
    }
    const Math::Rectangle& GetBleedBox() const noexcept {
        EnsureLoaded();
        return attributes_->bleedBox;
    }
    const Math::Rectangle& GetTrimBox() const noexcept {
        EnsureLoaded();
        return attributes_->trimBox;
    }
    const Math::Rectangle& GetArtBox() const noexcept {
        EnsureLoaded();
        return attributes_->artBox;
    }
    void SetMediaBox(const Math::Rectangle& box) noexcept {
        EnsureLoaded();
        attributes_->unread.erase("MediaBox");
        attributes_->mediaBox = box;
    }
    void SetCropBox(const Math::Rectangle& box) noexcept {
        EnsureLoaded();
        attributes_->unread.erase("CropBox");
        attributes_->cropBox = box;
    }
    void SetBleedBox(const Math::Rectangle& box) noexcept {
        EnsureLoaded();
        attributes_->unread.erase("BleedBox");
        attributes_->bleedBox = box;
    }
    void SetTrimBox(const Math::Rectangle& box) noexcept {
        EnsureLoaded();
        attributes_->unread.erase("TrimBox");
        attributes_->trimBox = box;
    }
    void SetArtBox(const Math::Rectangle& box) noexcept {
        EnsureLoaded();
        attributes_->unread.erase("ArtBox");
        attributes_->artBox = box;
    }
    // Degrees: 0 when none was given, a negative value has 360 added once.
    int32_t GetRotate() const noexcept {
        EnsureLoaded();
        return attributes_->rotate;
    }
    void SetRotate(int32_t rotate) noexcept {
        EnsureLoaded();
        attributes_->unread.erase("Rotate");
        attributes_->rotate = rotate;
    }
    float GetUserUnit() const noexcept {
        EnsureLoaded();
        return attributes_->userUnit;
    }
    void SetUserUnit(float unit) noexcept {
        EnsureLoaded();
        attributes_->unread.erase("UserUnit");
        attributes_->userUnit = unit;
    }

    // The page's own or inherited /Resources, /Annots and /Contents as read; null when none.
    // Setting replaces (and destroys) the old value.
    CPDF_Dictionary* GetResources() const noexcept {
        EnsureLoaded();
        return attributes_->resources.get();
    }
    void SetResources(std::unique_ptr<CPDF_Dictionary> resources);
    CPDF_Array* GetAnnotations() const noexcept {
        EnsureLoaded();
        return attributes_->annotations.get();
    }
    void SetAnnotations(std::unique_ptr<CPDF_Array> annotations);
    const PDFObject* GetContents() const noexcept {
        EnsureLoaded();
        return attributes_->contents.get();
    }
    void SetContents(std::unique_ptr<PDFObject> contents);
    const std::map<std::string, std::shared_ptr<PDFObject>, std::less<>>& GetOtherEntries()
        const noexcept {
        EnsureLoaded();
        return attributes_->otherEntries;
    }

    PDFFile& GetFile() const noexcept { return file_; }

    // A new page dictionary: Type, Parent (the current parent node, when the page had one),
    // Resources written directly, all boxes, Rotate, Annots as a reference, UserUnit unless 1,
    // Contents and every other entry.
    std::shared_ptr<PDFObjectDictionary> Save();
    // Save, handed to the file as the new content of the page's own object; nothing for a page
    // without a dictionary.
    void WriteBack();

private:
    void Load(const PDFObjectDictionary& dictionary, PDFPageNode* parent);
    // What the page takes from its parent, and the boxes and rotation made whole.
    void Complete(PDFPageNode* parent);
    void LoadDeferred() noexcept;
    // One entry of the dictionary into the attributes.
    void LoadEntry(const std::string& key, const PDFObject& value);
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

    // What the page holds once read. A page of a large tree that nobody asks for is only its
    // handle: the attributes are made when it is read.
    struct Attributes {
        std::unique_ptr<CPDF_Dictionary> resources;
        Math::Rectangle mediaBox;
        Math::Rectangle cropBox;
        Math::Rectangle bleedBox;
        Math::Rectangle trimBox;
        Math::Rectangle artBox;
        int32_t rotate = -1;
        float userUnit = 1.0f;
        std::unique_ptr<CPDF_Array> annotations;
        std::unique_ptr<PDFObject> contents;
        std::map<std::string, std::shared_ptr<PDFObject>, std::less<>> otherEntries;
        // Entries that failed to load, as read: written back until the value is set anew.
        std::map<std::string, std::shared_ptr<PDFObject>, std::less<>> unread;
    };

    PDFFile& file_;
    // The parent a deferred page inherits from; null once loaded.
    PDFPageNode* loadParent_ = nullptr;
    // Made by the read, never null after EnsureLoaded.
    std::unique_ptr<Attributes> attributes_;
    mutable std::once_flag loaded_;
    std::exception_ptr failure_;
    bool noDictionary_ = false;
    std::unique_ptr<PDFObject> directKid_;
};

}  // namespace Core
