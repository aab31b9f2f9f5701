# The colour profiles that the engine opens from the "Color" folder beside the program file.
# tools/colour_profiles makes them once into VORLA_COLOR_DIR; every executable that opens them
# gets a copy beside it, since the executables live in different build folders.
#
#   vorla_colour_profiles_beside(TARGET)
#       Copies the profiles into the "Color" folder beside TARGET after it is built; does
#       nothing when TARGET does not exist (tests switched off).

set(VORLA_COLOR_DIR ${PROJECT_BINARY_DIR}/Color)

function(vorla_colour_profiles_beside target)
    if(NOT TARGET ${target})
        return()
    endif()
    add_dependencies(${target} vorla_colour_profiles)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${VORLA_COLOR_DIR}
                $<TARGET_FILE_DIR:${target}>/Color
        VERBATIM)
endfunction()
