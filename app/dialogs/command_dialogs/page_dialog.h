#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class wxWindow;

// What every page dialog shares with the command that opens it: the page count, the current
// page index (from 0) and the chosen page list (indexes from 0). The commands' tests put an
// answerer in place of the windows: it gets the dialog, sets its results and gives OK (1) or
// Cancel (2).
class PageDialog {
public:
    PageDialog(const char16_t* name, int32_t pageCount, int32_t currentPage)
        : name_(name), pageCount_(pageCount), currentPage_(currentPage) {}
    virtual ~PageDialog() = default;
    PageDialog(const PageDialog&) = delete;
    PageDialog& operator=(const PageDialog&) = delete;

    const std::u16string& GetName() const noexcept { return name_; }
    int32_t GetPageCount() const noexcept { return pageCount_; }
    int32_t GetCurrentPage() const noexcept { return currentPage_; }
    // The chosen pages; the current page until the user or an answer changes them.
    virtual const std::vector<int32_t>& GetPageList() const { return pages_; }
    virtual void SetPageList(std::vector<int32_t> pages) { pages_ = std::move(pages); }

    // What answers every page dialog instead of its window; none restores the windows.
    using Answerer = std::function<int(PageDialog& dialog)>;
    static void SetAnswerer(Answerer answerer);

protected:
    // The answerer's result when one is set, else that of `show`.
    int AnswerOr(const std::function<int()>& show);

private:
    std::u16string name_;
    int32_t pageCount_;
    int32_t currentPage_;
    std::vector<int32_t> pages_{currentPage_};
};
