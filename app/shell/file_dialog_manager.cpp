#include "app/shell/file_dialog_manager.h"

#include <filesystem>

#include "Common/logger/logger.h"
#include "Common/strings/utf8.h"
#include "app/localization/localization.h"

FileDialogManager& FileDialogManager::Instance() {
    static FileDialogManager manager;
    return manager;
}

FileDialogManager::FileKind FileDialogManager::ClassifyFile(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    if (extension.empty() || extension == ".")
        return FileKind::NoExtension;
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    if (extension == ".pdf")
        return FileKind::Pdf;
    if (extension == ".zad")
        return FileKind::Zad;
    if (extension == ".template")
        return FileKind::Template;
    return FileKind::Other;
}

std::shared_ptr<DocumentController> FileDialogManager::OpenFile(const std::string& path) {
    const FileKind kind = ClassifyFile(path);
    if (kind == FileKind::NoExtension) {
        if (sink_)
            sink_(u"Vorla PDF", Localization::LoadText(502));
        return nullptr;
    }
    if ((kind == FileKind::Pdf || kind == FileKind::Zad) && opener_)
        return opener_(path);
    // Other files are converted first, which comes later; until then the request is recorded.
    Logger::Instance().WriteLine(u"open request: " + Common::Utf8::Decode(path));
    return nullptr;
}
