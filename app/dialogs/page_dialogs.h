#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class wxWindow;

#include "app/dialogs/delete_pages_dialog.h"
#include "app/dialogs/page_background_dialog.h"
#include "app/dialogs/page_dialog.h"
#include "app/dialogs/page_margin_setup_dialog.h"
#include "app/dialogs/page_number_dialog.h"
#include "app/dialogs/page_size_setup_dialog.h"
#include "app/dialogs/relocate_pages_dialog.h"
#include "app/dialogs/rotate_pages_dialog.h"
#include "app/dialogs/select_text_dialog.h"

// The page dialogs whose windows are still to come: each answers Cancel (2) and writes a line
// to the process log, unless an answerer is set (PageDialog).
class PendingPageDialog : public PageDialog {
public:
    PendingPageDialog(const char16_t* name, int32_t pageCount, int32_t currentPage,
                      wxWindow* parent)
        : PageDialog(name, pageCount, currentPage), parent_(parent) {}
    // OK (1) or Cancel (2).
    int ShowModal();
    wxWindow* GetParentWindow() const noexcept { return parent_; }

private:
    wxWindow* parent_;
};

// Which document to take pages from, which of its pages (none: all), where they go and whether
// they take the size of the page beside them.
class InsertPagesDialog : public PendingPageDialog {
public:
    InsertPagesDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent)
        : PendingPageDialog(u"InsertPagesDialog", pageCount, currentPage, parent),
          position_(currentPage) {}
    const std::filesystem::path& GetSource() const noexcept { return source_; }
    // Indexes of the source's pages, from 0.
    const std::vector<uint32_t>& GetSourcePages() const noexcept { return sourcePages_; }
    // The index of the page after which the pages go; -1 before the first.
    int32_t GetPosition() const noexcept { return position_; }
    bool GetMatchSize() const noexcept { return matchSize_; }
    void SetInsertion(std::filesystem::path source, std::vector<uint32_t> pages, int32_t position,
                      bool matchSize) {
        source_ = std::move(source);
        sourcePages_ = std::move(pages);
        position_ = position;
        matchSize_ = matchSize;
    }

private:
    std::filesystem::path source_;
    std::vector<uint32_t> sourcePages_;
    int32_t position_;
    bool matchSize_ = false;
};
