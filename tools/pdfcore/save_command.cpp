// pdfcore save [--progress] [--cancel-at N] [--optimize=KINDS] [--images=D,T,A,C,Q] IN OUT:
// loads IN as an engine document and saves it to OUT with SaveAs. --progress prints each
// change of the status text or of the whole percent; --cancel-at asks the save to stop when
// stage N (1 to 7) or a later one begins; --optimize makes an optimised save that leaves out the
// metadata of the kinds named (document, pages, forms, images, fonts, icc); --images makes an
// optimised save that rewrites colour and greyscale images with downsampling D (0 off, 1 average, 2
// subsampling, 3 bicubic) to T ppi for images shown above A ppi, compression C (0 keep, 1 JPEG
// 2000, 2 JPEG, 3 ZIP) and quality Q (0 to 4). A signed file is saved as an update appended to it,
// and says so.
#include <charconv>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/localization/localization.h"
#include "engine/document/structure/file_info.h"
#include "engine/document/structure/optimize_settings.h"
#include "engine/syntax/parser/save_context.h"
#include "platform/utf8/utf8.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"

namespace PdfcoreTool {
namespace {

// The save's progress as lines: "Pages saving... 100%", and "Document saved " at the end.
class PrintingContext : public SaveContext {
public:
    PrintingContext(std::ostream& out, bool print, int32_t cancelAt)
        : out_(out), print_(print), cancelAt_(cancelAt) {}

protected:
    void Notify() override {
        const int32_t stage = GetStage();
        // A stage that does not apply to the file is not begun: the one after it stops the save.
        if (cancelAt_ > 0 && stage >= cancelAt_ && !IsCancelled()) {
            Cancel();
        }
        if (!print_ || StatusTextId(stage) == 0) {
            return;
        }
        const std::u16string text = Localization::LoadText(StatusTextId(stage));
        const int percent = GetRoundedProgress();
        if (text == lastText_ && percent == lastPercent_) {
            return;
        }
        lastText_ = text;
        lastPercent_ = percent;
        std::string line;
        Platform::Utf8::Encode(text, line);
        out_ << line << percent << "%\n";
    }
    void NotifyFuture(bool completed) override {
        if (print_ && completed) {
            std::string line;
            Platform::Utf8::Encode(Localization::LoadText(StatusTextId(GetStage())), line);
            out_ << line << "\n";
        }
    }

private:
    std::ostream& out_;
    bool print_;
    int32_t cancelAt_;
    std::u16string lastText_;
    int lastPercent_ = -1;
};

bool SetOptimizedKinds(const std::string& list, std::ostream& err) {
    Core::MetadataOptimizeSettings& metadata = Core::OptimizeSettings::GetMetadataSettings();
    std::istringstream kinds(list);
    std::string kind;
    while (std::getline(kinds, kind, ',')) {
        if (kind == "document") {
            metadata.SetRemoveDocument(true);
        } else if (kind == "pages") {
            metadata.SetRemovePages(true);
        } else if (kind == "forms") {
            metadata.SetRemoveForms(true);
        } else if (kind == "images") {
            metadata.SetRemoveImages(true);
        } else if (kind == "fonts") {
            metadata.SetRemoveFonts(true);
        } else if (kind == "icc") {
            metadata.SetRemoveIccColorSpaces(true);
        } else {
            err << "pdfcore: unknown metadata kind '" << kind << "'\n";
            return false;
        }
    }
    return true;
}

// "D,T,A,C,Q" into the colour and greyscale groups of the image settings.
bool SetImageSettings(const std::string& list, std::ostream& err) {
    std::istringstream fields(list);
    std::vector<int32_t> values;
    for (std::string field; std::getline(fields, field, ',');) {
        char* end = nullptr;
        const long value = std::strtol(field.c_str(), &end, 10);
        if (field.empty() || *end != '\0' || value < 0 || value > 100000) {
            values.clear();
            break;
        }
        values.push_back(static_cast<int32_t>(value));
    }
    if (values.size() != 5 || values[0] > 3 || values[3] > 3 || values[4] > 4) {
        err << "pdfcore: --images takes DOWNSAMPLE,TARGET,ABOVE,COMPRESSION,QUALITY\n";
        return false;
    }
    Core::ImageOptimizeSettings& images = Core::OptimizeSettings::GetImageSettings();
    for (Core::ImageOptimizeSettings::Group* group : {&images.colour, &images.greyscale}) {
        group->downsample = values[0];
        group->targetResolution = values[1];
        group->aboveResolution = values[2];
        group->compression = values[3];
        group->quality = values[4];
    }
    return true;
}

}  // namespace

int RunSave(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    bool progress = false;
    int32_t cancelAt = 0;
    bool optimize = false;
    std::string kinds;
    std::vector<std::string> files;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--progress") {
            progress = true;
        } else if (argument == "--cancel-at" && i + 1 < arguments.size()) {
            const std::string& stage = arguments[++i];
            const auto [end, error] =
                std::from_chars(stage.data(), stage.data() + stage.size(), cancelAt);
            if (error != std::errc() || end != stage.data() + stage.size())
                cancelAt = 0;
            // Signing (8) and the end (9) come after the target was replaced: nothing stops
            // the save there.
            if (cancelAt < 1 || cancelAt > SaveContext::kXref) {
                err << "pdfcore: --cancel-at takes a stage from 1 to 7, not '" << arguments[i]
                    << "': the target is replaced before signing (8) and the end (9)\n";
                return 2;
            }
        } else if (argument.starts_with("--optimize=")) {
            optimize = true;
            kinds = argument.substr(11);
        } else if (argument == "--optimize") {
            optimize = true;
        } else if (argument.starts_with("--images=") ||
                   (argument == "--images" && i + 1 < arguments.size())) {
            if (!SetImageSettings(argument == "--images" ? arguments[++i] : argument.substr(9),
                                  err)) {
                return 2;
            }
            optimize = true;
        } else if (argument.starts_with("--")) {
            err << "pdfcore: unknown option " << argument << "\n";
            return 2;
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() != 2) {
        err << "usage: pdfcore save [--progress] [--cancel-at N] [--optimize=KINDS] "
               "[--images=D,T,A,C,Q] IN OUT\n";
        return 2;
    }
    if (optimize && !SetOptimizedKinds(kinds, err)) {
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, files[0], err)) {
        return 1;
    }
    PrintingContext context(out, progress, cancelAt);
    context.Reset();
    const bool update = document.SavesAsUpdate();
    Core::SaveResult result;
    {
        std::optional<Core::OptimizedSaveScope> optimized;
        if (optimize) {
            optimized.emplace();
        }
        result = document.SaveAs(files[1], false, false, context, Core::FileInfoDefaults{});
    }
    if (result == Core::kSaveCancelled && context.IsCancelled()) {
        err << "pdfcore: the save stopped when stage " << context.GetStage()
            << " began, as --cancel-at asked; " << files[1] << " is as it was (status "
            << static_cast<uint32_t>(result) << ")\n";
        return 1;
    }
    if (result != Core::kSaved) {
        ReportSaveFailure(document, files[1], result, err);
        return 1;
    }
    context.Finish();
    if (update) {
        // The file's signatures cover its bytes: they were kept, and the changes appended.
        out << "saved as an update of the signed file\n";
    }
    return ReportSaveLosses(document.GetSaveLosses(), files[1], err);
}

}  // namespace PdfcoreTool
