// pdfcore ocr: the OCR engine over the images of a PNM file, stopped after a stage.
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ocr/box.h"
#include "ocr/code_to_text.h"
#include "ocr/debug_listing.h"
#include "ocr/job_holder.h"
#include "ocr/ocr_job.h"
#include "ocr/page_driver.h"
#include "ocr/page_segmentation.h"
#include "ocr/pnm.h"
#include "tools/pdfcore/commands.h"

namespace PdfcoreTool {

namespace {

// Reads the command line, then runs the OCR engine over one image after another of a PNM file and
// prints either the recognised text or a listing of what the engine holds at an earlier stage.
// ParseOptions fills an OcrOptions and refuses wrong combinations; RunOcr turns it into a fresh
// engine job for each image, or passes a PDF on to RunOcrPage. One reader serves the whole file
// and tells whether another image follows. Results go to out, faults and progress to err; the
// status is 2 for a wrong call and 1 for a failure.
struct OcrOptions {
    std::string image;
    std::string stage;  // empty: the whole run, the text
    std::string pbm;
    std::string pictures;
    int32_t threshold = 0;
    int32_t verbose = 0;
    int32_t mode = Ocr::kModeZoning;  // as the program runs the engine
    // Goes to the job even when not given, whereas a negative certainty is held back.
    int32_t dust = -1;
    int32_t format = 5;
    int32_t certainty = -1;  // below 0: the job's default
    std::string filter;
    bool digits = false;
    int32_t space = 0;  // 0: measured
    bool progress = false;
    std::string db;  // the pattern database folder, empty: none
    bool learn = false;
    bool db_only = false;
    // For an image at most one entry; for a PDF the file, the page and perhaps the image's index,
    // in that order.
    std::vector<std::string> positional;
    int32_t given = 0;  // options other than --progress
};

// Succeeds only when the whole text is one number that fits: "-3" passes, while "12x" stops before
// the end and "", "+5" and " 5" do not parse at all.
bool ParseNumber(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// A file named as a PDF file, or one that begins as a PDF file does whatever its name: a file
// named so that is none is named as no PDF file by the reader, not taken for an image.
bool IsPdfFile(const std::string& path) {
    // Standard input must not be probed here, and an empty path names nothing to open.
    if (path.empty() || path == "-") {
        return false;
    }
    std::string extension = std::filesystem::path(path).extension().string();
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".pdf")
        return true;
    std::ifstream in(path, std::ios::binary);
    char head[5] = {};
    in.read(head, sizeof(head));
    // A missing file or one shorter than five bytes gives a smaller count and so is no PDF; the
    // image reader then gets to report it.
    return in.gcount() == 5 && std::string(head, 5) == "%PDF-";
}

// Reads the options; on a fault reports one line and answers false.
bool ParseOptions(const std::vector<std::string>& arguments, OcrOptions& options,
                  std::ostream& err) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Takes the argument after the option and moves the loop's own index past it, so the value
        // is not parsed again as an option. Whatever follows is taken, even a text that starts
        // with a dash.
        auto value = [&](std::string& into) {
            if (i + 1 >= arguments.size()) {
                err << "pdfcore ocr: " << a << " needs a value\n";
                return false;
            }
            into = arguments[++i];
            return true;
        };
        // Builds on value, so a missing argument is reported there and a malformed one here;
        // either way a single line is written.
        auto number = [&](int32_t& into) {
            std::string text;
            if (!value(text)) {
                return false;
            }
            if (!ParseNumber(text, into)) {
                err << "pdfcore ocr: " << a << " needs a number, not '" << text << "'\n";
                return false;
            }
            return true;
        };
        bool ok = true;
        // Counted before the option is known to be valid, which does no harm because an unknown
        // one ends the parsing below. The total matters for PDF files alone.
        if (a.size() > 1 && a[0] == '-' && a != "-" && a != "--progress") {
            ++options.given;
        }
        if (a == "--stage") {
            ok = value(options.stage);
        } else if (a == "--pbm") {
            ok = value(options.pbm);
        } else if (a == "--pictures") {
            ok = value(options.pictures);
        } else if (a == "--cs") {
            ok = number(options.threshold);
            if (ok && (options.threshold < 0 || options.threshold > 255)) {
                err << "pdfcore ocr: --cs needs a threshold from 0 to 255\n";
                ok = false;
            }
        } else if (a == "--verbose") {
            ok = number(options.verbose);
        } else if (a == "--mode") {
            // Replaces the default mode as a whole; RunOcr adds the database bits on top of it
            // later.
            ok = number(options.mode);
        } else if (a == "--dust") {
            ok = number(options.dust);
        } else if (a == "--format") {
            ok = number(options.format);
            if (ok && (options.format < 0 || options.format > 6)) {
                err << "pdfcore ocr: --format needs a format from 0 to 6\n";
                ok = false;
            }
        } else if (a == "--certainty") {
            ok = number(options.certainty);
            if (ok && (options.certainty < 0 || options.certainty > 100)) {
                err << "pdfcore ocr: --certainty needs a weight from 0 to 100\n";
                ok = false;
            }
        } else if (a == "--filter") {
            ok = value(options.filter);
        } else if (a == "--space") {
            ok = number(options.space);
            if (ok && options.space < 1) {
                err << "pdfcore ocr: --space needs a width in pixels above 0\n";
                ok = false;
            }
        } else if (a == "--db") {
            ok = value(options.db);
            if (ok && options.db.empty()) {
                err << "pdfcore ocr: --db needs a folder\n";
                ok = false;
            }
        } else if (a == "--learn") {
            options.learn = true;
        } else if (a == "--db-only") {
            options.db_only = true;
        } else if (a == "--digits") {
            options.digits = true;
        } else if (a == "--progress") {
            // The one option that both kinds of file accept, so it is kept out of the count above.
            options.progress = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            err << "pdfcore ocr: unknown option " << a << "\n";
            ok = false;
        } else {
            // A lone "-" ends up here as well and stands for standard input.
            options.positional.push_back(a);
        }
        if (!ok) {
            return false;
        }
    }
    if (!options.positional.empty()) {
        options.image = options.positional[0];
    }
    // Has to come before the check for a single positional argument, since a PDF call carries two
    // or three.
    if (IsPdfFile(options.image)) {
        // RunOcr reads positional[1] without a check of its own and relies on this bound.
        if (options.positional.size() < 2 || options.positional.size() > 3) {
            err << "usage: pdfcore ocr FILE.pdf PAGE [INDEX] [--progress] [--password P]\n";
            return false;
        }
        // The PDF path hands on nothing but the file, page, index and progress flag, so any other
        // option would be dropped silently.
        if (options.given > 0) {
            err << "pdfcore ocr: a PDF page is read as the program reads it: only --progress "
                   "and --password apply\n";
            return false;
        }
        return true;
    }
    if (options.positional.size() > 1) {
        err << "pdfcore ocr: more than one image given\n";
        return false;
    }
    if (options.image.empty()) {
        err << "usage: pdfcore ocr FILE.pdf PAGE [INDEX] [--progress]\n"
               "       pdfcore ocr IMAGE.pnm|- [--stage threshold|boxes|lines|chars] "
               "[--format N] [--progress] [--certainty N] [--filter CHARS] [--digits] [--space N] "
               "[--db DIR [--learn] [--db-only]] [--pbm OUT] [--cs N] [--mode N] [--dust N] "
               "[--verbose N] [--pictures DIR]\n";
        return false;
    }
    // When both options are given without a folder, the message names --learn.
    if ((options.learn || options.db_only) && options.db.empty()) {
        err << "pdfcore ocr: " << (options.learn ? "--learn" : "--db-only")
            << " needs a pattern database (--db DIR)\n";
        return false;
    }
    if (options.learn && options.image == "-") {
        err << "pdfcore ocr: --learn reads its answers on standard input: the image must be a "
               "file\n";
        return false;
    }
    // An empty folder has to be ruled out first, as back() needs at least one character.
    // "patterns" becomes "patterns/", and "patterns/" stays as it is.
    if (!options.db.empty() && options.db.back() != '/') {
        options.db += '/';  // the engine appends file names to the folder as it stands
    }
    // An empty stage is valid and selects the whole run.
    if (!options.stage.empty() && options.stage != "threshold" && options.stage != "boxes" &&
        options.stage != "lines" && options.stage != "chars") {
        err << "pdfcore ocr: unknown stage '" << options.stage << "'\n";
        return false;
    }
    return true;
}

// The path of a debug picture: in the pictures folder when one was given.
std::string PicturePath(const OcrOptions& options, const char* name) {
    if (options.pictures.empty()) {
        return name;
    }
    return (std::filesystem::path(options.pictures) / name).string();
}

// Splits the page into dark and light as the driver does before it looks for boxes.
int RunThreshold(Ocr::ocr_job* job, const OcrOptions& options, int index, std::ostream& out,
                 std::ostream& err) {
    Ocr::pixmap& image = job->image;
    bool inverted = false;
    // The threshold printed is the one the call returns, not the requested one in the options.
    const int32_t used = Ocr::threshold_page(job, &inverted);
    out << "width=" << image.x << " height=" << image.y << " threshold=" << used
        << (inverted ? " inverted" : "") << "\n";
    if (!options.pbm.empty()) {
        std::string path = options.pbm;
        // The first image keeps the given name and later ones get their number from 1 appended:
        // with "page.pbm", index 1 writes "page.pbm.2".
        if (index > 0) {
            path += "." + std::to_string(index + 1);
        }
        // The writer packs its pixmap in place: it gets a copy.
        std::vector<uint8_t> bytes(image.p, image.p + static_cast<size_t>(image.x) * image.y);
        // The size fields are taken over, then the pixel pointer is turned to the private bytes,
        // which must live until the write is done. Without the second step the packing would
        // overwrite the job's own pixels.
        Ocr::pixmap copy = image;
        copy.p = bytes.data();
        if (Ocr::pnm_write_bitmap(path.c_str(), &copy) != 0) {
            err << "pdfcore ocr: cannot write " << path << ": " << Ocr::pnm_reader().LastError()
                << "\n";
            return 1;
        }
    }
    // Bit 32 of --verbose and a pictures folder are both required: 32 or 33 switches the picture
    // on, 31 does not.
    if ((job->verbose & 32) && !options.pictures.empty()) {
        const std::string path = PicturePath(options, "out01");
        if (Ocr::write_debug_picture(path.c_str(), job, 8) != 0) {
            err << "pdfcore ocr: cannot write " << path << ".ppm\n";
            return 1;
        }
    }
    return 0;
}

// Lists the boxes in list order. The list runs between two sentinel elements that are part of it,
// so the walk begins after start and ends at the address of stop; an empty list prints nothing.
void PrintBoxes(Ocr::ocr_job* job, std::ostream& out) {
    for (Ocr::list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const auto* b = static_cast<const Ocr::box*>(e->data);
        char code[8];
        // At least four hex digits, so code 0x41 prints as "0041"; the buffer has room for seven
        // and the terminator.
        std::snprintf(code, sizeof(code), "%04x", b->c);
        out << "box " << b->x0 << " " << b->y0 << " " << b->x1 << " " << b->y1 << " c=" << code
            << " parts=" << b->num_parts << " subboxes=" << b->num_subboxes
            << " frames=" << b->num_frames << " dots=" << b->dots << " line=" << b->line
            << " m=" << b->m1 << "," << b->m2 << "," << b->m3 << "," << b->m4;
        // A barcode shows its element.
        if (b->num_ac > 0 && b->ac_string[0] != nullptr && b->ac_string[0][0] == '<') {
            // Only the first reading is looked at, and it is printed without quotes or escapes,
            // unlike in PrintChars.
            out << " " << b->ac_string[0];
        }
        out << "\n";
    }
}

// Prints a header, then a row for each text line. Entry 0 is counted in num_lines but not listed,
// so num_lines=3 gives rows 1 and 2; the second bound keeps the index inside the arrays.
void PrintLines(Ocr::ocr_job* job, std::ostream& out) {
    const Ocr::line_record& lines = job->lines;
    out << "num_lines=" << lines.num_lines << " dx=" << lines.dx << " dy=" << lines.dy << "\n";
    for (int32_t i = 1; i < lines.num_lines && i < Ocr::kMaxLines; ++i) {
        out << "line " << i << " m=" << lines.m1[i] << "," << lines.m2[i] << "," << lines.m3[i]
            << "," << lines.m4[i] << " x0=" << lines.x0[i] << " x1=" << lines.x1[i]
            << " wt=" << lines.wt[i] << "\n";
    }
}

// A reading as the listing shows it: the text in double quotes, a quote or backslash escaped.
std::string Quoted(const char* text) {
    std::string quoted = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        // The backslash goes in first and the character itself follows below, so a"b comes out as
        // "a\"b".
        if (*c == '"' || *c == '\\') {
            quoted += '\\';
        }
        // A line break becomes the two characters \n, which keeps each box on one row of the
        // listing.
        if (*c == '\n') {
            quoted += "\\n";
        } else {
            quoted += *c;
        }
    }
    return quoted + "\"";
}

// Every box with its best code and its readings, spaces and line breaks included.
void PrintChars(Ocr::ocr_job* job, std::ostream& out) {
    for (Ocr::list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const auto* b = static_cast<const Ocr::box*>(e->data);
        char code[8];
        std::snprintf(code, sizeof(code), "%04x", b->c);
        out << "box " << b->x0 << " " << b->y0 << " " << b->x1 << " " << b->y1
            << " line=" << b->line << " num=" << b->num << " c=" << code;
        // Capped at the array size in case the count is higher.
        for (int32_t i = 0; i < b->num_ac && i < Ocr::kMaxAlternatives; ++i) {
            // A reading without a text of its own is shown as its character code converted to
            // UTF-8.
            const char* text = b->ac_string[i] != nullptr
                                   ? b->ac_string[i]
                                   : Ocr::code_to_text(b->ac_code[i], Ocr::kFormatUtf8);
            out << " " << Quoted(text) << " " << b->ac_weight[i];
        }
        out << "\n";
    }
}

}  // namespace

// Parses the options, sends a PDF to RunOcrPage, and otherwise gives each image a job that runs up
// to the chosen stage. An image without boxes lists nothing and does not change the status.
int RunOcr(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    OcrOptions options;
    // An option or value that does not fit is a wrong call, as a missing image is.
    if (!ParseOptions(arguments, options, err)) {
        return 2;
    }
    if (IsPdfFile(options.image)) {
        return RunOcrPage(options.image, options.positional[1],
                          options.positional.size() > 2 ? options.positional[2] : std::string(),
                          options.progress, out, err);
    }
    if (!options.pictures.empty()) {
        std::error_code ec;
        // A folder that already exists sets no error, so repeated runs can use the same one.
        std::filesystem::create_directories(options.pictures, ec);
        if (ec) {
            err << "pdfcore ocr: cannot make " << options.pictures << ": " << ec.message() << "\n";
            return 1;
        }
    }
    Ocr::PnmReader& reader = Ocr::pnm_reader();
    reader.SetQuiet(options.verbose == 0);
    int more = 1;
    // Read sets more to 1 while another image follows. It is tested before a turn, not after the
    // read, so a file of two images gives 1, then 0, and the second is still processed. Each
    // continue below moves on to the next image.
    for (int index = 0; more == 1; ++index) {
        // The job is made anew so that no boxes or settings carry over, and it is declared before
        // CurrentJob so that it is destroyed after it.
        Ocr::JobHolder job;
        Ocr::CurrentJob current(job.get());
        // The job gets plain pointers into options here and for the database, pictures and filter
        // below; options must therefore outlive it and stay unchanged during the loop.
        job->src_name = options.image.c_str();
        job->verbose = options.verbose;
        job->threshold = options.threshold;
        job->mode = options.mode;
        // The bits are added to whatever --mode gave. ParseOptions has made sure that the learn
        // and database-only bits do not appear without a folder.
        if (!options.db.empty()) {
            job->mode |= Ocr::kModeDatabase;
            job->db_path = options.db.c_str();
        }
        if (options.learn) {
            job->mode |= Ocr::kModeLearn;
        }
        if (options.db_only) {
            job->mode |= Ocr::kModeDatabaseOnly;
        }
        job->dust_size = options.dust;
        job->picture_dir = options.pictures.empty() ? nullptr : options.pictures.c_str();
        job->digits_only = options.digits ? 1 : 0;
        job->space_width = options.space;
        job->char_filter = options.filter.empty() ? nullptr : options.filter.c_str();
        // A certainty of 0 is a real setting, so only negative values leave the default in place.
        if (options.certainty >= 0) {
            job->certainty = options.certainty;
        }
        more = reader.Read(options.image.c_str(), &job->image);
        // A file cut short is refused, as one with a bad header is: the white the reader puts
        // in place of the missing pixels would be read as a page.
        if (more < 0 || reader.Truncated()) {
            // The reader's message is taken before the reader is closed.
            err << "pdfcore ocr: " << options.image << ": " << reader.LastError() << "\n";
            reader.Close();
            return 1;
        }
        if (options.stage.empty()) {
            job->out_format = options.format;
            // Nothing here sets cancel, so the run goes on to its end; progress stays at -1 until
            // a first checkpoint is stored.
            std::atomic<uint8_t> cancel{0};
            std::atomic<int32_t> progress{-1};
            std::atomic<bool> done{false};
            std::thread reporter;
            if (options.progress) {
                // The checkpoints as they pass, on standard error.
                reporter = std::thread([&]() {
                    int32_t shown = -1;
                    while (true) {
                        // Done is read first: the last percentage stored before it is shown.
                        const bool finished = done.load();
                        const int32_t now = progress.load();
                        // A percentage is printed once, however often it is polled. Values that
                        // change within one pause are skipped: 10 followed quickly by 20 may show
                        // only 20%.
                        if (now != shown && now >= 0) {
                            err << now << "%\n";
                            shown = now;
                        }
                        if (finished) {
                            break;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                });
            }
            Ocr::image_to_text(job.get(), &cancel, &progress);
            // Must be set before the join, or the reporter would loop forever. The join in turn is
            // needed because destroying a running thread object ends the program.
            done.store(true);
            if (reporter.joinable()) {
                reporter.join();
            }
            // These calls take no job, so the text is fetched here, before the next turn starts
            // another run.
            for (int32_t i = 0; i < Ocr::output_line_count(); ++i) {
                out << Ocr::output_line(i) << "\n";
            }
            continue;
        }
        if (options.stage == "threshold") {
            if (RunThreshold(job.get(), options, index, out, err) != 0) {
                reader.Close();
                return 1;
            }
            continue;
        }
        // "boxes" also runs to the line stage; the two differ only in the listing, and the box
        // rows include line numbers and m values.
        const Ocr::DriverStop stop =
            options.stage == "chars" ? Ocr::DriverStop::kChars : Ocr::DriverStop::kLines;
        if (Ocr::run_driver(job.get(), nullptr, nullptr, stop) != 0) {
            continue;  // no boxes: nothing to list
        }
        if (options.stage == "boxes") {
            PrintBoxes(job.get(), out);
        } else if (options.stage == "lines") {
            PrintLines(job.get(), out);
        } else {
            PrintChars(job.get(), out);
        }
    }
    return 0;
}

}  // namespace PdfcoreTool
