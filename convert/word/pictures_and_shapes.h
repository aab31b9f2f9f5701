#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/word/graphics_parametrs.h"
#include "convert/word/text_block_paragraphs.h"
#include "convert/word/vector_path.h"
#include "convert/word/vml_path_builder.h"
#include "convert/word/wide_stream.h"
#include "convert/word/write_context.h"

namespace Converter::WordConverter {

class VmlShapeProperties;

// The page's positioned objects as VML inside its picture element: pictures (their data in
// the 2003 document, or a part of the package), text boxes holding Word paragraphs or a
// table, and vector drawings.

// A JPEG picture held in memory.
void Export(const WriteContext& context, WideStream& stream, const uint8_t* bytes, size_t count,
            const ObjectPlacement& placement, int32_t zIndex);
// A picture the extractor wrote to a file; the file is removed afterwards.
void ExportImageFile(const WriteContext& context, WideStream& stream,
                     const std::filesystem::path& imagePath, const ObjectPlacement& placement,
                     int32_t zIndex);
void GenerateImageProperty(VmlShapeProperties& properties);
bool GenerateImageForOpenXML(VmlShapeProperties& properties, const std::u16string& id);
bool WriteBinData(WideStream& stream, const uint8_t* bytes, size_t count,
                  const std::u16string& name);
// False, writing nothing, for a missing or empty file.
bool GenerateInlineImage(WideStream& stream, const std::filesystem::path& path,
                         const std::u16string& name);
void WriteInlineImage(VmlShapeProperties& properties, const uint8_t* bytes, size_t count,
                      const std::filesystem::path& path);
void WriteInlineImageFile(VmlShapeProperties& properties, const std::filesystem::path& path);

// Writer sets the text of a text box shape this many centimetres inside each of its edges,
// whatever inner margins the box asks; a table in a box keeps to the box's sides.
inline constexpr float kWriterTextBoxInset = 0.15f;
// The frame grown by that inset on every side (a table's only at the top and the bottom), so
// that the word processor sets the text where the frame has it.
Math::Rectangle WidenedForWriter(const Math::Rectangle& frame, bool table);
// Writer keeps a tenth of an inch inside the ends of a line in a box of vertical flow that it
// joins from the page documents, more than the inset above.
inline constexpr float kWriterTurnedLineInset = 0.254f;

// Nothing for empty content. The package's straight text boxes and table boxes are widened
// for Writer as the page documents handed to it are; boxes of turned text (a quarter either
// way) in both.
void WriteTextBox(const WriteContext& context, WideStream& stream, const std::u16string& content,
                  const Math::Rectangle& frame, float angle, int32_t zIndex);
void WriteTableBox(const WriteContext& context, WideStream& stream, const std::u16string& content,
                   const Math::Rectangle& frame, int32_t zIndex);
void SetUpTextBox(VmlShapeProperties& properties, const Math::Rectangle& frame, int32_t zIndex);
// Vertical flow at 90 degrees, and bottom to top at 270.
void SetTextFlowByAngle(VmlShapeProperties& properties, float angle);
void GenerateTextBox(VmlShapeProperties& properties, const std::u16string& content);
TextFrameExtent MakeTextFrameExtent(int32_t roundedAngle, const Math::Rectangle& frame);

void WriteVectorShape(const PathCommands& commands, const GraphicsParametrs& graphics,
                      WideStream& stream, bool mirrored, float angle, int32_t zIndex);
void SetUpVectorShape(VmlShapeProperties& properties, const GraphicsParametrs& graphics,
                      int32_t zIndex);

// Standard Base64 with its "=" padding, on one line.
std::u16string EncodeBase64(const uint8_t* bytes, size_t count);
// The bytes of standard Base64 text, white space between its characters skipped and its
// padding optional; nothing for a text with any other character or a cut group of one.
std::optional<std::vector<uint8_t>> DecodeBase64(std::u16string_view text);

}  // namespace Converter::WordConverter
