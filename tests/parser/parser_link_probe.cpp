// A program that needs only the file reader: what it links is what reading PDF files costs a
// program. The parser link test reads its shared libraries.
#include "engine/syntax/parser/pdf_file.h"

int main(int argc, char** argv) {
    Core::PDFFile file;
    try {
        if (argc > 1) {
            file.Load(argv[1]);
        }
    } catch (...) {
        return 1;
    }
    return 0;
}
