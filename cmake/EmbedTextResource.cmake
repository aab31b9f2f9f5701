# Run as a script: cmake -DINPUT=... -DOUTPUT=... -DSYMBOL=... -P EmbedTextResource.cmake
# Writes a C++ source that defines `std::span<const uint8_t> ResourceData::SYMBOL()` over the
# input text with CR LF line ends and a closing zero byte, as the program's text resources are.
file(READ "${INPUT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
set(temporary "${OUTPUT}.crlf")
file(WRITE "${temporary}" "${text}")
file(READ "${temporary}" hex HEX)
file(REMOVE "${temporary}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
"// Generated from ${INPUT}; do not edit.\n"
"#include \"common/resources/text_resources.h\"\n\n"
"namespace ResourceData {\n\n"
"namespace {\n"
"const uint8_t kBytes[] = {\n    ${bytes}0x00};\n"
"}  // namespace\n\n"
"std::span<const uint8_t> ${SYMBOL}() { return kBytes; }\n\n"
"}  // namespace ResourceData\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
