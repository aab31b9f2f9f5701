# Folders of data files that executables open beside their program file, copied into the build
# folders of those executables.
#
#   vorla_folder_beside(TARGET NAME SOURCE_DIR [PRODUCER])
#       Has SOURCE_DIR (made by the target PRODUCER, if any) copied to the folder NAME in TARGET's
#       build folder before TARGET is built. The executables of one build folder (a library's
#       tests and its window tests, the benchmarks) share one copying target for each NAME
#       there: copies of one folder made by two of them at once can fail. Does nothing when
#       TARGET does not exist (tests switched off).
function(vorla_folder_beside target name source)
    if(NOT TARGET ${target})
        return()
    endif()
    get_target_property(folder ${target} BINARY_DIR)
    get_target_property(output ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(output)
        set(folder ${output})
    endif()
    file(RELATIVE_PATH relative ${PROJECT_BINARY_DIR} ${folder}/${name})
    string(MAKE_C_IDENTIFIER "vorla_copy_${relative}" copy)
    if(NOT TARGET ${copy})
        add_custom_target(${copy}
            COMMAND ${CMAKE_COMMAND} -E copy_directory ${source} ${folder}/${name}
            VERBATIM)
        if(ARGN)
            add_dependencies(${copy} ${ARGN})
        endif()
    endif()
    add_dependencies(${target} ${copy})
endfunction()
