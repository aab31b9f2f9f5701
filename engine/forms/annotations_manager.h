#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

namespace Core {

class AcroForm;
class Annotation;
class CPDF_Root;
class LinkAnnotation;
class MarkupAnnotation;
class PDFFile;
class PDFObject;
class PDFObjectArray;
class PDFObjectReference;
class PredefinedAppStreamsMan;
class Repository;
class WidgetAnnotation;

// The annotations of one page as objects of the annotation model: links, widgets (in tab
// order), top-level markup annotations (replies are held by their parents) and other
// annotations, read once from the page's /Annots, and written back in place or as a new
// /Annots array when annotations were added or deleted.
//
// Nothing of the page's /Annots is lost by a rebuilt array: every entry that no list writes
// (entries that do not load or throw, pop-ups of no loaded parent, TrapNet and unknown
// subtypes, replies without a parent) is kept and written back as it was.
//
// No lock of its own: the page loads and saves it under its locks.
class AnnotationsManager {
public:
    explicit AnnotationsManager(PredefinedAppStreamsMan* predefined = nullptr);
    virtual ~AnnotationsManager();
    AnnotationsManager(const AnnotationsManager&) = delete;
    AnnotationsManager& operator=(const AnnotationsManager&) = delete;

    // Reads the array's entries (nothing once loaded). `reference` is the page's /Annots
    // reference, null when the array stands in the page dictionary. An engine exception of one
    // entry keeps that entry as it is and goes on.
    void Load(const PDFObjectArray* annots, const PDFObjectReference* reference, CPDF_Root* catalog,
              Repository* repository, AcroForm* form);
    // Stores changed annotations; when the lists changed, a new /Annots array (markups with
    // their pop-ups and replies, links, widgets, then the kept entries). Answers the reference
    // of the page's /Annots, or null when the page keeps its direct array.
    std::unique_ptr<PDFObjectReference> Save(PDFFile& file);
    // Back to the state after construction.
    void Clear();

    // An empty annotation of the type code, for Load: text, text markup, link, widget, stamp,
    // ink, TrapNet or plain; empty for other codes (squares and circles, pop-ups).
    std::shared_ptr<Annotation> CreateAnnotation(int32_t type, CPDF_Root* catalog,
                                                 Repository* repository);

    const std::vector<std::shared_ptr<LinkAnnotation>>& GetLinks() const noexcept { return links_; }
    const std::vector<std::shared_ptr<WidgetAnnotation>>& GetWidgets() const noexcept {
        return widgets_;
    }
    const std::vector<std::shared_ptr<MarkupAnnotation>>& GetMarkups() const noexcept {
        return markups_;
    }
    const std::vector<std::shared_ptr<Annotation>>& GetOtherAnnotations() const noexcept {
        return others_;
    }
    // The entries written back as they were, in /Annots order.
    const std::vector<std::unique_ptr<PDFObject>>& GetKeptEntries() const noexcept { return kept_; }
    // At least one that is not deleted.
    bool HasLinks() const;
    bool HasMarkups() const;

    void AddLink(std::shared_ptr<LinkAnnotation> link);
    void DeleteLink(const std::shared_ptr<LinkAnnotation>& link);
    void AddMarkup(std::shared_ptr<MarkupAnnotation> markup);
    void DeleteMarkup(const std::shared_ptr<MarkupAnnotation>& markup);
    // Attaches the reply under the markup of that name (depth first); true on success.
    bool AddReplyByName(const std::string& name, const std::shared_ptr<MarkupAnnotation>& reply);
    void AddWidget(std::shared_ptr<WidgetAnnotation> widget);
    bool DeleteWidget(const std::shared_ptr<WidgetAnnotation>& widget);
    // Every annotation of the lists in the order a rebuilt /Annots holds them: markups, links,
    // widgets, others (replies stay with their parents).
    std::vector<std::shared_ptr<Annotation>> GetAnnotations() const;
    // The same annotations in another order: each list takes the order in which the given list
    // names its members (so the widgets' tab order follows it), and the list is marked changed.
    // Members the given list leaves out keep their places after the ones it names; annotations
    // that are not the page's are ignored.
    void SetOrder(const std::vector<std::shared_ptr<Annotation>>& order);
    // The tab order.
    void SetWidgets(std::vector<std::shared_ptr<WidgetAnnotation>> widgets);
    bool RemoveWidget(const std::shared_ptr<WidgetAnnotation>& widget);

    void SetChanged(bool changed) noexcept { changed_ = changed; }
    bool IsChanged() const noexcept { return changed_; }
    bool IsLoaded() const noexcept { return loaded_; }
    void SetLoaded(bool loaded) noexcept { loaded_ = loaded; }
    PredefinedAppStreamsMan* GetPredefinedAppStreams() const noexcept { return predefined_; }

    boost::signals2::connection ConnectLinksChanged(const std::function<void()>& handler);
    boost::signals2::connection ConnectMarkupsChanged(const std::function<void()>& handler);

private:
    // A change signal made when first connected: the pages of a long document that nothing
    // watches (read by a search, say) hold none. Connected and raised on any thread.
    class ChangeSignal {
    public:
        boost::signals2::connection Connect(const std::function<void()>& handler);
        void operator()();

    private:
        std::once_flag once_;
        std::atomic<bool> made_{false};
        std::unique_ptr<boost::signals2::signal<void()>> signal_;
    };

    struct LoadState;
    void LoadEntry(LoadState& state, size_t index, const PDFObject& entry);
    // Saves a markup and its replies after it, each reply with its parent's reference.
    void SaveMarkup(MarkupAnnotation& markup, PDFObjectArray* annots,
                    const PDFObjectReference* parent);

    PredefinedAppStreamsMan* predefined_;
    std::unique_ptr<PDFObjectReference> annotsReference_;
    // Atomic: a header import on a loader thread asks whether a page's annotations changed
    // while another thread unloads that page.
    std::atomic<bool> changed_{false};
    bool loaded_ = false;
    std::vector<std::shared_ptr<LinkAnnotation>> links_;
    std::vector<std::shared_ptr<WidgetAnnotation>> widgets_;
    std::vector<std::shared_ptr<MarkupAnnotation>> markups_;
    std::vector<std::shared_ptr<Annotation>> others_;
    std::vector<std::unique_ptr<PDFObject>> kept_;
    // The /Annots entry of each markup read from the file: written back as it was when the
    // markup does not store itself (a text markup of no known kind).
    std::vector<std::pair<const MarkupAnnotation*, std::unique_ptr<PDFObject>>> entries_;
    ChangeSignal linksChanged_;
    ChangeSignal markupsChanged_;
};

}  // namespace Core
