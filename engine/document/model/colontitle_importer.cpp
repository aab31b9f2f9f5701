#include "engine/document/model/colontitle_importer.h"

#include <algorithm>

#include "engine/analysis/element_match/element_equality.h"
#include "engine/document/defaults/fixed_texts.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_page.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/element_copies.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/syntax/objects/pdf_object_dictionary.h"
#include "engine/syntax/objects/pdf_object_name.h"

namespace Core {

namespace {

bool IsName(const PDFObject* object, std::string_view name) {
    const auto* value = dynamic_cast<const PDFObjectName*>(object);
    return value != nullptr && value->GetValue() == name;
}

bool IsPaginationArtifact(const PageElement& element) {
    if (element.GetType() != PageElement::kMarkedSequenceWithProperties)
        return false;
    const auto& marked = static_cast<const BDCElement&>(element);
    const PDFObjectDictionary* properties = marked.GetProperties();
    const HeaderFooterNames& names = GetFixedTexts().headerFooter;
    return marked.size() == 1 && marked.GetTag() == names.artifact && properties != nullptr &&
           IsName(properties->GetObject("Type"), "Pagination") &&
           IsName(properties->GetObject("Subtype"), names.header);
}

bool IsImage(const PageElement& element) {
    return element.GetType() == PageElement::kInlineImage ||
           element.GetType() == PageElement::kRasterImage;
}

RasterImage* FormImageOf(const BDCElement& artifact) {
    if (artifact.empty() || artifact.GetChild(0)->GetType() != PageElement::kRasterImage)
        return nullptr;
    auto* image = static_cast<RasterImage*>(artifact.GetChild(0));
    const auto& object = image->GetXObject();
    return object != nullptr && object->GetSubtype() == XObject::kForm ? image : nullptr;
}

// Takes the artifact out of the page's content and destroys it, with its image; the form it
// drew goes with its last user.
void RemoveArtifact(Page& page, const BDCElement* artifact) {
    std::lock_guard content(page.GetContentLock());
    static_cast<void>(page.GetContent().Remove(artifact));
}

}  // namespace

ColontitleImporter::ColontitleImporter(Document& document, CoreColontitleMng& manager)
    : document_(document), manager_(manager) {}

ColontitleImporter::~ColontitleImporter() = default;

std::vector<BDCElement*> ColontitleImporter::FindPaginationArtifacts(Page& page) {
    std::vector<BDCElement*> artifacts;
    std::lock_guard content(page.GetContentLock());
    for (const std::unique_ptr<PageElement>& child : page.GetContent().GetChildren()) {
        if (IsPaginationArtifact(*child))
            artifacts.push_back(static_cast<BDCElement*>(child.get()));
    }
    return artifacts;
}

XObjectForm* ColontitleImporter::FormOf(const BDCElement& artifact) {
    RasterImage* image = FormImageOf(artifact);
    return image == nullptr ? nullptr : static_cast<XObjectForm*>(image->GetXObject().get());
}

const PageElementSequence* ColontitleImporter::ContentOf(const BDCElement& artifact) {
    const XObjectForm* form = FormOf(artifact);
    return form == nullptr ? nullptr : form->GetContent().get();
}

bool ColontitleImporter::FormsEqual(const PageElementSequence* a, const PageElementSequence* b) {
    if (a == nullptr || b == nullptr)
        return false;
    std::vector<const PageElement*> others;
    for (const auto& element : b->GetChildren())
        others.push_back(element.get());
    if (a->size() != others.size())
        return false;
    for (const auto& x : a->GetChildren()) {
        const auto partner = std::find_if(others.begin(), others.end(), [&](const PageElement* y) {
            if (y->GetType() != x->GetType())
                return false;
            if (x->GetType() == PageElement::kTextObject)
                return IsSameTextObject(static_cast<const TextObject&>(*x),
                                        static_cast<const TextObject&>(*y));
            return IsImage(*x) && IsSameImagePlacement(*x, *y);
        });
        if (partner == others.end())
            return false;
        others.erase(partner);
    }
    return true;
}

bool ColontitleImporter::ArtifactsEqual(const BDCElement& a, const BDCElement& b) {
    // Forms drawn but without content are equal to nothing.
    return FormOf(a) != nullptr && FormOf(b) != nullptr && FormsEqual(ContentOf(a), ContentOf(b));
}

std::vector<BDCElement*>::iterator ColontitleImporter::FindEqual(
    std::vector<BDCElement*>& artifacts, const Pattern& pattern) {
    if (pattern.form == nullptr)
        return artifacts.end();
    return std::find_if(artifacts.begin(), artifacts.end(), [&](const BDCElement* artifact) {
        return FormOf(*artifact) != nullptr &&
               FormsEqual(pattern.content.get(), ContentOf(*artifact));
    });
}

void ColontitleImporter::OnPageLoaded(Page& page) {
    if (importer_.load() == std::this_thread::get_id() && busy_) {
        // A page the running scan loads.
        CheckPage(page);
        checkedInLoad_ = true;
        return;
    }
    // Not queued yet: its load is not over until its thread lets go of it, and an import that
    // took it now would find it not loaded and pass it over.
    std::lock_guard lock(pendingMutex_);
    parsed_.emplace_back(std::this_thread::get_id(), &page);
}

void ColontitleImporter::AfterPageLoaded(bool import) {
    const std::thread::id self = std::this_thread::get_id();
    {
        std::lock_guard lock(pendingMutex_);
        const auto mine = std::stable_partition(
            parsed_.begin(), parsed_.end(), [&](const auto& entry) { return entry.first != self; });
        for (auto entry = mine; entry != parsed_.end(); ++entry)
            pending_.push_back(entry->second);
        parsed_.erase(mine, parsed_.end());
    }
    if (!import)
        return;
    // A page this thread's own import loaded: that import takes what waits when it ends.
    if (importer_.load() == self)
        return;
    Drain();
}

void ColontitleImporter::Drain() {
    for (;;) {
        {
            std::unique_lock lock(importMutex_, std::try_to_lock);
            // The thread that holds the import takes these pages when its own import ends.
            if (!lock.owns_lock())
                return;
            importer_.store(std::this_thread::get_id());
            while (Page* next = TakePending()) {
                // A page unloaded meanwhile is imported at its next parsing.
                if (next->IsLoaded())
                    Import(*next);
            }
            importer_.store(std::thread::id());
        }
        // A page queued while the import was held, after that thread failed to take it.
        if (!HasPending())
            return;
    }
}

Page* ColontitleImporter::TakePending() {
    std::lock_guard lock(pendingMutex_);
    while (!pending_.empty()) {
        Page* page = pending_.front();
        pending_.erase(pending_.begin());
        // A page deleted from the document meanwhile is no longer asked after.
        if (document_.GetPageIndex(page) >= 0)
            return page;
    }
    return nullptr;
}

bool ColontitleImporter::HasPending() {
    std::lock_guard lock(pendingMutex_);
    return !pending_.empty();
}

void ColontitleImporter::StripOnLoad(Page& page) {
    std::vector<BDCElement*> candidates = FindPaginationArtifacts(page);
    if (!candidates.empty())
        RemoveMatchingArtifacts(page, candidates);
}

void ColontitleImporter::RemoveEmptyArtifacts(Page& page, std::vector<BDCElement*>& candidates) {
    for (auto candidate = candidates.begin(); candidate != candidates.end();) {
        const XObjectForm* form = FormOf(**candidate);
        const std::shared_ptr<PageElementSequence> content =
            form == nullptr ? nullptr : form->GetContent();
        bool empty = false;
        if (content != nullptr) {
            empty = content->empty();
            if (content->size() == 1 && content->GetChild(0)->GetType() == PageElement::kTextObject)
                empty = static_cast<const TextObject*>(content->GetChild(0))->GetRuns().empty();
        }
        if (empty) {
            RemoveArtifact(page, *candidate);
            candidate = candidates.erase(candidate);
        } else {
            ++candidate;
        }
    }
}

void ColontitleImporter::RemoveMatchingArtifacts(Page& page, std::vector<BDCElement*>& candidates) {
    // After the page's lock, before the headers' own locks.
    const auto lock = manager_.LockList();
    for (Colontitle* colontitle : manager_.GetColontitles()) {
        const auto matched = std::find_if(
            candidates.begin(), candidates.end(),
            [&](const BDCElement* artifact) { return colontitle->Matches(*artifact); });
        if (matched == candidates.end())
            continue;
        RemoveArtifact(page, *matched);
        candidates.erase(matched);
    }
}

void ColontitleImporter::SetPattern(const std::vector<BDCElement*>& candidates) {
    patterns_.clear();
    for (const BDCElement* artifact : candidates) {
        Pattern pattern;
        pattern.artifact = artifact;
        if (const RasterImage* image = FormImageOf(*artifact)) {
            pattern.form = std::static_pointer_cast<XObjectForm>(image->GetXObject());
            pattern.content = pattern.form->GetContent();
            pattern.ctm = image->params.ctm;
        }
        patterns_.push_back(std::move(pattern));
    }
    common_.assign(candidates.size(), true);
    kinds_.assign(candidates.size(), 0);
}

void ColontitleImporter::CheckPage(Page& page) {
    std::lock_guard content(page.GetContentLock());
    std::vector<BDCElement*> artifacts = FindPaginationArtifacts(page);
    if (artifacts.empty()) {
        common_.assign(common_.size(), false);
        return;
    }
    for (size_t i = 0; i < patterns_.size(); ++i) {
        if (!common_[i])
            continue;
        common_[i] = false;
        const auto equal = FindEqual(artifacts, patterns_[i]);
        if (equal != artifacts.end()) {
            common_[i] = true;
            artifacts.erase(equal);
        }
    }
}

bool ColontitleImporter::CheckPageIfLoaded(Page& page) {
    std::lock_guard content(page.GetContentLock());
    if (!page.IsLoaded())
        return false;
    CheckPage(page);
    return true;
}

bool ColontitleImporter::ScanPages(bool oddStart) {
    PageRepository& pages = document_.GetPageRepository();
    const int32_t count = document_.GetPageCount();
    for (int32_t index = oddStart ? 1 : 0; index < count; index += 2) {
        if (index == sampleIndex_)
            continue;
        Page* page = pages.Find(index);
        if (page == nullptr)
            continue;
        if (page == firstPage_) {
            CheckPage(*page);
        } else {
            // Another thread may unload the page at any time: it is checked while it holds its
            // content, loaded again as often as it went.
            while (!CheckPageIfLoaded(*page)) {
                checkedInLoad_ = false;
                try {
                    page->Load();
                } catch (...) {
                    // A page that cannot be parsed carries no artifact.
                    common_.assign(common_.size(), false);
                    return false;
                }
                // Checked by its own parsing on this thread; when another thread loaded it
                // meanwhile, that parsing did not ask this import.
                if (checkedInLoad_)
                    break;
            }
        }
        if (page != firstPage_) {
            if (page->IsModified() || page->GetAnnotationsManager().IsChanged())
                keptPages_.push_back(page);
            else
                page->Unload(true);
        }
        if (std::none_of(common_.begin(), common_.end(), [](bool bit) { return bit; }))
            return false;
    }
    return true;
}

bool ColontitleImporter::AnyKind() const {
    return std::any_of(kinds_.begin(), kinds_.end(),
                       [](int32_t kind) { return kind >= AllPages && kind <= OddPages; });
}

void ColontitleImporter::Import(Page& page) {
    firstPage_ = &page;
    busy_ = true;
    std::vector<Page*> recheck;
    {
        // The sample page's lock only while its artifacts are read: the scan takes the other
        // pages' locks one at a time, none inside another.
        std::lock_guard content(page.GetContentLock());
        std::vector<BDCElement*> candidates =
            page.IsLoaded() ? FindPaginationArtifacts(page) : std::vector<BDCElement*>{};
        if (!candidates.empty()) {
            RemoveEmptyArtifacts(page, candidates);
            RemoveMatchingArtifacts(page, candidates);
        }
        SetPattern(candidates);
    }
    if (!patterns_.empty()) {
        sampleIndex_ = document_.GetPageIndex(&page);
        const int32_t code = ColontitlePageCode(sampleIndex_);
        if (ScanPages(sampleIndex_ % 2 != 0)) {
            for (size_t i = 0; i < patterns_.size(); ++i) {
                if (common_[i])
                    kinds_[i] = code;
            }
            ScanPages(sampleIndex_ % 2 == 0);
            for (size_t i = 0; i < patterns_.size(); ++i) {
                if (common_[i])
                    kinds_[i] = AllPages;
            }
        }
        if (AnyKind()) {
            if (CreateColontitles()) {
                recheck = keptPages_;
                RemoveRecognised(page);
            } else {
                // Nothing half made reaches the list: the artifacts stay in the pages.
                created_.clear();
            }
        }
    }
    std::vector<std::unique_ptr<Colontitle>> created = std::move(created_);
    Reset();
    for (std::unique_ptr<Colontitle>& colontitle : created)
        manager_.InsertColontitle(std::move(colontitle));
    // The kept pages still hold the artifacts the new headers stand for: they are parsed
    // again, as it were, once this import is over.
    if (!recheck.empty()) {
        std::lock_guard lock(pendingMutex_);
        pending_.insert(pending_.end(), recheck.begin(), recheck.end());
    }
    firstPage_ = nullptr;
}

bool ColontitleImporter::CreateColontitles() {
    if (!SeparateSharedForms())
        return false;
    for (size_t i = 0; i < patterns_.size(); ++i) {
        if (kinds_[i] == 0)
            continue;
        const Pattern& pattern = patterns_[i];
        if (pattern.content == nullptr)
            return false;
        auto colontitle =
            std::make_unique<Colontitle>(kinds_[i], document_.CreateColontitlePage(nullptr));
        // Copies, so that the form draws as it did wherever else it is drawn, and no element
        // belongs to two headers when two patterns draw one form.
        std::vector<std::unique_ptr<CPhrase>> runs;
        for (const auto& element : pattern.content->GetChildren()) {
            if (element->GetType() == PageElement::kTextObject) {
                for (const auto& run : static_cast<const TextObject&>(*element).GetRuns()) {
                    auto copy = std::make_unique<CPhrase>(*run);
                    copy->params.ctm = run->params.ctm * pattern.ctm;
                    runs.push_back(std::move(copy));
                }
            } else if (IsImage(*element)) {
                if (std::unique_ptr<PageElement> copy = CopyImage(*element))
                    colontitle->InsertElement(std::move(copy), -1);
            }
        }
        const bool anyRun = !runs.empty();
        colontitle->AddPhrases(std::move(runs));
        if (anyRun)
            colontitle->BuildTextBlocks();
        created_.push_back(std::move(colontitle));
    }
    return true;
}

// Every pattern must draw a form. The headers are made of copies of the forms' elements, so two
// patterns that draw one form already give their headers elements of their own, and the page
// keeps drawing the form as it is.
bool ColontitleImporter::SeparateSharedForms() {
    return std::all_of(patterns_.begin(), patterns_.end(),
                       [](const Pattern& pattern) { return pattern.form != nullptr; });
}

void ColontitleImporter::RemoveRecognised(Page& page) {
    for (Page* kept : keptPages_) {
        std::lock_guard content(kept->GetContentLock());
        std::vector<BDCElement*> artifacts = FindPaginationArtifacts(*kept);
        for (size_t i = 0; i < patterns_.size(); ++i) {
            if (!common_[i])
                continue;
            const auto equal = FindEqual(artifacts, patterns_[i]);
            if (equal == artifacts.end())
                continue;
            RemoveArtifact(*kept, *equal);
            artifacts.erase(equal);
        }
    }
    // The patterns by identity: an artifact the page no longer holds is not touched.
    std::lock_guard content(page.GetContentLock());
    for (size_t i = 0; i < patterns_.size(); ++i) {
        if (kinds_[i] != 0)
            RemoveArtifact(page, patterns_[i].artifact);
    }
}

void ColontitleImporter::Reset() {
    keptPages_.clear();
    kinds_.clear();
    common_.clear();
    patterns_.clear();
    created_.clear();
    busy_ = false;
    sampleIndex_ = -1;
}

}  // namespace Core
