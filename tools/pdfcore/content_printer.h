/*
 * Turns the callbacks of a content stream parser into a text listing. Operations whose operands
 * are all of one sort are answered inline through Reals, Integer or Names, and those without
 * operands go straight to End; the ones that mix sorts or take PDF objects are defined in the
 * source file. All paths finish in End, which writes the line, starts a new one and counts it. The
 * line being built is the state these calls share, so one printer must receive its operations one
 * after another.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/content/content_stream_adaptor.h"
#include "engine/syntax/objects/pdf_object.h"

namespace PdfcoreTool {

// Writes each operation the parser reports as one line of PDF syntax: its operands, then its
// operator. Numbers are written as the engine writes reals (integer operands as integers),
// names and objects as they save. An inline image is written as BI, its dictionary entries,
// ID, the number of data bytes in angle brackets and EI.
class ContentPrinter final : public Core::ContentStreamAdaptor {
public:
    // The stream is kept by reference and must outlive the printer.
    explicit ContentPrinter(std::ostream& out) : out_(out) {}

    // The number of lines written so far, since End alone raises it; an inline image counts as
    // one.
    uint64_t GetCount() const noexcept { return count_; }

    void SaveGraphicsState() override { End("q"); }
    void RestoreGraphicsState() override { End("Q"); }
    // The six values keep the order of the PDF operands, as the matrix is written a b c d e f.
    void ConcatMatrix(double a, double b, double c, double d, double e, double f) override {
        Reals({a, b, c, d, e, f}, "cm");
    }
    void SetLineWidth(float width) override { Reals({width}, "w"); }
    // Goes through Integer because cap, join and render mode are codes, not measures: a cap of 1
    // prints as "1 J".
    void SetLineCap(int32_t cap) override { Integer(cap, "J"); }
    void SetLineJoin(int32_t join) override { Integer(join, "j"); }
    void SetMiterLimit(float limit) override { Reals({limit}, "M"); }
    void SetDash(Core::PDFObjectArray& array, float phase) override;
    void SetRenderingIntent(std::string_view intent) override { Names({intent}, "ri"); }
    void SetFlatness(float flatness) override { Reals({flatness}, "i"); }
    void SetGraphicsState(std::string_view name) override { Names({name}, "gs"); }
    void MoveTo(float x, float y) override { Reals({x, y}, "m"); }
    void LineTo(float x, float y) override { Reals({x, y}, "l"); }
    void CurveTo(float x1, float y1, float x2, float y2, float x3, float y3) override {
        Reals({x1, y1, x2, y2, x3, y3}, "c");
    }
    // The v form leaves out the first control point, which is the current point, and the y form
    // the second, which coincides with the end point. Both thus print four numbers where c prints
    // six.
    void CurveToV(float x2, float y2, float x3, float y3) override { Reals({x2, y2, x3, y3}, "v"); }
    void CurveToY(float x1, float y1, float x3, float y3) override { Reals({x1, y1, x3, y3}, "y"); }
    void Rectangle(float x, float y, float width, float height) override {
        Reals({x, y, width, height}, "re");
    }
    void ClosePath() override { End("h"); }
    void Stroke() override { End("S"); }
    void CloseStroke() override { End("s"); }
    void Fill() override { End("f"); }
    void EvenOddFill() override { End("f*"); }
    void FillStroke() override { End("B"); }
    void EvenOddFillStroke() override { End("B*"); }
    void CloseFillStroke() override { End("b"); }
    void CloseEvenOddFillStroke() override { End("b*"); }
    void EndPath() override { End("n"); }
    // Clipping operators print on a line of their own; the painting operator that ends the path,
    // often n, arrives as a separate call and follows on the next line.
    void Clip() override { End("W"); }
    void EvenOddClip() override { End("W*"); }
    void BeginText() override { End("BT"); }
    void EndText() override { End("ET"); }
    void SetCharSpacing(double spacing) override { Reals({spacing}, "Tc"); }
    void SetWordSpacing(double spacing) override { Reals({spacing}, "Tw"); }
    void SetHorizontalScaling(double scaling) override { Reals({scaling}, "Tz"); }
    void SetTextLeading(double leading) override { Reals({leading}, "TL"); }
    void SetFont(std::string_view name, double size) override;
    void SetTextRenderMode(int32_t mode) override { Integer(mode, "Tr"); }
    void SetTextRise(float rise) override { Reals({rise}, "Ts"); }
    void MoveText(double tx, double ty) override { Reals({tx, ty}, "Td"); }
    // TD differs from Td in also setting the leading, so the two must keep separate operators
    // although their operands are alike.
    void MoveTextSetLeading(double tx, double ty) override { Reals({tx, ty}, "TD"); }
    void SetTextMatrix(double a, double b, double c, double d, double e, double f) override {
        Reals({a, b, c, d, e, f}, "Tm");
    }
    void NextLine() override { End("T*"); }
    void ShowText(Core::PDFObjectString& text) override;
    void NextLineShowText(Core::PDFObjectString& text) override;
    // The operands print in this parameter order, word spacing before character spacing, as the "
    // operator expects them.
    void SetSpacingNextLineShowText(double wordSpacing, double charSpacing,
                                    Core::PDFObjectString& text) override;
    void ShowTextArray(Core::PDFObjectArray& array) override;
    void SetCharWidth(float wx, float wy) override { Reals({wx, wy}, "d0"); }
    void SetCacheDevice(float wx, float wy, float llx, float lly, float urx, float ury) override {
        Reals({wx, wy, llx, lly, urx, ury}, "d1");
    }
    void SetStrokeColorSpace(std::string_view name) override { Names({name}, "CS"); }
    void SetFillColorSpace(std::string_view name) override { Names({name}, "cs"); }
    // A vector argument selects the vector overload of Reals directly, so any number of components
    // prints, as the current colour space demands.
    void SetStrokeColor(const std::vector<float>& components) override { Reals(components, "SC"); }
    void SetStrokeColorPattern(const std::vector<float>& components,
                               std::string_view name) override {
        Pattern(components, name, "SCN");
    }
    void SetStrokeColorN(const std::vector<float>& components) override {
        Reals(components, "SCN");
    }
    void SetFillColor(const std::vector<float>& components) override { Reals(components, "sc"); }
    // Shares the operator scn with SetFillColorN; the name after the components tells the two
    // apart in the listing.
    void SetFillColorPattern(const std::vector<float>& components, std::string_view name) override {
        Pattern(components, name, "scn");
    }
    void SetFillColorN(const std::vector<float>& components) override { Reals(components, "scn"); }
    void SetStrokeGray(float gray) override { Reals({gray}, "G"); }
    void SetFillGray(float gray) override { Reals({gray}, "g"); }
    void SetStrokeRgb(float r, float g, float b) override { Reals({r, g, b}, "RG"); }
    void SetFillRgb(float r, float g, float b) override { Reals({r, g, b}, "rg"); }
    void SetStrokeCmyk(float c, float m, float y, float k) override { Reals({c, m, y, k}, "K"); }
    void SetFillCmyk(float c, float m, float y, float k) override { Reals({c, m, y, k}, "k"); }
    void PaintShading(std::string_view name) override { Names({name}, "sh"); }
    void DrawInlineImage(Core::PDFObjectDictionary& dictionary,
                         std::span<const uint8_t> data) override;
    void DrawXObject(std::string_view name) override { Names({name}, "Do"); }
    void MarkPoint(std::string_view tag) override { Names({tag}, "MP"); }
    // Prints the same operator as MarkPointWithProperties: here the second operand is the name of
    // a property list in the resources, there the dictionary itself. BDC has the same pair of
    // forms.
    void MarkPointWithPropertyName(std::string_view tag, std::string_view properties) override {
        Names({tag, properties}, "DP");
    }
    void MarkPointWithProperties(std::string_view tag,
                                 Core::PDFObjectDictionary& properties) override;
    void BeginMarkedContent(std::string_view tag) override { Names({tag}, "BMC"); }
    void BeginMarkedContentWithPropertyName(std::string_view tag,
                                            std::string_view properties) override {
        Names({tag, properties}, "BDC");
    }
    void BeginMarkedContentWithProperties(std::string_view tag,
                                          Core::PDFObjectDictionary& properties) override;
    void EndMarkedContent() override { End("EMC"); }
    void BeginCompatibility() override { End("BX"); }
    void EndCompatibility() override { End("EX"); }

private:
    // These three append a single operand and leave the line open. The helpers that take an
    // operator finish the line, so nothing may be added after them.
    void Real(float value);
    void Name(std::string_view name);
    void Object(Core::PDFObject& object);
    void Reals(const std::vector<float>& values, const char* op);
    // Operands that arrive in double precision print as the floats the elements keep.
    void Reals(std::initializer_list<double> values, const char* op) {
        // Braced lists arrive here even when they hold floats, because float to double is a
        // promotion while a vector would need a user-defined conversion. Widening a float and
        // narrowing it again gives the same value, so float operands lose nothing.
        std::vector<float> floats;
        for (double value : values)
            floats.push_back(static_cast<float>(value));
        // A named vector picks the other overload, so this call does not recurse.
        Reals(floats, op);
    }
    void Integer(int32_t value, const char* op);
    void Names(std::initializer_list<std::string_view> names, const char* op);
    void Pattern(const std::vector<float>& components, std::string_view name, const char* op);
    // Writes the operator, ends the line and starts the next.
    void End(const char* op);

    std::ostream& out_;
    // Created with the printer and replaced in End, so a buffer is there for the first operand of
    // any line.
    std::unique_ptr<Core::CMemory_Output_Buffer> line_ =
        std::make_unique<Core::CMemory_Output_Buffer>();
    uint64_t count_ = 0;
};

}  // namespace PdfcoreTool
