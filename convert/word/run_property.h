#pragma once

#include <cstdint>
#include <string>

#include "convert/word/wide_stream.h"

namespace Converter::WordConverter {

// The character formatting of the next run and the writer of that run (<w:r> with <w:rPr>
// and <w:t>). A setter marks its property; only marked properties are written, and every
// written run clears the marks, so each run names all it needs. The format flag picks the
// package's names (true) or the 2003 dialect's.
class RunProperty {
public:
    RunProperty(WideStream* output, bool openXml);
    virtual ~RunProperty() = default;
    RunProperty(const RunProperty&) = delete;
    RunProperty& operator=(const RunProperty&) = delete;

    void SetFont(const std::u16string& font);
    void SetFontHint(const std::u16string& hint);
    void SetSize(float points);
    void SetBold(bool bold);
    void SetItalic(bool italic);
    void SetStrike(bool strike);
    void SetDoubleStrike(bool doubleStrike);
    void SetPosition(float points);
    void SetSpacing(float points);
    void SetFitText(float centimetres);
    // Kept only when 1 < percent < 600; marked in any case.
    void SetScale(float percent);
    // The low 24 bits are written.
    void SetColor(int32_t colour);
    // Times New Roman, 12 half-points, no flags, scale 100; clears the marks.
    void SetDefaults();

    // The <w:rPr> children of the marked properties, a line each; clears the marks.
    std::u16string GetRunProperties();
    // Writes one run of the text; a stream failure is logged and the partial run cut off.
    void InsertText(const std::u16string& text);
    // The run InsertText would write.
    std::u16string GetRunText(const std::u16string& text);

    bool IsOpenXml() const { return openXml_; }

protected:
    void SetRunOutput(WideStream* output) { output_ = output; }
    std::u16string Number(float value) const;

private:
    std::u16string RunText(const std::u16string& text);

    bool openXml_;
    WideStream* output_;
    std::u16string font_;
    std::u16string fontHint_;
    float size_ = 24.0f;
    bool bold_ = false;
    bool italic_ = false;
    bool strike_ = false;
    bool doubleStrike_ = false;
    float position_ = 0.0f;
    float spacing_ = 0.0f;
    float fitText_ = 0.0f;
    float scale_ = 100.0f;
    int32_t colour_ = 0;
    uint32_t setMask_ = 0;
};

// Six lower-case hexadecimal digits of the low 24 bits.
std::u16string HexColour(int32_t colour);

}  // namespace Converter::WordConverter
