/*
 * Recognises page boxes by comparing their pixels with example characters, kept as boxes in the
 * current job's db_boxes. load_db fills that list from the folder's list file, one parsed line and
 * one image per example. ocr_db takes the closest examples by pattern_distance and records their
 * characters on the box. When nothing matched in learn mode, it asks on the terminal, adds the
 * answered box to the list and, unless told to keep it in memory, has store_db write an image and
 * a list line that load_db can read back.
 */
#include "ocr/pattern_database.h"

#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>

#include "ocr/box_frames.h"
#include "ocr/box_list.h"
#include "ocr/debug_listing.h"
#include "ocr/pixel_access.h"
#include "ocr/pnm.h"

namespace Ocr {

namespace {

constexpr const char* kListName = "db.lst";
// Characters whose exact match does not end the search: their shapes are too alike for one
// example to decide.
constexpr const char* kAmbiguous = "l1|I0O";
constexpr size_t kAnswerBytes = 200;
// An example shows one character; a header claiming more is refused before its allocation.
constexpr int64_t kMaxExamplePixels = int64_t{1} << 24;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Valid only for characters that passed IsHexDigit. Setting bit 0x20 folds capitals to small
// letters: 'B' becomes 'b', which gives 11.
int32_t HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return (c | 0x20) - 'a' + 10;
}

// A pattern owns its pixmap; the job's release frees it with the box.
pixmap* NewPixmap(uint8_t* bytes, int32_t width, int32_t height) {
    // On failure the bytes still belong to the caller, who has to free them.
    auto* p = new (std::nothrow) pixmap;
    if (p == nullptr) {
        return nullptr;
    }
    p->p = bytes;
    p->x = width;
    p->y = height;
    p->bpp = 1;
    return p;
}

// Use it only on a box that owns its pixmap, since the pixels go too. They are released with free
// and the pixmap with delete, matching how each was allocated.
void FreePattern(box* pattern) {
    if (pattern == nullptr) {
        return;
    }
    if (pattern->p != nullptr) {
        std::free(pattern->p->p);
        delete pattern->p;
    }
    free_box(pattern);
}

// Keeps a file name inside the folder.
bool SafeName(const std::string& name) {
    // The two dots are refused anywhere in the name, so "a..pbm" is turned down as well.
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

// Any failure of stat counts as absence.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// A pixel equal to the threshold is light.
bool Dark(const pixmap* p, int32_t x, int32_t y, int32_t threshold) {
    return pixel_value(p, x, y) < threshold;
}

// The pattern box of one list line, its image read; null (the message printed) when the image
// cannot be had.
box* LoadPattern(const std::string& folder, const db_line& line) {
    const std::string path = folder + line.name;
    PnmReader reader;
    // The reader stays quiet because a failure is reported here, with the path.
    reader.SetQuiet(true);
    reader.SetMaxPixels(kMaxExamplePixels);
    pixmap image;
    const int read = reader.Read(path.c_str(), &image);
    if (read != 0) {
        // A file of several images is as unusable as one that cannot be read.
        std::free(read > 0 ? image.p : nullptr);
        std::fprintf(stderr, "\ndatabase error: readpgm %s\n", path.c_str());
        return nullptr;
    }
    // From here the pixels belong to own, and each later failure has to release both.
    pixmap* own = NewPixmap(image.p, image.x, image.y);
    if (own == nullptr) {
        std::free(image.p);
        std::fprintf(stderr, "malloc error in load_db pix\n");
        return nullptr;
    }
    box* pattern = malloc_box(nullptr);
    if (pattern == nullptr) {
        std::free(own->p);
        delete own;
        std::fprintf(stderr, "malloc error in load_db box1\n");
        return nullptr;
    }
    // The box spans the whole image. Its edges are inclusive, so an image 20 wide gives x1 = 19.
    pattern->x0 = 0;
    pattern->x1 = own->x - 1;
    pattern->y0 = 0;
    pattern->y1 = own->y - 1;
    pattern->x = 1;
    pattern->y = 1;
    pattern->line = -1;
    pattern->p = own;
    // This stays when the line carried no usable value.
    pattern->c = kUnknown;
    if (line.has_value) {
        if (line.is_string) {
            char* text = copy_string(line.text.c_str());
            if (text == nullptr) {
                std::fprintf(stderr, "malloc error in load_db s3\n");
                FreePattern(pattern);
                return nullptr;
            }
            // A string has no single code; 0 in c keeps it apart from the one-character examples.
            pattern->c = 0;
            pattern->ac_code[0] = 0;
            pattern->ac_string[0] = text;
        } else {
            pattern->c = line.code;
            pattern->ac_code[0] = line.code;
        }
        // Set directly: the character filter and the pass weights are for the page's boxes.
        pattern->ac_weight[0] = 100;
        pattern->num_ac = 1;
    }
    return pattern;
}

// A copy of a page box that owns the pixels of its rectangle and a margin around it, so that
// it stays usable after the page is released and compares as on the page.
box* LearnedPattern(const box* b) {
    const int32_t w = b->x1 - b->x0 + 1;
    const int32_t h = b->y1 - b->y0 + 1;
    // The margin equals the distance at which pattern_distance probes a point's neighbours, so
    // probes from the box's edge still land in the copy. A box 40 wide gets 2 columns on each
    // side, 44 in all.
    const int32_t mx = w / 32 + 1;
    const int32_t my = h / 32 + 1;
    const int32_t cw = w + 2 * mx;
    const int32_t ch = h + 2 * my;
    auto* bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(cw) * ch));
    pixmap* own = bytes != nullptr ? NewPixmap(bytes, cw, ch) : nullptr;
    box* pattern = own != nullptr ? malloc_box(b) : nullptr;
    // Either pointer may be null here, which delete and free accept. The pixmap does not free its
    // bytes, so both calls are needed.
    if (pattern == nullptr) {
        delete own;
        std::free(bytes);
        return nullptr;
    }
    copybox(b->p, b->x0 - mx, b->y0 - my, cw, ch, own, cw * ch);
    // Page coordinates become coordinates of the copy: x0 turns into x0 - (x0 - mx) = mx, and the
    // other edges move by the same amount.
    const int32_t dx = b->x0 - mx;
    const int32_t dy = b->y0 - my;
    pattern->x0 -= dx;
    pattern->x1 -= dx;
    pattern->x -= dx;
    pattern->y0 -= dy;
    pattern->y1 -= dy;
    pattern->y -= dy;
    // A zero means that the line height is not set, and shifting it would make it look like a
    // measured one.
    for (int32_t* m : {&pattern->m1, &pattern->m2, &pattern->m3, &pattern->m4}) {
        if (*m != 0) {
            *m -= dy;
        }
    }
    // The frames are dropped, as they are not shifted with the other coordinates.
    pattern->num_frames = 0;
    pattern->p = own;
    return pattern;
}

// The list line of an example: the character for ASCII digits and letters, else its code in
// hexadecimal, or the string in quotes.
std::string ListLine(const std::string& name, const box* b) {
    // A string in the first alternative takes precedence over the code in c.
    if (b->num_ac > 0 && b->ac_string[0] != nullptr) {
        return name + " \"" + b->ac_string[0] + "\"\n";
    }
    const uint16_t c = b->c;
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        return name + " " + static_cast<char>(c) + "\n";
    }
    char hex[8];
    // Four digits are needed because parse_db_line reads hexadecimal only from four digits on:
    // "00e4" comes back as 0xe4, while "e4" would be read as the letter e.
    std::snprintf(hex, sizeof(hex), "%04x", c);
    return name + " " + hex + "\n";
}

}  // namespace

// The folder is joined to file names by plain concatenation, so db_path has to end with its own
// slash.
std::string db_folder(const ocr_job* job) {
    if (job != nullptr && job->db_path != nullptr) {
        return job->db_path;
    }
    return "./db/";
}

// Splits a line into a file name, one separator and a value. A value that cannot be used leaves
// has_value false but keeps the name, so the caller can still load the image.
db_line parse_db_line(const std::string& raw) {
    db_line out;
    std::string line = raw;
    // load_db opens the list in binary mode and getline removes only the line feed, so a carriage
    // return may be left.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    if (line.empty() || line[0] == '#') {
        return out;
    }
    const size_t end = line.find_first_of(" \t,;");
    out.name = line.substr(0, end);
    out.kind = SafeName(out.name) ? db_line::kExample : db_line::kBadName;
    // Without a separator the value must start at the end of the line, because npos + 1 would wrap
    // to 0 and make the name its own value.
    size_t i = end == std::string::npos ? line.size() : end + 1;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
        ++i;
    }
    const std::string value = line.substr(i);
    if (value.empty()) {
        return out;
    }
    if (value[0] == '"') {
        // The last quote closes the string, so quotes inside it survive: "a"b" yields a"b.
        const size_t close = value.rfind('"');
        if (close == 0 || close == 1) {
            return out;  // unclosed or empty: the caller reports the line
        }
        out.has_value = true;
        out.is_string = true;
        out.text = value.substr(1, close - 1);
        return out;
    }
    size_t digits = 0;
    uint32_t number = 0;
    // The bound on number also prevents overflow: the largest value reached is 0xFFFF * 16 + 15,
    // well within 32 bits.
    while (digits < value.size() && IsHexDigit(value[digits]) && number <= 0xFFFF) {
        number = number * 16 + HexValue(value[digits]);
        ++digits;
    }
    if (number > 0xFFFF) {
        return out;  // no 16-bit code: reported like a bad string
    }
    out.has_value = true;
    // Fewer than four digits, or a value of zero, mean the first character itself: "0041" gives
    // 0x41, the letter A, while "41" gives the digit 4 and "0000" the digit 0.
    out.code = number != 0 && digits > 3 ? static_cast<uint16_t>(number)
                                         : static_cast<unsigned char>(value[0]);
    return out;
}

// Answers 1 without a job or a readable list, else 0, even when single examples were left out.
int32_t load_db() {
    ocr_job* job = current_job();
    if (job == nullptr) {
        return 1;
    }
    const std::string folder = db_folder(job);
    if (job->verbose) {
        std::fprintf(stderr, "# load database %s %s ... ", folder.c_str(),
                     job->db_path != nullptr ? job->db_path : "(null)");
    }
    const std::string list_path = folder + kListName;
    std::ifstream list_file(list_path, std::ios::binary);
    if (!list_file) {
        std::fprintf(stderr, " DB %s not found\n", list_path.c_str());
        return 1;
    }
    std::string text;
    int32_t number = 0;
    int32_t loaded = 0;
    while (std::getline(list_file, text)) {
        // Skipped lines count too, so that the number in an error message matches the file.
        ++number;
        const db_line line = parse_db_line(text);
        if (line.kind == db_line::kSkip) {
            continue;
        }
        // A missing value is only reported and the image is loaded all the same. A bad name ends
        // the line's processing, as it would become part of a path.
        if (line.kind == db_line::kBadName || !line.has_value) {
            std::fprintf(stderr, "load_db: string parse error L%d\n", number);
            if (line.kind == db_line::kBadName) {
                continue;
            }
        }
        box* pattern = LoadPattern(folder, line);
        if (pattern == nullptr) {
            continue;
        }
        // The pattern passes to the list only when list_append answers 0; until then it has to be
        // freed here.
        if (list_append(&job->db_boxes, pattern) != 0) {
            FreePattern(pattern);
            continue;
        }
        ++loaded;
    }
    if (job->verbose) {
        std::fprintf(stderr, " %d chars loaded\n", loaded);
    }
    return 0;
}

// Measures unlikeness from 0 to 100. Points of the pattern on a grid are compared with the points
// at the same relative place in the box; agreement adds to good, difference to bad, and the share
// of bad in both is the distance. Swapping the boxes can change the result, because the grid and
// the rounding follow the pattern.
int32_t pattern_distance(const box* b, const box* pattern, const pixmap* pattern_pixmap,
                         const pixmap* box_pixmap, int32_t threshold) {
    const box* P = pattern;
    const int32_t pw = P->x1 - P->x0 + 1;
    const int32_t ph = P->y1 - P->y0 + 1;
    const int32_t bw = b->x1 - b->x0 + 1;
    const int32_t bh = b->y1 - b->y0 + 1;
    if (pw <= 0 || ph <= 0 || bw <= 0 || bh <= 0) {
        return 100;
    }
    // Sizes may differ by a sixteenth plus one: a pattern 32 wide accepts 29 to 35. Beyond that
    // just 1 is added, as the proportions are weighed at the end.
    int64_t bad = (std::abs(pw - bw) > pw / 16 + 1 || std::abs(ph - bh) > ph / 16 + 1) ? 1 : 0;
    if (P->m4 > 0 && b->m4 > 0) {
        // A descender or a short letter must meet one of its kind.
        if (P->m3 + P->m4 < 2 * P->y1 && 2 * b->y1 < b->m3 + b->m4) {
            // This weighs as much as eight agreeing points. The doubled edge is compared with the
            // sum of two line heights, which tests against their middle without halving.
            bad += 128;
        }
        // Here the pattern's top lies below the middle of m1 and m2 while the box's top lies above
        // it.
        if (P->m1 + P->m2 < 2 * P->y0 && 2 * b->y0 < b->m1 + b->m2) {
            bad += 128;
        }
    }
    // The steps limit the work to at most 31 columns and 63 rows however large the pattern is: a
    // width of 40 gives step 2 and 20 columns.
    const int32_t sx = pw <= 16 ? 1 : pw / 16;
    const int32_t sy = ph >= 33 ? ph / 32 : 1;
    const int32_t pdx = pw / 32 + 1;
    const int32_t pdy = ph / 32 + 1;
    const int32_t bdx = bw / 32 + 1;
    const int32_t bdy = bh / 32 + 1;
    int64_t good = 0;
    for (int32_t r = 0; r < ph; r += sy) {
        for (int32_t c = 0; c < pw; c += sx) {
            const int32_t px = P->x0 + c;
            const int32_t py = P->y0 + r;
            // Scales the column to the box's width: column 10 of a pattern 20 wide falls on column
            // 15 of a box 30 wide. As c is below pw, the result stays inside the box.
            const int32_t bx = b->x0 + static_cast<int32_t>(static_cast<int64_t>(c) * bw / pw);
            const int32_t by = b->y0 + static_cast<int32_t>(static_cast<int64_t>(r) * bh / ph);
            if (Dark(pattern_pixmap, px, py, threshold) == Dark(box_pixmap, bx, by, threshold)) {
                good += 16;
                continue;
            }
            // Starting at -1 forgives one differing neighbour, so a ragged edge costs little. None
            // or one adds 4 to bad, two add 20, and all eight add 116.
            int32_t n = -1;
            for (int32_t i = -1; i <= 1; ++i) {
                for (int32_t j = -1; j <= 1; ++j) {
                    if (i == 0 && j == 0) {
                        continue;
                    }
                    n += Dark(pattern_pixmap, px + i * pdx, py + j * pdy, threshold) !=
                         Dark(box_pixmap, bx + i * bdx, by + j * bdy, threshold);
                }
            }
            bad += n <= 0 ? 4 : 16 * n + 4;
        }
    }
    int64_t d = bad + good == 0 ? 99 : bad * 100 / (bad + good);
    // Adds ten times the difference of the width to height ratios, which the scaled comparison
    // cannot see. A pattern of 10 by 20 against a box of 20 by 20 gives 200 * 10 / 400 = 5.
    d += std::abs(static_cast<int64_t>(bh) * pw - static_cast<int64_t>(ph) * bw) * 10 /
         (static_cast<int64_t>(bh) * ph);
    return static_cast<int32_t>(std::min<int64_t>(d, 100));
}

// The answer is the text before the first control byte, and that byte is kept as the ending. Text
// that forms exactly one character becomes a code, other text a string.
db_answer parse_db_answer(const char* line, size_t length) {
    db_answer answer;
    size_t n = 0;
    // The unsigned comparison lets bytes from 0x80 on, the parts of UTF-8 characters, count as
    // text.
    while (n < length && static_cast<unsigned char>(line[n]) >= 32) {
        ++n;
    }
    answer.ending = n < length ? static_cast<unsigned char>(line[n]) : 0;
    // With ending 1, text typed before it is discarded.
    if (answer.ending == 1 || n == 0) {
        return answer;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(line);
    answer.text.assign(line, n);
    answer.kind = db_answer::kString;
    // The placeholder stays as the code of each answer kept as a string.
    answer.code = '_';
    if (n == 1) {
        // A lone byte from 0x80 on is no complete UTF-8 character, so it stays a string.
        if (bytes[0] < 0x80) {
            answer.kind = db_answer::kCode;
            answer.code = bytes[0];
        }
        return answer;
    }
    if (n > 6) {
        return answer;
    }
    // A UTF-8 sequence of n bytes: n leading one bits and a zero, then continuation bytes.
    const unsigned lead_mask = (0xFF00u >> n) & 0xFF;
    // For n = 2 the mask is 0xC0 and the tested bits are 0xE0. The bytes C3 A4 pass, while "ab"
    // fails on its first byte and remains a string.
    const unsigned lead_bits = (0xFF00u >> (n + 1)) & 0xFF;
    if ((bytes[0] & lead_bits) != lead_mask) {
        return answer;
    }
    // Keeps the payload bits of the first byte; each further byte adds six. For C3 A4 that is 3,
    // then 3 * 64 + 0x24 = 0xE4.
    uint32_t code = bytes[0] & (0x7Fu >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) {
            return answer;
        }
        code = (code << 6) | (bytes[i] & 0x3F);
    }
    // A code beyond 16 bits cannot be a box's code: it is kept whole as a string.
    if (code > 0xFFFF) {
        return answer;
    }
    answer.kind = db_answer::kCode;
    answer.code = static_cast<uint16_t>(code);
    return answer;
}

// Answers the code of the closest accepted example, 0 when that example is a string, or kUnknown.
// The alternatives are recorded on b along the way, so b may gather them from several examples.
uint16_t ocr_db(box* b) {
    ocr_job* job = current_job();
    if (job == nullptr || b == nullptr) {
        return kUnknown;
    }
    uint16_t result = kUnknown;
    // Above the highest possible distance, so the first pattern is taken as the best so far.
    int32_t best = 1000;
    if (job->db_boxes.start.next != &job->db_boxes.stop) {
        if (job->verbose) {
            std::fprintf(stderr, "\n#DEBUG: ocr_db (%d,%d) ", b->x0, b->y0);
        }
        for (list_element* e = job->db_boxes.start.next; e != &job->db_boxes.stop; e = e->next) {
            const box* P = static_cast<const box*>(e->data);
            const int32_t d = pattern_distance(b, P, P->p, b->p, job->threshold);
            // Equal distances are let through, so a later example as close as the best adds its
            // alternatives too and replaces the result.
            if (d > best) {
                continue;
            }
            best = d;
            // Being the closest is not enough: with a certainty of 95, a distance of 4 is accepted
            // and one of 5 is not.
            if (d < 100 && 100 - d > job->certainty) {
                for (int32_t i = 0; i < P->num_ac && i < kMaxAlternatives; ++i) {
                    // The example's own weight shrinks with the distance: 100 at distance 10
                    // becomes 90.
                    const int32_t weight = (100 - d) * P->ac_weight[i] / 100;
                    if (P->ac_string[i] != nullptr) {
                        setas(b, P->ac_string[i], weight);
                    } else {
                        setac(b, P->ac_code[i], weight);
                    }
                }
                if (P->num_ac > 0) {
                    result = P->ac_string[0] != nullptr ? 0 : P->ac_code[0];
                }
                if (job->verbose) {
                    std::fprintf(stderr, " dist=%4d c= %c 0x%02x %s  wc= %3d", d,
                                 P->c >= 33 && P->c <= 126 ? P->c : '.', P->c,
                                 P->num_ac > 0 && P->ac_string[0] != nullptr ? P->ac_string[0] : "",
                                 P->num_ac > 0 ? P->ac_weight[0] : 0);
                }
            }
            if (d == 0) {
                const bool string = P->num_ac > 0 && P->ac_string[0] != nullptr;
                // c must be tested for 0 first, because strchr finds the terminating zero and
                // would report a match.
                const bool ambiguous =
                    P->c != 0 && P->c <= 127 && std::strchr(kAmbiguous, P->c) != nullptr;
                if (string || !ambiguous) {
                    break;
                }
            }
        }
    }
    // A string match has result 0 and counts as recognised, so no question is asked for it.
    if (!(job->mode & kModeLearn) || result != kUnknown) {
        return result;
    }
    show_box_environment(b);
    std::fprintf(stderr,
                 "The above pattern was not recognized.\nEnter UTF8 char or string for above "
                 "pattern. Leave empty if unsure.\nPress RET at the end (ALT+RET to store into "
                 "RAM only) : ");
    std::fflush(stderr);
    char line[kAnswerBytes];
    if (std::fgets(line, sizeof(line), stdin) == nullptr) {
        // The input has ended: no answer will come to further questions either.
        job->mode &= ~kModeLearn;
        return kUnknown;
    }
    const size_t length = std::strlen(line);
    if (job->verbose) {
        std::fprintf(stderr, "\n# fgets [%d]:", static_cast<int32_t>(length));
        for (size_t i = 0; i < length; ++i) {
            std::fprintf(stderr, " %02x", static_cast<unsigned char>(line[i]));
        }
        std::fprintf(stderr, "\n#");
    }
    const db_answer answer = parse_db_answer(line, length);
    if (answer.ending == 1) {
        job->mode &= ~kModeLearn;
    }
    if (answer.kind == db_answer::kNone) {
        return kUnknown;
    }
    // The answer has to be on b before the next steps: LearnedPattern copies it from there, and
    // store_db names the file and writes the list line from it.
    if (answer.kind == db_answer::kCode) {
        setac(b, answer.code, 100);
    } else {
        setas(b, answer.text.c_str(), 100);
    }
    box* learned = LearnedPattern(b);
    // A failure here costs only the example in memory; the box keeps its answer and may still be
    // stored on disk.
    if (learned != nullptr && list_append(&job->db_boxes, learned) != 0) {
        FreePattern(learned);
    }
    // 27 is the escape byte that terminals commonly send ahead of the return for ALT+RET.
    if (answer.ending != 27) {
        store_db(b);
    }
    if (job->verbose) {
        std::fprintf(stderr, " got  char= %c  16bit= 0x%04x  string= \"%s\"\n",
                     answer.code >= 33 && answer.code <= 126 ? answer.code : '.', answer.code,
                     answer.text.c_str());
    }
    // For a string answer this is the placeholder '_', not the 0 that a matching string example
    // gives.
    return answer.code;
}

int32_t store_db(box* b) {
    return store_db_at(b, std::time(nullptr));
}

// Answers 0 when both image and list line are written, -1 for a job or box that cannot be used, 1
// for a file that cannot be written and 2 when memory runs out.
int32_t store_db_at(box* b, std::time_t now) {
    ocr_job* job = current_job();
    if (job == nullptr || b == nullptr || b->p == nullptr) {
        return -1;
    }
    const std::string folder = db_folder(job);
    const bool string = b->num_ac > 0 && b->ac_string[0] != nullptr;
    // A string example is named after its first byte, taken as a signed value.
    const unsigned key =
        string
            ? static_cast<unsigned>(static_cast<int>(static_cast<signed char>(b->ac_string[0][0])))
            : b->c;
    // Limits the time to 32 bits, at most ten decimal digits, so the stem fits its buffer.
    const unsigned long seconds = static_cast<unsigned long>(now) & 0xFFFFFFFFul;
    char stem[48];
    // A string beginning with byte 0xC3 has the key -61 as unsigned, so its stem starts with
    // db_ffffffc3.
    std::snprintf(stem, sizeof(stem), "db_%04x_%lu", key, seconds);
    // Names carry whole seconds: a second example within the same second gets a suffix.
    std::string name = std::string(stem) + ".pbm";
    // Counting starts at 2: after db_0041_5.pbm comes db_0041_5_2.pbm.
    for (int32_t n = 2; Exists(folder + name); ++n) {
        name = std::string(stem) + "_" + std::to_string(n) + ".pbm";
    }
    const std::string list_path = folder + kListName;
    // Opened before the image is written, so that a list that cannot be opened leaves no stray
    // image behind.
    std::FILE* list_file = std::fopen(list_path.c_str(), "ab");
    if (list_file == nullptr) {
        std::fprintf(stderr, " could not access %s\n", list_path.c_str());
        return 1;
    }
    if (job->verbose) {
        std::fprintf(stderr, "store_db: add file %s to database\n#", name.c_str());
    }
    const int32_t w = b->x1 - b->x0 + 1;
    const int32_t h = b->y1 - b->y0 + 1;
    if (w <= 0 || h <= 0) {
        std::fclose(list_file);
        return -1;
    }
    auto* bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w) * h));
    if (bytes == nullptr) {
        std::fprintf(stderr, "\nFATAL: malloc failed, skip store_db");
        std::fclose(list_file);
        return 2;
    }
    pixmap image{bytes, 0, 0, 1};
    if (copybox(b->p, b->x0, b->y0, w, h, &image, w * h) != 0) {
        std::free(bytes);
        std::fclose(list_file);
        return -1;
    }
    // The bitmap writer cuts at 128; the page's dark pixels are those below its threshold.
    const int32_t threshold = job->threshold > 0 ? job->threshold : 160;
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        // With a threshold of 160, a pixel of 150 is dark on the page but would come out light at
        // the writer's cut; spreading the values to 0 and 255 keeps it dark.
        bytes[i] = bytes[i] < threshold ? 0 : 255;
    }
    const int written = pnm_write_bitmap((folder + name).c_str(), &image);
    std::free(bytes);
    if (written != 0) {
        std::fprintf(stderr, " could not access %s\n", (folder + name).c_str());
        std::fclose(list_file);
        return 1;
    }
    // The list line is added last, so an image that failed to be written is not listed.
    const std::string entry = ListLine(name, b);
    const bool appended = std::fwrite(entry.data(), 1, entry.size(), list_file) == entry.size();
    // Buffered data may fail to reach the disk only at closing, so both results count. fclose
    // stands first in the condition so that the file is closed after a short write too.
    if (std::fclose(list_file) != 0 || !appended) {
        std::fprintf(stderr, " could not access %s\n", list_path.c_str());
        return 1;
    }
    return 0;
}

}  // namespace Ocr
