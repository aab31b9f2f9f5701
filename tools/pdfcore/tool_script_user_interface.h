#pragma once

#include <iosfwd>

#include "app/scripting/runtime/script_user_interface.h"

namespace PdfcoreTool {

// What the scripts ask of the user, answered in the tool's output: an alert's text is written
// (a line "alert: TEXT") and answered with its first button, as Enter would; sounds are not
// played; no file is chosen.
class ToolScriptUserInterface final : public JSApi::ScriptUserInterface {
public:
    explicit ToolScriptUserInterface(std::ostream& out) : out_(out) {}

    int32_t Alert(const std::u16string& title, const std::u16string& message,
                  const std::vector<int32_t>& buttons) override;
    void PlaySound(std::string_view) override {}
    std::optional<std::u16string> ChooseFileToSubmit() override { return std::nullopt; }

private:
    std::ostream& out_;
};

}  // namespace PdfcoreTool
