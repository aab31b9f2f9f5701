# Run as a script: cmake -DPICTURES="a/4205.png|..." -DOUTPUT=... -P EmbedPictures.cmake
# Writes a C++ source that defines `ResourceData::DialogPictures()`: each PNG file under its
# number (the file's name without ".png"), in the order given.
string(REPLACE "|" ";" PICTURES "${PICTURES}")
set(blocks "")
set(entries "")
set(index 0)
foreach(picture IN LISTS PICTURES)
    get_filename_component(number "${picture}" NAME_WE)
    file(READ "${picture}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n    " bytes "${bytes}")
    string(APPEND blocks "const uint8_t kPicture${index}[] = {\n    ${bytes}};\n")
    string(APPEND entries "    {${number}, kPicture${index}},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new"
"// Generated from the pictures of common/resources/pictures; do not edit.\n"
"#include \"common/resources/text_resources.h\"\n\n"
"namespace ResourceData {\n\n"
"namespace {\n"
"${blocks}"
"const Picture kPictures[] = {\n${entries}};\n"
"}  // namespace\n\n"
"std::span<const Picture> DialogPictures() { return kPictures; }\n\n"
"}  // namespace ResourceData\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
