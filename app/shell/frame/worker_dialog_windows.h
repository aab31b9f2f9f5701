#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/shell/frame/gui_message_relay.h"

class wxWindow;

// The windows of the converters' dialogs, on the GUI thread: the program's message box, the
// toolkit's save-file dialog and folder chooser. Each stands over the modal window that is up
// (the job's progress dialog), else over `owner`.
namespace WorkerDialogWindows {

int32_t ShowMessage(const Converter::WorkerMessage& message, wxWindow* owner);
// Save mode with an overwrite prompt; a name without extension gets the default one.
std::filesystem::path ChooseSaveFile(const Converter::SaveFileRequest& request, wxWindow* owner);
std::filesystem::path ChooseFolder(const Converter::FolderRequest& request, wxWindow* owner);

// The filter's file types in the toolkit's form: its closing "||" dropped.
std::u16string ToolkitWildcard(const std::u16string& filter);

// All three over `owner`, for the relay.
GuiMessageRelay::Windows MakeWindows(wxWindow* owner);

}  // namespace WorkerDialogWindows
