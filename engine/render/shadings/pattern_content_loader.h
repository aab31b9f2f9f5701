#pragma once

namespace Core {

class PageElementSequence;
class PageResources;
class PDFObjectStream;

// Turns the content stream of a tiling pattern into page elements. The page-content builder
// implements it; tiling patterns made without one have an empty cell.
class PatternContentLoader {
public:
    virtual ~PatternContentLoader() = default;

    // Fills the sequence from the stream's content, resolving names through the resources.
    // Errors of content parsing pass on to the pattern's load.
    virtual void LoadContent(PDFObjectStream& stream, PageResources& resources,
                             PageElementSequence& content) = 0;

protected:
    PatternContentLoader() = default;
    PatternContentLoader(const PatternContentLoader&) = default;
    PatternContentLoader& operator=(const PatternContentLoader&) = default;
};

}  // namespace Core
