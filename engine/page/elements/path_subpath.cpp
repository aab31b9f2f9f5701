#include "engine/page/elements/path_subpath.h"

#include <unordered_map>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/base_vector_visitor.h"
#include "engine/render/graphics/path.h"

namespace Core {

void CPE_Subpath::AddElement(std::unique_ptr<CPath_Element> segment) {
    if (closed_ || segment == nullptr)
        return;
    elements_.push_back(std::move(segment));
}

std::unique_ptr<CPath_Element> CPE_Subpath::Release(const CPath_Element* segment) {
    for (auto it = elements_.begin(); it != elements_.end(); ++it) {
        if (it->get() == segment) {
            std::unique_ptr<CPath_Element> taken = std::move(*it);
            elements_.erase(it);
            return taken;
        }
    }
    return nullptr;
}

std::vector<std::unique_ptr<CPath_Element>> CPE_Subpath::ReleaseAll(
    const std::vector<const CPath_Element*>& segments) {
    std::unordered_map<const CPath_Element*, size_t> wanted;
    for (size_t i = 0; i < segments.size(); ++i)
        wanted.emplace(segments[i], i);
    std::vector<std::unique_ptr<CPath_Element>> taken(segments.size());
    std::vector<std::unique_ptr<CPath_Element>> kept;
    kept.reserve(elements_.size());
    for (std::unique_ptr<CPath_Element>& segment : elements_) {
        const auto found = wanted.find(segment.get());
        if (found != wanted.end())
            taken[found->second] = std::move(segment);
        else
            kept.push_back(std::move(segment));
    }
    elements_ = std::move(kept);
    return taken;
}

Math::Point CPE_Subpath::GetStartPoint() const {
    for (const std::unique_ptr<CPath_Element>& segment : elements_) {
        if (const auto* move = dynamic_cast<const CPE_Move*>(segment.get()))
            return Math::Point(move->x, move->y);
    }
    return Math::Point(0.0f, 0.0f);
}

std::unique_ptr<CPE_Subpath> CPE_Subpath::CloneSubpath() const {
    auto copy = std::make_unique<CPE_Subpath>();
    copy->elements_.reserve(elements_.size());
    for (const std::unique_ptr<CPath_Element>& segment : elements_)
        copy->elements_.push_back(segment->Clone());
    copy->closed_ = closed_;
    return copy;
}

void CPE_Subpath::AddToPath(const Math::Matrix& device, Graphics::Path& path,
                            Math::Point& current) const {
    Math::Point figureStart = current;
    for (const std::unique_ptr<CPath_Element>& segment : elements_) {
        segment->AddToPath(device, path, current);
        if (dynamic_cast<const CPE_Move*>(segment.get()) != nullptr) {
            figureStart = current;
        } else if (const auto* rect = dynamic_cast<const CPE_Rect*>(segment.get())) {
            figureStart = current = Math::Point(rect->x, rect->y);
        } else if (dynamic_cast<const CPE_Closer*>(segment.get()) != nullptr) {
            current = figureStart;
        }
    }
    if (closed_) {
        path.CloseFigure();
        current = figureStart;
    }
}

void CPE_Subpath::Write(OutputBuffer& out) const {
    for (const std::unique_ptr<CPath_Element>& segment : elements_)
        segment->Write(out);
    if (closed_)
        out.WriteString("h\n");
}

std::unique_ptr<CPath_Element> CPE_Subpath::Clone() const {
    return CloneSubpath();
}

void CPE_Subpath::Accept(BaseVectorVisitor& visitor) {
    visitor.VisitSubpath(*this);
}

bool CPE_Subpath::IsEqual(const CPath_Element& other) const {
    const auto* same = dynamic_cast<const CPE_Subpath*>(&other);
    if (same == nullptr || same->closed_ != closed_ || same->elements_.size() != elements_.size())
        return false;
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (!elements_[i]->IsEqual(*same->elements_[i]))
            return false;
    }
    return true;
}

void CPE_Subpath::CollectPoints(std::vector<Math::Point>& points) const {
    for (const std::unique_ptr<CPath_Element>& segment : elements_)
        segment->CollectPoints(points);
}

}  // namespace Core
