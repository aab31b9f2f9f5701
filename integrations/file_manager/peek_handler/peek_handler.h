#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "integrations/viewer_hosts/channel/viewer_channel.h"

// The suite's previewer of a document in a file manager's preview window: a hidden instance of
// the main program, started with its pipe server on a fresh pipe, opens the document; its main
// window then goes into the preview window and follows the preview rectangle. It draws nothing
// itself. All calls come on the thread that created it.
class PeekHandler {
public:
    static constexpr char16_t kClassId[] = u"{21B72AA4-EFEA-4B16-BCAD-C5604BD61FA4}";
    static constexpr char16_t kDisplayName[] = u"Vorla PDF Previewer";
    // The settings key whose default value is the suite's installation folder.
    static constexpr char16_t kSettingsKey[] = u"Software\\Vorla PDF\\Settings";
    static constexpr char kProgramName[] = "vorla-pdf";

    static constexpr int32_t kOk = 0;
    static constexpr int32_t kNotImplemented = static_cast<int32_t>(0x80004001);

    struct Rect {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };

    // Starts a program from its argument vector, hidden, without waiting; true when it
    // started. Without one the program is started as any other.
    using ProgramStarter = std::function<bool(const std::vector<std::string>& argv)>;

    explicit PeekHandler(ProgramStarter starter = {});
    ~PeekHandler();
    PeekHandler(const PeekHandler&) = delete;
    PeekHandler& operator=(const PeekHandler&) = delete;

    // The file to preview; kept as it is.
    int32_t Initialize(const std::u16string& path);
    // A document that is no local file (an address): it cannot be previewed.
    int32_t InitializeWithStream(const std::u16string& address);
    // The first call starts the preview in the parent window; later ones do nothing. The
    // rectangle is not used: the main window takes the parent's whole size.
    int32_t SetWindow(uint32_t parent, const Rect& rectangle);
    // The main window at 0, 0 of the preview window with the rectangle's size, once it is known.
    int32_t SetRect(const Rect& rectangle);
    int32_t DoPreview();
    // The main window leaves the preview window and the main program ends; a later SetWindow
    // starts another.
    int32_t Unload();

    // Starts the main program from the installation folder with the switches and pipe name of
    // the tail; false when no folder is stored or the program did not start. Runs on the
    // channel's pipe thread.
    bool LaunchViewer(const std::u16string& tail);

    const std::u16string& GetDocumentPath() const noexcept { return documentPath_; }
    ViewerChannel* GetChannel() const noexcept { return channel_.get(); }

private:
    std::u16string documentPath_;
    std::unique_ptr<ViewerChannel> channel_;
    ProgramStarter starter_;
};
