#pragma once

#include <memory>

#include "engine/forms/action_tree_entry.h"
#include "engine/forms/annotation.h"

namespace Core {

class BorderStyle;
class CPDF_Array;
class CPDF_Destination;
class CPDF_Dictionary;
class CPDF_Root;
class PDFActionTree;

// A link (/Subtype /Link): a rectangle whose target is an action chain (A) or an explicit
// destination (Dest, given directly, by name or by string), with its highlight mode, PA,
// QuadPoints and border style. It only holds the target; following it is the viewer's work.
class LinkAnnotation : public Annotation {
public:
    // Code of the engine exceptions for entries of the wrong kind.
    static constexpr int32_t kWrongEntry = 61;
    enum HighlightMode : int32_t { kNone = 0, kInvert = 1, kOutline = 2, kPush = 3 };

    // An empty action tree on the catalog (not owned, outlives the link), no destination, a
    // default border style, highlight none, colour black.
    LinkAnnotation(Repository* repository, CPDF_Root* catalog);
    ~LinkAnnotation() override;

    // The base's entries, then A (which wins over Dest), Dest, H (Invert when missing), PA
    // (direct only), QuadPoints and BS (or a style made from the /Border record). A named
    // destination whose tree entry holds a D of the wrong kind throws CDocument_Exception 61.
    bool Load(const PDFObjectDictionary& dictionary, const PDFObjectReference* reference) override;
    // When new or modified: stored with Subtype, A, Dest, H, PA, QuadPoints and BS. The own
    // reference is appended to `annots`; the modified mark stays, so a changed link is stored
    // at every later save. Answers a copy of the own reference.
    std::unique_ptr<PDFObjectReference> Save(PDFObjectArray* annots,
                                             const PDFObjectReference* unused) override;
    // The border style's width when there is one, else the base's.
    float GetBorderWidth() const override;

    const std::shared_ptr<PDFActionTree>& GetActionTree() const noexcept {
        return actions_.GetTree();
    }
    const std::shared_ptr<CPDF_Destination>& GetDestination() const noexcept {
        return destination_;
    }
    void SetDestination(std::shared_ptr<CPDF_Destination> destination);
    const std::shared_ptr<BorderStyle>& GetBorderStyle() const noexcept { return borderStyle_; }
    void SetBorderStyle(std::shared_ptr<BorderStyle> style);
    void SetBorderWidth(float width);
    int32_t GetHighlightMode() const noexcept { return highlightMode_; }
    void SetHighlightMode(int32_t mode);
    CPDF_Root* GetCatalog() const noexcept { return catalog_; }
    const std::shared_ptr<CPDF_Dictionary>& GetPA() const noexcept { return pa_; }
    const std::shared_ptr<CPDF_Array>& GetQuadPoints() const noexcept { return quadPoints_; }

protected:
    void CollectModelledKeys(std::vector<std::string_view>& keys) const override;

private:
    void LoadDestination(const PDFObject& value);

    CPDF_Root* catalog_;
    ActionTreeEntry actions_;
    std::shared_ptr<CPDF_Destination> destination_;
    std::shared_ptr<CPDF_Dictionary> pa_;
    std::shared_ptr<CPDF_Array> quadPoints_;
    std::shared_ptr<BorderStyle> borderStyle_;
    int32_t highlightMode_ = kNone;
    // The Dest entry as read (a name or a string keeps naming its destination), written back
    // until the destination is set anew.
    std::unique_ptr<PDFObject> loadedDestination_;
};

}  // namespace Core
