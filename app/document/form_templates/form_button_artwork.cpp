/*
 * Builds the two button pictures from coordinates held in the code. A Drawing collects path
 * operators as text: first the icon's lines, then the caption, whose letters come from the stroke
 * alphabet, and its underline. Begin opens a stream with a saved graphics state and a clip, and
 * the "Q" at the end of each maker closes it. Streams and their compressed forms are made at the
 * first call and then kept.
 */
#include "app/document/form_templates/form_button_artwork.h"

#include <zlib.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace FormButtonArtwork {

namespace {

struct Point {
    float x;
    float y;
};

// A letter of the stroke alphabet: its strokes on a grid whose baseline is 0, x-height 5 and
// capital height 7, and how far the pen moves on.
struct Letter {
    char code;
    float advance;
    // Each inner list is one pen stroke; the pen is lifted between two lists, and a space has
    // none.
    std::vector<std::vector<Point>> strokes;
};

const std::vector<Letter>& Alphabet() {
    // Holds just the letters of the two captions, so a new wording needs its missing letters added
    // here, or LetterOf throws. The table is static because LetterOf hands out references into it.
    static const std::vector<Letter> letters = {
        {' ', 3.0f, {}},
        {'S',
         6.0f,
         {{{5, 6.2f},
           {4, 7},
           {1, 7},
           {0, 6},
           {0, 4.6f},
           {1, 3.8f},
           {4, 3.2f},
           {5, 2.4f},
           {5, 1},
           {4, 0},
           {1, 0},
           {0, 0.8f}}}},
        {'u', 5.5f, {{{0, 5}, {0, 1}, {1, 0}, {3, 0}, {4, 1}}, {{4, 5}, {4, 0}}}},
        {'b',
         5.5f,
         {{{0, 7}, {0, 0}}, {{0, 4}, {1, 5}, {3, 5}, {4, 4}, {4, 1}, {3, 0}, {1, 0}, {0, 1}}}},
        {'m',
         7.5f,
         {{{0, 5}, {0, 0}},
          {{0, 4}, {1, 5}, {2, 5}, {3, 4}, {3, 0}},
          {{3, 4}, {4, 5}, {5, 5}, {6, 4}, {6, 0}}}},
        {'i', 1.8f, {{{0, 5}, {0, 0}}, {{0, 6.4f}, {0, 7}}}},
        {'t', 4.0f, {{{1, 7}, {1, 1}, {2, 0}, {3, 0}}, {{0, 5}, {3, 5}}}},
        {'y', 5.0f, {{{0, 5}, {2, 0}}, {{4, 5}, {1.2f, -2}, {0.4f, -2}}}},
        {'E', 6.5f, {{{5, 7}, {0, 7}, {0, 0}, {5, 0}}, {{0, 3.5f}, {4, 3.5f}}}},
        {'a',
         5.5f,
         {{{0.5f, 4.5f}, {1.5f, 5}, {3, 5}, {4, 4}, {4, 0}},
          {{4, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}, {3, 0}, {4, 1}}}},
        {'l', 1.8f, {{{0, 7}, {0, 0}}}},
        {'P', 6.5f, {{{0, 0}, {0, 7}, {4, 7}, {5, 6}, {5, 4.5f}, {4, 3.5f}, {0, 3.5f}}}},
        {'r', 4.0f, {{{0, 5}, {0, 0}}, {{0, 3.5f}, {1.5f, 5}, {3, 5}}}},
        {'n', 5.5f, {{{0, 5}, {0, 0}}, {{0, 4}, {1, 5}, {3, 5}, {4, 4}, {4, 0}}}},
        {'F', 6.0f, {{{5, 7}, {0, 7}, {0, 0}}, {{0, 3.5f}, {4, 3.5f}}}},
        {'o', 5.5f, {{{1, 0}, {3, 0}, {4, 1}, {4, 4}, {3, 5}, {1, 5}, {0, 4}, {0, 1}, {1, 0}}}},
    };
    return letters;
}

const Letter& LetterOf(char code) {
    for (const Letter& letter : Alphabet())
        if (letter.code == code)
            return letter;
    throw std::logic_error("the stroke alphabet has no such letter");
}

std::string Number(float value) {
    char text[32];
    // to_chars writes a point whatever the locale, and the fixed format keeps out exponents, which
    // PDF numbers do not allow.
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    std::string out(text, error == std::errc() ? end : text);
    // Trailing zeros say nothing.
    if (out.find('.') != std::string::npos) {
        // "4.500" becomes "4.5"; "19.000" loses its zeros here and then its point.
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    // A small negative value such as -0.0001 is rounded to "-0.000" and trimmed to "-0".
    return out == "-0" ? "0" : out;
}

class Drawing {
public:
    void Line(const std::vector<Point>& points, float x, float y, float scale) {
        // The first point starts a new subpath and the others extend it; nothing is painted until
        // Stroke.
        for (size_t i = 0; i < points.size(); ++i) {
            out_ += Number(x + points[i].x * scale) + " " + Number(y + points[i].y * scale) +
                    (i == 0 ? " m\n" : " l\n");
        }
    }
    void Stroke() { out_ += "S\n"; }
    void Raw(const std::string& text) { out_ += text; }
    // The words from (x, baseline), underlined; where the pen ends.
    float Words(const std::string& words, float x, float baseline, float scale) {
        const float start = x;
        for (const char code : words) {
            const Letter& letter = LetterOf(code);
            for (const std::vector<Point>& stroke : letter.strokes)
                Line(stroke, x, baseline, scale);
            x += letter.advance * scale;
        }
        Stroke();
        const float underline = baseline - 1.6f * scale;
        // The line stops short of the gap after the last letter. For the e-mail caption the pen
        // goes from 19 to 88.9 and the underline ends at 88.1, inside the 90-point box.
        Line({{0, 0}, {x - start - 0.8f * scale, 0}}, start, underline, 1.0f);
        Stroke();
        return x;
    }
    const std::string& Text() const { return out_; }

private:
    std::string out_;
};

constexpr char kColour[] = "0.082 0.3799 0.7289";

// "W n" sets the clip without painting its path. The colour is set for strokes (RG) and fills
// (rg), and caps and joins are round.
std::string Begin(const std::string& clip) {
    return std::string("q\n") + clip + " re W n\n" + kColour + " RG " + kColour +
           " rg\n0.7 w 1 J 1 j\n";
}

std::string MakeEmail() {
    Drawing drawing;
    drawing.Raw(Begin("0 0 90 15"));
    // The envelope: its body and the flap.
    drawing.Line({{1.5f, 3}, {15.5f, 3}, {15.5f, 12}, {1.5f, 12}, {1.5f, 3}}, 0, 0, 1);
    drawing.Line({{1.5f, 12}, {8.5f, 7}, {15.5f, 12}}, 0, 0, 1);
    // The two lower folds stop where they meet the flap: at x 6.5 the flap line is at 12 - 5 * 5 /
    // 7, about 8.43.
    drawing.Line({{1.5f, 3}, {6.5f, 8.4f}}, 0, 0, 1);
    drawing.Line({{15.5f, 3}, {10.5f, 8.4f}}, 0, 0, 1);
    drawing.Stroke();
    drawing.Words("Submit by Email", 19.0f, 4.5f, 1.0f);
    drawing.Raw("Q\n");
    return drawing.Text();
}

std::string MakePrint() {
    Drawing drawing;
    // The box is given from its top-left corner downwards.
    drawing.Raw(Begin("0 15 60 -15"));
    // The printer: its body, the sheet going in at the top and the sheet coming out below.
    drawing.Line({{1, 4.5f}, {12, 4.5f}, {12, 9.5f}, {1, 9.5f}, {1, 4.5f}}, 0, 0, 1);
    drawing.Line({{3, 9.5f}, {3, 13}, {10, 13}, {10, 9.5f}}, 0, 0, 1);
    drawing.Line({{3, 4.5f}, {3, 2}, {10, 2}, {10, 4.5f}}, 0, 0, 1);
    drawing.Line({{9.5f, 7.5f}, {10.5f, 7.5f}}, 0, 0, 1);
    drawing.Stroke();
    // At scale 1 the caption would end at 15 + 47.8 = 62.8, outside the 60-point box; at 0.88 it
    // ends at about 57.1.
    drawing.Words("Print Form", 15.0f, 4.5f, 0.88f);
    drawing.Raw("Q\n");
    return drawing.Text();
}

}  // namespace

std::string Compress(const std::string& data) {
    // compressBound gives the largest size the result can have; compress2 then sets `size` to the
    // bytes written, and the string is cut to that.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("the button picture could not be compressed");
    out.resize(size);
    return out;
}

const std::string& EmailContent() {
    static const std::string content = MakeEmail();
    return content;
}

const std::string& PrintContent() {
    static const std::string content = MakePrint();
    return content;
}

const std::string& EmailCompressed() {
    static const std::string bytes = Compress(EmailContent());
    return bytes;
}

const std::string& PrintCompressed() {
    static const std::string bytes = Compress(PrintContent());
    return bytes;
}

}  // namespace FormButtonArtwork
