#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "engine/page/elements/page_element.h"

namespace Core {

class CClipping;
class CPhrase;

// BT ... ET (kind 2): the text runs of one text object, in content order, owned by it, with
// the clipping in force at BT and whether it was begun in a clipping rendering mode. It
// carries no graphics state itself: its runs do.
class TextObject : public PageElement {
public:
    explicit TextObject(std::shared_ptr<CClipping> clipping);
    ~TextObject() override;

    const std::vector<std::unique_ptr<CPhrase>>& GetRuns() const noexcept { return runs_; }
    const std::shared_ptr<CClipping>& GetClipping() const noexcept { return clipping_; }
    void SetClipping(std::shared_ptr<CClipping> clipping) noexcept {
        clipping_ = std::move(clipping);
    }
    bool IsClipMode() const noexcept { return clipMode_; }
    void SetClipMode(bool clipMode) noexcept { clipMode_ = clipMode; }
    // A copy of a form's text placed on the page to be read (text, search, copy): the form's
    // content is not changed through it, so its text is not edited.
    bool IsReadOnly() const noexcept { return readOnly_; }
    void SetReadOnly(bool readOnly) noexcept { readOnly_ = readOnly; }

    // −1 when the run is not one of this object's.
    int IndexOf(const CPhrase* run) const;
    // Appended when the index is outside the runs.
    void Insert(int index, std::unique_ptr<CPhrase> run);
    // Appended when the run is not found.
    void InsertBefore(const CPhrase* run, std::unique_ptr<CPhrase> newRun);
    void InsertAfter(const CPhrase* run, std::unique_ptr<CPhrase> newRun);
    // The runs behind `run` in their order; appended when it is not found.
    void InsertAfter(const CPhrase* run, std::vector<std::unique_ptr<CPhrase>> newRuns);
    void Append(std::unique_ptr<CPhrase> run) { Insert(-1, std::move(run)); }
    // Takes the run out and hands it to `removed`; its former index, −1 when absent.
    int Remove(const CPhrase* run, std::unique_ptr<CPhrase>& removed);
    // Removes and destroys the run at the index.
    void RemoveAt(int index);
    // Drops the clipping of every run and of the object.
    void ClearClipping();

    // The last run under the point, from the last to the first.
    bool HitTest(const Math::Point& point, PageElement*& hit) override;
    // Nothing without runs; else the first run's graphics state, "BT", every run and "ET",
    // the runs writing under the object's clipping.
    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) override;
    // Under the object's clipping, each run with its own drawing frame.
    void Draw(DrawContext* context, const CancelFlag& cancel) override;
    // Inverts the boxes of the selected characters.
    void DrawSelection(DrawContext* context) override;
    // The union of the runs' boxes; the null rectangle without runs.
    Math::Rectangle GetBoundingBox() const override;
    int32_t GetType() const override { return kTextObject; }
    void Accept(EditablePageElementVisitor& visitor) override;
    void Accept(PageElementVisitor& visitor) override;

private:
    std::vector<std::unique_ptr<CPhrase>> runs_;
    std::shared_ptr<CClipping> clipping_;
    bool clipMode_ = false;
    bool readOnly_ = false;
    // Where the last run was found or inserted: splitting a run looks it up again at once, and
    // a search from the start made splitting a page's runs quadratic. Atomic, since readers on
    // other threads look runs up too.
    mutable std::atomic<size_t> lastIndex_{0};
};

}  // namespace Core
