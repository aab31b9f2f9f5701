#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class wxWindow;

// The dialogs of the page commands: what pages to work on and the values of the command. They
// take the page count and the current page index (from 0) and give back a page list (indexes
// from 0) and their own values. Their windows are still to come: each answers Cancel (2) and
// writes a line to the process log, unless an answerer is set (the tests script them with it).
class PageDialog {
public:
    PageDialog(const char16_t* name, int32_t pageCount, int32_t currentPage, wxWindow* parent)
        : name_(name), pageCount_(pageCount), currentPage_(currentPage), parent_(parent) {}
    virtual ~PageDialog() = default;

    // OK (1) or Cancel (2).
    int ShowModal();

    const std::u16string& GetName() const noexcept { return name_; }
    int32_t GetPageCount() const noexcept { return pageCount_; }
    int32_t GetCurrentPage() const noexcept { return currentPage_; }
    wxWindow* GetParent() const noexcept { return parent_; }
    // The chosen pages; the current page until an answer changes them.
    const std::vector<int32_t>& GetPageList() const noexcept { return pages_; }
    void SetPageList(std::vector<int32_t> pages) { pages_ = std::move(pages); }

    // What answers every page dialog instead of its window; none restores the default.
    using Answerer = std::function<int(PageDialog& dialog)>;
    static void SetAnswerer(Answerer answerer);

private:
    std::u16string name_;
    int32_t pageCount_;
    int32_t currentPage_;
    wxWindow* parent_;
    std::vector<int32_t> pages_{currentPage_};
};

class DeletePagesDialog : public PageDialog {
public:
    DeletePagesDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent)
        : PageDialog(u"DeletePagesDialog", pageCount, currentPage, parent) {}
};

class RelocatePagesDialog : public PageDialog {
public:
    RelocatePagesDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent)
        : PageDialog(u"RelocatePagesDialog", pageCount, currentPage, parent) {}
    // The index of the page after which the pages go; -1 before the first.
    int32_t GetTarget() const noexcept { return target_; }
    void SetTarget(int32_t target) noexcept { target_ = target; }

private:
    int32_t target_ = -1;
};

class RotatePagesDialog : public PageDialog {
public:
    RotatePagesDialog(int32_t pageCount, int32_t currentPage, int32_t startAngle, wxWindow* parent)
        : PageDialog(u"RotatePagesDialog", pageCount, currentPage, parent), angle_(startAngle) {}
    // 0, 90, 180 or 270.
    int32_t GetAngle() const noexcept { return angle_; }
    void SetAngle(int32_t angle) noexcept { angle_ = angle; }

private:
    int32_t angle_;
};

class PageBackgroundDialog : public PageDialog {
public:
    PageBackgroundDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent)
        : PageDialog(u"PageBackgroundDialog", pageCount, currentPage, parent) {}
    // A colour reference, red in the lowest byte.
    uint32_t GetBackground() const noexcept { return background_; }
    void SetBackground(uint32_t colour) noexcept { background_ = colour; }

private:
    uint32_t background_ = 0xFFFFFF;
};

class PageSizeSetupDialog : public PageDialog {
public:
    PageSizeSetupDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent)
        : PageDialog(u"PageSizeSetupDialog", pageCount, currentPage, parent) {}
    // In points.
    float GetWidth() const noexcept { return width_; }
    float GetHeight() const noexcept { return height_; }
    void SetSize(float width, float height) noexcept {
        width_ = width;
        height_ = height;
    }

private:
    float width_ = 612.0f;
    float height_ = 792.0f;
};

class PageMarginSetupDialog : public PageDialog {
public:
    PageMarginSetupDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent)
        : PageDialog(u"PageMarginSetupDialog", pageCount, currentPage, parent) {}
    // Left, top, right and bottom, in points.
    const std::array<float, 4>& GetMargins() const noexcept { return margins_; }
    void SetMargins(const std::array<float, 4>& margins) noexcept { margins_ = margins; }

private:
    std::array<float, 4> margins_{};
};

class PageNumberDialog : public PageDialog {
public:
    PageNumberDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent)
        : PageDialog(u"PageNumberDialog", pageCount, currentPage, parent) {}
    int32_t GetStyle() const noexcept { return style_; }
    int32_t GetPosition() const noexcept { return position_; }
    void SetNumbering(int32_t style, int32_t position) noexcept {
        style_ = style;
        position_ = position;
    }

private:
    int32_t style_ = 0;
    int32_t position_ = 0;
};

// Which document to take pages from, which of its pages (none: all), where they go and whether
// they take the size of the page beside them.
class InsertPagesDialog : public PageDialog {
public:
    InsertPagesDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent)
        : PageDialog(u"InsertPagesDialog", pageCount, currentPage, parent),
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
