# The Type 1 programs of the 14 standard faces, embedded in the engine at build time. The build
# turns the installed URW programs (Debian's fonts-urw-base35) into one generated source that
# holds each in PFB form; see scripts/embed-standard-font-programs.
#
#   vorla_standard_font_programs(TARGET)
#       Adds the generated source to TARGET.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(VORLA_STANDARD_FONT_DIR /usr/share/fonts/type1/urw-base35 CACHE PATH
    "Folder of the URW Type 1 programs of the standard faces (package fonts-urw-base35)")

# Standard face and the program file that draws it, in the standard face order.
set(vorla_standard_font_faces
    Times-Roman=NimbusRoman-Regular
    Times-Bold=NimbusRoman-Bold
    Times-Italic=NimbusRoman-Italic
    Times-BoldItalic=NimbusRoman-BoldItalic
    Helvetica=NimbusSans-Regular
    Helvetica-Bold=NimbusSans-Bold
    Helvetica-Oblique=NimbusSans-Italic
    Helvetica-BoldOblique=NimbusSans-BoldItalic
    Courier=NimbusMonoPS-Regular
    Courier-Bold=NimbusMonoPS-Bold
    Courier-Oblique=NimbusMonoPS-Italic
    Courier-BoldOblique=NimbusMonoPS-BoldItalic
    Symbol=StandardSymbolsPS
    ZapfDingbats=D050000L)

function(vorla_standard_font_programs target)
    set(arguments)
    set(programs)
    foreach(entry IN LISTS vorla_standard_font_faces)
        string(REPLACE "=" ";" pair ${entry})
        list(GET pair 0 face)
        list(GET pair 1 file)
        set(program)
        foreach(extension t1 pfb pfa)
            if(NOT program AND EXISTS ${VORLA_STANDARD_FONT_DIR}/${file}.${extension})
                set(program ${VORLA_STANDARD_FONT_DIR}/${file}.${extension})
            endif()
        endforeach()
        if(NOT program)
            message(FATAL_ERROR "No Type 1 program ${file} for ${face} in "
                                "${VORLA_STANDARD_FONT_DIR} (package fonts-urw-base35)")
        endif()
        list(APPEND arguments ${face}=${program})
        list(APPEND programs ${program})
    endforeach()

    set(script ${PROJECT_SOURCE_DIR}/scripts/embed-standard-font-programs)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/standard_font_programs_data.cpp)
    add_custom_command(OUTPUT ${output}
        COMMAND Python3::Interpreter ${script} --output ${output} ${arguments}
        DEPENDS ${script} ${programs}
        COMMENT "Embedding the Type 1 programs of the standard faces"
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
endfunction()
