// Saving and copying pages while the page workers of a real multi-page file load and draw its
// pages, as a user does who saves right after opening: the workers decode and release the same
// stream data that the save and the copy read. Every file written must hold what the document
// holds, as our reader, pdfinfo and pdftotext see it. The sanitizer runs of the suite find the
// use of freed data and the races these tests provoke.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/document/model/document.h"
#include "engine/document/model/insert_page_context.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/document/open_document.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

constexpr int kPages = 6;

using OpenDocument = DocumentInterop::OpenedDocument;

std::string MustRun(const ScratchFolder& scratch, const std::vector<std::string>& args) {
    const CodecInterop::ToolResult result = RunTool(scratch, args);
    EXPECT_EQ(result.exitCode, 0) << args[0] << ": " << result.err;
    return result.out;
}

// Pages of text in two fonts and a picture, written by Ghostscript: the fonts and the picture
// are objects that every page shares, the content streams are compressed.
fs::path RealFile(const ScratchFolder& scratch) {
    std::string ps = "%!PS\n";
    for (int i = 1; i <= kPages; ++i) {
        const std::string n = std::to_string(i);
        ps += "/Helvetica findfont 18 scalefont setfont 72 720 moveto (Page " + n +
              " of the report) show\n"
              "/Times-Roman findfont 11 scalefont setfont\n";
        for (int line = 0; line < 8; ++line) {
            ps += "72 " + std::to_string(690 - line * 14) + " moveto (Line " +
                  std::to_string(line) + " on page " + n +
                  " says something about the weather) show\n";
        }
        ps +=
            "gsave 400 80 translate 100 100 scale 8 8 8 [8 0 0 8 0 0] "
            "{<00ff00ff00ff00ff00ff00ff00ff00ff>} image grestore showpage\n";
    }
    const fs::path source = scratch.Write("report.ps", ps);
    const fs::path pdf = scratch / "report.pdf";
    MustRun(scratch, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                      "-sOutputFile=" + pdf.string(), source.string()});
    return pdf;
}

std::string Text(const ScratchFolder& scratch, const fs::path& pdf) {
    return MustRun(scratch, {"pdftotext", "-q", pdf.string(), "-"});
}

// A file this document wrote: our reader opens it with every page, and its text is the
// original's.
void ExpectSameDocument(const ScratchFolder& scratch, const fs::path& saved,
                        const std::string& text) {
    OpenDocument again(saved);
    EXPECT_EQ(again.GetPageCount(), kPages) << saved;
    EXPECT_EQ(Text(scratch, saved), text) << saved;
}

// What differs from one save of a document to the next: the modification date and the second
// half of the file identifier.
std::string WithoutSaveStamps(std::string pdf) {
    // The value after the key up to the end of its string or array is blanked.
    for (const auto& [key, end] : {std::pair<std::string_view, char>{"/ModDate", ')'},
                                   std::pair<std::string_view, char>{"/ID", ']'}}) {
        const size_t at = pdf.find(key);
        const size_t stop = at != std::string::npos ? pdf.find(end, at) : std::string::npos;
        if (stop != std::string::npos) {
            pdf.erase(at + key.size(), stop - at - key.size());
        }
    }
    return pdf;
}

class DocumentWorkersTest : public ::testing::Test {
protected:
    // Every page asked for (the loader queues them all); with `draw`, every page's raster and
    // thumbnail asked for too.
    void KeepWorkersBusy(OpenDocument& document, bool draw) {
        for (int32_t i = 0; i < document.GetPageCount(); ++i) {
            Core::Page* page = document.GetPage(i);
            if (draw) {
                const Math::Rectangle visible(0.0f, 0.0f, 200.0f, 260.0f);
                page->RequestRender(screen_, 10.0f, 0.0f, visible);
                page->RequestThumbnail(screen_, 5.0f, 0.0f, visible);
            }
        }
    }

    ScratchFolder scratch_;
    Graphics::CairoImage image_{200, 260, Graphics::kImageFormatArgb32};
    Graphics::CairoSurface screen_{image_};
};

TEST_F(DocumentWorkersTest, SavingWhilePagesLoadAndDrawWritesWhatTheDocumentHolds) {
    const fs::path original = RealFile(scratch_);
    const std::string text = Text(scratch_, original);
    ASSERT_NE(text.find("Page 6 of the report"), std::string::npos);

    // The same save without any worker: what every save below must write.
    const fs::path quiet = scratch_ / "quiet.pdf";
    {
        OpenDocument document(original);
        SaveContext context;
        ASSERT_EQ(document.SaveCopy(quiet, false, false, context, {}), Core::kSaved);
    }
    ExpectSameDocument(scratch_, quiet, text);
    const std::string expected = WithoutSaveStamps(ScratchFolder::Read(quiet));

    const fs::path copy = scratch_ / "copy.pdf";
    int differing = 0;
    for (int round = 0; round < 200; ++round) {
        OpenDocument document(original);
        KeepWorkersBusy(document, round % 2 == 1);
        SaveContext context;
        ASSERT_EQ(document.SaveCopy(copy, false, false, context, {}), Core::kSaved) << round;
        // Byte for byte the quiet save but for its stamps; a file that differs must still be the
        // same document.
        if (WithoutSaveStamps(ScratchFolder::Read(copy)) != expected) {
            ++differing;
            ExpectSameDocument(scratch_, copy, text);
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(DocumentWorkersTest, SavingAsOverTheOpenFileWhilePagesDrawKeepsEveryPage) {
    const fs::path original = RealFile(scratch_);
    const std::string text = Text(scratch_, original);
    const fs::path working = scratch_ / "working.pdf";
    fs::copy_file(original, working);
    OpenDocument document(working);
    for (int round = 0; round < 20; ++round) {
        KeepWorkersBusy(document, true);
        SaveContext context;
        // The document then reads the file it wrote; the workers go on with it.
        ASSERT_EQ(document.SaveAs(working, false, round % 4 == 0, context, {}), Core::kSaved)
            << round;
    }
    document.StopPageWorkers();
    ExpectSameDocument(scratch_, working, text);
}

TEST_F(DocumentWorkersTest, CopyingPagesFromADocumentWhosePagesLoadAndDraw) {
    const fs::path original = RealFile(scratch_);
    const std::string text = Text(scratch_, original);
    OpenDocument source(original);
    for (int round = 0; round < 20; ++round) {
        OpenDocument target(original);
        KeepWorkersBusy(source, true);
        std::vector<uint32_t> all;
        for (uint32_t i = 0; i < kPages; ++i) {
            all.push_back(i);
        }
        Core::InsertPageContext progress;
        ASSERT_TRUE(target.InsertPages(source, -1, all, progress));
        for (uint32_t i = 0; i < kPages; ++i) {
            target.RemovePage(kPages);
        }
        SaveContext context;
        const fs::path copied = scratch_ / "copied.pdf";
        ASSERT_EQ(target.SaveCopy(copied, false, false, context, {}), Core::kSaved);
        if (round % 5 == 0) {
            ExpectSameDocument(scratch_, copied, text);
        }
    }
}

TEST_F(DocumentWorkersTest, PagesDrawWhileAnotherThreadReplacesTheirSharedFontsAndResources) {
    // The pages share one font list and its fonts. While the workers load and draw every page
    // again and again, another thread replaces those objects through the file: an object that a
    // worker found before it was replaced must stay readable.
    const fs::path original = RealFile(scratch_);
    OpenDocument document(original);
    Core::PDFFile& file = document.GetFile();
    std::vector<uint32_t> shared;
    {
        Core::Page& first = *document.GetPageRepository().Find(0);
        Core::PDFObjectDictionary* resources =
            first.GetPdfPage()->GetResources()->Get_Dictionary(file);
        ASSERT_NE(resources, nullptr);
        const auto* fonts =
            dynamic_cast<const Core::PDFObjectReference*>(resources->GetObject("Font"));
        ASSERT_NE(fonts, nullptr);
        shared.push_back(fonts->GetObjectNumber());
        const Core::PDFObject* list = file.LoadObjByRef(*fonts);
        ASSERT_EQ(list->GetType(), Core::EPOT_Dictionary);
        for (const auto& [name, value] :
             static_cast<const Core::PDFObjectDictionary*>(list)->GetEntries()) {
            if (const auto* font = dynamic_cast<const Core::PDFObjectReference*>(value.get())) {
                shared.push_back(font->GetObjectNumber());
            }
        }
    }
    ASSERT_GE(shared.size(), 3u);

    std::atomic<int> drawn{0};
    const auto connection = document.GetPageRenderer().ConnectRendered([&] { ++drawn; });
    std::atomic<bool> done{false};
    std::thread replacer([&] {
        for (int round = 0; !done.load(); ++round) {
            for (uint32_t number : shared) {
                if (round % 2 == 0) {
                    std::shared_ptr<Core::PDFObject> copy =
                        file.LoadObjByRef(Core::PDFObjectReference(number, 0))->Clone();
                    file.SetObject(std::move(copy), number, 0);
                } else {
                    file.MarkObjectChanged(number);
                }
            }
            std::this_thread::yield();
        }
    });
    const Math::Rectangle visible(0.0f, 0.0f, 200.0f, 260.0f);
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        for (int32_t i = 0; i < document.GetPageCount(); ++i) {
            Core::Page* page = document.GetPageRepository().Find(i);
            page->Unload(false);
            page->ResetRendering();
            document.GetPage(i);
            page->RequestRender(screen_, 10.0f, 0.0f, visible);
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto allDrawn = [&] {
            for (int32_t i = 0; i < document.GetPageCount(); ++i) {
                if (document.GetPageRepository().Find(i)->GetRenderState() !=
                    Core::Page::RenderDone) {
                    return false;
                }
            }
            return true;
        };
        while (!allDrawn() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(allDrawn()) << round;
    }
    done = true;
    replacer.join();
    document.StopPageWorkers();
    EXPECT_EQ(drawn.load(), kRounds * kPages);
    for (int32_t i = 0; i < document.GetPageCount(); ++i) {
        Core::Page& page = *document.GetPageRepository().Find(i);
        std::lock_guard content(page.GetContentLock());
        EXPECT_FALSE(page.GetContent().empty()) << i;
    }
}

}  // namespace
