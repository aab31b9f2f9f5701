/*
 * Finds rows of parallel bars among the scanned boxes and turns each row into one box whose
 * reading is an XML barcode element. detect_barcode grows a span outward from a thin seed box,
 * rewrites the seed to that span and has read_barcode_bars measure the bars and spaces along its
 * middle row. The number of bars decides which decoders are tried, and the first one to answer
 * wins. A decoder works only on the widths it is given and hands back malloc text, which passes up
 * to detect_barcode to be stored as a reading and freed.
 */
#include "ocr/barcode.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/strings/xml_text.h"
#include "ocr/box.h"
#include "ocr/pixel_access.h"
#include "ocr/shape_probes.h"

namespace Ocr {

namespace {

// The module widths of the Code 128 values 0 to 105 and of the stop (its first six).
constexpr const char* kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// UPC/EAN digit patterns: the L codes of 0 to 9, then the G codes (the L codes reversed).
constexpr const char* kUpc[20] = {"3211", "2221", "2122", "1411", "1132", "1231", "1114",
                                  "1312", "1213", "3112", "1123", "1222", "2212", "1141",
                                  "2311", "1321", "4111", "2131", "3121", "2113"};

// Code 39: the character and its wide ('-') and narrow ('.') marks, five bars, then four spaces.
struct Code39Entry {
    char c;
    const char* marks;
};
// Every entry has exactly three wide marks, so read_code39 can look a character up from its three
// widest elements alone, without a limit between wide and narrow.
constexpr Code39Entry kCode39[44] = {
    {'0', "..--..-.."}, {'1', "-...-.-.."}, {'2', ".-..-.-.."}, {'3', "--....-.."},
    {'4', "..-.-.-.."}, {'5', "-.-...-.."}, {'6', ".--...-.."}, {'7', "...--.-.."},
    {'8', "-..-..-.."}, {'9', ".-.-..-.."}, {'A', "-...-..-."}, {'B', ".-..-..-."},
    {'C', "--.....-."}, {'D', "..-.-..-."}, {'E', "-.-....-."}, {'F', ".--....-."},
    {'G', "...--..-."}, {'H', "-..-...-."}, {'I', ".-.-...-."}, {'J', "..--...-."},
    {'K', "-...-...-"}, {'L', ".-..-...-"}, {'M', "--......-"}, {'N', "..-.-...-"},
    {'O', "-.-.....-"}, {'P', ".--.....-"}, {'Q', "...--...-"}, {'R', "-..-....-"},
    {'S', ".-.-....-"}, {'T', "..--....-"}, {'U', "-...--..."}, {'V', ".-..--..."},
    {'W', "--...-..."}, {'X', "..-.--..."}, {'Y', "-.-..-..."}, {'Z', ".--..-..."},
    {'-', "...---..."}, {'.', "-..-.-..."}, {' ', ".-.-.-..."}, {'*', "..--.-..."},
    {'$', ".....---."}, {'/', ".....--.-"}, {'+', ".....-.--"}, {'%', "......---"}};

// Formats into a fresh malloc buffer of just the needed size, in two passes: the first only
// measures, the second writes. Answers null when formatting or allocation fails; otherwise the
// caller owns the text and releases it with std::free.
char* Element(const char* format, ...) __attribute__((format(printf, 1, 2)));
char* Element(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up the list it reads, so it gets a copy and args stays whole for the
    // writing pass.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    char* text =
        size >= 0 ? static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1)) : nullptr;
    if (text != nullptr) {
        std::vsnprintf(text, static_cast<size_t>(size) + 1, format, args);
    }
    va_end(args);
    return text;
}

// The nearest pattern of a table to k measured widths in modules of u; its distance.
int32_t Nearest(const char* const* table, int32_t count, const int32_t* widths, int32_t k, double u,
                double* distance) {
    // Least sum of squared differences wins, and on a tie the earlier entry stays. With u = 2 the
    // widths 4 2 2 4 6 4 become 2 1 1 2 3 2, which is "211232" at distance 0. Only the first k
    // digits of a pattern are read, so the seven-digit stop pattern can share the table.
    int32_t best = -1;
    double best_d = 0;
    for (int32_t v = 0; v < count; ++v) {
        double d = 0;
        for (int32_t i = 0; i < k; ++i) {
            const double diff = (table[v][i] - '0') - widths[i] / u;
            d += diff * diff;
        }
        if (best < 0 || d < best_d) {
            best = v;
            best_d = d;
        }
    }
    *distance = best_d;
    return best;
}

int64_t Sum(const int32_t* widths, int32_t count) {
    int64_t s = 0;
    for (int32_t i = 0; i < count; ++i) {
        s += widths[i];
    }
    return s;
}

bool NearOne(double w, double u) {
    // Passes widths from about 0.37 to 1.63 times u: at u = 3, 2 to 4 pixels pass while 1 and 5
    // fail. If w and u are both 0 the quotient is NaN, the comparison is false and the width is
    // refused.
    const double r = w / u - 1;
    return r * r <= 0.4;
}

}  // namespace

// A character has three bars and the stop has four, so n is three times the character count plus
// one. The least n, 10, holds a start, a check and a stop with no data between them.
char* read_code128(int32_t n, const int32_t* widths) {
    const int32_t a = n - 1;
    if (widths == nullptr || a % 3 != 0 || n < 10) {
        return nullptr;
    }
    const int64_t s = Sum(widths, 2 * n - 1);
    // A character takes 11 modules and the stop 13, so a sum below this leaves less than one pixel
    // a module.
    if (s < (11 * n - 11) / 3 + 2) {
        return nullptr;
    }
    const int64_t w0 = widths[0], w1 = widths[1], w2 = widths[2];
    // All three start patterns begin 2 1 1. The first bar must be at least 4/3 of each of the next
    // two widths, and its ratio to their sum must lie between 3/4 and 4/3. Widths 4 2 2 pass;
    // equal widths fail at the first test.
    if (!(3 * w0 >= 4 * w1 && 3 * w0 >= 4 * w2 && 4 * w0 >= 3 * (w1 + w2) &&
          4 * (w1 + w2) >= 3 * w0)) {
        return nullptr;
    }
    // The whole symbol is (11n - 5) / 3 modules wide, so this is the mean module width in pixels.
    const double u = 3.0 * static_cast<double>(s) / (11 * n - 5);
    const int32_t characters = a / 3;
    double error = 0;
    int32_t set = 0;  // 1 A, 2 B, 3 C
    int64_t sum = 0;
    int32_t crc = 0;
    std::string text;
    int32_t shift = 0;
    for (int32_t j = 0; j < characters; ++j) {
        double d = 0;
        const int32_t v = Nearest(kCode128, 107, widths + 6 * j, 6, u, &d);
        error += d;
        if (j == 0) {
            // Any other first value leaves the set at 0, and the data characters then all come out
            // as "^@" through the default case below.
            set = v == 103 ? 1 : v == 104 ? 2 : v == 105 ? 3 : 0;
            sum = v;
            continue;
        }
        if (j == characters - 2) {
            // What is kept is the difference between the weighted sum and the check character
            // read, so 0 means they agree. A sum of 617 with a check of 102 leaves 515, which is 5
            // times 103, hence 0.
            crc = static_cast<int32_t>(((sum - v + 103) % 103 + 103) % 103);
            continue;
        }
        if (j == characters - 1) {
            continue;  // the stop
        }
        sum += static_cast<int64_t>(j) * v;
        // A shift holds for one character: it is taken and cleared before the switch, so a shift
        // code met in this round applies to the next character only.
        const int32_t current = shift != 0 ? shift : set;
        shift = 0;
        // Control characters are written in caret form, 1 as "^A", and so count as two in the
        // chars attribute.
        auto put = [&](int32_t c) {
            if (c < 32) {
                text += '^';
                text += static_cast<char>(c + 64);
            } else {
                text += static_cast<char>(c);
            }
        };
        // Values with no branch in the current set add nothing to the text, though they have
        // already entered the check sum.
        switch (current) {
            case 1:
                if (v <= 63) {
                    put(v + 32);
                } else if (v <= 95) {
                    put(v - 64);
                } else if (v == 98) {
                    shift = 2;
                } else if (v == 99) {
                    set = 3;
                } else if (v == 100) {
                    set = 2;
                }
                break;
            case 2:
                if (v <= 95) {
                    put(v + 32);
                } else if (v == 98) {
                    shift = 1;
                } else if (v == 99) {
                    set = 3;
                } else if (v == 101) {
                    set = 1;
                }
                break;
            case 3:
                if (v <= 99) {
                    // A value in set C is a pair of digits, and the leading zero is kept: 7 gives
                    // "07".
                    text += static_cast<char>('0' + v / 10);
                    text += static_cast<char>('0' + v % 10);
                } else if (v == 100) {
                    set = 2;
                } else if (v == 101) {
                    set = 1;
                }
                break;
            default:
                put(0);
                break;
        }
    }
    return Element("<barcode type=\"128\" chars=\"%d\" code=\"%s\" crc=\"%d\" error=\"%.3f\" />",
                   static_cast<int32_t>(text.size()), StringHelpers::XmlEscaped(text).c_str(), crc,
                   error / (n - 1));
}

// The three guards take six bars and each digit two, so n = 30 holds 12 digits and n = 22 holds 8.
// The digit count must be even, since the centre guard splits it into equal halves.
char* read_upc(const int32_t* widths, int32_t n) {
    if (widths == nullptr || n % 2 != 0 || n <= 9) {
        return nullptr;
    }
    const int32_t d = (n - 6) / 2;
    const int64_t s = Sum(widths, 2 * n - 1);
    if (d % 2 != 0 || s < (7 * n - 42) / 2 + 11) {
        return nullptr;
    }
    // Seven modules a digit and 11 for the guards make (7n - 20) / 2 modules in all, 95 for n =
    // 30.
    const double u = 2.0 * static_cast<double>(s) / (7 * n - 20);
    // The start, centre and end guards, every element of which is one module wide. The centre
    // guard begins at 3 + 4 * (d / 2), which equals n - 3.
    for (const int32_t i :
         {0, 1, 2, n - 3, n - 2, n - 1, n, n + 1, 2 * n - 4, 2 * n - 3, 2 * n - 2}) {
        if (!NearOne(widths[i], u)) {
            return nullptr;
        }
    }
    const double last = widths[2 * n - 2] / u - 1;
    double error = last * last;
    std::string digits;
    int32_t parities = 0;
    int32_t entry = 3;
    for (int32_t k = 0; k < d; ++k) {
        if (k == d / 2) {
            entry += 5;  // the centre guard
        }
        double distance = 0;
        // The right half has bars and spaces exchanged but the same widths as the L codes, so one
        // table serves both halves. The remainder by 10 is the digit, and an index of 10 or more
        // marks a G code.
        const int32_t p = Nearest(kUpc, 20, widths + entry, 4, u, &distance);
        error += distance;
        digits += static_cast<char>('0' + p % 10);
        if (k < 6) {
            // The first digit ends up in the highest of six bits, with 1 for G: L G L G L G gives
            // 010101, which is 21 and stands for a leading 7 below.
            parities = (parities << 1) | (p >= 10 ? 1 : 0);
        }
        entry += 4;
    }
    // The rows of the switch all start with an L, so a value with the top bit set is complemented
    // first; six G codes, 63, become 0.
    if (d >= 6 && (parities & 32)) {
        parities = ~parities & 63;
    }
    int32_t leading = 0;
    switch (parities) {
        case 11:
            leading = 1;
            break;
        case 13:
            leading = 2;
            break;
        case 14:
            leading = 3;
            break;
        case 19:
            leading = 4;
            break;
        case 25:
            leading = 5;
            break;
        case 28:
            leading = 6;
            break;
        case 21:
            leading = 7;
            break;
        case 22:
            leading = 8;
            break;
        case 26:
            leading = 9;
            break;
        default:
            leading = 0;
            break;
    }
    int32_t weighted = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        // The last digit read is the check digit and, d being even, has weight 1. A matching
        // symbol therefore totals a multiple of 10 and gives crc 0: for 036000291452 with leading
        // 0 the total is 3 * 14 + 18 = 60.
        weighted += (i % 2 == 0 ? 3 : 1) * (digits[i] - '0');
    }
    const int32_t crc = (10 - (weighted + leading) % 10) % 10;
    return Element("<barcode type=\"UPC\" chars=\"%d\" code=\"%d%s\" crc=\"%d\" error=\"%.3f\" />",
                   d + 1, leading, digits.c_str(), crc, error / (2 * n - 12));
}

// The start guard has two bars, each digit two and each separator between digits one, which makes
// 7 bars for two digits and 16 for five; n / 3 happens to give both counts.
char* read_upc_addon(const int32_t* widths, int32_t n) {
    if (widths == nullptr || (n != 7 && n != 16)) {
        return nullptr;
    }
    const int32_t digits_count = n / 3;
    const int64_t s = Sum(widths, 2 * n - 1);
    // Four modules of guard, seven a digit and two a separator add up to 9 * digits + 2.
    const double u = static_cast<double>(s) / (9 * digits_count + 2);
    if (!NearOne(widths[0], u) || !NearOne(widths[1], u) || !NearOne(widths[2], 2 * u)) {
        return nullptr;
    }
    double last = 0;
    for (int32_t k = 1; k < digits_count; ++k) {
        // The guard fills widths 0 to 2; after it each digit takes four widths and each separator
        // two. Separators thus start at 7, 13 and so on, and digits at 3, 9, 15.
        const int32_t at = 7 + 6 * (k - 1);
        if (!NearOne(widths[at], u) || !NearOne(widths[at + 1], u)) {
            return nullptr;
        }
        const double r = widths[at + 1] / u - 1;
        last = r * r;
    }
    double error = last;
    std::string digits;
    for (int32_t k = 0; k < digits_count; ++k) {
        double distance = 0;
        const int32_t p = Nearest(kUpc, 20, widths + 3 + 6 * k, 4, u, &distance);
        error += distance;
        // L and G codes give the same digit here; which of the two was matched is not reported.
        digits += static_cast<char>('0' + p % 10);
    }
    return Element("<barcode type=\"UPC_addon\" chars=\"%d\" code=\"%s\" error=\"%.3f\" />",
                   digits_count, digits.c_str(), error / (2 * n - 12));
}

// Exchange sort of element numbers, leaving the widths untouched. The comparison is strict, so
// equal widths keep their order and the loop ends: 1 3 1 3 1 3 1 1 1 gives 1, 3, 5, 0, 2, 4, 6, 7,
// 8.
void order_widest_bars(const int32_t* widths, int32_t order[9]) {
    for (int32_t i = 0; i < 9; ++i) {
        order[i] = i;
    }
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int32_t i = 0; i + 1 < 9; ++i) {
            if (widths[order[i]] < widths[order[i + 1]]) {
                std::swap(order[i], order[i + 1]);
                swapped = true;
            }
        }
    }
}

// Each character has five bars and takes ten widths: nine elements and the gap after it. At least
// three characters are required.
char* read_code39(int32_t n, const int32_t* widths) {
    if (widths == nullptr || n % 5 != 0 || n < 15) {
        return nullptr;
    }
    const int32_t c = n / 5;
    const int64_t s = Sum(widths, 2 * n - 1);
    // Estimates the narrow width by counting 16 of them to a character: six narrow elements, three
    // wide ones of three each, and the gap.
    const double o = static_cast<double>(s) / (16 * c);
    if (o <= 0) {
        return nullptr;
    }
    double error = 0;
    std::string text;
    int32_t sum = 0;
    for (int32_t k = 0; k < c; ++k) {
        const int32_t* w = widths + 10 * k;
        int32_t order[9];
        order_widest_bars(w, order);
        int32_t index = -1;
        for (int32_t e = 0; e < 44 && index < 0; ++e) {
            bool all = true;
            for (int32_t i = 0; i < 3; ++i) {
                const int32_t element = order[i];
                // Elements alternate bar and space, while the table lists the five bars first.
                // Wide elements 1, 4 and 6 become marks 5, 2 and 3, which is '*'.
                const int32_t at = element % 2 == 0 ? element / 2 : 5 + element / 2;
                all = all && kCode39[e].marks[at] == '-';
            }
            if (all) {
                index = e;
            }
        }
        text += index >= 0 ? kCode39[index].c : '?';
        // Only the six narrow elements are measured against the estimate; how wide the wide ones
        // are does not affect the error.
        for (int32_t i = 3; i < 9; ++i) {
            const double r = w[order[i]] / o - 1;
            error += r * r;
        }
        if (k >= 1 && k <= c - 3 && index >= 0) {
            sum += index;
        }
    }
    return Element("<barcode type=\"39\" chars=\"%d\" code=\"%s\" crc=\"%c\" error=\"%.3f\" />", c,
                   StringHelpers::XmlEscaped(text).c_str(), kCode39[sum % 44].c, error / (6 * c));
}

// Measures on the image, not on the boxes, so it needs a current job for the threshold and a box
// whose p is set. A row without any bar answers null.
char* read_barcode_bars(const box* b) {
    const ocr_job* job = current_job();
    if (b == nullptr || job == nullptr) {
        return nullptr;
    }
    const pixmap* p = b->p;
    const int32_t t = job->threshold;
    const int32_t r = (b->y0 + b->y1) / 2;
    const int32_t n = count_crossings(b->x0, r, b->x1, r, p, t);
    const int32_t w = b->x1 - b->x0 + 1;
    if (n <= 0) {
        return nullptr;
    }
    std::vector<int32_t> widths(static_cast<size_t>(2 * n), 0);
    int32_t x = b->x0;
    // On this row a bar may reach past the left edge of the box; stepping back at most 8 pixels
    // keeps its full width. The next step skips light pixels, so that widths[0] is a bar.
    for (int32_t i = 0; i < 8 && pixel_value(p, x - 1, r) < t; ++i) {
        --x;
    }
    x += run_length(kRight, r, p, x, w, t, 0);
    int32_t left = w;
    for (int32_t i = 0; i < 2 * n; ++i) {
        const int32_t run = run_length(kRight, r, p, x, std::max(left, 0), t, i % 2 == 0);
        widths[static_cast<size_t>(i)] = run;
        x += run;
        left -= run;
    }
    // The space after the last bar is margin and not part of the symbol.
    widths[static_cast<size_t>(2 * n - 1)] = 0;
    char* element = nullptr;
    // One bar count can suit several decoders: 30 bars may be 12 UPC digits or six Code 39
    // characters, and 16 bars go to Code 128 before the add-on. Code 39 comes last because it
    // checks no guard and writes '?' for a character it cannot match, so it would claim symbols
    // that belong to the others.
    if ((n - 1) % 3 == 0 && n >= 10 && w >= (11 * n - 11) / 3 + 2) {
        element = read_code128(n, widths.data());
    }
    if (element == nullptr && n % 2 == 0 && n > 7 && w >= (7 * n - 42) / 2 + 11 &&
        ((n - 6) / 2) % 2 == 0) {
        element = read_upc(widths.data(), n);
    }
    if (element == nullptr && (n == 7 || n == 16)) {
        element = read_upc_addon(widths.data(), n);
    }
    if (element == nullptr && n % 5 == 0 && n > 14) {
        element = read_code39(n, widths.data());
    }
    return element;
}

namespace {

// A bar must be unread or taken for a picture, and lie wholly within the image.
bool Candidate(const box* b, const pixmap* p) {
    return (b->c == kUnknown || b->c == kPicture) && b->x0 >= 0 && b->y0 >= 0 && b->x1 < p->x &&
           b->y1 < p->y;
}

}  // namespace

int32_t detect_barcode(ocr_job* job) {
    if (job == nullptr) {
        return 0;
    }
    pixmap* p = &job->image;
    const int32_t t = job->threshold;
    // The boxes are copied out because list elements are deleted further down. A box marked in
    // removed has been freed, so that flag has to be tested before its pointer is followed.
    std::vector<box*> all;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        all.push_back(static_cast<box*>(e->data));
    }
    std::vector<bool> removed(all.size(), false);
    // Only boxes more than 20 rows high are bars of a symbol, the seed as the others: a page
    // of specks has few of them to look through.
    std::vector<size_t> tall;
    for (size_t q = 0; q < all.size(); ++q) {
        if (all[q]->y1 - all[q]->y0 >= 20) {
            tall.push_back(q);
        }
    }
    for (size_t s = 0; s < all.size(); ++s) {
        if (removed[s]) {
            continue;
        }
        box* seed = all[s];
        const int32_t x0 = seed->x0, x1 = seed->x1, y0 = seed->y0, y1 = seed->y1;
        if (!Candidate(seed, p) || y1 - y0 < 20) {
            continue;
        }
        const int32_t h = y1 - y0 + 1;
        const int32_t middle = (y0 + y1) / 2;
        const int32_t j =
            inside(p, x0, middle) ? run_length(kRight, middle, p, x0, x1 - x0, t, 0) : 0;
        const int32_t i =
            inside(p, x1, middle) ? run_length(kLeft, middle, p, x1, x1 - x0, t, 0) : 0;
        // What remains after the light margins on the middle row is the thickness of the stroke,
        // and the height must exceed eight times that. With y1 - y0 = 39 a stroke of 4 pixels
        // passes and one of 5 does not.
        if (8 * (x1 - x0 + 1 - i - j) >= y1 - y0) {
            continue;
        }
        // Limits for the neighbours: l is the height they must exceed, g the allowed difference of
        // the tops, f that of the bottoms and also a limit on the sideways reach. A seed 40 rows
        // high gives g = 6 and f = 20.
        const int32_t l = 4 * (x1 - x0 + 1 - i - j);
        const int32_t g = h / 16 + 4;
        const int32_t f = h / 2;
        // E to D and T to B are the columns and rows of the symbol so far; TL, BL and TR, BR are
        // the rows of its leftmost and rightmost bars.
        int32_t E = x0, D = x1, T = y0, B = y1;
        int32_t TL = y0, BL = y1, TR = y0, BR = y1;
        int32_t k = 1;
        const int32_t P = 12 * (x1 - x0 + 2);
        bool added = true;
        // Boxes come in no assumed order, so passes repeat until one adds nothing. This ends
        // because a joined box no longer reaches beyond the span and cannot join twice.
        while (added) {
            added = false;
            for (const size_t q : tall) {
                box* other = all[q];
                if (q == s || removed[q] || !Candidate(other, p)) {
                    continue;
                }
                const int32_t kx0 = other->x0, kx1 = other->x1, ky0 = other->y0, ky1 = other->y1;
                if (ky1 - ky0 < 20 || l >= ky1 - ky0 || kx1 - kx0 >= 4 * h) {
                    continue;
                }
                // A bar may match the common rows or those of the outermost bar on its own side,
                // so a symbol whose bars step gradually up or down can still be followed.
                const bool level = (std::abs(ky0 - T) < g && std::abs(ky1 - B) < f) ||
                                   (std::abs(ky0 - TL) < g && std::abs(ky1 - BL) < f && kx0 <= E) ||
                                   (std::abs(ky0 - TR) < g && std::abs(ky1 - BR) < f && kx0 >= D);
                const bool near = kx0 > E - P && kx1 < D + P && kx0 > E - f && kx1 < D + f;
                // Only a box that widens the span joins and is counted in k; one already inside it
                // is left for the removal below.
                if (!level || !near || !(kx1 > D || kx0 < E)) {
                    continue;
                }
                if (kx0 < E) {
                    TL = ky0;
                    BL = ky1;
                    E = kx0;
                }
                if (kx1 > D) {
                    TR = ky0;
                    BR = ky1;
                    D = kx1;
                }
                // The rows shrink to those shared with the new bar, but only if it is taller than
                // three quarters of them, so a short one cannot cut the symbol down. Rows 36 to 95
                // meeting a bar of 40 to 88 become 40 to 88, as 3 * 59 is less than 4 * 48.
                if (3 * (B - T) < 4 * (ky1 - ky0)) {
                    T = std::max(T, ky0);
                    B = std::min(B, ky1);
                }
                ++k;
                added = true;
            }
        }
        // The seed counts as one, so five more bars must have joined.
        if (k < 6) {
            continue;
        }
        seed->x0 = E;
        seed->x1 = D;
        seed->y0 = T;
        seed->y1 = B;
        seed->c = kPicture;
        if (seed->y1 - seed->y0 < 20) {
            // Keeps tall to boxes of the required height after the seed has shrunk. The search
            // finds s, since the seed passed the height test and a box changes only in its own
            // turn as seed.
            tall.erase(std::find(tall.begin(), tall.end(), s));
        }
        char* element = read_barcode_bars(seed);
        setas(seed, element != nullptr ? element : "<barcode type=\"unknown\" />", 99);
        // Null is allowed here, when no decoder answered.
        std::free(element);
        // Goes through all boxes, not just the tall ones, and drops those within the columns whose
        // top and bottom lie near the shared rows. Specks and other boxes that do not match these
        // rows stay in the list.
        for (size_t q = 0; q < all.size(); ++q) {
            box* other = all[q];
            if (q == s || removed[q] || !Candidate(other, p)) {
                continue;
            }
            if (std::abs(other->y0 - T) < g && std::abs(other->y1 - B) < f && other->x0 >= E &&
                other->x1 <= D) {
                list_delete(&job->boxes, other);
                free_box(other);
                removed[q] = true;
            }
        }
    }
    // The totals are rebuilt from the list even when no symbol was found. They are summed in 64
    // bits and capped, so a huge page cannot wrap them to negative values.
    int32_t count = 0;
    int64_t sum_x = 0, sum_y = 0;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        if (b->c != kPicture) {
            ++count;
            sum_x += b->x1 - b->x0 + 1;
            sum_y += b->y1 - b->y0 + 1;
        }
    }
    job->numC = count;
    job->sumX = static_cast<int32_t>(std::min<int64_t>(sum_x, INT32_MAX));
    job->sumY = static_cast<int32_t>(std::min<int64_t>(sum_y, INT32_MAX));
    return 0;
}

}  // namespace Ocr
