/*
 * Turns header artifacts found in page content into Colontitle objects and takes the recognised
 * artifacts out of the pages. A loaded page is queued, and one thread at a time drains the queue:
 * Import drops artifacts that are empty or match a known header, then compares the rest with other
 * pages, first those of the same index parity, then the others. Patterns that hold throughout a
 * scan become new headers. patterns_, common_ and kinds_ run in parallel by index and belong to
 * the import in progress; a page loaded by its scan is compared at once instead of queued.
 */
#include "pdf_document/colontitle_importer.h"

#include <algorithm>

#include "compare/element_equality.h"
#include "elements/graphics_parameters.h"
#include "elements/marked_content.h"
#include "elements/page_element_sequence.h"
#include "elements/phrase.h"
#include "elements/raster_image.h"
#include "elements/text_object.h"
#include "elements/x_object_form.h"
#include "objects/pdf_object_dictionary.h"
#include "objects/pdf_object_name.h"
#include "pdf_document/colontitle.h"
#include "pdf_document/colontitle_page.h"
#include "pdf_document/core_colontitle_mng.h"
#include "pdf_document/document.h"
#include "pdf_document/element_copies.h"
#include "pdf_document/page.h"
#include "pdf_document/page_repository.h"

namespace Core {

namespace {

// False for a null object and for an object that is not itself a name, since dynamic_cast gives
// null in both cases.
bool IsName(const PDFObject* object, std::string_view name) {
    const auto* value = dynamic_cast<const PDFObjectName*>(object);
    return value != nullptr && value->GetValue() == name;
}

bool IsPaginationArtifact(const PageElement& element) {
    if (element.GetType() != PageElement::kMarkedSequenceWithProperties)
        return false;
    const auto& marked = static_cast<const BDCElement&>(element);
    const PDFObjectDictionary* properties = marked.GetProperties();
    return marked.size() == 1 && marked.GetTag() == "Artifact" && properties != nullptr &&
           IsName(properties->GetObject("Type"), "Pagination") &&
           IsName(properties->GetObject("Subtype"), "Header");
}

bool IsImage(const PageElement& element) {
    return element.GetType() == PageElement::kInlineImage ||
           element.GetType() == PageElement::kRasterImage;
}

// A form is drawn through a RasterImage whose XObject has the form subtype. The pointer belongs to
// the artifact and is good only while child 0 stays in it.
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
    // The artifact pointer is dead after this, so callers may only drop it from their own lists.
    std::lock_guard content(page.GetContentLock());
    static_cast<void>(page.GetContent().Remove(artifact));
}

}  // namespace

ColontitleImporter::ColontitleImporter(Document& document, CoreColontitleMng& manager)
    : document_(document), manager_(manager) {}

ColontitleImporter::~ColontitleImporter() = default;

// Looks at the page's top-level elements only. The raw pointers stay owned by the page content and
// the lock ends with the call, so the page must stay loaded while they are used.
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

// The order of elements does not matter: text then image equals image then text. Each partner is
// erased once used, so two equal texts need two counterparts. An element that is neither text nor
// image finds no partner, so a form with such an element is unequal even to itself.
bool ColontitleImporter::ArtifactsEqual(const BDCElement& a, const BDCElement& b) {
    const XObjectForm* formA = FormOf(a);
    const XObjectForm* formB = FormOf(b);
    if (formA == nullptr || formB == nullptr)
        return false;
    if (formA->GetContent() == nullptr || formB->GetContent() == nullptr)
        return formA->GetContent() == formB->GetContent();
    const auto& elementsA = formA->GetContent()->GetChildren();
    std::vector<const PageElement*> others;
    for (const auto& element : formB->GetContent()->GetChildren())
        others.push_back(element.get());
    if (elementsA.size() != others.size())
        return false;
    for (const auto& x : elementsA) {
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

void ColontitleImporter::OnPageLoaded(Page& page) {
    // The thread is tested first, so that busy_ is read only by the thread now running the import.
    if (importer_.load() == std::this_thread::get_id() && busy_) {
        // A page the running scan loads.
        CheckPage(page);
        checkedInLoad_ = true;
        return;
    }
    {
        std::lock_guard lock(pendingMutex_);
        pending_.push_back(&page);
    }
    Drain(&page);
}

void ColontitleImporter::Drain(Page* here) {
    for (;;) {
        {
            // Tries instead of waiting: the holder may need the content lock of the page this
            // thread is loading, and the two could then block each other.
            std::unique_lock lock(importMutex_, std::try_to_lock);
            // The thread that holds the import takes this page when its own import ends.
            if (!lock.owns_lock())
                return;
            const std::thread::id previous = importer_.exchange(std::this_thread::get_id());
            while (Page* next = TakePending()) {
                if (next == here) {
                    Import(*next);
                    continue;
                }
                // A page of another thread: imported once that thread's parsing is over, when
                // it is still loaded and still a page of the document.
                std::lock_guard content(next->GetContentLock());
                // Import takes this page's content lock again in its helpers, so the lock has to
                // allow that on one thread.
                if (next->IsLoaded())
                    Import(*next);
            }
            importer_.store(previous);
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

// Closes a gap in Drain. Another thread may queue a page after the last TakePending found nothing
// but before the import lock is released; its own attempt at the lock fails and it returns.
// Without this second look the page would wait until another page is loaded.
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
        // An artifact without a form, or whose form has no content object, is kept. Empty means no
        // elements, or one lone text object without runs; two such text objects do not count as
        // empty.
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
        // Each header takes at most one artifact, so with one header and two matching artifacts
        // the second stays a candidate.
        const auto matched = std::find_if(
            candidates.begin(), candidates.end(),
            [&](const BDCElement* artifact) { return colontitle->Matches(*artifact); });
        if (matched == candidates.end())
            continue;
        RemoveArtifact(page, *matched);
        candidates.erase(matched);
    }
}

// Starts with each pattern assumed common; the checks can only take that away. Kind 0 stands for
// not recognised.
void ColontitleImporter::SetPattern(const std::vector<BDCElement*>& candidates) {
    patterns_ = candidates;
    common_.assign(candidates.size(), true);
    kinds_.assign(candidates.size(), 0);
}

void ColontitleImporter::CheckPage(Page& page) {
    std::vector<BDCElement*> artifacts = FindPaginationArtifacts(page);
    if (artifacts.empty()) {
        common_.assign(common_.size(), false);
        return;
    }
    // The flag is cleared and set again only on a match, so once false it stays false. A matched
    // artifact is used up: two equal patterns against a page with one such artifact end as true
    // and false.
    for (size_t i = 0; i < patterns_.size(); ++i) {
        if (!common_[i])
            continue;
        common_[i] = false;
        const auto equal = std::find_if(
            artifacts.begin(), artifacts.end(),
            [&](const BDCElement* artifact) { return ArtifactsEqual(*patterns_[i], *artifact); });
        if (equal != artifacts.end()) {
            common_[i] = true;
            artifacts.erase(equal);
        }
    }
}

// Visits the even indices, or the odd ones for oddStart, counted from 0 and without the sample
// page. True means that at least one pattern held on the pages visited; with no page to visit the
// result is true as well.
bool ColontitleImporter::ScanPages(bool oddStart) {
    PageRepository& pages = document_.GetPageRepository();
    const int32_t count = document_.GetPageCount();
    for (int32_t index = oddStart ? 1 : 0; index < count; index += 2) {
        if (index == sampleIndex_)
            continue;
        Page* page = pages.Find(index);
        if (page == nullptr)
            continue;
        if (page->IsLoaded() || page == firstPage_) {
            std::lock_guard content(page->GetContentLock());
            CheckPage(*page);
        } else {
            checkedInLoad_ = false;
            try {
                page->Load();
            } catch (...) {
                // A page that cannot be parsed carries no artifact.
                common_.assign(common_.size(), false);
                return false;
            }
            // Loaded meanwhile by another thread: its parsing did not ask this import.
            if (!checkedInLoad_) {
                std::lock_guard content(page->GetContentLock());
                CheckPage(*page);
            }
        }
        // A page with changes stays loaded, since unloading could lose them, and is remembered for
        // stripping. Another page is unloaded with its artifacts untouched; it meets the new
        // headers when it is next loaded and queued.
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

// Runs with the import lock held by Drain. The first two removals narrow the candidates, so other
// pages are scanned only for artifacts that no known header explains.
void ColontitleImporter::Import(Page& page) {
    if (firstPage_ == nullptr)
        firstPage_ = &page;
    busy_ = true;
    std::vector<Page*> recheck;
    std::vector<BDCElement*> candidates = FindPaginationArtifacts(page);
    if (!candidates.empty()) {
        RemoveEmptyArtifacts(page, candidates);
        RemoveMatchingArtifacts(page, candidates);
    }
    if (!candidates.empty()) {
        sampleIndex_ = document_.GetPageIndex(&page);
        SetPattern(candidates);
        const int32_t code = ColontitlePageCode(sampleIndex_);
        // With the sample at index 2, the first scan visits 0, 4, 6 and so on, the second 1, 3, 5.
        // Patterns left after the first get code, and those still left after the second are raised
        // to AllPages. In a document of one page neither scan visits anything, so its patterns end
        // as AllPages.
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
            if (CreateColontitles(page)) {
                recheck = keptPages_;
                RemoveRecognised(page);
            } else {
                // Nothing half made reaches the list: the artifacts stay in the pages.
                created_.clear();
            }
        }
    }
    // Taken out before Reset, which clears created_. Reset comes before the insertion so that
    // busy_ is false and no old pattern is left while the manager is called.
    std::vector<std::unique_ptr<Colontitle>> created = std::move(created_);
    Reset();
    for (std::unique_ptr<Colontitle>& colontitle : created)
        manager_.InsertColontitle(std::move(colontitle));
    // The kept pages still hold the artifacts the new headers stand for: they are parsed
    // again, as it were, once this import is over.
    if (!recheck.empty()) {
        // The Drain loop takes these pages up next. By then the new headers are in the manager's
        // list, and RemoveMatchingArtifacts can compare the artifacts with them.
        std::lock_guard lock(pendingMutex_);
        pending_.insert(pending_.end(), recheck.begin(), recheck.end());
    }
    firstPage_ = nullptr;
}

// Builds into created_ and leaves the manager alone, so that Import can drop a half-made result by
// clearing created_.
bool ColontitleImporter::CreateColontitles(Page& page) {
    if (!SeparateSharedForms(page))
        return false;
    for (size_t i = 0; i < patterns_.size(); ++i) {
        if (kinds_[i] == 0)
            continue;
        const RasterImage* image = FormImageOf(*patterns_[i]);
        const XObjectForm* form = FormOf(*patterns_[i]);
        if (form->GetContent() == nullptr)
            return false;
        auto colontitle =
            std::make_unique<Colontitle>(kinds_[i], document_.CreateColontitlePage(nullptr));
        // Copies, so that the form draws as it did wherever else it is drawn.
        std::vector<std::unique_ptr<CPhrase>> runs;
        for (const auto& element : form->GetContent()->GetChildren()) {
            if (element->GetType() == PageElement::kTextObject) {
                for (const auto& run : static_cast<const TextObject&>(*element).GetRuns()) {
                    auto copy = std::make_unique<CPhrase>(*run);
                    // From form space to page space: a run shifted by (10, 20) in a form drawn
                    // with a shift of (0, 700) lands at (10, 720).
                    copy->params.ctm = run->params.ctm * image->params.ctm;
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

bool ColontitleImporter::SeparateSharedForms(Page& page) {
    // Tested for the whole list first, so that this failure leaves the page unchanged.
    for (const BDCElement* pattern : patterns_) {
        if (FormOf(*pattern) == nullptr)
            return false;
    }
    std::lock_guard content(page.GetContentLock());
    // If three patterns draw one form, pattern 0 keeps it and patterns 1 and 2 each get a copy,
    // because each is compared with the patterns before it. A shared form without text runs stays
    // shared.
    for (size_t j = 1; j < patterns_.size(); ++j) {
        XObjectForm* shared = FormOf(*patterns_[j]);
        const bool sharedWithEarlier =
            std::any_of(patterns_.begin(), patterns_.begin() + static_cast<std::ptrdiff_t>(j),
                        [&](const BDCElement* earlier) { return FormOf(*earlier) == shared; });
        if (!sharedWithEarlier || shared->GetContent() == nullptr)
            continue;
        const auto& elements = shared->GetContent()->GetChildren();
        const bool anyRun = std::any_of(elements.begin(), elements.end(), [](const auto& element) {
            return element->GetType() == PageElement::kTextObject &&
                   !static_cast<const TextObject&>(*element).GetRuns().empty();
        });
        if (!anyRun)
            continue;
        // The second drawing gets a form of its own, with its own text and images.
        auto sequence = std::make_shared<PageElementSequence>();
        for (const auto& element : elements) {
            if (element->GetType() == PageElement::kTextObject) {
                sequence->Append(CopyTextObject(static_cast<const TextObject&>(*element)));
            } else if (IsImage(*element)) {
                if (std::unique_ptr<PageElement> copy = CopyImage(*element))
                    sequence->Append(std::move(copy));
            }
        }
        auto form = std::make_shared<XObjectForm>();
        form->SetResources(shared->GetResources());
        form->SetContent(std::move(sequence));
        form->bbox = shared->bbox;
        form->matrix = shared->matrix;
        const RasterImage* image = FormImageOf(*patterns_[j]);
        // Built before Release(0), since image points at the child which that call takes out. The
        // append then restores the single child that IsPaginationArtifact asks for.
        auto drawing =
            std::make_unique<RasterImage>(image->GetResourceName(), std::move(form), image->params);
        patterns_[j]->Release(0);
        patterns_[j]->Append(std::move(drawing));
    }
    return true;
}

void ColontitleImporter::RemoveRecognised(Page& page) {
    // Kept pages come first because ArtifactsEqual still reads the patterns, which the last loop
    // destroys. Patterns ruled out by the second scan are skipped here and left to the recheck.
    for (Page* kept : keptPages_) {
        std::lock_guard content(kept->GetContentLock());
        std::vector<BDCElement*> artifacts = FindPaginationArtifacts(*kept);
        for (size_t i = 0; i < patterns_.size(); ++i) {
            if (!common_[i])
                continue;
            const auto equal =
                std::find_if(artifacts.begin(), artifacts.end(), [&](const BDCElement* artifact) {
                    return ArtifactsEqual(*patterns_[i], *artifact);
                });
            if (equal == artifacts.end())
                continue;
            RemoveArtifact(*kept, *equal);
            artifacts.erase(equal);
        }
    }
    for (size_t i = 0; i < patterns_.size(); ++i) {
        if (kinds_[i] != 0)
            RemoveArtifact(page, patterns_[i]);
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
