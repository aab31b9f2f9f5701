#pragma once

#include <string>
#include <vector>

#include "calculator/engine/register_outputs.h"

// An engine's outputs kept for tests: the tape as the window shows it, the displays, the sounds.
namespace TillCalc {

class RecordingOutputs final : public RegisterOutputs {
public:
    std::vector<std::string> tape;
    std::string entry;
    std::string subtotal;
    int sounds = 0;
    std::vector<std::string> messages;

    void AppendTapeLine(const std::string& line) override { tape.push_back(line); }
    void ClearTape() override { tape.clear(); }
    void ShowEntry(const std::string& text) override { entry = text; }
    void ShowSubtotal(const std::string& text) override { subtotal = text; }
    void ErrorSound() override { ++sounds; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

}  // namespace TillCalc
