#pragma once

#include <memory>
#include <vector>

#include "convert/preprocessing/text_object.h"
#include "convert/word/main_content_table.h"
#include "convert/word/paragraph_property.h"
#include "convert/word/write_context.h"
#include "engine/base/geometry/rectangle.h"

namespace Converter::WordConverter {

// Where positions along the reading direction are measured from: from origin onwards, or
// from origin towards smaller values when reversed.
struct TextFrameExtent {
    float origin = 0.0f;
    float end = 0.0f;
    bool reversed = false;
};

// The paragraphs of a text object as Word paragraphs whose lines start where they stood:
// exact line heights, spacing after from the gaps, tab stops at the line starts and at the
// runs' tab positions, and each run in its font, size and colour.
float ParagraphGapAfter(const std::vector<Preprocessing::Paragraph>& paragraphs, size_t index);
void SetParagraphLayout(ParagraphProperty& writer, const Preprocessing::Paragraph& paragraph,
                        float height);
void AddParagraphTabStops(ParagraphProperty& writer, const Preprocessing::Paragraph& paragraph,
                          const TextFrameExtent& extent);
// A negative width sets no fit and is written as spacing instead.
void SetRunPropertiesFromTextRun(const WriteContext& context, RunProperty& writer,
                                 const Preprocessing::TextRun& run, float width);
// `scale` narrows the characters (percent of their width) where the run's font sets the text
// wider than its place on the page.
void WriteTextRun(const WriteContext& context, RunProperty& writer,
                  const Preprocessing::TextRun& run, const std::u16string& text, float width,
                  float scale = 100.0f);
// The percent of their widths that the runs from `first` to the end of their group (the run
// before a tab, or the line's last) may take so that the installed families the document names
// set them within `width` centimetres; 100 when they fit or cannot be measured.
float GroupScale(const WriteContext& context, const Preprocessing::Paragraph& paragraph,
                 size_t first, float width);
// The runs of line k from the first one; answers the run the line ended at (the count of runs
// when they ran out).
size_t WriteLineRuns(const WriteContext& context, ParagraphProperty& writer,
                     const Preprocessing::Paragraph& paragraph, size_t firstRun, size_t line,
                     const TextFrameExtent& extent, bool alwaysBreak);
void WriteParagraphLines(const WriteContext& context, ParagraphProperty& writer,
                         const Preprocessing::Paragraph& paragraph, const TextFrameExtent& extent,
                         bool alwaysBreak);
// Every paragraph, ended, into a text box's content.
void WriteTextBoxParagraphs(const WriteContext& context, WideStream& stream,
                            const std::vector<Preprocessing::Paragraph>& paragraphs,
                            const TextFrameExtent& extent);
// The paragraphs of the cell's object, indented in the cell, the last one left open; answers
// the height written.
float WriteObjectParagraphs(const WriteContext& context, ParagraphProperty& writer,
                            const MainContentTable::Cell& cell, size_t index, float spaceBefore,
                            float spaceAfter, bool alwaysBreak);
// The text objects of a table cell, from the cell's top down.
void WriteCellObjects(const WriteContext& context, ParagraphProperty& writer,
                      const std::vector<std::shared_ptr<TextObject>>& objects,
                      const Math::Rectangle& cellBox);

}  // namespace Converter::WordConverter
