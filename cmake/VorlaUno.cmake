# The office's C++ UNO interfaces: the headers cppumaker makes from the office's type libraries,
# with the SDK's runtime libraries (target vorla_uno). The office extension and the office
# layer's bridge program use them. The fuzz build has no office in it; without the SDK
# (libreoffice-dev) the target is not made and only the office-free code is built.
set(VORLA_OFFICE_PROGRAM /usr/lib/libreoffice/program)
set(VORLA_OFFICE_SDK /usr/lib/libreoffice/sdk)
find_program(VORLA_CPPUMAKER cppumaker PATHS ${VORLA_OFFICE_SDK}/bin NO_DEFAULT_PATH)
if(NOT VORLA_CPPUMAKER OR NOT EXISTS ${VORLA_OFFICE_SDK}/include/sal/types.h OR VORLA_FUZZ)
    message(STATUS "No LibreOffice SDK (libreoffice-dev) or a fuzz build: the office's C++ interfaces are not used")
    return()
endif()

set(VORLA_UNO_TYPES ${VORLA_OFFICE_PROGRAM}/types.rdb ${VORLA_OFFICE_PROGRAM}/types/offapi.rdb)
set(VORLA_UNO_INCLUDE ${PROJECT_BINARY_DIR}/uno-include)
add_custom_command(OUTPUT ${VORLA_UNO_INCLUDE}/made
    COMMAND ${VORLA_CPPUMAKER} -Gc -O${VORLA_UNO_INCLUDE} ${VORLA_UNO_TYPES}
    COMMAND ${CMAKE_COMMAND} -E touch ${VORLA_UNO_INCLUDE}/made
    DEPENDS ${VORLA_UNO_TYPES}
    COMMENT "Making the UNO type headers")
add_custom_target(uno_headers DEPENDS ${VORLA_UNO_INCLUDE}/made)

add_library(vorla_uno INTERFACE)
target_include_directories(vorla_uno SYSTEM INTERFACE ${VORLA_UNO_INCLUDE} ${VORLA_OFFICE_SDK}/include)
target_compile_definitions(vorla_uno INTERFACE LINUX UNX CPPU_ENV=gcc3)
target_link_libraries(vorla_uno INTERFACE
    ${VORLA_OFFICE_SDK}/lib/libuno_cppuhelpergcc3.so ${VORLA_OFFICE_SDK}/lib/libuno_cppu.so
    ${VORLA_OFFICE_SDK}/lib/libuno_sal.so)
# The runtime's own libraries lie in the office's program folder.
target_link_options(vorla_uno INTERFACE -Wl,-rpath-link,${VORLA_OFFICE_PROGRAM}
                    -Wl,-rpath,${VORLA_OFFICE_PROGRAM})
add_dependencies(vorla_uno uno_headers)
