#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "ocr/box.h"
#include "ocr/ocr_job.h"
#include "ocr/pixmap.h"

namespace Ocr {

// The pattern database: example images in one folder, named with their character in the list
// file "db.lst". Every routine works on the current job.

// The folder: the job's `db_path` as given (it must end with a separator), else "./db/".
std::string db_folder(const ocr_job* job);

// One line of the list file, its line end removed.
struct db_line {
    enum Kind { kSkip, kExample, kBadName };
    Kind kind = kSkip;
    std::string name;
    bool has_value = false;  // false after a parse error: the example is kept without a value
    bool is_string = false;
    uint16_t code = 0;
    std::string text;
};
db_line parse_db_line(const std::string& line);

// Reads the list and its images into the job's `db_boxes`: 0 when the list was read, 1 when it
// was not found.
int32_t load_db();

// 0..100: how unlike the box is to the pattern, both sampled on the pattern's grid.
int32_t pattern_distance(const box* b, const box* pattern, const pixmap* pattern_pixmap,
                         const pixmap* box_pixmap, int32_t threshold);

// Gives the box the readings of the nearest patterns and answers the code found, kUnknown when
// none; with interactive learning the operator is asked on the standard streams.
uint16_t ocr_db(box* b);

// The operator's answer: the bytes before the first control byte, and that byte.
struct db_answer {
    enum Kind { kNone, kCode, kString };
    Kind kind = kNone;
    uint16_t code = kUnknown;  // what ocr_db answers: the code, '_' for a string
    std::string text;
    int32_t ending = 0;  // 1: no more questions; 27: keep the example in memory only
};
db_answer parse_db_answer(const char* line, size_t length);

// Appends the box as a new example to the folder: 0 done, 1 the list cannot be appended to (or
// the image written), 2 out of memory, -1 the box was not copied.
int32_t store_db(box* b);
// The same with the time of the name given.
int32_t store_db_at(box* b, std::time_t now);

}  // namespace Ocr
