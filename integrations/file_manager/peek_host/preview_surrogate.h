#pragma once

#include <functional>
#include <memory>
#include <string>

#include "integrations/file_manager/peek_host/previewer_factory.h"

// The host process's surrogate: serves one class through its factory and ends the host's
// message loop when the class is no longer needed.
class PreviewSurrogate {
public:
    static constexpr char16_t kClassId[] = u"{EED31468-9192-465F-9380-CA07F6DFDEEA}";

    // `quit` ends the message loop.
    PreviewSurrogate(std::function<void()> quit, PeekHandler::ProgramStarter starter = {});

    // A new factory for the class, in place of any held before; false when the text names no
    // class (the factory then serves none).
    bool LoadDllServer(const std::u16string& clsid);
    // Drops the factory and ends the message loop.
    void FreeSurrogate();

    // The factory of the served class; null when none.
    PreviewerFactory* GetFactory() const noexcept { return factory_.get(); }

private:
    std::function<void()> quit_;
    PeekHandler::ProgramStarter starter_;
    std::unique_ptr<PreviewerFactory> factory_;
};
