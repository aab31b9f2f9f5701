#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Core {

class PDFObjectArray;
class PDFObjectDictionary;
class PDFObjectString;

// What the content-stream parser calls, once for every operator it recognises, in stream order
// and on the parsing thread. Numbers arrive as floats or integers; names as their decoded bytes
// without the slash; strings, arrays and dictionaries as objects that the parser owns and
// destroys when the call returns (an implementation copies or clones what it keeps; it may
// also take their contents). Name views and spans hold only for the call.
//
// There is no virtual destructor: an implementation is always destroyed as itself.
class ContentStreamAdaptor {
public:
    virtual void SaveGraphicsState() = 0;     // q
    virtual void RestoreGraphicsState() = 0;  // Q
    virtual void ConcatMatrix(double a, double b, double c, double d, double e,
                              double f) = 0;                                               // cm
    virtual void SetLineWidth(float width) = 0;                                            // w
    virtual void SetLineCap(int32_t cap) = 0;                                              // J
    virtual void SetLineJoin(int32_t join) = 0;                                            // j
    virtual void SetMiterLimit(float limit) = 0;                                           // M
    virtual void SetDash(PDFObjectArray& array, float phase) = 0;                          // d
    virtual void SetRenderingIntent(std::string_view intent) = 0;                          // ri
    virtual void SetFlatness(float flatness) = 0;                                          // i
    virtual void SetGraphicsState(std::string_view name) = 0;                              // gs
    virtual void MoveTo(float x, float y) = 0;                                             // m
    virtual void LineTo(float x, float y) = 0;                                             // l
    virtual void CurveTo(float x1, float y1, float x2, float y2, float x3, float y3) = 0;  // c
    virtual void CurveToV(float x2, float y2, float x3, float y3) = 0;                     // v
    virtual void CurveToY(float x1, float y1, float x3, float y3) = 0;                     // y
    virtual void Rectangle(float x, float y, float width, float height) = 0;               // re
    virtual void ClosePath() = 0;                                                          // h
    virtual void Stroke() = 0;                                                             // S
    virtual void CloseStroke() = 0;                                                        // s
    virtual void Fill() = 0;                                       // f and F
    virtual void EvenOddFill() = 0;                                // f*
    virtual void FillStroke() = 0;                                 // B
    virtual void EvenOddFillStroke() = 0;                          // B*
    virtual void CloseFillStroke() = 0;                            // b
    virtual void CloseEvenOddFillStroke() = 0;                     // b*
    virtual void EndPath() = 0;                                    // n
    virtual void Clip() = 0;                                       // W
    virtual void EvenOddClip() = 0;                                // W*
    virtual void BeginText() = 0;                                  // BT
    virtual void EndText() = 0;                                    // ET
    virtual void SetCharSpacing(double spacing) = 0;               // Tc
    virtual void SetWordSpacing(double spacing) = 0;               // Tw
    virtual void SetHorizontalScaling(double scaling) = 0;         // Tz
    virtual void SetTextLeading(double leading) = 0;               // TL
    virtual void SetFont(std::string_view name, double size) = 0;  // Tf
    virtual void SetTextRenderMode(int32_t mode) = 0;              // Tr
    virtual void SetTextRise(float rise) = 0;                      // Ts
    virtual void MoveText(double tx, double ty) = 0;               // Td
    virtual void MoveTextSetLeading(double tx, double ty) = 0;     // TD
    virtual void SetTextMatrix(double a, double b, double c, double d, double e,
                               double f) = 0;                  // Tm
    virtual void NextLine() = 0;                               // T*
    virtual void ShowText(PDFObjectString& text) = 0;          // Tj
    virtual void NextLineShowText(PDFObjectString& text) = 0;  // '
    virtual void SetSpacingNextLineShowText(double wordSpacing, double charSpacing,
                                            PDFObjectString& text) = 0;  // "
    virtual void ShowTextArray(PDFObjectArray& array) = 0;               // TJ
    virtual void SetCharWidth(float wx, float wy) = 0;                   // d0
    virtual void SetCacheDevice(float wx, float wy, float llx, float lly, float urx,
                                float ury) = 0;                             // d1
    virtual void SetStrokeColorSpace(std::string_view name) = 0;            // CS
    virtual void SetFillColorSpace(std::string_view name) = 0;              // cs
    virtual void SetStrokeColor(const std::vector<float>& components) = 0;  // SC
    virtual void SetStrokeColorPattern(const std::vector<float>& components,
                                       std::string_view name) = 0;           // SCN with a name
    virtual void SetStrokeColorN(const std::vector<float>& components) = 0;  // SCN
    virtual void SetFillColor(const std::vector<float>& components) = 0;     // sc
    virtual void SetFillColorPattern(const std::vector<float>& components,
                                     std::string_view name) = 0;           // scn with a name
    virtual void SetFillColorN(const std::vector<float>& components) = 0;  // scn
    virtual void SetStrokeGray(float gray) = 0;                            // G
    virtual void SetFillGray(float gray) = 0;                              // g
    virtual void SetStrokeRgb(float r, float g, float b) = 0;              // RG
    virtual void SetFillRgb(float r, float g, float b) = 0;                // rg
    virtual void SetStrokeCmyk(float c, float m, float y, float k) = 0;    // K
    virtual void SetFillCmyk(float c, float m, float y, float k) = 0;      // k
    virtual void PaintShading(std::string_view name) = 0;                  // sh
    // BI ... ID data EI: the dictionary as written and the data bytes with their exact length.
    virtual void DrawInlineImage(PDFObjectDictionary& dictionary,
                                 std::span<const uint8_t> data) = 0;
    virtual void DrawXObject(std::string_view name) = 0;  // Do
    virtual void MarkPoint(std::string_view tag) = 0;     // MP
    virtual void MarkPointWithPropertyName(std::string_view tag,
                                           std::string_view properties) = 0;  // DP with a name
    virtual void MarkPointWithProperties(std::string_view tag,
                                         PDFObjectDictionary& properties) = 0;  // DP
    // Called before the body of a marked-content sequence; EndMarkedContent after its EMC.
    virtual void BeginMarkedContent(std::string_view tag) = 0;  // BMC
    virtual void BeginMarkedContentWithPropertyName(std::string_view tag,
                                                    std::string_view properties) = 0;  // BDC
    virtual void BeginMarkedContentWithProperties(std::string_view tag,
                                                  PDFObjectDictionary& properties) = 0;  // BDC
    virtual void EndMarkedContent() = 0;                                                 // EMC
    virtual void BeginCompatibility() = 0;                                               // BX
    virtual void EndCompatibility() = 0;                                                 // EX

protected:
    ContentStreamAdaptor() = default;
    ContentStreamAdaptor(const ContentStreamAdaptor&) = default;
    ContentStreamAdaptor& operator=(const ContentStreamAdaptor&) = default;
    ~ContentStreamAdaptor() = default;
};

}  // namespace Core
