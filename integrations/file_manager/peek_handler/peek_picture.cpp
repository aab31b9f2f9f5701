#include "integrations/file_manager/peek_handler/peek_picture.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/security/encryption/crypt_system.h"
#include "vorla_version.h"

namespace fs = std::filesystem;

namespace {

// A document opened for its picture: a file that needs a password to be opened has none.
class PictureDocument final : public Core::Document {
public:
    bool RequestPassword() override {
        const std::shared_ptr<Core::CryptSystem> crypt = GetFile().GetCryptSystem();
        return crypt == nullptr || crypt->CheckUserPassword(u"");
    }
};

class EngineScope {
public:
    EngineScope() {
        Core::PDFCore::Initialize(nullptr, VORLA_VERSION_STRING, u"" VORLA_PRODUCT_NAME);
    }
    ~EngineScope() {
        try {
            Core::PDFCore::Shutdown();
        } catch (const std::exception&) {
            // Nothing is left to clean up once the temporary folder is gone.
        }
    }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;
};

// Removes the new file unless it took the output's place.
class NewFile {
public:
    explicit NewFile(fs::path path) : path_(std::move(path)) {}
    ~NewFile() {
        if (!kept_) {
            std::error_code ec;
            fs::remove(path_, ec);
        }
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    const fs::path& Path() const noexcept { return path_; }
    void Keep() noexcept { kept_ = true; }

private:
    fs::path path_;
    bool kept_ = false;
};

// Why a file gave no picture, in the words of its user: the engine's own report names its
// source files and system calls, which tell the user nothing.
std::string LoadFailure(const fs::path& input, const std::exception* failure) {
    const std::string lead = "cannot load " + input.string() + ": ";
    if (::access(input.c_str(), R_OK) != 0)
        return lead + std::strerror(errno);
    if (dynamic_cast<const Core::CFile_Level_Exception*>(failure) != nullptr ||
        dynamic_cast<const Core::CDocument_Structure_Exception*>(failure) != nullptr)
        return lead + "it is damaged or is no PDF document";
    if (dynamic_cast<const std::bad_alloc*>(failure) != nullptr)
        return lead + "there is not enough memory";
    return lead + "the document cannot be read";
}

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The document's first page, with a size; null with the reason when there is none.
Core::Page* LoadFirstPage(PictureDocument& document, const fs::path& input, std::string& error) {
    if (!document.Load(input, Core::FileInfoDefaults{})) {
        error = input.string() + " needs a password";
        return nullptr;
    }
    Core::Page* page = document.GetPageRepository().GetLoadedPage(0);
    if (page == nullptr) {
        error = input.string() + " has no page";
        return nullptr;
    }
    const Math::Size display = page->GetSize();
    if (!(display.width > 0.0f && display.height > 0.0f)) {
        error = "the first page of " + input.string() + " has no size";
        return nullptr;
    }
    return page;
}

}  // namespace

bool PeekPicture::Opens(const fs::path& input, std::string& error) {
    try {
        EngineScope engine;
        PictureDocument document;
        return LoadFirstPage(document, input, error) != nullptr;
    } catch (const std::exception& e) {
        error = LoadFailure(input, &e);
    } catch (...) {
        error = LoadFailure(input, nullptr);
    }
    return false;
}

void PeekPicture::ScaledSize(double width, double height, int size, int& outWidth, int& outHeight) {
    const double longer = std::max(width, height);
    const double scale = longer > 0.0 ? size / longer : 0.0;
    outWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    outHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    // The longer side is exactly the size asked for, whatever the rounding of the other.
    if (width >= height)
        outWidth = size;
    else
        outHeight = size;
}

bool PeekPicture::Write(const fs::path& input, int size, const fs::path& output,
                        std::string& error) {
    if (size < 1 || size > kMaxSize) {
        error = "the size must be from 1 to " + std::to_string(kMaxSize);
        return false;
    }
    try {
        EngineScope engine;
        PictureDocument document;
        Core::Page* page = LoadFirstPage(document, input, error);
        if (page == nullptr)
            return false;
        const Math::Size display = page->GetSize();
        int width = 0;
        int height = 0;
        ScaledSize(display.width, display.height, size, width, height);
        // The display size is at a zoom of 100; the picture's sides scale to it.
        const float zoom =
            static_cast<float>(100.0 * size / std::max(display.width, display.height));
        Graphics::CairoImage image(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                   Graphics::kImageFormatRgb24);
        {
            Graphics::CairoSurface surface(image);
            surface.Clear(0xFFFFFFFFu);
            document.Draw(0, surface, zoom, 0.0f, Math::Matrix());
            // Comments and stamps as the view shows them over the page.
            page->DrawAnnotations(surface, zoom, 0.0f, Math::Matrix(), false, false);
        }
        const fs::path folder = output.has_parent_path() ? output.parent_path() : fs::path(".");
        NewFile file(folder / ("." + output.filename().string() + ".vorla-" +
                               std::to_string(::getpid()) + ".png"));
        image.Save(file.Path());
        if (image.GetLastStatus() != CAIRO_STATUS_SUCCESS) {
            error = "cannot write " + file.Path().string();
            return false;
        }
        std::error_code ec;
        if (fs::is_regular_file(output, ec)) {
            // A file the caller made for the picture is filled in place: a caller that keeps
            // it open reads what is in that file, not in one put in its place.
            const std::string bytes = ReadWhole(file.Path());
            std::ofstream out(output, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (bytes.empty() || !out.flush()) {
                error = "cannot write " + output.string();
                return false;
            }
            return true;
        }
        fs::rename(file.Path(), output, ec);
        if (ec) {
            error = "cannot write " + output.string() + ": " + ec.message();
            return false;
        }
        file.Keep();
        return true;
    } catch (const std::exception& e) {
        error = LoadFailure(input, &e);
    } catch (...) {
        error = LoadFailure(input, nullptr);
    }
    return false;
}
