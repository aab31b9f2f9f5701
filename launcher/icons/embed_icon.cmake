# Run as a script: cmake -DINPUT=icon.png -DOUTPUT=file.cpp -P embed_icon.cmake
# Writes a C++ source that defines `EditionIcon()` over the bytes of the edition's icon.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
"// Generated from ${INPUT}; do not edit.\n"
"#include \"launcher/icons/edition_icon.h\"\n\n"
"namespace {\n"
"const uint8_t kIcon[] = {\n    ${bytes}};\n"
"}  // namespace\n\n"
"std::span<const uint8_t> EditionIcon() { return kIcon; }\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
