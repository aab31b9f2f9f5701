#pragma once

#include <memory>

#include "convert/word/word_object_model.h"
#include "platform/office/office_instance.h"

namespace Converter::WordConverter {

// The word processor's object model over the user's headless LibreOffice Writer. Documents
// are the instance's text documents in opening order; opened and added documents are hidden;
// the instance has no windows, so a window and its view take their settings and show
// nothing. It answers version 12, the generation whose formats it reads and writes.
class WriterWordApplication : public WordApplication,
                              public std::enable_shared_from_this<WriterWordApplication> {
public:
    explicit WriterWordApplication(std::shared_ptr<Platform::OfficeInstance> instance);

    // The instance reached (started when none runs), or null when it cannot be.
    static std::shared_ptr<WriterWordApplication> Attach();

    std::shared_ptr<WordDocuments> Documents() override;
    std::u16string Version() override;
    void Quit() override;

    // Whether the instance shows a dialog that waits for a person.
    bool ShowsDialog();

    // One request; the instance's failures become ComFailure.
    std::vector<std::string> Call(const std::vector<std::string>& request);

private:
    std::shared_ptr<Platform::OfficeInstance> instance_;
};

// The import filter for a file: "MS Word 2003 XML" for WordprocessingML, empty (the
// instance's type detection) otherwise.
std::string WriterImportFilter(const std::filesystem::path& file);

}  // namespace Converter::WordConverter
