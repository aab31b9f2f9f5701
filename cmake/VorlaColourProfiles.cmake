# The colour profiles that the engine opens from the "Color" folder beside the program file.
# tools/colour_profiles makes them once into VORLA_COLOR_DIR; every executable that opens them
# gets a copy beside it, since the executables live in different build folders.
#
#   vorla_colour_profiles_beside(TARGET)
#       Copies the profiles into the "Color" folder beside TARGET before it is built; does
#       nothing when TARGET does not exist (tests switched off).

set(VORLA_COLOR_DIR ${PROJECT_BINARY_DIR}/Color)

function(vorla_colour_profiles_beside target)
    vorla_folder_beside(${target} Color ${VORLA_COLOR_DIR} vorla_colour_profiles)
endfunction()
