#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/geometry/matrix.h"

namespace Core {

class BDCElement;
class Colontitle;
class PageElementSequence;
class CoreColontitleMng;
class Document;
class Page;
class XObjectForm;

// Turns the header and footer artifacts of parsed pages back into the manager's headers and
// footers. An artifact of a page becomes a header when the same artifact stands on every page
// of the page's parity (then it is for even or odd page numbers) or on every page (all pages);
// what is recognised leaves the page content, so that it is drawn and written once, through the
// manager. Artifacts that an existing header stands for are removed as pages are parsed.
//
// Pages are parsed on the GUI thread and on the page loader; one import runs at a time. A page
// parsed on one thread while the other imports waits in a queue and is imported by whichever
// thread holds the import when it ends, so that no thread waits for a page the other is loading.
// A page joins the queue only once its load is over, so that an import never meets it half
// loaded and passes it over.
class ColontitleImporter {
public:
    ColontitleImporter(Document& document, CoreColontitleMng& manager);
    ~ColontitleImporter();
    ColontitleImporter(const ColontitleImporter&) = delete;
    ColontitleImporter& operator=(const ColontitleImporter&) = delete;

    // Called with the page's locks held, at the end of its parsing: on the thread of a running
    // import (a page its scan loads) the page only confirms or refutes the patterns; otherwise
    // it waits for its thread's AfterPageLoaded.
    void OnPageLoaded(Page& page);
    // Called once the thread that parsed a page holds none of its locks: the pages this thread
    // parsed join the queue, and when `import` the pages waiting are imported, unless another
    // thread imports (it takes them when its import ends) or this thread's import is loading
    // pages of its scan (the import takes them when it ends). An import holds one page's lock
    // at a time.
    void AfterPageLoaded(bool import);
    // The page loses the artifacts equal to existing headers; nothing is imported.
    void StripOnLoad(Page& page);

    // The top-level marked-content elements "Artifact" with /Type /Pagination /Subtype /Header
    // and exactly one child, in content order.
    static std::vector<BDCElement*> FindPaginationArtifacts(Page& page);
    // The form drawn by the artifact's one child; null when the child is no Do of a form.
    static XObjectForm* FormOf(const BDCElement& artifact);
    // Forms of the same length whose text objects and images pair one to one.
    static bool ArtifactsEqual(const BDCElement& a, const BDCElement& b);

private:
    // What the import keeps of a pattern: the artifact names it on the sample page only; the
    // form and its content stay alive whatever the page does meanwhile.
    struct Pattern {
        const BDCElement* artifact = nullptr;
        std::shared_ptr<XObjectForm> form;
        std::shared_ptr<PageElementSequence> content;
        Math::Matrix ctm;
    };
    static bool FormsEqual(const PageElementSequence* a, const PageElementSequence* b);
    static const PageElementSequence* ContentOf(const BDCElement& artifact);

    void Drain();
    Page* TakePending();
    bool HasPending();

    void Import(Page& page);
    void RemoveEmptyArtifacts(Page& page, std::vector<BDCElement*>& candidates);
    void RemoveMatchingArtifacts(Page& page, std::vector<BDCElement*>& candidates);
    void SetPattern(const std::vector<BDCElement*>& candidates);
    // The first artifact equal to the pattern, or the end.
    static std::vector<BDCElement*>::iterator FindEqual(std::vector<BDCElement*>& artifacts,
                                                        const Pattern& pattern);
    void CheckPage(Page& page);
    // False when the page is not loaded once its lock is held: another thread unloaded it after
    // it was seen loaded, and its artifacts went with its content.
    bool CheckPageIfLoaded(Page& page);
    bool ScanPages(bool oddStart);
    bool AnyKind() const;
    bool CreateColontitles();
    bool SeparateSharedForms();
    void RemoveRecognised(Page& page);
    void Reset();

    Document& document_;
    CoreColontitleMng& manager_;

    // One import at a time; held by the import's thread from its start to its end.
    std::recursive_mutex importMutex_;
    std::atomic<std::thread::id> importer_{};
    std::mutex pendingMutex_;
    std::vector<Page*> pending_;
    // Pages whose parsing ended on a thread that has not let go of them yet, with that thread.
    std::vector<std::pair<std::thread::id, Page*>> parsed_;

    // The running import; only its thread touches it.
    bool busy_ = false;
    bool checkedInLoad_ = false;
    int32_t sampleIndex_ = -1;
    std::vector<Pattern> patterns_;
    std::vector<bool> common_;
    std::vector<int32_t> kinds_;
    std::vector<std::unique_ptr<Colontitle>> created_;
    std::vector<Page*> keptPages_;
    Page* firstPage_ = nullptr;
};

}  // namespace Core
