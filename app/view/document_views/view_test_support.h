#pragma once

// Test support: real documents made by Ghostscript (and turned by qpdf), opened as application
// documents, and a view without a window that supplies the window's answers and records what
// the layout told it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/base_document_view.h"
#include "engine/document/structure/file_info.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace ViewTesting {

// A page in points and the text drawn on it.
struct PageSpec {
    float width = 612.0f;
    float height = 792.0f;
};

// Whole numbers without decimals: Ghostscript turns "612.000000" into 612.0063.
inline std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

inline const Core::Testing::ScratchFolder& FixtureFolder() {
    static const Core::Testing::ScratchFolder folder;
    return folder;
}

// A PDF of the pages, each showing its number, with PostScript put before the pages (pdfmarks)
// and qpdf's arguments applied afterwards (e.g. "--rotate=+90:2"). Made once per name.
inline std::filesystem::path MakePdf(const std::string& name, const std::vector<PageSpec>& pages,
                                     const std::string& prologue = "",
                                     const std::vector<std::string>& qpdfArguments = {}) {
    const Core::Testing::ScratchFolder& folder = FixtureFolder();
    const std::filesystem::path pdf = folder / (name + ".pdf");
    if (std::filesystem::exists(pdf)) {
        return pdf;
    }
    std::string ps = "%!PS\n" + prologue + "\n/Helvetica findfont 48 scalefont setfont\n";
    for (size_t i = 0; i < pages.size(); ++i) {
        ps += "<< /PageSize [" + Number(pages[i].width) + " " + Number(pages[i].height) +
              "] >> setpagedevice 72 300 moveto (" + std::to_string(i + 1) + ") show showpage\n";
    }
    const std::filesystem::path made = qpdfArguments.empty() ? pdf : folder / (name + ".gs.pdf");
    const CodecInterop::ToolResult gs = CodecInterop::RunTool(
        folder, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-dAutoRotatePages=/None",
                 "-sDEVICE=pdfwrite", "-sOutputFile=" + made.string(),
                 folder.Write(name + ".ps", ps).string()});
    EXPECT_EQ(gs.exitCode, 0) << gs.err;
    if (!qpdfArguments.empty()) {
        std::vector<std::string> arguments = {"qpdf"};
        arguments.insert(arguments.end(), qpdfArguments.begin(), qpdfArguments.end());
        arguments.push_back(made.string());
        arguments.push_back(pdf.string());
        const CodecInterop::ToolResult qpdf = CodecInterop::RunTool(folder, arguments);
        EXPECT_EQ(qpdf.exitCode, 0) << qpdf.err;
    }
    return pdf;
}

inline std::vector<PageSpec> Letters(size_t count) {
    return std::vector<PageSpec>(count, PageSpec{612.0f, 792.0f});
}

// What pdfinfo says of each page of the file under the name ("size" gives "612 x 792", "rot"
// gives "90"), a value per page.
inline std::vector<std::string> PdfInfoOfPages(const std::filesystem::path& file,
                                               const std::string& name) {
    const std::string info =
        CodecInterop::RunTool(FixtureFolder(), {"pdfinfo", "-f", "1", "-l", "9999", file.string()})
            .out;
    std::vector<std::string> values;
    size_t start = 0;
    while (start < info.size()) {
        size_t end = info.find('\n', start);
        if (end == std::string::npos) {
            end = info.size();
        }
        const std::string line = info.substr(start, end - start);
        start = end + 1;
        const size_t colon = line.find(" " + name + ":");
        if (line.rfind("Page ", 0) != 0 || colon == std::string::npos) {
            continue;
        }
        std::string value = line.substr(colon + name.size() + 2);
        value.erase(0, value.find_first_not_of(' '));
        if (const size_t unit = value.find(" pts"); unit != std::string::npos) {
            value.erase(unit);
        }
        values.push_back(value);
    }
    return values;
}

// The text of each page as pdftotext reads it, blanks and line ends left out.
inline std::vector<std::string> PageTexts(const std::filesystem::path& file) {
    std::vector<std::string> texts;
    const size_t pages = PdfInfoOfPages(file, "size").size();
    for (size_t page = 1; page <= pages; ++page) {
        const std::string n = std::to_string(page);
        std::string text = CodecInterop::RunTool(
                               FixtureFolder(), {"pdftotext", "-f", n, "-l", n, file.string(), "-"})
                               .out;
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
        texts.push_back(text);
    }
    return texts;
}

// An application document loaded from the file with its controller.
struct OpenDocument {
    explicit OpenDocument(const std::filesystem::path& path) {
        EXPECT_TRUE(document->Load(path, Core::FileInfoDefaults{})) << path;
        controller = std::make_shared<DocumentController>(document.get());
    }
    ~OpenDocument() {
        controller.reset();
        document->StopPageWorkers();
    }

    std::unique_ptr<PDFDocument> document = std::make_unique<PDFDocument>();
    std::shared_ptr<DocumentController> controller;
};

// The window's side of a view: an 800 x 600 client with scroll bars of its own (no room taken
// from the client) and a mouse point the test sets.
class FakeView : public BaseDocumentView {
public:
    explicit FakeView(const std::shared_ptr<DocumentController>& controller,
                      int32_t zoomMode = kCustomZoom, int32_t viewType = 1)
        : BaseDocumentView(controller, zoomMode, viewType) {}

    void GetClientSize(SIZE& size) override { size = client; }
    void GetScrollBarSizes(SIZE& size) override { size = bars; }
    void GetClientRect(RECT& rect) override { rect = {0, 0, client.cx, client.cy}; }
    void CheckScrollBars(bool& hasHorizontal, bool& hasVertical) override {
        hasHorizontal = horizontalBar;
        hasVertical = verticalBar;
    }
    void Invalidate() override { ++invalidations; }
    void Draw(Graphics::Surface&) override {}
    bool GetLayoutAnchor(int32_t&, Math::Point&) override { return false; }
    void UpdateNavigationControls() override { ++navigationUpdates; }
    void SetScrollPosition(int32_t bar, int32_t position) override {
        (bar == 0 ? horizontalPosition : verticalPosition) = position;
    }
    void UpdateScrollRanges(const SIZE& size) override { ranges = size; }
    void SetScrollSizes(const SIZE& size) override { scrollSizes = size; }
    void ShowHorizontalScrollBar(bool show) override { horizontalBar = show; }
    void ShowVerticalScrollBar(bool show) override { verticalBar = show; }
    void GetCursorClientPoint(POINT& point) override { point = mouse; }
    // Posted tasks wait for RunPosted, as they would for the GUI loop.
    void PostToGuiThread(std::function<void()> task) override {
        const std::lock_guard<std::mutex> lock(postedMutex);
        posted.push_back(std::move(task));
    }
    size_t PostedCount() {
        const std::lock_guard<std::mutex> lock(postedMutex);
        return posted.size();
    }
    size_t RunPosted() {
        std::vector<std::function<void()>> tasks;
        {
            const std::lock_guard<std::mutex> lock(postedMutex);
            tasks.swap(posted);
        }
        for (auto& task : tasks)
            task();
        return tasks.size();
    }
    void RunActions(Core::PDFActionTree&) override { ++actionRuns; }
    bool IsEditMode() override { return false; }

    LayoutState& State() { return GetPageManager().GetState(); }
    std::vector<std::shared_ptr<PageView>> PageViews() {
        std::vector<std::shared_ptr<PageView>> views;
        for (auto view = GetPageManager().FirstPageView(); view;
             view = GetPageManager().NextPageView()) {
            views.push_back(view);
        }
        return views;
    }

    std::mutex postedMutex;
    std::vector<std::function<void()>> posted;
    SIZE client{800, 600};
    SIZE bars{0, 0};
    bool horizontalBar = true;
    bool verticalBar = true;
    POINT mouse{-1, -1};
    int32_t horizontalPosition = 0;
    int32_t verticalPosition = 0;
    SIZE ranges;
    SIZE scrollSizes;
    int invalidations = 0;
    int navigationUpdates = 0;
    int actionRuns = 0;
};

}  // namespace ViewTesting
