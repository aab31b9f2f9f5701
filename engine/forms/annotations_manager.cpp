/*
 * Turns a page's /Annots array into annotation objects and writes them back. Load walks the array,
 * and LoadEntry sorts each entry by its /Subtype into a list or among the kept entries. Replies
 * and pop-ups are settled after the walk, because they depend on annotations that may stand
 * elsewhere in the array. The flag changed_ decides how Save works: objects stored in place under
 * an unchanged array, or a new array built from the lists and the kept entries. Deleting only
 * marks an annotation, so it stays in its list and Save passes over it.
 */
#include "engine/forms/annotations_manager.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/base/runtime/core_exception.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/annotation.h"
#include "engine/forms/file_attachment_icon.h"
#include "engine/forms/form_field.h"
#include "engine/forms/ink_annotation.h"
#include "engine/forms/link_annotation.h"
#include "engine/forms/markup_annotation.h"
#include "engine/forms/popup_annotation.h"
#include "engine/forms/square_annotation.h"
#include "engine/forms/stamp_annotation.h"
#include "engine/forms/text_annotation.h"
#include "engine/forms/text_markup_annotation.h"
#include "engine/forms/trap_net_annotation.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// Subtypes whose pop-ups their annotation loads from its /Popup.
bool IsMarkupSubtype(const std::string& subtype) {
    // The same subtypes that LoadEntry passes to its markup helper. A subtype added there belongs
    // here too: otherwise its pop-up would be kept at once, and a rebuilt array would name it a
    // second time beside the markup that owns it.
    static const std::set<std::string, std::less<>> kMarkups = {
        "Text",     "Stamp",     "Ink",    "Highlight", "Underline",
        "Squiggly", "StrikeOut", "Square", "Circle"};
    return kMarkups.count(subtype) != 0;
}

// The pop-up numbers of the markup and of its replies, depth first.
void CollectPopups(const MarkupAnnotation& markup, std::set<uint32_t>& numbers) {
    // A pop-up without a reference has no object number to compare with an /Annots entry, so it is
    // left out.
    if (const auto& popup = markup.GetPopup()) {
        if (popup->GetReference() != nullptr)
            numbers.insert(popup->GetReference()->GetObjectNumber());
    }
    // Replies are not in the manager's list of markups; their pop-ups are reached only through the
    // parent.
    for (const auto& reply : markup.GetReplies())
        CollectPopups(*reply, numbers);
}

}  // namespace

// Working data of one Load call. Each vector carries the /Annots index, because kept entries are
// gathered in several passes and have to be sorted back into the order of the file.
struct AnnotationsManager::LoadState {
    // Borrowed pointers. The form may be null, and widgets are then loaded without a field.
    CPDF_Root* catalog = nullptr;
    Repository* repository = nullptr;
    AcroForm* form = nullptr;
    // Entries to write back as they are, with their index in /Annots.
    std::vector<std::pair<size_t, std::unique_ptr<PDFObject>>> kept;
    // Pop-ups of markup parents (or of no usable parent): kept unless a loaded markup owns them.
    struct PopupEntry {
        size_t index;
        // 0 for a pop-up that stands directly in the array: no markup can claim it by number, so
        // it is kept.
        uint32_t number;
        std::unique_ptr<PDFObject> entry;
    };
    std::vector<PopupEntry> popups;
    // Markups as they loaded, with their index and entry.
    struct LoadedMarkup {
        size_t index;
        std::shared_ptr<MarkupAnnotation> markup;
        // Ends in entries_ when the markup finds its place, or among the kept entries when it is a
        // reply without a parent.
        std::unique_ptr<PDFObject> entry;
    };
    std::vector<LoadedMarkup> markups;
};

// The pointer is stored, not owned, and handed on to the text and stamp annotations made here.
AnnotationsManager::AnnotationsManager(PredefinedAppStreamsMan* predefined)
    : predefined_(predefined) {}

// Defined here because the header only forward-declares the PDF object types, and unique_ptr needs
// them complete to destroy them.
AnnotationsManager::~AnnotationsManager() = default;

// The new object joins no list; it is the caller who loads it and adds it.
std::shared_ptr<Annotation> AnnotationsManager::CreateAnnotation(int32_t type, CPDF_Root* catalog,
                                                                 Repository* repository) {
    switch (type) {
        case Annotation::kText:
            return std::make_shared<TextAnnotation>(repository, predefined_);
        case Annotation::kTextMarkup:
            return std::make_shared<TextMarkupAnnotation>(repository);
        case Annotation::kLink:
            return std::make_shared<LinkAnnotation>(repository, catalog);
        case Annotation::kWidget:
            return std::make_shared<WidgetAnnotation>(repository, catalog);
        case Annotation::kStamp:
            return std::make_shared<StampAnnotation>(repository, predefined_);
        case Annotation::kInk:
            return std::make_shared<InkAnnotation>(repository);
        case Annotation::kTrapNet:
            return std::make_shared<TrapNetAnnotation>(repository);
        case Annotation::kOther:
            return std::make_shared<Annotation>(repository, Annotation::kOther);
        default:
            return nullptr;
    }
}

void AnnotationsManager::Load(const PDFObjectArray* annots, const PDFObjectReference* reference,
                              CPDF_Root* catalog, Repository* repository, AcroForm* form) {
    // Later calls do nothing until Clear or SetLoaded(false); otherwise the lists would hold the
    // annotations twice.
    if (loaded_)
        return;
    // Remembered even when there is no array, so that Save can write a new one under the same
    // object number.
    if (reference != nullptr)
        annotsReference_ = std::make_unique<PDFObjectReference>(reference->GetObjectNumber(),
                                                                reference->GetGeneration());
    LoadState state;
    state.catalog = catalog;
    state.repository = repository;
    state.form = form;
    // Without an array or a repository the lists stay empty, yet the page still counts as loaded.
    if (annots != nullptr && repository != nullptr) {
        // A copy: entries load objects through the file's cache one by one.
        const std::unique_ptr<PDFObject> copy = annots->Clone();
        const auto& array = static_cast<const PDFObjectArray&>(*copy);
        for (size_t i = 0; i < array.GetCount(); ++i) {
            const PDFObject& entry = *array.Get(i);
            try {
                LoadEntry(state, i, entry);
            } catch (const std::runtime_error&) {
                // One broken annotation (an engine exception, a malformed object) never blocks
                // the page: its entry is written back as it was.
                state.kept.emplace_back(i, entry.Clone());
            }
        }
    }
    // Replies go under the markups they answer, depth first; a reply whose parent is not
    // loaded before it stays as its entry.
    for (LoadState::LoadedMarkup& loaded : state.markups) {
        // Order matters here. With markup 5, reply 6 to 5 and reply 7 to 6 in that order, 5 enters
        // markups_, 6 is attached to it, and 7 finds 6 through 5. With 7 standing first, markups_
        // is still empty, so 7 goes to the kept entries.
        if (loaded.markup->GetInReplyTo() == nullptr) {
            markups_.push_back(loaded.markup);
        } else {
            bool attached = false;
            for (const auto& parent : markups_) {
                if (parent->AttachReply(loaded.markup)) {
                    attached = true;
                    break;
                }
            }
            if (!attached) {
                state.kept.emplace_back(loaded.index, std::move(loaded.entry));
                // The entry has just been moved away, so it must not reach entries_ below.
                continue;
            }
        }
        // The raw pointer serves as an identity key: SaveMarkup compares it and does not follow
        // it.
        entries_.emplace_back(loaded.markup.get(), std::move(loaded.entry));
    }
    // Collected only after the replies are attached. The pop-up of a reply that found no parent is
    // therefore not owned, and stays as an entry beside that reply.
    std::set<uint32_t> owned;
    for (const auto& markup : markups_)
        CollectPopups(*markup, owned);
    for (LoadState::PopupEntry& popup : state.popups) {
        // If a loaded markup owns object 12, the entry for pop-up 12 is dropped here, because the
        // markup brings its pop-up along when it is saved. Keeping it too would list the pop-up
        // twice.
        if (popup.number == 0 || owned.count(popup.number) == 0)
            state.kept.emplace_back(popup.index, std::move(popup.entry));
    }
    // Entries kept during the walk come first, then unattached replies, then unowned pop-ups:
    // indexes 4, 1, 2 become 1, 2, 4.
    std::stable_sort(state.kept.begin(), state.kept.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [index, entry] : state.kept)
        kept_.push_back(std::move(entry));
    loaded_ = true;
}

void AnnotationsManager::LoadEntry(LoadState& state, size_t index, const PDFObject& entry) {
    // Not checked for null: Load calls this only when it has a repository.
    PDFFile& file = state.repository->GetPDFFile();
    const PDFObjectDictionary* dictionary = nullptr;
    const PDFObjectReference* own = nullptr;
    if (PDFObjectDictionary::ClassOf(entry)) {
        dictionary = static_cast<const PDFObjectDictionary*>(&entry);
    } else if (PDFObjectReference::ClassOf(entry)) {
        // Stays null for a dictionary written directly in the array. Where it is set, it tells the
        // annotation which object it came from.
        own = static_cast<const PDFObjectReference*>(&entry);
        const PDFObject* target = file.LoadObjByRef(*own);
        if (target != nullptr && PDFObjectDictionary::ClassOf(*target))
            dictionary = static_cast<const PDFObjectDictionary*>(target);
    }
    const PDFObject* subtypeEntry =
        dictionary != nullptr ? dictionary->GetObject("Subtype") : nullptr;
    // Also catches a reference that leads to no dictionary, and an entry that is neither a
    // dictionary nor a reference.
    if (subtypeEntry == nullptr || !PDFObjectName::ClassOf(*subtypeEntry)) {
        state.kept.emplace_back(index, entry.Clone());
        return;
    }
    // A copy: the file's cache may drop its object while the annotation reads it.
    const PDFObjectDictionary copy(*dictionary);
    // Taken as a string before anything else is loaded: subtypeEntry points into the file's
    // object, not into the copy.
    const std::string subtype = static_cast<const PDFObjectName*>(subtypeEntry)->GetValue();
    // Clones the array element, not the dictionary it leads to, so a reference is written back as
    // a reference.
    const auto keep = [&] { state.kept.emplace_back(index, entry.Clone()); };
    // Loaded markups wait in the state rather than in markups_, because whether one is a reply,
    // and to which parent, is settled after the walk.
    const auto markup = [&](std::shared_ptr<MarkupAnnotation> annotation) {
        if (annotation->Load(copy, own))
            state.markups.push_back({index, std::move(annotation), entry.Clone()});
        else
            keep();
    };

    if (subtype == "Text") {
        markup(std::make_shared<TextAnnotation>(state.repository, predefined_));
    } else if (subtype == "Popup") {
        const PDFObject* parent = copy.GetObject("Parent");
        const PDFObjectDictionary* parentDictionary = nullptr;
        if (parent != nullptr && PDFObjectReference::ClassOf(*parent)) {
            const PDFObject* target =
                file.LoadObjByRef(*static_cast<const PDFObjectReference*>(parent));
            if (target != nullptr && PDFObjectDictionary::ClassOf(*target))
                parentDictionary = static_cast<const PDFObjectDictionary*>(target);
        }
        const PDFObject* parentSubtype =
            parentDictionary != nullptr ? parentDictionary->GetObject("Subtype") : nullptr;
        // Only a parent with a readable subtype outside the markup set settles the matter now: the
        // pop-up of a Link is kept at once. With a missing or unreadable parent the pop-up waits,
        // since a markup may still claim it through its own /Popup.
        if (parentSubtype != nullptr && PDFObjectName::ClassOf(*parentSubtype) &&
            !IsMarkupSubtype(static_cast<const PDFObjectName*>(parentSubtype)->GetValue())) {
            keep();
        } else {
            state.popups.push_back(
                {index, own != nullptr ? own->GetObjectNumber() : 0, entry.Clone()});
        }
    } else if (subtype == "Link") {
        auto link = std::make_shared<LinkAnnotation>(state.repository, state.catalog);
        if (link->Load(copy, own))
            links_.push_back(std::move(link));
        else
            keep();
    } else if (subtype == "Highlight" || subtype == "Underline" || subtype == "Squiggly" ||
               subtype == "StrikeOut") {
        markup(std::make_shared<TextMarkupAnnotation>(state.repository));
    } else if (subtype == "Widget") {
        std::shared_ptr<WidgetAnnotation> widget;
        // Fields are found by the widget's reference, so a widget written directly in the array
        // takes the path without a field.
        std::shared_ptr<FormField> field = state.form != nullptr && own != nullptr
                                               ? state.form->FindFieldByReference(*own)
                                               : nullptr;
        if (field != nullptr) {
            // A widget the field already has is reused, so that the field and the page share one
            // object and a change made through either is seen by both.
            widget = field->FindWidget(*own);
            if (widget == nullptr)
                widget = field->CreateWidget(copy, *own, state.catalog);
        } else {
            widget = std::make_shared<WidgetAnnotation>(state.repository, state.catalog);
            // A widget that does not load would be written back from defaults: its entry is
            // kept instead.
            if (!widget->Load(copy, own))
                widget.reset();
        }
        if (widget != nullptr)
            widgets_.push_back(std::move(widget));
        else
            keep();
    } else if (subtype == "Stamp") {
        markup(std::make_shared<StampAnnotation>(state.repository, predefined_));
    } else if (subtype == "Ink") {
        markup(std::make_shared<InkAnnotation>(state.repository));
    } else if (subtype == "Square" || subtype == "Circle") {
        markup(std::make_shared<SquareAnnotation>(state.repository));
    } else if (subtype == "TrapNet") {
        // Drawn, and written back as it was: the model writes no TrapNet.
        keep();
        // Save does not write others_. The object serves those who ask for the page's annotations,
        // and the entry kept above is what goes back to the file.
        auto trapNet = std::make_shared<TrapNetAnnotation>(state.repository);
        if (trapNet->Load(copy, own))
            others_.push_back(std::move(trapNet));
    } else {
        keep();
        // If this does not load, nothing joins others_, but the entry is still written back.
        auto other = std::make_shared<Annotation>(state.repository, Annotation::kOther);
        if (other->Load(copy, own)) {
            // A file attachment that draws nothing of its own still shows that it is there.
            if (subtype == "FileAttachment" && other->GetAppearance() == nullptr) {
                const PDFObject* icon = copy.GetObject("Name");
                const PDFObjectName* name =
                    icon != nullptr ? icon->AsName(state.repository->GetFile()) : nullptr;
                // The icon is set on the object in others_ only; the kept entry is written back
                // without it.
                other->SetAppearance(FileAttachmentIcon::Build(
                    state.repository, name != nullptr ? name->GetValue() : std::string(),
                    other->GetColor().get()));
            }
            others_.push_back(std::move(other));
        }
    }
}

// With an array, the markup is stored and listed in it; with null, it is stored under its existing
// object and no array is touched.
void AnnotationsManager::SaveMarkup(MarkupAnnotation& markup, PDFObjectArray* annots,
                                    const PDFObjectReference* parent) {
    // Growth of the array is the sign that the markup stored itself.
    const size_t before = annots != nullptr ? annots->GetCount() : 0;
    markup.Save(annots, parent);
    if (annots != nullptr && annots->GetCount() == before) {
        // A markup that stores nothing (a text markup of no known kind) keeps its entry.
        for (const auto& [owner, entry] : entries_) {
            // A markup added after loading has no entry here, so nothing is listed for it.
            if (owner == &markup)
                annots->Add(*entry);
        }
    }
    // Read after the save, because a new markup gets its reference only then, and its replies need
    // that reference to name their parent.
    const PDFObjectReference* own = markup.GetReference();
    for (const auto& reply : markup.GetReplies()) {
        // The replies below a deleted reply are left out with it.
        if (reply->IsDeleted())
            continue;
        // A rebuilt array must name unchanged replies too, or they would vanish from the page; in
        // place, only changed ones need storing.
        if (annots != nullptr || reply->HasChanges())
            SaveMarkup(*reply, annots, own);
    }
}

std::unique_ptr<PDFObjectReference> AnnotationsManager::Save(PDFFile& file) {
    // The array is its own object and its list of annotations still holds, so only the annotations
    // themselves are stored, and the reference returned is the one the page already has.
    if (annotsReference_ != nullptr && !changed_) {
        for (const auto& markup : markups_) {
            if (!markup->IsDeleted() && markup->HasChanges())
                SaveMarkup(*markup, nullptr, nullptr);
        }
        for (const auto& link : links_) {
            if (!link->IsDeleted())
                link->Save(nullptr, nullptr);
        }
        for (const auto& widget : widgets_) {
            if (!widget->IsDeleted())
                widget->Save(nullptr, nullptr);
        }
        return std::make_unique<PDFObjectReference>(annotsReference_->GetObjectNumber(),
                                                    annotsReference_->GetGeneration());
    }
    // An annotation written in place in a direct array becomes an object of its own at its
    // first save: the array is then written anew too.
    bool needsArray = changed_;
    // Has to run before the saves below: they give annotations their references, and afterwards
    // nothing would show that the direct array lacks them.
    const auto withoutReference = [&needsArray](const Annotation& annotation) {
        if (annotation.GetReference() == nullptr && !annotation.IsDeleted())
            needsArray = true;
    };
    for (const auto& markup : markups_)
        withoutReference(*markup);
    for (const auto& link : links_)
        withoutReference(*link);
    for (const auto& widget : widgets_)
        withoutReference(*widget);

    // Shared because the file takes the array as an object when it is stored below.
    auto annots = std::make_shared<PDFObjectArray>();
    for (const auto& markup : markups_) {
        if (!markup->IsDeleted())
            SaveMarkup(*markup, annots.get(), nullptr);
    }
    for (const auto& link : links_) {
        if (!link->IsDeleted())
            link->Save(annots.get(), nullptr);
    }
    for (const auto& widget : widgets_) {
        if (!widget->IsDeleted())
            widget->Save(annots.get(), nullptr);
    }
    // Kept entries move behind the modelled ones: [TrapNet, Link] is rewritten as [Link, TrapNet].
    for (const auto& entry : kept_)
        annots->Add(*entry);
    if (annotsReference_ != nullptr) {
        // Replaces the array under its old number, so the page's /Annots reference stays valid.
        file.SetObject(annots, annotsReference_->GetObjectNumber(),
                       annotsReference_->GetGeneration());
    } else if (needsArray) {
        const std::shared_ptr<PDFObjectReference> added = file.AddIndirectObject(annots);
        // Remembered so that the next Save treats the array as an object of its own.
        annotsReference_ =
            std::make_unique<PDFObjectReference>(added->GetObjectNumber(), added->GetGeneration());
    } else {
        // The annotations were stored by the loops above. The new array is dropped, since the
        // page's direct one already names the same objects.
        return nullptr;
    }
    return std::make_unique<PDFObjectReference>(annotsReference_->GetObjectNumber(),
                                                annotsReference_->GetGeneration());
}

// The predefined streams and the connected handlers stay, and no change signal is raised. Unsaved
// changes to the lists are lost.
void AnnotationsManager::Clear() {
    annotsReference_.reset();
    changed_ = false;
    loaded_ = false;
    links_.clear();
    widgets_.clear();
    markups_.clear();
    others_.clear();
    kept_.clear();
    entries_.clear();
}

// Deleted links remain in the list, so a test for an empty list would not do.
bool AnnotationsManager::HasLinks() const {
    return std::any_of(links_.begin(), links_.end(),
                       [](const auto& link) { return !link->IsDeleted(); });
}

bool AnnotationsManager::HasMarkups() const {
    return std::any_of(markups_.begin(), markups_.end(),
                       [](const auto& markup) { return !markup->IsDeleted(); });
}

void AnnotationsManager::AddLink(std::shared_ptr<LinkAnnotation> link) {
    links_.push_back(std::move(link));
    changed_ = true;
    linksChanged_();
}

// The link must not be null. It stays in links_ with its mark, so GetLinks and GetAnnotations
// still return it; callers have to check IsDeleted.
void AnnotationsManager::DeleteLink(const std::shared_ptr<LinkAnnotation>& link) {
    link->SetDeleted(true);
    linksChanged_();
    changed_ = true;
}

void AnnotationsManager::AddMarkup(std::shared_ptr<MarkupAnnotation> markup) {
    markups_.push_back(std::move(markup));
    markupsChanged_();
    changed_ = true;
}

// Replies disappear with their parent although they are not marked themselves: Save does not
// descend into a deleted markup.
void AnnotationsManager::DeleteMarkup(const std::shared_ptr<MarkupAnnotation>& markup) {
    markup->SetDeleted(true);
    markupsChanged_();
    changed_ = true;
}

// The first top-level markup that accepts the reply ends the search. Handlers are told only on
// success.
bool AnnotationsManager::AddReplyByName(const std::string& name,
                                        const std::shared_ptr<MarkupAnnotation>& reply) {
    for (const auto& markup : markups_) {
        if (markup->AddReplyByName(name, reply)) {
            markupsChanged_();
            return true;
        }
    }
    return false;
}

void AnnotationsManager::AddWidget(std::shared_ptr<WidgetAnnotation> widget) {
    widgets_.push_back(std::move(widget));
    changed_ = true;
}

// Marks the widget without looking for it in widgets_, so the answer is true even for a widget of
// another page.
bool AnnotationsManager::DeleteWidget(const std::shared_ptr<WidgetAnnotation>& widget) {
    widget->SetDeleted(true);
    changed_ = true;
    return true;
}

// Replaces the whole list: a widget missing from the new one is no longer written by a rebuild.
void AnnotationsManager::SetWidgets(std::vector<std::shared_ptr<WidgetAnnotation>> widgets) {
    widgets_ = std::move(widgets);
    changed_ = true;
}

// Deleted annotations are included. Kept entries are not, as they have no annotation object, apart
// from those also loaded into others_.
std::vector<std::shared_ptr<Annotation>> AnnotationsManager::GetAnnotations() const {
    std::vector<std::shared_ptr<Annotation>> all;
    all.reserve(markups_.size() + links_.size() + widgets_.size() + others_.size());
    all.insert(all.end(), markups_.begin(), markups_.end());
    all.insert(all.end(), links_.begin(), links_.end());
    all.insert(all.end(), widgets_.begin(), widgets_.end());
    all.insert(all.end(), others_.begin(), others_.end());
    return all;
}

namespace {

// The list's members in the order `order` names them, then those it leaves out.
template <typename T>
void Reorder(std::vector<std::shared_ptr<T>>& list,
             const std::vector<std::shared_ptr<Annotation>>& order) {
    // A list {A, B, C} with the order {C, A} becomes {C, A, B}.
    std::vector<std::shared_ptr<T>> ordered;
    ordered.reserve(list.size());
    for (const std::shared_ptr<Annotation>& annotation : order) {
        const auto found = std::find_if(list.begin(), list.end(), [&](const auto& member) {
            // Members already taken are null after the move. Skipping them lets an annotation
            // named twice count once, and keeps a null in the order from matching an emptied slot.
            return member != nullptr && member.get() == annotation.get();
        });
        if (found != list.end())
            ordered.push_back(std::move(*found));
    }
    for (std::shared_ptr<T>& left : list) {
        if (left != nullptr)
            ordered.push_back(std::move(left));
    }
    list = std::move(ordered);
}

}  // namespace

// One order may mix all kinds: each list picks out its own members and ignores the rest. Order
// between kinds is not kept, so a widget named before a markup is still written after it.
void AnnotationsManager::SetOrder(const std::vector<std::shared_ptr<Annotation>>& order) {
    Reorder(markups_, order);
    Reorder(links_, order);
    Reorder(widgets_, order);
    Reorder(others_, order);
    changed_ = true;
}

// Takes the widget out of the list at once instead of marking it deleted; false when the page does
// not hold it.
bool AnnotationsManager::RemoveWidget(const std::shared_ptr<WidgetAnnotation>& widget) {
    const auto found = std::find(widgets_.begin(), widgets_.end(), widget);
    if (found == widgets_.end())
        return false;
    widgets_.erase(found);
    return true;
}

boost::signals2::connection AnnotationsManager::ChangeSignal::Connect(
    const std::function<void()>& handler) {
    // Threads that connect first at the same moment share one signal: one of them makes it and the
    // others wait. The flag is set last, with release order, so whoever reads it as true also sees
    // the finished signal.
    std::call_once(once_, [this] {
        signal_ = std::make_unique<boost::signals2::signal<void()>>();
        made_.store(true, std::memory_order_release);
    });
    return signal_->connect(handler);
}

// The acquire load pairs with the release store in Connect. Reading signal_ without it could race
// with a first connection on another thread.
void AnnotationsManager::ChangeSignal::operator()() {
    // Without a connection made there is no one to tell.
    if (made_.load(std::memory_order_acquire))
        (*signal_)();
}

// Dropping the returned connection does not disconnect the handler. A caller that may be destroyed
// earlier than this manager has to disconnect it or hold it in a scoped_connection.
boost::signals2::connection AnnotationsManager::ConnectLinksChanged(
    const std::function<void()>& handler) {
    return linksChanged_.Connect(handler);
}

boost::signals2::connection AnnotationsManager::ConnectMarkupsChanged(
    const std::function<void()>& handler) {
    return markupsChanged_.Connect(handler);
}

}  // namespace Core
