#include "engine/page/elements/text_object.h"

#include <algorithm>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/page_element_visitor.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_clip_object.h"
#include "engine/page/elements/surface_state_scope.h"
#include "engine/render/graphics/cairo_region.h"
#include "engine/render/graphics/surface.h"

namespace Core {

TextObject::TextObject(std::shared_ptr<CClipping> clipping) : clipping_(std::move(clipping)) {}

TextObject::~TextObject() = default;

int TextObject::IndexOf(const CPhrase* run) const {
    // A run stands once at most, so the search may start anywhere: it goes out both ways from
    // the last run found or inserted, as the runs asked for one after another (a line's, split
    // at its spaces) mostly stand next to each other.
    const size_t count = runs_.size();
    if (count == 0)
        return -1;
    const size_t hint = std::min(lastIndex_.load(std::memory_order_relaxed), count - 1);
    for (size_t step = 0; step < count; ++step) {
        const bool after = hint + step < count;
        const bool before = step > 0 && step <= hint;
        if (!after && !before)
            break;
        const size_t at = after && runs_[hint + step].get() == run    ? hint + step
                          : before && runs_[hint - step].get() == run ? hint - step
                                                                      : count;
        if (at < count) {
            lastIndex_.store(at, std::memory_order_relaxed);
            return static_cast<int>(at);
        }
    }
    return -1;
}

void TextObject::Insert(int index, std::unique_ptr<CPhrase> run) {
    if (run == nullptr)
        return;
    run->SetTextObject(this);
    if (index < 0 || static_cast<size_t>(index) >= runs_.size()) {
        runs_.push_back(std::move(run));
        lastIndex_.store(runs_.size() - 1, std::memory_order_relaxed);
    } else {
        runs_.insert(runs_.begin() + index, std::move(run));
        lastIndex_.store(static_cast<size_t>(index), std::memory_order_relaxed);
    }
}

void TextObject::InsertBefore(const CPhrase* run, std::unique_ptr<CPhrase> newRun) {
    Insert(IndexOf(run), std::move(newRun));
}

void TextObject::InsertAfter(const CPhrase* run, std::unique_ptr<CPhrase> newRun) {
    const int index = IndexOf(run);
    Insert(index < 0 ? -1 : index + 1, std::move(newRun));
}

void TextObject::InsertAfter(const CPhrase* run, std::vector<std::unique_ptr<CPhrase>> newRuns) {
    std::erase(newRuns, nullptr);
    if (newRuns.empty())
        return;
    for (const std::unique_ptr<CPhrase>& newRun : newRuns)
        newRun->SetTextObject(this);
    const int index = IndexOf(run);
    const size_t at = index < 0 ? runs_.size() : static_cast<size_t>(index) + 1;
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(at),
                 std::make_move_iterator(newRuns.begin()), std::make_move_iterator(newRuns.end()));
    lastIndex_.store(at + newRuns.size() - 1, std::memory_order_relaxed);
}

int TextObject::Remove(const CPhrase* run, std::unique_ptr<CPhrase>& removed) {
    const int index = IndexOf(run);
    if (index < 0)
        return -1;
    removed = std::move(runs_[static_cast<size_t>(index)]);
    runs_.erase(runs_.begin() + index);
    return index;
}

void TextObject::RemoveAt(int index) {
    if (index >= 0 && static_cast<size_t>(index) < runs_.size())
        runs_.erase(runs_.begin() + index);
}

void TextObject::ClearClipping() {
    for (const std::unique_ptr<CPhrase>& run : runs_)
        run->params.clipping.reset();
    clipping_.reset();
}

bool TextObject::HitTest(const Math::Point& point, PageElement*& hit) {
    for (auto run = runs_.rbegin(); run != runs_.rend(); ++run) {
        if ((*run)->HitTest(point, hit))
            return true;
    }
    return false;
}

void TextObject::WriteContent(OutputBuffer& out, PageResources& resources,
                              ContentWriteContext& context, PDFFile& file) {
    if (runs_.empty())
        return;
    // The runs carry the object's clipping while they write, so that the state written before
    // BT sets it and nothing inside BT ... ET changes it.
    std::vector<std::shared_ptr<CClipping>> own;
    if (clipping_ != nullptr) {
        own.reserve(runs_.size());
        for (const std::unique_ptr<CPhrase>& run : runs_) {
            own.push_back(run->params.clipping);
            run->params.clipping = clipping_;
        }
    }
    // What a later run sets of a form's caller is saved for before BT, with the first run's.
    for (const std::unique_ptr<CPhrase>& run : runs_)
        context.setInText |= ~run->params.inherited & runs_.front()->params.inherited;
    context.setInText &= GraphicsParameters::kInheritsAll;
    runs_.front()->params.WriteContent(out, resources, context, file);
    context.setInText = 0;
    // A text object that clips makes its clip at ET in the graphics state in force, where it
    // would last until that state is restored: outside any clipping of the writer's own, the
    // object opens a state for its clip, which the drawing it clips goes on in (its clipping is
    // this one) and the first drawing without it ends. Inside another clipping the runs are
    // written in their painting mode, and the clip is written again for the drawing it clips
    // (CPhrase_Clip_Object::Write).
    bool clips = false;
    for (const std::unique_ptr<CPhrase>& run : runs_)
        clips = clips || (clipMode_ && run->GetTextState().IsClipping());
    const bool ownState = clips && !context.empty() && context.back().params &&
                          context.back().params->clipping == nullptr;
    if (ownState) {
        out.WriteString("q\n");
        WrittenState saved = context.back();
        context.push_back(std::move(saved));
    }
    std::vector<CPhrase*> painted;
    if (clips && !ownState) {
        for (const std::unique_ptr<CPhrase>& run : runs_) {
            if (run->GetTextState().IsClipping()) {
                run->GetTextState().renderingMode -= 4;
                painted.push_back(run.get());
            }
        }
    }
    out.WriteString("BT\n");
    context.inTextObject = true;
    for (const std::unique_ptr<CPhrase>& run : runs_)
        run->WriteContent(out, resources, context, file);
    context.inTextObject = false;
    out.WriteString("ET\n");
    for (CPhrase* run : painted)
        run->GetTextState().renderingMode += 4;
    if (ownState && context.back().params) {
        auto clipping = std::make_shared<CClipping>();
        clipping->AddClipObject(std::make_shared<CPhrase_Clip_Object>(this));
        context.back().params->clipping = std::move(clipping);
    }
    if (clipping_ != nullptr) {
        for (const std::unique_ptr<CPhrase>& run : runs_)
            run->params.clipping.reset();
    }
}

void TextObject::Draw(DrawContext* context, const CancelFlag& cancel) {
    if (cancel.load(std::memory_order_relaxed) || !context->drawText)
        return;
    SurfaceStateScope state(*context->surface);
    if (clipping_ != nullptr)
        clipping_->Apply(context, cancel);
    for (const std::unique_ptr<CPhrase>& run : runs_) {
        if (cancel.load(std::memory_order_relaxed))
            return;
        run->Draw(context, cancel);
    }
}

void TextObject::DrawSelection(DrawContext* context) {
    // One region, so that boxes that overlap are inverted once.
    Graphics::CairoRegion selection;
    for (const std::unique_ptr<CPhrase>& run : runs_)
        selection.Unite(*run->GetSelectionRegion());
    context->surface->InvertRegion(selection, Math::Matrix());
}

Math::Rectangle TextObject::GetBoundingBox() const {
    Math::Rectangle bounds;
    bool first = true;
    for (const std::unique_ptr<CPhrase>& run : runs_) {
        const Math::Rectangle box = run->GetBoundingBox();
        if (first)
            bounds = box;
        else
            bounds.Unite(box);
        first = false;
    }
    return bounds;
}

void TextObject::Accept(EditablePageElementVisitor& visitor) {
    visitor.VisitTextObject(*this);
}

void TextObject::Accept(PageElementVisitor& visitor) {
    visitor.VisitTextObject(*this);
}

}  // namespace Core
