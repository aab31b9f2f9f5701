# Writes the stub file of one library: cmake -DLIBRARY=path -DNAME=identifier -DOUTPUT=file.cpp
# -DSYSTEM="path|..." -P make_stubs.cmake. Every function the library exports gets a stub; the
# program's link takes the library's functions from them, and the library leaves the program's
# start. Functions that the system's own libraries (SYSTEM: the C library and the C++ runtime)
# export too get none: a library may carry its own getenv or abort, and a stub would send the
# whole program's calls of them there (and open the library with the first of them).
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE nm_result)
execute_process(COMMAND objdump -p ${LIBRARY} OUTPUT_VARIABLE headers
                RESULT_VARIABLE objdump_result)
if(NOT nm_result EQUAL 0 OR NOT objdump_result EQUAL 0)
    message(FATAL_ERROR "cannot read the symbols of ${LIBRARY}")
endif()
string(REGEX MATCH "SONAME +([^\n ]+)" soname_line "${headers}")
set(soname ${CMAKE_MATCH_1})
if(soname STREQUAL "")
    message(FATAL_ERROR "${LIBRARY} has no soname")
endif()

string(REPLACE "\n" ";" lines "${symbols}")
set(names)
foreach(line IN LISTS lines)
    # Functions only ("T"), by their names without the version a library may give them ("@@V":
    # the loader hands out the default version); the library's start and end (_init, _fini) and
    # names reserved to the system (leading "__") are left alone.
    if(line MATCHES "^[0-9a-f]+ T (_?[A-Za-z][A-Za-z0-9_]*)(@@?[A-Za-z0-9_.]+)?$")
        set(name ${CMAKE_MATCH_1})
        if(NOT name MATCHES "^_(init|fini)$")
            list(APPEND names ${name})
        endif()
    endif()
endforeach()
list(REMOVE_DUPLICATES names)
string(REPLACE "|" ";" system_files "${SYSTEM}")
foreach(system IN LISTS system_files)
    execute_process(COMMAND nm -D --defined-only ${system} OUTPUT_VARIABLE system_symbols
                    RESULT_VARIABLE system_result)
    if(NOT system_result EQUAL 0)
        message(FATAL_ERROR "cannot read the symbols of ${system}")
    endif()
    string(REGEX MATCHALL " [A-Za-z] [^\n@ ]+" system_names "${system_symbols}")
    list(TRANSFORM system_names REPLACE "^ [A-Za-z] " "")
    if(system_names)
        list(REMOVE_ITEM names ${system_names})
    endif()
endforeach()
list(SORT names)
list(LENGTH names count)
if(count EQUAL 0)
    message(FATAL_ERROR "${LIBRARY} exports no functions")
endif()

# The library's link name as a name of the program ("mozjs-102": "mozjs_102").
string(MAKE_C_IDENTIFIER ${NAME} NAME)
set(table vorla_lazy_${NAME}_table)
set(library vorla_lazy_${NAME})
set(name_list "")
set(stubs "")
set(thunks "")
set(entries "")
set(index 0)
foreach(symbol IN LISTS names)
    math(EXPR offset "${index} * 8")
    string(APPEND name_list "    \"${symbol}\",\n")
    string(APPEND stubs "    .globl ${symbol}\n    .hidden ${symbol}\n    .type ${symbol}, @function\n"
                        "${symbol}:\n    jmp *${table}+${offset}(%rip)\n    .size ${symbol}, .-${symbol}\n")
    string(APPEND thunks ".L${NAME}_first_${index}:\n    movl $${index}, %r11d\n    jmp .L${NAME}_first\n")
    string(APPEND entries "    .quad .L${NAME}_first_${index}\n")
    math(EXPR index "${index} + 1")
endforeach()

file(WRITE ${OUTPUT}.new "// Made by make_stubs.cmake from ${soname}: stubs of its ${count} functions.
#include \"platform/lazy_libraries/lazy_library.h\"

namespace {

const char* const kNames[] = {
${name_list}};

}  // namespace

extern \"C\" {
extern void* ${table}[];
__attribute__((visibility(\"hidden\"))) VorlaLazyLibrary ${library} = {\"${soname}\", ${count}, kNames,
                                                                 ${table}};
}

asm(R\"(
    .text
${stubs}${thunks}.L${NAME}_first:
    leaq ${library}(%rip), %r10
    jmp VorlaLazyCall

    .data
    .balign 8
    .globl ${table}
    .hidden ${table}
${table}:
${entries}    .text
)\");
")
# An unchanged file keeps its time, so the program is not linked again for nothing.
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUTPUT}.new ${OUTPUT})
file(REMOVE ${OUTPUT}.new)
