/*
 * Turns a picture, a text file or another file into a PDF, and answers where the blank template
 * lies and which converter a file would need. ConvertFileToPdf picks the route by extension and
 * writes to a temporary path. The picture and text routes both load the blank template, fill it
 * and hand the document to SaveConverted, while the rest goes to the conversion service. Failure
 * comes back as false. Once a route has a document, it stops its page workers before every return.
 * The only state shared between calls is the templates folder override, kept under a mutex.
 */
#include "app/document/model/document_helpers.h"

#include <cwctype>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include <wx/app.h>
#include <wx/thread.h>

#include "app/dialogs/command_dialogs/absent_font_dialog.h"
#include "app/document/model/pdf_document.h"
#include "app/document/model/text_pages_builder.h"
#include "common/conversion_client/conversion_interfaces.h"
#include "common/conversion_client/conversion_proxy.h"
#include "common/logger/logger.h"
#include "common/records/conversion_settings.h"
#include "common/strings/text_file_reader.h"
#include "common/system/system_helpers.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/structure/file_info.h"
#include "engine/render/pictures/image_import.h"
#include "engine/render/pictures/picture.h"
#include "engine/render/pictures/sampled_picture.h"
#include "engine/syntax/objects/pdf_object_stream.h"
#include "engine/syntax/parser/save_context.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"

namespace DocumentHelpers {

namespace fs = std::filesystem;

namespace {

constexpr char16_t kProgramTitle[] = u"Vorla PDF";

enum class Converter { Image, Text, Service };

// Looks only at the last extension, lowercased, and never opens the file: "photo.JPEG" gives
// ".jpeg" and so Image, while "notes.txt.gz" gives ".gz" and so Service. A name without an
// extension, which includes a file called just ".txt", also goes to Service.
Converter ChooseConverter(const fs::path& source) {
    std::u16string extension = source.extension().u16string();
    for (char16_t& unit : extension)
        unit = static_cast<char16_t>(std::towlower(static_cast<wint_t>(unit)));
    if (extension == u".bmp" || extension == u".gif" || extension == u".png" ||
        extension == u".jpg" || extension == u".jpeg")
        return Converter::Image;
    if (extension == u".txt")
        return Converter::Text;
    return Converter::Service;
}

// The converted document's information: the user as author, the program as creator.
Core::FileInfoDefaults ConvertedDefaults() {
    return {SystemHelpers::GetCurrentUserName(), kProgramTitle, u""};
}

// Opens the blank template; false when it is missing or does not load.
bool LoadTemplate(PDFDocument& document, const fs::path& templatePath) {
    const fs::path path = templatePath.empty() ? GetEmptyTemplatePath() : templatePath;
    if (path.empty())
        return false;
    try {
        return document.Load(path, ConvertedDefaults()) && document.GetPageCount() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Saves the converted document; true only when the save answered success and the file stands
// (a failed save must not hand the opener a file that is not there).
bool SaveConverted(PDFDocument& document, const fs::path& target) {
    // Starts as a failure, so an exception thrown before SaveAs answers is treated below like a
    // save that failed.
    uint32_t result = Core::kWriteFailed;
    try {
        SaveContext context;
        result = document.SaveAs(target, false, false, context, Core::FileInfoDefaults{});
    } catch (const std::exception& error) {
        Logger::Instance().WriteLine(u"conversion not saved: " +
                                     Platform::Utf8::Decode(std::string(error.what())));
    }
    document.StopPageWorkers();
    std::error_code ec;
    const bool stands = fs::is_regular_file(target, ec);
    if (result != Core::kSaved || !stands) {
        // Clears away whatever a failed save left at the target. The error code overload does not
        // throw when there is nothing to remove.
        fs::remove(target, ec);
        return false;
    }
    return true;
}

}  // namespace

// Checks the template before it reads the picture, and saves only when both the decoding and the
// placing worked. An empty `templ` means the standard template.
bool ConvertImageToPdf(const fs::path& source, const fs::path& target, const fs::path& templ) {
    PDFDocument document;
    if (!LoadTemplate(document, templ)) {
        document.StopPageWorkers();
        return false;
    }
    // Decoded once for the colour and the alpha.
    const std::optional<Core::Picture> file = Core::ReadPictureFile(source);
    if (!file) {
        document.StopPageWorkers();
        return false;
    }
    std::vector<uint8_t> bytes;
    // The raw bytes serve twice: as input for the sampled picture here and, for a JPEG, as the
    // stored stream further down.
    if (TextFileReader reader(source.u16string()); reader.Read())
        bytes = reader.GetBytes();
    // The samples as the file holds them where 8-bit RGB would hold less (a grey or CMYK JPEG,
    // a grey or 16-bit PNG); every other picture is all in its 8-bit RGB.
    const std::optional<Core::SampledPicture> samples =
        Core::ReadSampledPicture(bytes, file->dpiX, file->dpiY);
    // Colour and alpha must come from the same source: both from the samples when there are any,
    // otherwise both from the decoded picture.
    const std::shared_ptr<Core::Image1> picture =
        samples ? samples->colour : Core::ImageFromPicture(*file);
    if (picture == nullptr) {
        document.StopPageWorkers();
        return false;
    }
    // A JPEG goes in as the file holds it, whatever its colours; any other picture stays
    // lossless.
    const bool jpeg = file->format == Core::PictureFormat::Jpeg;
    try {
        // The bytes are moved away only here, after ReadSampledPicture has used them. Other
        // formats pass no filter and an empty vector.
        document.SetFirstPageImage(
            picture, samples ? samples->alpha : Core::AlphaImageFromPicture(*file),
            jpeg ? Core::SFK_DCTDecode : 0, jpeg ? std::move(bytes) : std::vector<uint8_t>{});
    } catch (const std::exception&) {
        document.StopPageWorkers();
        return false;
    }
    return SaveConverted(document, target);
}

bool ConvertTextToPdf(const fs::path& source, const fs::path& target, const fs::path& templ) {
    PDFDocument document;
    // Resolved here rather than left to LoadTemplate, because the builder needs the same path for
    // the pages after the first.
    const fs::path templatePath = templ.empty() ? GetEmptyTemplatePath() : templ;
    if (!LoadTemplate(document, templatePath)) {
        document.StopPageWorkers();
        return false;
    }
    std::u16string text;
    TextFileReader reader(source.u16string());
    if (!reader.ReadText(text)) {
        document.StopPageWorkers();
        return false;
    }
    // Stays false when Build throws, so an exception and text left over end in the same refusal.
    bool placed = false;
    try {
        // A conversion on a worker (the batch run) leaves the message to the GUI thread and
        // goes on.
        TextPagesBuilder builder(document, templatePath, [] {
            // On the main thread the build waits until the dialog is closed; on a worker the
            // dialog is only queued. Without an application object a worker shows nothing and
            // carries on.
            if (wxIsMainThread())
                AbsentProperSysFontDlg().DoModal();
            else if (wxTheApp != nullptr)
                wxTheApp->CallAfter([] { AbsentProperSysFontDlg().DoModal(); });
        });
        placed = builder.Build(text);
    } catch (const std::exception& error) {
        Logger::Instance().WriteLine(u"text not placed: " +
                                     Platform::Utf8::Decode(std::string(error.what())));
    }
    if (!placed) {
        // Part of the text found no page: a document without it would lose the user's text.
        document.StopPageWorkers();
        return false;
    }
    return SaveConverted(document, target);
}

bool ConvertWithVirtualPrinter(const fs::path& source, const fs::path& target) {
    Common::Conversion::ConversionSettings settings;
    settings.SetChooseFile(false);
    settings.SetShowResultingPDF(false);
    settings.SetSendMailAfterConvert(false);
    settings.SetOutputFile(target.u16string());
    settings.SetShowBaloon(false);
    return Common::Conversion::Conversion().ConvertFile(settings, source.u16string(), true);
}

bool ConvertFileToPdf(const fs::path& source, fs::path& target) {
    // Emptied first and set only at the very end, so a path left from an earlier call never
    // survives a failure.
    target.clear();
    std::error_code ec;
    if (source.empty() || !fs::exists(source, ec))
        return false;
    fs::path made;
    try {
        made = Core::PDFCore::MakeTempFilePath(u"pdf");
    } catch (const std::exception&) {
        return false;
    }
    bool converted = false;
    switch (ChooseConverter(source)) {
        case Converter::Image:
            converted = ConvertImageToPdf(source, made);
            break;
        case Converter::Text:
            converted = ConvertTextToPdf(source, made);
            break;
        case Converter::Service:
            // The service's own yes is not enough: the file must also exist before its path is
            // handed out.
            converted = ConvertWithVirtualPrinter(source, made) && fs::is_regular_file(made, ec);
            break;
    }
    if (!converted) {
        fs::remove(made, ec);
        return false;
    }
    // From here the temporary file belongs to the caller, as nothing in this function removes it
    // after success.
    target = made;
    return true;
}

namespace {

struct TemplatesOverride {
    std::mutex mutex;
    fs::path folder;
};

// Built on the first call, which the language makes safe across threads, so it does not depend on
// the order in which globals are initialised.
TemplatesOverride& Override() {
    static TemplatesOverride instance;
    return instance;
}

}  // namespace

fs::path TemplatesFolder() {
    TemplatesOverride& override = Override();
    {
        const std::lock_guard<std::mutex> lock(override.mutex);
        // The path is copied for the return while the lock is still held, so a concurrent change
        // of the folder cannot tear it.
        if (!override.folder.empty())
            return override.folder;
    }
    return Platform::ProgramFile().parent_path() / "Templates";
}

// An empty folder switches back to the one beside the program.
void SetTemplatesFolderForTesting(const fs::path& folder) {
    TemplatesOverride& override = Override();
    const std::lock_guard<std::mutex> lock(override.mutex);
    override.folder = folder;
}

// An empty path means there is no regular file there; LoadTemplate turns that into a failed
// conversion.
fs::path GetEmptyTemplatePath() {
    const fs::path path = TemplatesFolder() / "Empty.template";
    std::error_code error;
    return fs::is_regular_file(path, error) ? path : fs::path();
}

std::u16string NewGuidString() {
    const std::string guid = Core::PDFCore::CreateGuidString();
    if (guid.empty())
        return {};
    return u"{" + std::u16string(guid.begin(), guid.end()) + u"}";
}

// Pictures and text are converted in the program, so the service is asked only about other
// extensions.
bool IsConverterReachable(const fs::path& source) {
    return ChooseConverter(source) != Converter::Service ||
           Common::Conversion::CanConvertFile(source.u16string());
}

// False for pictures and text even when the service is down, since they do not need it.
bool IsConversionServiceMissing(const fs::path& source) {
    return ChooseConverter(source) == Converter::Service &&
           !JobSpoolerLib::IsConversionServiceReachable();
}

}  // namespace DocumentHelpers
