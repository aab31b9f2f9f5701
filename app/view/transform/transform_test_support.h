#pragma once

// Test support: real pages made by Ghostscript, opened as engine documents; the page-to-device
// matrices of a view at 100 % and 200 % turned by 0 and 90 degrees; the drag protocol as the
// view drives it; a command registry whose refreshes are logged; a Cairo image to paint on.

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/actions/action_registry.h"
#include "app/view/transform/transformer.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace TransformTesting {

namespace fs = std::filesystem;

inline const Core::Testing::ScratchFolder& Scratch() {
    static const Core::Testing::ScratchFolder folder;
    return folder;
}

inline std::string File(const std::string& name) {
    return (Scratch() / name).string();
}

// A PostScript page of US Letter size turned into PDF by Ghostscript, its colour images written
// as JPEG image objects. Made once per name.
inline fs::path MakePdf(const std::string& name, const std::string& postScript) {
    const fs::path pdf = Scratch() / (name + ".pdf");
    if (fs::exists(pdf)) {
        return pdf;
    }
    const CodecInterop::ToolResult gs = CodecInterop::RunTool(
        Scratch(),
        {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-dAutoRotatePages=/None",
         "-sDEVICE=pdfwrite", "-dAutoFilterColorImages=false", "-sColorImageFilter=DCTEncode",
         "-dDownsampleColorImages=false", "-sOutputFile=" + pdf.string(),
         Scratch().Write(name + ".ps", "%!PS\n" + postScript).string()});
    EXPECT_EQ(gs.exitCode, 0) << gs.err;
    return pdf;
}

// PostScript that defines `picture` (sx sy x y picture): a 64 x 64 colour image, its samples
// varied by the multiplier on the stack below (k sx sy x y picture).
inline const char* PicturePrologue() {
    return "<< /PageSize [612 792] >> setpagedevice\n"
           "/picture { gsave translate scale /k exch def /s 12288 string def\n"
           "  0 1 12287 { dup k mul 255 and s 3 1 roll put } for\n"
           "  64 64 8 [64 0 0 -64 0 64] s false 3 colorimage grestore } def\n";
}

// Two images under one clip rectangle (so that their clip list is shared) and a third without:
// 100 x 100 points at (100, 450), (220, 450) and (400, 100).
inline fs::path ClippedImagesPage() {
    return MakePdf("clipped-images", std::string(PicturePrologue()) +
                                         "gsave 50 400 300 300 rectclip\n"
                                         "13 100 100 100 450 picture\n"
                                         "29 100 100 220 450 picture\n"
                                         "grestore\n"
                                         "71 100 100 400 100 picture\nshowpage\n");
}

// A picture clipped to its own rectangle, as office suites write pictures: 100 x 100 points at
// (100, 450) under a clip of the same rectangle.
inline fs::path PictureInItsClipPage() {
    return MakePdf("picture-in-its-clip", std::string(PicturePrologue()) +
                                              "gsave 100 450 100 100 rectclip\n"
                                              "13 100 100 100 450 picture\n"
                                              "grestore\nshowpage\n");
}

// The image elements of a sequence in drawing order, nested groups included.
inline void CollectImages(Core::PageElementSequence& sequence,
                          std::vector<Core::GraphicsObject*>& images) {
    for (size_t i = 0; i < sequence.size(); ++i) {
        Core::PageElement* element = sequence.GetChild(i);
        if (element->GetType() == Core::PageElement::kInlineImage ||
            element->GetType() == Core::PageElement::kRasterImage) {
            images.push_back(dynamic_cast<Core::GraphicsObject*>(element));
        } else if (auto* inner = dynamic_cast<Core::PageElementSequence*>(element)) {
            CollectImages(*inner, images);
        }
    }
}

// An engine document of a file with its first page loaded.
struct OpenPage {
    explicit OpenPage(const fs::path& path) {
        EXPECT_TRUE(document.Load(path, {})) << path;
        page = document.GetPageRepository().Find(0);
        page->Load();
        CollectImages(page->GetContent(), images);
    }
    ~OpenPage() { document.StopPageWorkers(); }

    // Saves a copy; the document goes on reading its own file.
    fs::path Save(const std::string& name) {
        const fs::path path = Scratch() / name;
        SaveContext context;
        EXPECT_EQ(document.SaveCopy(path, false, false, context, {}), Core::kSaved);
        return path;
    }

    Core::Testing::TestDocument document;
    Core::Page* page = nullptr;
    std::vector<Core::GraphicsObject*> images;
};

inline const Math::Rectangle kLetterBox(0.0f, 792.0f, 612.0f, 0.0f);

// A view's page-to-device matrix: `scale` pixels per point, the page turned clockwise on the
// screen by `rotation` (0 or 90) degrees.
inline Math::Matrix ViewMatrix(float scale, int rotation) {
    if (rotation == 90) {
        return Math::Matrix::MatrixFromCoefficients(0.0f, scale, scale, 0.0f, 0.0f, 0.0f);
    }
    return Math::Matrix::MatrixFromCoefficients(scale, 0.0f, 0.0f, -scale, 0.0f, 792.0f * scale);
}

struct ViewCase {
    const char* name;
    Math::Matrix matrix;
};

// 100 % is 96 pixels per inch of 72 points.
inline std::vector<ViewCase> ViewCases() {
    return {{"100% upright", ViewMatrix(4.0f / 3.0f, 0)},
            {"200% upright", ViewMatrix(8.0f / 3.0f, 0)},
            {"100% turned", ViewMatrix(4.0f / 3.0f, 90)},
            {"200% turned", ViewMatrix(8.0f / 3.0f, 90)}};
}

// The page point under a device point of the view.
inline Math::Point PageAt(const Math::Matrix& view, float x, float y) {
    Math::Point p(x, y);
    view.GetInverted().TransformPoint(p);
    return p;
}

inline Math::Point DeviceOf(const Math::Matrix& view, Math::Point p) {
    view.TransformPoint(p);
    return p;
}

// Press, one move and release, as the view drives a drag.
inline void Drag(Transformer& transformer, const Math::Point& from, const Math::Point& to,
                 const Math::Rectangle& pageBox = kLetterBox) {
    transformer.OnMouseDown(from, true);
    transformer.OnMouseMove(to);
    transformer.OnMouseUp(to, pageBox);
}

// Records the ids of the commands refreshed; every action of the registry logs its id.
class RefreshLog {
public:
    RefreshLog() {
        ActionRegistry::ResetForTesting([this](const ActionRow& row) -> ActionFactory {
            const uint32_t id = row.commandId;
            return [this, id] { return std::make_shared<Logging>(id, &ids); };
        });
    }
    ~RefreshLog() { ActionRegistry::ResetForTesting(nullptr); }
    RefreshLog(const RefreshLog&) = delete;
    RefreshLog& operator=(const RefreshLog&) = delete;

    bool Saw(uint32_t id) const {
        for (const uint32_t seen : ids) {
            if (seen == id) {
                return true;
            }
        }
        return false;
    }

    std::vector<uint32_t> ids;

private:
    class Logging : public Action {
    public:
        Logging(uint32_t id, std::vector<uint32_t>* log) : id_(id), log_(log) {}
        void Execute(const ActionParams&) override {}
        void Update(const ActionParams&) override { log_->push_back(id_); }

    private:
        uint32_t id_;
        std::vector<uint32_t>* log_;
    };
};

// A white Cairo image surface to paint frames on, read back pixel by pixel.
class Canvas {
public:
    Canvas(int width, int height)
        : image_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          context_(cairo_create(image_)),
          surface_(std::make_unique<Graphics::CairoSurface>(
              context_, Math::Size(static_cast<float>(width), static_cast<float>(height)))) {
        surface_->Clear(0xFFFFFFFFu);
    }
    ~Canvas() {
        surface_.reset();
        cairo_destroy(context_);
        cairo_surface_destroy(image_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Graphics::Surface& Surface() { return *surface_; }
    // 0xRRGGBB of a pixel.
    uint32_t At(int x, int y) {
        cairo_surface_flush(image_);
        const unsigned char* data = cairo_image_surface_get_data(image_);
        const int stride = cairo_image_surface_get_stride(image_);
        return reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFFu;
    }

private:
    cairo_surface_t* image_;
    cairo_t* context_;
    std::unique_ptr<Graphics::CairoSurface> surface_;
};

// The file converted to PDF in the scratch folder by LibreOffice with a profile of its own;
// `importFilter`, when given, chooses how LibreOffice reads it.
inline void ConvertWithLibreOffice(const fs::path& source, const std::string& importFilter = "") {
    std::vector<std::string> command{
        "soffice", "-env:UserInstallation=file://" + (Scratch() / "lo").string(), "--headless"};
    if (!importFilter.empty()) {
        command.push_back("--infilter=" + importFilter);
    }
    for (const std::string& argument :
         {std::string("--convert-to"), std::string("pdf:writer_pdf_Export"),
          std::string("--outdir"), Scratch().Path().string(), source.string()}) {
        command.push_back(argument);
    }
    const CodecInterop::ToolResult made = CodecInterop::RunTool(Scratch(), command);
    EXPECT_EQ(made.exitCode, 0) << made.err;
}

inline void ExpectMatrix(const Math::Matrix& actual, const Math::Matrix& expected, float tolerance,
                         const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.a(), expected.a(), tolerance);
    EXPECT_NEAR(actual.b(), expected.b(), tolerance);
    EXPECT_NEAR(actual.c(), expected.c(), tolerance);
    EXPECT_NEAR(actual.d(), expected.d(), tolerance);
    EXPECT_NEAR(actual.e(), expected.e(), tolerance);
    EXPECT_NEAR(actual.f(), expected.f(), tolerance);
}

// The placements of a file's images as mutool reads them, in page space: mutool reports the
// image space (rows from the top) on a device with y downward, 792 points high.
inline std::vector<Math::Matrix> TracedPlacements(const std::string& path) {
    const CodecInterop::ToolResult trace =
        CodecInterop::RunTool(Scratch(), {"mutool", "trace", path});
    EXPECT_EQ(trace.exitCode, 0) << trace.err;
    std::vector<Math::Matrix> placements;
    static const std::regex kImage(R"re(<fill_image [^>]*transform="([^"]*)")re");
    for (auto it = std::sregex_iterator(trace.out.begin(), trace.out.end(), kImage);
         it != std::sregex_iterator(); ++it) {
        std::istringstream values((*it)[1].str());
        float t[6] = {};
        for (float& v : t) {
            values >> v;
        }
        const float c = -t[2];
        const float d = t[3];
        placements.push_back(
            Math::Matrix::MatrixFromCoefficients(t[0], -t[1], c, d, t[4] - c, 792.0f - t[5] - d));
    }
    return placements;
}

inline void ExpectQpdfAccepts(const std::string& path) {
    const CodecInterop::ToolResult check =
        CodecInterop::RunTool(Scratch(), {"qpdf", "--check", path});
    EXPECT_EQ(check.exitCode, 0) << path << "\n" << check.out << check.err;
}

// A word as pdftotext -bbox reports it (y downward from the page's top).
struct Word {
    std::string text;
    float xMin = 0.0f;
    float yMin = 0.0f;
    float yMax = 0.0f;
};

inline std::vector<Word> WordsOf(const fs::path& pdf) {
    const CodecInterop::ToolResult listed =
        CodecInterop::RunTool(Scratch(), {"pdftotext", "-bbox", pdf.string(), "-"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    static const std::regex kWord(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<Word> words;
    for (auto it = std::sregex_iterator(listed.out.begin(), listed.out.end(), kWord);
         it != std::sregex_iterator(); ++it) {
        words.push_back({(*it)[4].str(), std::stof((*it)[1].str()), std::stof((*it)[2].str()),
                         std::stof((*it)[3].str())});
    }
    return words;
}

inline const Word* Find(const std::vector<Word>& words, const std::string& text) {
    for (const Word& word : words) {
        if (word.text == text) {
            return &word;
        }
    }
    return nullptr;
}

}  // namespace TransformTesting
