#pragma once

#include <memory>
#include <string>

#include "integrations/file_manager/peek_handler/peek_handler.h"

// The host's class object of the class it serves: makes that class's previewer in the host's
// own process and thread.
class PreviewerFactory {
public:
    static constexpr char16_t kClassId[] = u"{11FEAC50-870A-48FF-ACAB-0AF6B902A3E4}";
    static constexpr char16_t kNullClassId[] = u"{00000000-0000-0000-0000-000000000000}";

    explicit PreviewerFactory(PeekHandler::ProgramStarter starter = {});

    // The class to make; a text that is no class identifier serves none.
    void SetCurrentCLSID(const std::u16string& clsid);
    const std::u16string& GetCurrentCLSID() const noexcept { return clsid_; }

    // A new previewer of the current class; null when no previewer of that class exists.
    std::unique_ptr<PeekHandler> CreateInstance() const;

    // The braced identifier in its registry form (upper case), or empty when the text is none.
    static std::u16string NormalisedClassId(const std::u16string& text);

private:
    std::u16string clsid_ = kNullClassId;
    PeekHandler::ProgramStarter starter_;
};
