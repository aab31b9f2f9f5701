#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/page/content/content_stream_adaptor.h"
#include "engine/page/elements/exact_text_placement.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/text_state.h"
#include "engine/page/elements/vector_image.h"

namespace Core {

class ColorSpace;
class Color;
class OptionalContent;
class PDFObject;
class PageElementSequence;
class PageResources;
class Resource;
class TextObject;

// Turns the operators a content-stream parse reports into page elements appended to a
// sequence: it keeps the graphics state, the text state, the current path and the open text
// object, looks resource names up in the content's resources and opens and closes
// marked-content groups. Names the resources do not hold make their operator do nothing.
//
// One builder serves one parse on one thread; objects the parser passes in die after each call,
// so what is kept is cloned.
class PageElementSequenceBuilder final : public ContentStreamAdaptor {
public:
    // Neither is owned; both outlive the builder. Elements go after what the sequence holds.
    PageElementSequenceBuilder(PageElementSequence& target, PageResources& resources);
    // A text object still open is appended as ET would append it, and a path never painted is
    // dropped; the sequence keeps what was appended.
    ~PageElementSequenceBuilder();
    PageElementSequenceBuilder(const PageElementSequenceBuilder&) = delete;
    PageElementSequenceBuilder& operator=(const PageElementSequenceBuilder&) = delete;

    // The state in force after the parse, for owners that read a default appearance.
    const GraphicsParameters& GetGraphicsParameters() const noexcept { return state_; }
    const TextState& GetTextState() const noexcept { return textState_; }
    // How many operations named a resource that the resources hold but that did not load (or a
    // font that did not), so that their elements are missing.
    uint32_t GetFailureCount() const noexcept { return failures_; }

    void SaveGraphicsState() override;
    void RestoreGraphicsState() override;
    void ConcatMatrix(double a, double b, double c, double d, double e, double f) override;
    void SetLineWidth(float width) override;
    void SetLineCap(int32_t cap) override;
    void SetLineJoin(int32_t join) override;
    void SetMiterLimit(float limit) override;
    void SetDash(PDFObjectArray& array, float phase) override;
    void SetRenderingIntent(std::string_view intent) override;
    void SetFlatness(float flatness) override;
    void SetGraphicsState(std::string_view name) override;
    void MoveTo(float x, float y) override;
    void LineTo(float x, float y) override;
    void CurveTo(float x1, float y1, float x2, float y2, float x3, float y3) override;
    void CurveToV(float x2, float y2, float x3, float y3) override;
    void CurveToY(float x1, float y1, float x3, float y3) override;
    void Rectangle(float x, float y, float width, float height) override;
    void ClosePath() override;
    void Stroke() override;
    void CloseStroke() override;
    void Fill() override;
    void EvenOddFill() override;
    void FillStroke() override;
    void EvenOddFillStroke() override;
    void CloseFillStroke() override;
    void CloseEvenOddFillStroke() override;
    void EndPath() override;
    void Clip() override;
    void EvenOddClip() override;
    void BeginText() override;
    void EndText() override;
    void SetCharSpacing(double spacing) override;
    void SetWordSpacing(double spacing) override;
    void SetHorizontalScaling(double scaling) override;
    void SetTextLeading(double leading) override;
    void SetFont(std::string_view name, double size) override;
    void SetTextRenderMode(int32_t mode) override;
    void SetTextRise(float rise) override;
    void MoveText(double tx, double ty) override;
    void MoveTextSetLeading(double tx, double ty) override;
    void SetTextMatrix(double a, double b, double c, double d, double e, double f) override;
    void NextLine() override;
    void ShowText(PDFObjectString& text) override;
    void NextLineShowText(PDFObjectString& text) override;
    void SetSpacingNextLineShowText(double wordSpacing, double charSpacing,
                                    PDFObjectString& text) override;
    void ShowTextArray(PDFObjectArray& array) override;
    void SetCharWidth(float wx, float wy) override;
    void SetCacheDevice(float wx, float wy, float llx, float lly, float urx, float ury) override;
    void SetStrokeColorSpace(std::string_view name) override;
    void SetFillColorSpace(std::string_view name) override;
    void SetStrokeColor(const std::vector<float>& components) override;
    void SetStrokeColorPattern(const std::vector<float>& components,
                               std::string_view name) override;
    void SetStrokeColorN(const std::vector<float>& components) override;
    void SetFillColor(const std::vector<float>& components) override;
    void SetFillColorPattern(const std::vector<float>& components, std::string_view name) override;
    void SetFillColorN(const std::vector<float>& components) override;
    void SetStrokeGray(float gray) override;
    void SetFillGray(float gray) override;
    void SetStrokeRgb(float r, float g, float b) override;
    void SetFillRgb(float r, float g, float b) override;
    void SetStrokeCmyk(float c, float m, float y, float k) override;
    void SetFillCmyk(float c, float m, float y, float k) override;
    void PaintShading(std::string_view name) override;
    void DrawInlineImage(PDFObjectDictionary& dictionary, std::span<const uint8_t> data) override;
    void DrawXObject(std::string_view name) override;
    void MarkPoint(std::string_view tag) override;
    void MarkPointWithPropertyName(std::string_view tag, std::string_view properties) override;
    void MarkPointWithProperties(std::string_view tag, PDFObjectDictionary& properties) override;
    void BeginMarkedContent(std::string_view tag) override;
    void BeginMarkedContentWithPropertyName(std::string_view tag,
                                            std::string_view properties) override;
    void BeginMarkedContentWithProperties(std::string_view tag,
                                          PDFObjectDictionary& properties) override;
    void EndMarkedContent() override;
    void BeginCompatibility() override;
    void EndCompatibility() override;

private:
    // The resource of the kind under the name, or none; a name the resources hold that gives
    // none counts as a failure.
    std::shared_ptr<Resource> Lookup(std::string_view name, int32_t kind);
    // The colours from here on; they are the content's own, no longer its caller's.
    void SetFill(std::shared_ptr<Color> color);
    void SetStroke(std::shared_ptr<Color> color);
    // Appends the element of a named resource (Do, sh), painted in the current state; an
    // unknown name appends nothing.
    template <class Element, class Named>
    void AppendNamed(std::string_view name, int32_t kind);
    VectorImage& CurrentPath();
    void Paint(VectorImage::PaintOperation operation);
    // The path being built clips by the rule once painted; before any path, the next one
    // does, as the other readers take a W written ahead of its path.
    void MarkClip(bool evenOdd);
    // GP's clipping replaced by a copy of itself (or a new one) holding the clip object.
    template <class ClipObject, class... Args>
    void AddClip(Args&&... args);
    void OpenTextObject();
    // Appends the open text object when it has runs (adding its text clip when asked), drops
    // it otherwise.
    void CloseTextObject(bool addClip);
    // The open text object; one is opened for text shown outside BT and ET.
    TextObject& TextTarget();
    void EnsureFont();
    // Shows text in the current font at the text matrix: `addRuns` (text object) inserts the
    // runs. Without any font nothing is shown and the operator counts as a failure.
    template <class AddRuns>
    void ShowRuns(AddRuns&& addRuns);
    void ApplyGraphicsState(const Resource& state);
    std::shared_ptr<Color> ColorIn(const std::shared_ptr<Color>& current,
                                   const std::vector<float>& components) const;
    std::shared_ptr<Color> PatternColor(const std::shared_ptr<Color>& current,
                                        const std::vector<float>& components,
                                        std::string_view name);
    std::shared_ptr<Color> InitialColor(std::string_view spaceName);
    // Opens the group; one that optional content hides (`oc`, the /OC value, null for any
    // other tag) is closed into hidden content. Text shown inside BT and ET is split at a
    // group's two ends, so that what the group marks goes into it and nothing else does.
    void OpenMarkedContent(std::unique_ptr<PageElementSequence> group,
                           const PDFObject* oc = nullptr);
    // Marked content met inside BT and ET: the open text object ends here and the text goes
    // on in a new one, so that the marks keep their place among the runs when the content is
    // written again. `between` runs while no text object is open. A text object in a clipping
    // mode clips by all of its text at once and is not split.
    template <class Between>
    void SplitTextAround(Between&& between);
    // Whether optional content hides what the /OC value marks.
    bool HiddenBy(const PDFObject* oc) const;
    // Whether the XObject of the name carries an /OC entry that hides it.
    bool HidesXObject(std::string_view name) const;
    // A colour operator ran: a d0 glyph description that sets colours paints in its own.
    void NoteColour();

    PageElementSequence* target_;
    // The sequence the content is read into, whatever group is open.
    PageElementSequence* root_;
    PageResources& resources_;
    Math::Matrix textLineMatrix_;
    Math::Matrix textMatrix_;
    GraphicsParameters state_;
    TextState textState_;
    // The same in double precision, as the operands were written: runs are placed from it.
    ExactTextPlacement exact_;
    Math::ExactMatrix exactLineMatrix_;
    double exactLeading_ = 0.0;
    std::unique_ptr<TextObject> textObject_;
    std::unique_ptr<VectorImage> path_;
    // A clip marked while no path was being built (none, nonzero, even-odd): the next path
    // takes it; the next painting operator ends it either way.
    enum class PendingClip { kNone, kNonZero, kEvenOdd } pendingClip_ = PendingClip::kNone;
    struct SavedState {
        GraphicsParameters state;
        TextState textState;
        ExactTextPlacement exact;
        double exactLeading;
    };
    std::vector<SavedState> savedStates_;
    // The exact placement with whatever the floats were given apart from it taken from them.
    ExactTextPlacement& ExactPlacement();
    // Each open group with the target to return to when it ends, and whether optional content
    // hides it.
    struct OpenGroup {
        std::unique_ptr<PageElementSequence> group;
        PageElementSequence* parent;
        bool hidden;
    };
    std::vector<OpenGroup> openGroups_;
    // Appends the group, ended, to its parent: as hidden content when it is hidden.
    static void CloseGroup(OpenGroup& open);
    // The document's configuration; null when it hides nothing.
    std::shared_ptr<const OptionalContent> optionalContent_;
    uint32_t failures_ = 0;
    // The sequence a d0 marked as a glyph description, and whether a colour operator ran.
    PageElementSequence* colouredGlyph_ = nullptr;
    bool coloursSet_ = false;
};

}  // namespace Core
