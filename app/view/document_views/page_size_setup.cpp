/*
 * Resizes a list of pages and gathers all the changes in one compound action that enters the undo
 * history at the end. PageStep handles one page: it asks if needed, resizes, fits the annotations
 * and drops the old rendering. SinglePage and RunHere call it directly, while Start runs a worker
 * that sends each step through OnGuiThread and waits for it before going on. The worker and the
 * GUI thread share the atomic counters and flags, and a Handoff block that outlives the job if
 * posted work is still queued.
 */
#include "app/view/document_views/page_size_setup.h"

#include <wx/app.h>

#include "app/commands/actions/action_helpers.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_size_action.h"
#include "engine/document/structure/pdf_page_labels.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "platform/utf8/utf8.h"
#include "vorla_version.h"

namespace {

constexpr uint32_t kQuestionText = 9112;
constexpr uint32_t kPageText = 45;
constexpr uint32_t kOfText = 42;
constexpr uint32_t kChangeAllText = 60443;

}  // namespace

// The fitter keeps a reference to the view, so the view must outlive the job.
PageSizeSetup::PageSizeSetup(std::vector<int32_t> pages, float width, float height,
                             DocumentView& view)
    : PageSizeSetup(std::move(pages), width, height, *view.GetEngineDocument(),
                    [&view](Core::MultipleAction& compound, int32_t page) {
                        view.FitPageAnnotations(compound, page);
                    }) {}

PageSizeSetup::PageSizeSetup(std::vector<int32_t> pages, float width, float height,
                             Core::Document& document, AnnotationFitter fitAnnotations)
    : pages_(std::move(pages)),
      width_(width),
      height_(height),
      document_(document),
      fitAnnotations_(std::move(fitAnnotations)),
      total_(static_cast<int32_t>(pages_.size())),
      compound_(std::make_unique<Core::MultipleAction>()),
      poster_([](std::function<void()> work) { wxTheApp->CallAfter(std::move(work)); }),
      handoff_(std::make_shared<Handoff>()) {
    // The labels are read here, on the GUI thread: the status text is asked from both threads.
    const std::shared_ptr<Core::PDFPageLabels> labels = document_.GetPageLabels();
    for (int32_t number = 1; number <= total_; ++number) {
        labels_.push_back(labels ? labels->GetLabel(number) : std::u16string());
    }
}

// The flag and the wake-up must precede the join: the worker may be waiting for posted work that
// this thread would have to run, and the join would then never return.
PageSizeSetup::~PageSizeSetup() {
    {
        std::lock_guard lock(handoff_->mutex);
        handoff_->abandoned = true;
    }
    handoff_->changed.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

// With 50 pages, current_ ends at 49 and the result is 100.0 / 50 * 49 = 98, since the last page
// does not advance the counter.
int PageSizeSetup::GetProgress() const {
    if (total_ <= 0) {
        return 0;
    }
    return static_cast<int>(100.0 / total_ * current_);
}

// Takes a zero-based position: label "iii", 2 and 10 give "iii" in quotes, then (Page 3  of  10).
// No space is added between the page word and the number, so the localized text has to bring its
// own.
std::u16string PageSizeSetup::StatusText(const std::u16string& label, int32_t current,
                                         int32_t total) {
    const std::u16string number = Platform::Utf8::Decode(std::to_string(current + 1));
    return u"\"" + (label.empty() ? number : label) + u"\" (" + Localization::LoadText(kPageText) +
           number + u" " + Localization::LoadText(kOfText) + u" " +
           Platform::Utf8::Decode(std::to_string(total)) + u") ";
}

std::u16string PageSizeSetup::GetStatusText() const {
    // Read once, so the label and the number agree even if the worker advances the counter
    // meanwhile.
    const int32_t current = current_;
    const std::u16string label = current >= 0 && current < static_cast<int32_t>(labels_.size())
                                     ? labels_[static_cast<size_t>(current)]
                                     : std::u16string();
    return StatusText(label, current, total_);
}

// Only records the request; the loops look at it after a page step, so the page in hand is still
// completed. Gives false for a second request or once the job is done.
bool PageSizeSetup::Cancel() {
    if (cancelRequested_ || done_) {
        return false;
    }
    cancelRequested_ = true;
    RaisePropertyChanged(ObserverGUI::kCancellationRequested);
    return true;
}

void PageSizeSetup::Start() {
    // Assigning to a thread that is still joinable would terminate the program.
    if (worker_.joinable()) {
        worker_.join();
    }
    worker_ = std::thread([this] { Run(); });
}

int32_t PageSizeSetup::Ask(int32_t pageIndex) {
    if (asker_) {
        return asker_(pageIndex + 1);
    }
    std::u16string text = Localization::LoadText(kQuestionText);
    const size_t at = text.find(u"%d");
    if (at != std::u16string::npos) {
        text.replace(at, 2, Platform::Utf8::Decode(std::to_string(pageIndex + 1)));
    }
    Message::ButtonList buttons;
    buttons.Add(Message::kYes)
        .Add(Message::kNo)
        .Add(Localization::LoadText(kChangeAllText), Message::kChangeAll);
    return Message::Show(u"" VORLA_PRODUCT_NAME, text, buttons, Message::kIconWarning,
                         GetMainFrame());
}

bool PageSizeSetup::ChangePage(Core::MultipleAction& compound, int32_t pageIndex) {
    if (pageIndex < 0 || pageIndex >= document_.GetPageCount()) {
        return false;
    }
    auto resize = std::make_unique<Core::PageSizeAction>(pageIndex, width_, height_);
    // Applied before the fitter runs, so that annotations are fitted to the new size, and stored
    // in the compound ahead of their moves.
    resize->Apply(document_);
    compound.Add(std::move(resize));
    if (fitAnnotations_) {
        fitAnnotations_(compound, pageIndex);
    }
    if (Core::Page* page = document_.GetPage(pageIndex)) {
        page->SetModified(true);
        page->ResetRendering();
    }
    return true;
}

bool PageSizeSetup::PageStep(size_t index) {
    const int32_t pageIndex = pages_[index];
    if (pageIndex < 0 || pageIndex >= document_.GetPageCount()) {
        return false;
    }
    Core::Page* page = document_.GetPage(pageIndex);
    // An empty page is changed without a question, and so is every later page once Change All was
    // answered. An answer other than Yes or Change All keeps the page.
    if (!changeAll_ && page != nullptr && !page->IsEmpty()) {
        const int32_t answer = Ask(pageIndex);
        if (answer == kChangeAll) {
            changeAll_ = true;
        } else if (answer != kYes) {
            return false;
        }
    }
    return ChangePage(*compound_, pageIndex);
}

// Can run only once per job, as it gives the compound away. done_ is set last, so whoever sees the
// job done finds its step already in the history.
void PageSizeSetup::Record() {
    // Also when every page was kept: the command is one step of the history.
    document_.GetUndoHistory().Add(std::move(compound_));
    done_ = true;
}

void PageSizeSetup::SinglePage() {
    if (pages_.empty()) {
        Record();
        return;
    }
    // A page that was kept adds nothing to the history here, yet the job still counts as done.
    if (PageStep(0)) {
        Record();
    }
    done_ = true;
}

void PageSizeSetup::RunHere() {
    for (size_t index = 0; index < pages_.size(); ++index) {
        PageStep(index);
        // Tested after the step, so a cancel never undoes the page just handled, and leaving
        // before the increment keeps current_ on the last page handled.
        if (cancelRequested_ || index + 1 == pages_.size()) {
            break;
        }
        ++current_;
    }
    Record();
}

bool PageSizeSetup::OnGuiThread(std::function<void()> work) {
    // The posted work holds its own share of the handoff, because it may run after the job is
    // destroyed.
    std::shared_ptr<Handoff> handoff = handoff_;
    uint64_t ticket = 0;
    {
        std::lock_guard lock(handoff->mutex);
        if (handoff->abandoned) {
            return false;
        }
        ticket = ++handoff->posted;
    }
    poster_([handoff, ticket, work = std::move(work)] {
        {
            std::unique_lock lock(handoff->mutex);
            // Late work stops here, before it touches the destroyed job. The job must be destroyed
            // on the thread that runs posted work, so that this cannot happen between the check
            // and work().
            if (handoff->abandoned) {
                return;
            }
        }
        // Runs without the mutex, since a question may stay open for long and the destructor needs
        // the same mutex.
        work();
        {
            std::lock_guard lock(handoff->mutex);
            handoff->finished = ticket;
        }
        handoff->changed.notify_all();
    });
    std::unique_lock lock(handoff->mutex);
    // Comparing tickets under the mutex means that a notification sent before the wait begins is
    // not lost.
    handoff->changed.wait(lock, [&] { return handoff->abandoned || handoff->finished >= ticket; });
    return handoff->finished >= ticket;
}

void PageSizeSetup::Run() {
    for (size_t index = 0; index < pages_.size(); ++index) {
        bool changed = false;
        // The step writes to a local of this loop, which holds because OnGuiThread returns only
        // when the work has finished or the job was let go. In the latter case the worker leaves
        // without recording.
        if (!OnGuiThread([this, index, &changed] { changed = PageStep(index); })) {
            return;
        }
        (void)changed;
        if (cancelRequested_ || index + 1 == pages_.size()) {
            break;
        }
        ++current_;
        RaiseStateChanged();
    }
    // Completion is announced from the worker, and only after the history has received the
    // compound.
    if (OnGuiThread([this] { Record(); })) {
        RaisePropertyChanged(ObserverGUI::kCompleted);
    }
}
