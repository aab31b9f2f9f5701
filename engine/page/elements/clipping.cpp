/*
 * Holds clips as an ordered list of shared objects and applies, compares or writes that list. Each
 * object carries a count of the list entries that refer to it, apart from its shared pointer
 * count, and every operation here that adds or drops an entry adjusts it. The order of entries
 * matters, since WriteChange builds on a clip already written only when the old list begins the
 * new one.
 */
#include "engine/page/elements/clipping.h"

#include <algorithm>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_clip_object.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"

namespace Core {

// The entries are dereferenced unchecked here and in the other loops: AddClipObject and
// ReplaceClipObject refuse null, so none gets in.
CClipping::CClipping(const CClipping& other) : objects_(other.objects_) {
    for (const std::shared_ptr<CClip_Object>& object : objects_)
        ++object->useCount_;
}

// The list is released only after this body, so each object is still alive as its count drops.
CClipping::~CClipping() {
    for (const std::shared_ptr<CClip_Object>& object : objects_)
        --object->useCount_;
}

std::shared_ptr<CClipping> CClipping::Clone() const {
    return std::make_shared<CClipping>(*this);
}

std::shared_ptr<CClipping> CClipping::Transformed(const Math::Matrix& by) const {
    auto result = std::make_shared<CClipping>();
    for (const std::shared_ptr<CClip_Object>& object : objects_) {
        const auto* vector = dynamic_cast<const CVector_Clip_Object*>(object.get());
        if (vector == nullptr || vector->GetPath() == nullptr) {
            result->AddClipObject(object);
            continue;
        }
        // A copy, because other clippings may hold the same clip and must not move with this one.
        std::shared_ptr<VectorImage> path = vector->GetPath()->Clone();
        // The points take the whole placement, so that no matrix and inverse pair is written
        // for the clip: rounding a turned pair would shift what follows it.
        path->MapPath(path->params.ctm * by);
        // Without the reset the matrix would act twice: with a scale of 2 and a move by 5, x = 1
        // maps to 7, and a kept matrix would make it 14.
        path->params.ctm = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 0, 0);
        result->AddClipObject(std::make_shared<CVector_Clip_Object>(std::move(path)));
    }
    return result;
}

void CClipping::AddClipObject(std::shared_ptr<CClip_Object> object) {
    if (object == nullptr)
        return;
    // Counted before the move empties the pointer. The same object may be added twice and then
    // counts twice.
    ++object->useCount_;
    objects_.push_back(std::move(object));
}

bool CClipping::RemoveClipObject(const CClip_Object* object) {
    const auto found = std::find_if(objects_.begin(), objects_.end(),
                                    [object](const auto& entry) { return entry.get() == object; });
    if (found == objects_.end())
        return false;
    // Lowered before the erase, which may destroy the object.
    --(*found)->useCount_;
    objects_.erase(found);
    return true;
}

bool CClipping::ReplaceClipObject(const CClip_Object* outgoing,
                                  std::shared_ptr<CClip_Object> incoming) {
    const auto found =
        std::find_if(objects_.begin(), objects_.end(),
                     [outgoing](const auto& entry) { return entry.get() == outgoing; });
    if (found == objects_.end() || incoming == nullptr)
        return false;
    // This holds when both are the same object too: the count goes down and up again. The entry
    // keeps its place in the order.
    --(*found)->useCount_;
    ++incoming->useCount_;
    *found = std::move(incoming);
    return true;
}

void CClipping::Apply(DrawContext* context, const CancelFlag& cancel) const {
    for (const std::shared_ptr<CClip_Object>& object : objects_) {
        if (cancel.load(std::memory_order_relaxed))
            return;
        object->Apply(context, cancel);
    }
}

Math::Rectangle CClipping::GetBoundingBox() const {
    if (objects_.empty())
        return {};
    Math::Rectangle bounds = objects_.front()->GetBoundingBox();
    for (size_t i = 1; i < objects_.size(); ++i)
        bounds.Intersect(objects_[i]->GetBoundingBox());
    return bounds;
}

void CClipping::WriteAll(OutputBuffer& out, PageResources& resources, PDFFile& file) const {
    for (const std::shared_ptr<CClip_Object>& object : objects_)
        object->Write(out, resources, file);
}

void CClipping::WriteChange(const CClipping* previous, OutputBuffer& out, PageResources& resources,
                            PDFFile& file) const {
    // Compared by address: a different clipping with an equal list falls through to the last
    // branch and is written anew.
    if (previous == this)
        return;
    if (previous == nullptr) {
        out.WriteString("q\n");
        WriteAll(out, resources, file);
        return;
    }
    // Only objects added after the previous ones can go on top of its clip.
    const size_t kept = previous->objects_.size();
    // The size test also keeps std::equal from reading past the end of this list. An empty
    // previous clipping passes as a prefix of any longer one.
    if (kept < objects_.size() &&
        std::equal(previous->objects_.begin(), previous->objects_.end(), objects_.begin())) {
        out.WriteString("q\n");
        for (size_t i = kept; i < objects_.size(); ++i)
            objects_[i]->Write(out, resources, file);
        return;
    }
    // A clip can only shrink within a graphics state, so Q must first bring back the state saved
    // before it.
    out.WriteString("Q\nq\n");
    WriteAll(out, resources, file);
}

bool CClipping::ClipsAlike(const CClipping* other) const {
    if (other == nullptr || other->objects_.size() != objects_.size())
        return false;
    for (size_t i = 0; i < objects_.size(); ++i) {
        const CClip_Object* a = objects_[i].get();
        const CClip_Object* b = other->objects_[i].get();
        if (a == b)
            continue;
        // The kind is tested before the static casts, which are valid only for text clips. Path
        // clips match only as the same object.
        if (a == nullptr || b == nullptr || a->GetKind() != CClip_Object::kText ||
            b->GetKind() != CClip_Object::kText ||
            static_cast<const CPhrase_Clip_Object*>(a)->GetTextObject() !=
                static_cast<const CPhrase_Clip_Object*>(b)->GetTextObject())
            return false;
    }
    return true;
}

bool CClipping::IsSameAs(const CClipping* other) const {
    return other != nullptr && other->objects_ == objects_;
}

void CClipping::DrawAreas(DrawContext* context) const {
    const CancelFlag notCancelled{false};
    for (const std::shared_ptr<CClip_Object>& object : objects_)
        object->DrawArea(context, notCancelled);
}

// The pointer leads into the first clip's own element, so it must not outlive that element.
const GraphicsParameters* CClipping::GetFirstGraphicsParameters() const {
    if (objects_.empty())
        return nullptr;
    if (const auto* path = dynamic_cast<const CVector_Clip_Object*>(objects_.front().get()))
        return path->GetPath() != nullptr ? &path->GetPath()->params : nullptr;
    if (const auto* text = dynamic_cast<const CPhrase_Clip_Object*>(objects_.front().get())) {
        const TextObject* object = text->GetTextObject();
        if (object != nullptr && !object->GetRuns().empty())
            return &object->GetRuns().front()->params;
    }
    return nullptr;
}

}  // namespace Core
