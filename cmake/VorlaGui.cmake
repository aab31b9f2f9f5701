# The GUI toolkit and the tests that need a display.
#
#   vorla_wx                 an interface target: wxWidgets (core, base) with its flags
#   vorla_gui_tests(NAME DEPS ...)
#       The *_guitest.cpp of the current folder become the executable NAME_guitests; each test
#       runs on a private X server with a window manager (scripts/run-with-display).

find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
if(NOT TARGET vorla_wx)
    add_library(vorla_wx INTERFACE)
    target_include_directories(vorla_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
    target_compile_definitions(vorla_wx INTERFACE ${wxWidgets_DEFINITIONS})
    target_compile_options(vorla_wx INTERFACE ${wxWidgets_CXX_FLAGS})
    target_link_libraries(vorla_wx INTERFACE ${wxWidgets_LIBRARIES})
endif()

function(vorla_gui_tests name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    # The ThreadSanitizer build has only the threaded suites (cmake/VorlaThreadedTests.cmake).
    if(NOT VORLA_TESTS OR VORLA_TSAN)
        return()
    endif()
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_guitest.cpp)
    if(NOT test_sources)
        return()
    endif()
    list(SORT test_sources)
    add_executable(${name}_guitests ${test_sources})
    target_link_libraries(${name}_guitests PRIVATE ${ARG_DEPS} app_gui_test_support vorla_wx
                          vorla_includes GTest::gmock GTest::gtest Threads::Threads)
    target_compile_definitions(${name}_guitests PRIVATE
        VORLA_FIXTURES_DIR="${VORLA_FIXTURES_DIR}"
        VORLA_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        VORLA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        VORLA_BINARY_DIR="${PROJECT_BINARY_DIR}")
    # A timeout only catches a hang: the instrumented build runs a window three times slower,
    # and a test that prints through a private scheduler and reads the pages back took a
    # minute on a machine running the whole suite beside other builds. Shortly before it, a
    # test still running has its stacks and windows written to its output.
    set(timeout 120)
    if(VORLA_SANITIZE)
        set(timeout 360)
    endif()
    math(EXPR dump_after "${timeout} - 15")
    set_target_properties(${name}_guitests PROPERTIES CROSSCOMPILING_EMULATOR
        "${PROJECT_SOURCE_DIR}/scripts/run-with-display;--dump-after;${dump_after}")
    gtest_discover_tests(${name}_guitests
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_TIMEOUT 120
        PROPERTIES TIMEOUT ${timeout} LABELS gui SKIP_RETURN_CODE 77
                   ENVIRONMENT "VORLA_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
