#pragma once

// Test support for the retain job: reportlab documents whose repeated content stands on chosen
// pages, the images of a page in drawing order, a block's whole range, and the listings and
// renderings of peer tools.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/document/model/pdf_document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/text/blocks/text_block.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace RetainTesting {

namespace fs = std::filesystem;

inline const Core::Testing::ScratchFolder& Scratch() {
    static const Core::Testing::ScratchFolder folder;
    return folder;
}

// A Letter document of `pages` pages made by reportlab once per name: each page has its body
// line (and `lines` more lines of filler); the pages numbered in `logoPages` carry a logo picture
// at the top right and a footer line, those in `stampPages` a stamp picture at the bottom right.
inline fs::path MakeDocument(const std::string& name, int pages, const std::string& logoPages,
                             const std::string& stampPages, int lines = 0) {
    const fs::path pdf = Scratch().Path() / (name + ".pdf");
    if (fs::exists(pdf)) {
        return pdf;
    }
    const std::string script =
        "import sys\n"
        "from PIL import Image\n"
        "from reportlab.pdfgen import canvas\n"
        "from reportlab.lib.pagesizes import letter\n"
        "folder = sys.argv[1]\n"
        "Image.new('RGB', (64, 32), (200, 30, 30)).save(folder + '/logo.png')\n"
        "Image.new('RGB', (40, 40), (30, 30, 200)).save(folder + '/stamp.png')\n"
        "c = canvas.Canvas(sys.argv[2], pagesize=letter)\n"
        "for n in range(1, " +
        std::to_string(pages) +
        " + 1):\n"
        "    c.setFont('Helvetica', 12)\n"
        "    c.drawString(72, 700, 'Body of page %d' % n)\n"
        "    for k in range(" +
        std::to_string(lines) +
        "):\n"
        "        c.setFont('Helvetica', 1)\n"
        "        c.drawString(72, 690 - k * 1.1, 'filler line %d of page %d' % (k, n))\n"
        "    c.setFont('Helvetica', 12)\n"
        "    if n in [" +
        logoPages + "] or '" + logoPages +
        "' == 'all':\n"
        "        c.drawImage(folder + '/logo.png', 450, 720, 64, 32)\n"
        "        c.drawString(72, 40, 'Quarterly report footer')\n"
        "    if n in [" +
        stampPages +
        "]:\n"
        "        c.drawImage(folder + '/stamp.png', 500, 60, 40, 40)\n"
        "    c.showPage()\n"
        "c.save()\n";
    const fs::path py = Scratch().Path() / (name + ".py");
    {
        std::FILE* file = std::fopen(py.c_str(), "w");
        std::fputs(script.c_str(), file);
        std::fclose(file);
    }
    const CodecInterop::ToolResult made = CodecInterop::RunTool(
        Scratch(), {"/usr/bin/python3", py.string(), Scratch().Path().string(), pdf.string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return pdf;
}

inline void CollectImages(Core::PageElementSequence& sequence,
                          std::vector<Core::PageElement*>& images) {
    for (size_t i = 0; i < sequence.size(); ++i) {
        Core::PageElement* element = sequence.GetChild(i);
        if (element->GetType() == Core::PageElement::kInlineImage ||
            element->GetType() == Core::PageElement::kRasterImage) {
            images.push_back(element);
        } else if (auto* inner = dynamic_cast<Core::PageElementSequence*>(element)) {
            CollectImages(*inner, images);
        }
    }
}

inline std::vector<Core::PageElement*> ImagesOf(PDFDocument& document, int32_t page) {
    std::vector<Core::PageElement*> images;
    Core::Page* loaded = document.GetPageRepository().GetLoadedPage(page);
    CollectImages(loaded->GetContent(), images);
    return images;
}

// The index of the page's block whose text starts with the text; -1 when none does.
inline int32_t BlockStartingWith(PDFDocument& document, int32_t page, const std::u16string& text) {
    Core::Page* loaded = document.GetPageRepository().GetLoadedPage(page);
    loaded->BuildTextBlocks();
    for (size_t i = 0; i < loaded->GetTextBlockCount(); ++i) {
        if (loaded->GetTextBlock(i).GetText().rfind(text, 0) == 0) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

inline fs::path SaveCopy(PDFDocument& document, const std::string& name) {
    const fs::path path = Scratch().Path() / name;
    SaveContext context;
    EXPECT_EQ(document.SaveCopy(path, false, false, context, {}), Core::kSaved);
    return path;
}

inline std::string Run(const std::vector<std::string>& command) {
    const CodecInterop::ToolResult result = CodecInterop::RunTool(Scratch(), command);
    EXPECT_EQ(result.exitCode, 0) << command[0] << ": " << result.err;
    return result.out;
}

// What pdfcore lists of the file's headers and footers.
inline std::string HeadersOf(const fs::path& pdf) {
    return Run({std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore", "headers", pdf.string()});
}

// Every page drawn by pdftoppm as gray PGM files; the files' contents in page order.
inline std::vector<std::string> Rendered(const fs::path& pdf, const std::string& stem) {
    const fs::path prefix = Scratch().Path() / stem;
    Run({"pdftoppm", "-r", "36", "-gray", pdf.string(), prefix.string()});
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(Scratch().Path())) {
        const std::string file = entry.path().filename().string();
        if (file.rfind(stem + "-", 0) == 0 && entry.path().extension() == ".pgm") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> pages;
    for (const fs::path& file : files) {
        std::FILE* in = std::fopen(file.c_str(), "rb");
        std::string bytes;
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
            bytes.append(buffer, got);
        }
        std::fclose(in);
        pages.push_back(bytes);
    }
    return pages;
}

// How many bytes of two renderings differ by more than a few gray levels.
inline size_t DifferingPixels(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return a.size() + b.size();
    }
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        differing += d > 8 || d < -8;
    }
    return differing;
}

}  // namespace RetainTesting
