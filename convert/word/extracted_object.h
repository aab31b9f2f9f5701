#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "convert/preprocessing/table_object.h"
#include "convert/preprocessing/text_object.h"
#include "convert/word/graphics_parametrs.h"
#include "convert/word/rotated_text_block.h"
#include "convert/word/vector_path.h"
#include "convert/word/write_context.h"
#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/rectangle.h"

namespace Converter::WordConverter {

// Where a page object stands: its box in page centimetres (y down), its turn in degrees and
// whether it is mirrored.
using ObjectPlacement = Preprocessing::TextObjectParams;

// A page object of the Word conversion: it knows its box and how to write itself as a shape
// placed on the page, behind the text (z-index -1) or in front of it.
class ExtractedObject {
public:
    virtual ~ExtractedObject() = default;
    virtual bool IsFlowingText() const = 0;
    virtual void ExcludeFromFlow() {}
    virtual void Write(WriteContext& context, int32_t zIndex) = 0;
    virtual Math::Rectangle GetBoundingBox() const = 0;

protected:
    ExtractedObject() = default;
};

// Text of the page: paragraphs of lines of runs in a box. It flows with the page's text unless
// it stands exactly on end.
class TextObject : public Preprocessing::TextObject, public ExtractedObject {
public:
    explicit TextObject(const ObjectPlacement& placement);
    bool IsFlowingText() const override { return flowing_; }
    void ExcludeFromFlow() override { flowing_ = false; }
    // A text box holding the paragraphs.
    void Write(WriteContext& context, int32_t zIndex) override;
    Math::Rectangle GetBoundingBox() const override { return GetBounds(); }

    int32_t GetLineCount() const { return lineCount_; }
    void SetLineCount(int32_t count) { lineCount_ = count; }

private:
    int32_t lineCount_ = 0;
    bool flowing_ = true;
};

// Text turned by an angle other than the quarter turns: one WordArt shape per block.
class RotatedTextObject : public ExtractedObject {
public:
    explicit RotatedTextObject(const ObjectPlacement& placement);
    bool IsFlowingText() const override { return false; }
    void Write(WriteContext& context, int32_t zIndex) override;
    Math::Rectangle GetBoundingBox() const override { return rect_; }

    void AddBlock(RotatedTextBlock block) { blocks_.push_back(std::move(block)); }
    const std::vector<RotatedTextBlock>& GetBlocks() const { return blocks_; }
    float GetAngle() const { return angle_; }
    bool IsMirrored() const { return mirrored_; }

private:
    std::vector<RotatedTextBlock> blocks_;
    Math::Rectangle rect_;
    float angle_;
    bool mirrored_;
};

// A picture: JPEG bytes of the document (not owned) or a file the extractor wrote.
class RasterImageObject : public ExtractedObject {
public:
    RasterImageObject(const ObjectPlacement& placement, const uint8_t* data, int32_t length);
    RasterImageObject(const ObjectPlacement& placement, std::filesystem::path path);
    bool IsFlowingText() const override { return false; }
    void Write(WriteContext& context, int32_t zIndex) override;
    // The placement's box turned back upright.
    Math::Rectangle GetBoundingBox() const override { return box_; }

    const ObjectPlacement& GetPlacement() const noexcept { return placement_; }
    // Empty for a picture that travels as the document's bytes.
    const std::filesystem::path& GetPath() const noexcept { return path_; }
    int32_t GetDataLength() const noexcept { return dataLength_; }

private:
    Math::Rectangle box_;
    ObjectPlacement placement_;
    std::filesystem::path path_;
    const uint8_t* data_ = nullptr;
    int32_t dataLength_ = 0;
};

// A vector drawing: its path commands and how they are stroked and filled.
class VectorImageObject : public ExtractedObject {
public:
    explicit VectorImageObject(const ObjectPlacement& placement);
    bool IsFlowingText() const override { return false; }
    void Write(WriteContext& context, int32_t zIndex) override;
    Math::Rectangle GetBoundingBox() const override { return box_; }

    void AddCommand(std::shared_ptr<Path> command) { commands_.push_back(std::move(command)); }
    PathCommands& Commands() { return commands_; }
    const PathCommands& Commands() const { return commands_; }
    void SetGraphicsParametrs(const Core::GraphicsParameters& parameters, int32_t paintMode);
    void TransformCommands(const Math::Matrix& page, const Math::Matrix& element, int rotation);

private:
    PathCommands commands_;
    Math::Rectangle box_;
    bool mirrored_;
    float angle_;
    std::shared_ptr<GraphicsParametrs> graphics_;
};

// A recognised table of the page: its grid and cells, each cell with its text objects.
class TableObject : public ExtractedObject, public Preprocessing::TableObject<TextObject> {
public:
    explicit TableObject(const Math::Rectangle& bounds)
        : Preprocessing::TableObject<TextObject>(bounds) {}
    bool IsFlowingText() const override { return false; }
    // A text box holding the table; tables of more than 64 column boundaries are left out.
    void Write(WriteContext& context, int32_t zIndex) override;
    Math::Rectangle GetBoundingBox() const override { return rectangle; }
};

// The placement's box turned by minus its angle about its centre; with `keepCorner` moved back
// to keep its left edge and its upper edge.
Math::Rectangle DisplayBox(const ObjectPlacement& placement, bool keepCorner);

}  // namespace Converter::WordConverter
