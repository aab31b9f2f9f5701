#pragma once

#include <memory>

class DocumentController;

// Prints the controller's document: the toolkit's print dialog, then each chosen page drawn
// from the engine's raster at the printer's resolution (at most kMaxResolution), centred and
// fitted to the printable part of the paper. GUI thread only.
class PrintManager {
public:
    explicit PrintManager(std::shared_ptr<DocumentController> controller)
        : controller_(std::move(controller)) {}

    // False when printing failed; a cancelled dialog is no failure.
    bool Run();

    // Pixels per inch of a page raster, at most: a printer's resolution beyond it buys nothing
    // but memory.
    static constexpr int kMaxResolution = 300;

private:
    std::shared_ptr<DocumentController> controller_;
};
