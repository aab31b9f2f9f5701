/*
 * The empty body ignores the path, so any string will do.
 */
#include "app/shell/pdf_document.h"

void PDFDocument::PostProcessFile(const std::string&) {}
