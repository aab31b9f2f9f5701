# The predefined CMaps that the fonts open from the "CMap" folder beside the program file.
# The build gathers Debian's poppler-data files (one folder per character collection there)
# into the one flat folder VORLA_CMAP_DIR, one file per CMap named like it; every executable
# that opens them gets a copy beside it, since the executables live in different build folders.
#
#   vorla_cmaps_beside(TARGET)
#       Copies the CMaps into the "CMap" folder beside TARGET before it is built; does nothing
#       when TARGET does not exist (tests switched off).

set(VORLA_CMAP_SOURCE_DIR /usr/share/poppler/cMap CACHE PATH
    "Folder of the predefined CMap files, one sub-folder per character collection")
set(VORLA_CMAP_DIR ${PROJECT_BINARY_DIR}/CMap)

file(GLOB_RECURSE vorla_cmap_files LIST_DIRECTORIES false CONFIGURE_DEPENDS
     ${VORLA_CMAP_SOURCE_DIR}/*)
list(SORT vorla_cmap_files)
if(NOT vorla_cmap_files)
    message(WARNING "No predefined CMaps in ${VORLA_CMAP_SOURCE_DIR} (package poppler-data)")
endif()

set(vorla_cmap_stamp ${VORLA_CMAP_DIR}/.gathered)
add_custom_command(OUTPUT ${vorla_cmap_stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VORLA_CMAP_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${vorla_cmap_files} ${VORLA_CMAP_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${vorla_cmap_stamp}
    DEPENDS ${vorla_cmap_files}
    COMMENT "Gathering the predefined CMaps"
    VERBATIM)
add_custom_target(vorla_cmaps DEPENDS ${vorla_cmap_stamp})

function(vorla_cmaps_beside target)
    vorla_folder_beside(${target} CMap ${VORLA_CMAP_DIR} vorla_cmaps)
endfunction()
