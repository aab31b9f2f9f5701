# Helpers that keep one CMake target per folder with little boilerplate.
#
#   vorla_library(NAME [DEPS ...] [PRIVATE_DEPS ...])
#       A static library of every *.cpp of the current folder that is not a test,
#       benchmark or fuzz target. Unit tests beside the code (*_test.cpp) become
#       the executable NAME_tests, registered with CTest.
#   vorla_tests(NAME [OUTSIDE_PROGRAMS] [SOURCES pattern...] [DEPS ...])
#       Only the test executable, for folders that hold tests but no library. OUTSIDE_PROGRAMS
#       labels its tests `outside`: they run real programs of the system (office, print
#       scheduler, session bus, reference tools), whose timing on a loaded machine is not ours.
#       SOURCES takes the folder's tests that match the patterns (every *_test.cpp when not
#       given), so that the tests of one folder that run outside programs and those that run
#       none become two executables, each labelled by what it runs.
#   vorla_add_subdirectories(BASE dir...)
#       add_subdirectory for each listed folder that has a CMakeLists.txt.

function(vorla_add_subdirectories base)
    foreach(dir IN LISTS ARGN)
        if(EXISTS ${base}/${dir}/CMakeLists.txt)
            add_subdirectory(${base}/${dir})
        endif()
    endforeach()
endfunction()

# Adds every immediate sub-folder of the current folder that holds a CMakeLists.txt.
function(vorla_add_all_subdirectories)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
           AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

function(vorla_tests name)
    cmake_parse_arguments(ARG "OUTSIDE_PROGRAMS" "WORKING_DIRECTORY;RESOURCE_LOCK;COST"
                          "DEPS;SOURCES" ${ARGN})
    if(NOT VORLA_TESTS)
        return()
    endif()
    # Tests of a resource the whole machine has once (a system-wide lock) never run side by side.
    set(test_properties "")
    if(ARG_RESOURCE_LOCK)
        set(test_properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
    # Suites whose tests take most of a minute start first (ctest runs the costly ones first):
    # started last, they would keep a clean tree's run going alone long after the others.
    if(ARG_COST)
        list(APPEND test_properties COST ${ARG_COST})
    endif()
    # Only tests of an X server or of outside programs may be run once more after a failure.
    if(ARG_OUTSIDE_PROGRAMS)
        list(APPEND test_properties LABELS outside)
    endif()
    if(NOT ARG_SOURCES)
        set(ARG_SOURCES *_test.cpp)
    endif()
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    file(GLOB test_sources CONFIGURE_DEPENDS ${ARG_SOURCES})
    if(NOT test_sources)
        return()
    endif()
    # The ThreadSanitizer build has only the threaded suites (cmake/VorlaThreadedTests.cmake).
    set(filter "")
    if(VORLA_TSAN)
        vorla_threaded_test_filter(${name} filter)
        if(filter STREQUAL "")
            return()
        endif()
    endif()
    list(SORT test_sources)
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} vorla_includes GTest::gmock
                          GTest::gtest_main Threads::Threads)
    target_compile_definitions(${name}_tests PRIVATE
        VORLA_FIXTURES_DIR="${VORLA_FIXTURES_DIR}"
        VORLA_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        VORLA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        VORLA_BINARY_DIR="${PROJECT_BINARY_DIR}")
    if(NOT ARG_WORKING_DIRECTORY)
        set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    if(VORLA_TSAN)
        add_dependencies(vorla_threaded_tests ${name}_tests)
        gtest_discover_tests(${name}_tests
            WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY}
            DISCOVERY_TIMEOUT 120
            TEST_FILTER "${filter}"
            PROPERTIES ENVIRONMENT "VORLA_BINARY_DIR=${PROJECT_BINARY_DIR}" ${test_properties})
    else()
        gtest_discover_tests(${name}_tests
            WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY}
            DISCOVERY_TIMEOUT 120
            PROPERTIES ENVIRONMENT "VORLA_BINARY_DIR=${PROJECT_BINARY_DIR}" ${test_properties})
    endif()
endfunction()

function(vorla_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "(_test|_guitest|_bench|_fuzz)\\.cpp$")
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(SORT sources)
    if(sources)
        add_library(${name} STATIC ${sources} ${headers})
        target_link_libraries(${name} PUBLIC vorla_includes ${ARG_DEPS}
                              PRIVATE ${ARG_PRIVATE_DEPS})
    else()
        add_library(${name} INTERFACE ${headers})
        target_link_libraries(${name} INTERFACE vorla_includes ${ARG_DEPS})
    endif()
    set_property(GLOBAL APPEND PROPERTY VORLA_LIBRARIES ${name})
    vorla_tests(${name} DEPS ${name} ${ARG_PRIVATE_DEPS})
endfunction()
