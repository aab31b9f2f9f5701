#pragma once

// How the main window gets into the host's window; the host chooses at construction.
enum class AttachMode {
    // The main program re-parents and sizes its window when asked, and resizes it when asked.
    ByRequest,
    // The channel re-parents and sizes the main window itself; the host moves it afterwards.
    InProcess,
    // As InProcess, but the document is opened before the main window is asked for; a document
    // that does not open leaves the host's window empty.
    InPreviewHandler,
};
