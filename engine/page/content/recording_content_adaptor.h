/*
 * Turns adaptor calls into comparable text in three layers. An override hands its name and
 * arguments to Record, overload resolution picks an Append for each argument type, and the static
 * formatters write the characters. ParseContent at the end joins input, lexer, token stream and
 * parser, and drives whichever adaptor it is given, so the same path serves recording and
 * counting.
 */
#pragma once

// Test support: an adaptor that writes down every call it receives as one line of text, or
// only counts the calls. Used by the parser's tests, fuzz target and benchmark.
//
// Line format: the operation's name, then its arguments separated by spaces. Floats in their
// shortest form; names as their bytes after a slash, with bytes outside 0x21-0x7E and the
// backslash shown as \xHH (a decoded "A B" prints /A\x20B, a raw "A#20B" prints /A#20B);
// literal strings in parentheses with the same escapes, hexadecimal strings as <hex digits>;
// real objects always with a point; arrays [a b], dictionaries <</Key value>> in key order;
// float vectors [1 0.5]; inline image data as <hex digits>.

#include <charconv>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/page/content/content_stream_adaptor.h"
#include "engine/page/content/content_stream_input.h"
#include "engine/page/content/content_stream_lexer.h"
#include "engine/page/content/content_stream_parser.h"
#include "engine/page/content/content_stream_token_stream.h"
#include "engine/syntax/objects/pdf_object_array.h"
#include "engine/syntax/objects/pdf_object_bool.h"
#include "engine/syntax/objects/pdf_object_dictionary.h"
#include "engine/syntax/objects/pdf_object_name.h"
#include "engine/syntax/objects/pdf_object_number.h"
#include "engine/syntax/objects/pdf_object_string.h"

namespace Core::Testing {

// Calls and count build up over the life of the object and nothing resets them. Parsing twice with
// one adaptor gives the calls of both runs in order, so a test that wants one run on its own needs
// a new adaptor.
class RecordingContentAdaptor : public ContentStreamAdaptor {
public:
    // With record false only the calls are counted.
    explicit RecordingContentAdaptor(bool record = true) : record_(record) {}

    // Stays empty when the adaptor only counts. The reference is to the live list, which grows
    // with further calls.
    const std::vector<std::string>& Calls() const noexcept { return calls_; }
    // Goes up in both modes; while recording it equals the size of Calls().
    uint64_t Count() const noexcept { return count_; }
    // The calls joined with "; ".
    std::string Joined() const {
        std::string all;
        for (const std::string& call : calls_) {
            // A recorded line holds at least the operation's name, so the text is empty only
            // before the first call and no separator leads the result.
            if (!all.empty()) {
                all += "; ";
            }
            all += call;
        }
        return all;
    }

    // Appends to the output and clears nothing. Spaces are escaped because a bare space separates
    // arguments, and the backslash because it opens an escape: the byte 0x5C prints as \x5C.
    // Parentheses and slashes are printable and stay as they are.
    static void Escape(std::string_view bytes, std::string& out) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (char ch : bytes) {
            // The cast matters where char is signed: a byte such as 0xE9 would be negative and its
            // shifted value would index outside the digit table. As unsigned it gives 14 and 9,
            // printed \xE9.
            const auto c = static_cast<uint8_t>(ch);
            if (c >= 0x21 && c <= 0x7E && c != '\\') {
                out += ch;
            } else {
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
        }
    }
    // Writes two digits a byte, high half first, so "AB" gives <4142> and no bytes give <>.
    // Hexadecimal strings and inline image data share this form.
    static void Hex(std::string_view bytes, std::string& out) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        out += '<';
        for (char ch : bytes) {
            const auto c = static_cast<uint8_t>(ch);
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        out += '>';
    }
    // std::to_chars without a format gives the shortest text that reads back as the same float,
    // whatever the locale: 1 prints as 1 and 0.5 as 0.5. It writes no terminating zero, so the
    // text is appended up to the returned pointer. The shortest form of a float fits well within
    // 32 characters.
    static void Number(float value, std::string& out) {
        char text[32];
        const auto result = std::to_chars(text, text + sizeof text, value);
        out.append(text, result.ptr);
    }
    // Prints by the type tag and recurses for containers. The static casts rely on the tag
    // matching the object's class, so a new tag needs a case with the right cast.
    static void Object(const PDFObject& object, std::string& out) {
        switch (object.GetType()) {
            case EPOT_Bool:
                out += static_cast<const PDFObjectBool&>(object).GetValue() ? "true" : "false";
                break;
            case EPOT_Int:
                out += std::to_string(static_cast<const PDFObjectInt&>(object).GetInteger());
                break;
            case EPOT_Real: {
                const size_t start = out.size();
                Number(static_cast<const PDFObjectReal&>(object).GetValue(), out);
                // Keeps a real apart from an integer of the same value: the real 3 prints 3.0, the
                // integer 3 prints 3. The search begins at this number, since a point in earlier
                // output would otherwise hide that this one has none. A form with an exponent,
                // such as 1e+10, is left alone.
                if (out.find_first_of(".e", start) == std::string::npos) {
                    out += ".0";
                }
                break;
            }
            // Literal and hexadecimal strings share one class, and only the tag tells which
            // brackets to print.
            case EPOT_Literal:
                out += '(';
                Escape(static_cast<const PDFObjectString&>(object).GetValue(), out);
                out += ')';
                break;
            case EPOT_HexString:
                Hex(static_cast<const PDFObjectString&>(object).GetValue(), out);
                break;
            case EPOT_Name:
                out += '/';
                Escape(static_cast<const PDFObjectName&>(object).GetValue(), out);
                break;
            case EPOT_Array: {
                const auto& array = static_cast<const PDFObjectArray&>(object);
                out += '[';
                for (size_t i = 0; i < array.GetCount(); ++i) {
                    if (i > 0) {
                        out += ' ';
                    }
                    // Elements go through the same function, so nested containers print in full:
                    // an array holding 1 and an array of 2 gives [1 [2]].
                    Object(*array.Get(i), out);
                }
                out += ']';
                break;
            }
            case EPOT_Dictionary: {
                out += "<<";
                bool firstEntry = true;
                // Entries print in the order GetEntries yields them, so expected texts depend on
                // that order.
                for (const auto& [key, value] :
                     static_cast<const PDFObjectDictionary&>(object).GetEntries()) {
                    if (!firstEntry) {
                        out += ' ';
                    }
                    firstEntry = false;
                    out += '/';
                    Escape(key, out);
                    out += ' ';
                    Object(*value, out);
                }
                out += ">>";
                break;
            }
            case EPOT_Null:
                out += "null";
                break;
            // An unlisted type still leaves a mark, so the line shows that an operand was there.
            default:
                out += "?";
                break;
        }
    }

    // The overrides from here on record their own method name and their arguments in declaration
    // order. None of them checks state or nesting: an unmatched restore or end call is written
    // down like any other.
    void SaveGraphicsState() override { Record("SaveGraphicsState"); }
    void RestoreGraphicsState() override { Record("RestoreGraphicsState"); }
    // The double operands are narrowed when they are printed, so 0.1234567891 is recorded as
    // 0.12345679. A test can't see differences below float precision here.
    void ConcatMatrix(double a, double b, double c, double d, double e, double f) override {
        Record("ConcatMatrix", a, b, c, d, e, f);
    }
    void SetLineWidth(float width) override { Record("SetLineWidth", width); }
    // Integers print as they arrive, with no range check, so a value that means no cap style still
    // shows up in the record.
    void SetLineCap(int32_t cap) override { Record("SetLineCap", cap); }
    void SetLineJoin(int32_t join) override { Record("SetLineJoin", join); }
    void SetMiterLimit(float limit) override { Record("SetMiterLimit", limit); }
    // The array elements are objects but the phase is a plain float, and the two print
    // differently: integers 3 and 2 with phase 0 give "SetDash [3 2] 0", while a real 3 in the
    // array would print 3.0.
    void SetDash(PDFObjectArray& array, float phase) override {
        Record("SetDash", static_cast<const PDFObject&>(array), phase);
    }
    void SetRenderingIntent(std::string_view intent) override {
        Record("SetRenderingIntent", Name{intent});
    }
    void SetFlatness(float flatness) override { Record("SetFlatness", flatness); }
    void SetGraphicsState(std::string_view name) override {
        Record("SetGraphicsState", Name{name});
    }
    void MoveTo(float x, float y) override { Record("MoveTo", x, y); }
    void LineTo(float x, float y) override { Record("LineTo", x, y); }
    void CurveTo(float x1, float y1, float x2, float y2, float x3, float y3) override {
        Record("CurveTo", x1, y1, x2, y2, x3, y3);
    }
    // Four numbers are recorded where CurveTo has six. The control point that this form leaves out
    // is not filled in, so the line shows the operands and not the finished curve. The same holds
    // for CurveToY.
    void CurveToV(float x2, float y2, float x3, float y3) override {
        Record("CurveToV", x2, y2, x3, y3);
    }
    void CurveToY(float x1, float y1, float x3, float y3) override {
        Record("CurveToY", x1, y1, x3, y3);
    }
    void Rectangle(float x, float y, float width, float height) override {
        Record("Rectangle", x, y, width, height);
    }
    void ClosePath() override { Record("ClosePath"); }
    // Calls without arguments leave only their name, so the name alone tells the painting variants
    // apart.
    void Stroke() override { Record("Stroke"); }
    void CloseStroke() override { Record("CloseStroke"); }
    void Fill() override { Record("Fill"); }
    void EvenOddFill() override { Record("EvenOddFill"); }
    void FillStroke() override { Record("FillStroke"); }
    void EvenOddFillStroke() override { Record("EvenOddFillStroke"); }
    void CloseFillStroke() override { Record("CloseFillStroke"); }
    void CloseEvenOddFillStroke() override { Record("CloseEvenOddFillStroke"); }
    void EndPath() override { Record("EndPath"); }
    void Clip() override { Record("Clip"); }
    void EvenOddClip() override { Record("EvenOddClip"); }
    void BeginText() override { Record("BeginText"); }
    void EndText() override { Record("EndText"); }
    void SetCharSpacing(double spacing) override { Record("SetCharSpacing", spacing); }
    void SetWordSpacing(double spacing) override { Record("SetWordSpacing", spacing); }
    void SetHorizontalScaling(double scaling) override { Record("SetHorizontalScaling", scaling); }
    void SetTextLeading(double leading) override { Record("SetTextLeading", leading); }
    // The name comes first, then the size as a float: F1 at 12 gives "SetFont /F1 12".
    void SetFont(std::string_view name, double size) override {
        Record("SetFont", Name{name}, size);
    }
    void SetTextRenderMode(int32_t mode) override { Record("SetTextRenderMode", mode); }
    void SetTextRise(float rise) override { Record("SetTextRise", rise); }
    void MoveText(double tx, double ty) override { Record("MoveText", tx, ty); }
    void MoveTextSetLeading(double tx, double ty) override { Record("MoveTextSetLeading", tx, ty); }
    void SetTextMatrix(double a, double b, double c, double d, double e, double f) override {
        Record("SetTextMatrix", a, b, c, d, e, f);
    }
    void NextLine() override { Record("NextLine"); }
    // Going through the object form keeps the kind of string visible: the same two bytes print as
    // (Hi) from a literal and as <4869> from a hexadecimal string.
    void ShowText(PDFObjectString& text) override {
        Record("ShowText", static_cast<const PDFObject&>(text));
    }
    void NextLineShowText(PDFObjectString& text) override {
        Record("NextLineShowText", static_cast<const PDFObject&>(text));
    }
    // Word spacing comes before character spacing, so "2 1 (Hi)" means a word spacing of 2 and a
    // character spacing of 1. Both are doubles, and the compiler would not notice a swap.
    void SetSpacingNextLineShowText(double wordSpacing, double charSpacing,
                                    PDFObjectString& text) override {
        Record("SetSpacingNextLineShowText", wordSpacing, charSpacing,
               static_cast<const PDFObject&>(text));
    }
    // Strings and adjustments stay in one bracketed list in their order, as in [(A) -120 (B)].
    void ShowTextArray(PDFObjectArray& array) override {
        Record("ShowTextArray", static_cast<const PDFObject&>(array));
    }
    void SetCharWidth(float wx, float wy) override { Record("SetCharWidth", wx, wy); }
    void SetCacheDevice(float wx, float wy, float llx, float lly, float urx, float ury) override {
        Record("SetCacheDevice", wx, wy, llx, lly, urx, ury);
    }
    void SetStrokeColorSpace(std::string_view name) override {
        Record("SetStrokeColorSpace", Name{name});
    }
    void SetFillColorSpace(std::string_view name) override {
        Record("SetFillColorSpace", Name{name});
    }
    // The brackets show how many components came, and none at all gives []. The plain, N and
    // pattern variants keep separate names, so a test can tell which one the parser chose.
    void SetStrokeColor(const std::vector<float>& components) override {
        Record("SetStrokeColor", components);
    }
    // The components stand before the pattern name. A pattern without components still prints its
    // empty list, as in "SetStrokeColorPattern [] /P1".
    void SetStrokeColorPattern(const std::vector<float>& components,
                               std::string_view name) override {
        Record("SetStrokeColorPattern", components, Name{name});
    }
    void SetStrokeColorN(const std::vector<float>& components) override {
        Record("SetStrokeColorN", components);
    }
    void SetFillColor(const std::vector<float>& components) override {
        Record("SetFillColor", components);
    }
    void SetFillColorPattern(const std::vector<float>& components, std::string_view name) override {
        Record("SetFillColorPattern", components, Name{name});
    }
    void SetFillColorN(const std::vector<float>& components) override {
        Record("SetFillColorN", components);
    }
    void SetStrokeGray(float gray) override { Record("SetStrokeGray", gray); }
    void SetFillGray(float gray) override { Record("SetFillGray", gray); }
    // Fixed component counts print as separate numbers without brackets, so "SetStrokeRgb 1 0 0"
    // can't be confused with "SetStrokeColor [1 0 0]".
    void SetStrokeRgb(float r, float g, float b) override { Record("SetStrokeRgb", r, g, b); }
    void SetFillRgb(float r, float g, float b) override { Record("SetFillRgb", r, g, b); }
    void SetStrokeCmyk(float c, float m, float y, float k) override {
        Record("SetStrokeCmyk", c, m, y, k);
    }
    void SetFillCmyk(float c, float m, float y, float k) override {
        Record("SetFillCmyk", c, m, y, k);
    }
    void PaintShading(std::string_view name) override { Record("PaintShading", Name{name}); }
    // The dictionary is followed by the data in hexadecimal: a W of 8 and the byte 255 give
    // "DrawInlineImage <</W 8>> <FF>". The bytes are turned into text during the call, so the span
    // need not outlive it.
    void DrawInlineImage(PDFObjectDictionary& dictionary, std::span<const uint8_t> data) override {
        Record("DrawInlineImage", static_cast<const PDFObject&>(dictionary), data);
    }
    void DrawXObject(std::string_view name) override { Record("DrawXObject", Name{name}); }
    void MarkPoint(std::string_view tag) override { Record("MarkPoint", Name{tag}); }
    // A property list given by name prints as a second name; one given inline goes to the next
    // override and prints as a dictionary. The marked-content calls below split the same way.
    void MarkPointWithPropertyName(std::string_view tag, std::string_view properties) override {
        Record("MarkPointWithPropertyName", Name{tag}, Name{properties});
    }
    void MarkPointWithProperties(std::string_view tag, PDFObjectDictionary& properties) override {
        Record("MarkPointWithProperties", Name{tag}, static_cast<const PDFObject&>(properties));
    }
    void BeginMarkedContent(std::string_view tag) override {
        Record("BeginMarkedContent", Name{tag});
    }
    void BeginMarkedContentWithPropertyName(std::string_view tag,
                                            std::string_view properties) override {
        Record("BeginMarkedContentWithPropertyName", Name{tag}, Name{properties});
    }
    void BeginMarkedContentWithProperties(std::string_view tag,
                                          PDFObjectDictionary& properties) override {
        Record("BeginMarkedContentWithProperties", Name{tag},
               static_cast<const PDFObject&>(properties));
    }
    void EndMarkedContent() override { Record("EndMarkedContent"); }
    void BeginCompatibility() override { Record("BeginCompatibility"); }
    void EndCompatibility() override { Record("EndCompatibility"); }

private:
    // Gives names an Append overload of their own, which adds the slash and the escapes. The
    // overrides wrap their string views in it; a bare view has no overload to go to.
    struct Name {
        std::string_view bytes;
    };

    static void Append(std::string& out, float value) { Number(value, out); }
    // Operands that arrive in double precision are recorded as the floats the elements keep.
    static void Append(std::string& out, double value) { Number(static_cast<float>(value), out); }
    // The exact match is needed: without it an int32_t would convert equally well to float and to
    // double, and the call would be ambiguous.
    static void Append(std::string& out, int32_t value) { out += std::to_string(value); }
    static void Append(std::string& out, Name name) {
        out += '/';
        Escape(name.bytes, out);
    }
    static void Append(std::string& out, const PDFObject& object) { Object(object, out); }
    // Components are plain floats and get no forced point: 1 and 0.5 print as [1 0.5], where an
    // array of real objects would print [1.0 0.5].
    static void Append(std::string& out, const std::vector<float>& values) {
        out += '[';
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0) {
                out += ' ';
            }
            Number(values[i], out);
        }
        out += ']';
    }
    static void Append(std::string& out, std::span<const uint8_t> data) {
        // Hex takes characters, so the bytes are viewed as char here and cast back to unsigned
        // there; nothing is copied in between.
        Hex(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), out);
    }

    // Takes any mix of arguments that have an Append overload; one without fails to compile. The
    // finished line owns its text, so the objects and views passed in need to live only as long as
    // the call.
    template <class... Args>
    void Record(const char* operation, const Args&... args) {
        ++count_;
        // Leaves before any text is built, so a counting run spends no time or memory on
        // formatting.
        if (!record_) {
            return;
        }
        // The line starts with the name, and the fold then runs from left to right, putting a
        // space before each argument: MoveTo with 1 and 2.5 gives "MoveTo 1 2.5". Without
        // arguments the fold does nothing and no space trails.
        std::string line = operation;
        ((line += ' ', Append(line, args)), ...);
        calls_.push_back(std::move(line));
    }

    // Set by the constructor and not changed afterwards, so one adaptor does not mix counted and
    // recorded calls.
    bool record_;
    uint64_t count_ = 0;
    std::vector<std::string> calls_;
};

// Runs lexer and parser over the bytes with the adaptor, the way the engine does, with the
// diagnostics dropped; answers the number of syntax errors, lexical ones included.
inline uint32_t ParseContent(std::string_view content, ContentStreamAdaptor& adaptor) {
    // The locals are declared in the order they depend on one another. They are destroyed in
    // reverse, so the parser goes before the tokens, and the tokens before the lexer they hold a
    // reference to.
    ContentStreamInput input(content, ContentStreamInput::Storage::InPlace);
    ContentStreamRecognizerState state;
    // Done before the lexer and parser exist, so that nothing reaches the standard error stream.
    state.SetReporter({});
    // Lexer and parser get the same state, which is why one count covers the errors of both.
    std::unique_ptr<ContentStreamLexer> lexer = ContentStreamLexerNewSSD(&input, &state);
    ContentStreamTokenStream tokens(kContentStreamSizeHint, *lexer);
    std::unique_ptr<ContentStreamParser> parser = ContentStreamParserNewSSD(&tokens, &state);
    parser->Content(adaptor);
    // Losses have a count of their own in the state and are not part of this result.
    return state.GetErrorCount();
}

}  // namespace Core::Testing
