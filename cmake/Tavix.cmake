# Helpers shared by src/, tests/ and bench/.
#
# Every folder below src/<area> is part of one static library, tavix_<area>; new files are picked up
# by the glob on the next configure (test.sh and run.sh always configure). EXCLUDE names files of the
# folder (relative to it) that belong elsewhere, such as the executable's main.

function(tavix_add_area area)
    cmake_parse_arguments(ARG "" "" "LINKS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.h)
    foreach(excluded ${ARG_EXCLUDE})
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${area}/${excluded})
    endforeach()
    add_library(tavix_${area} STATIC ${sources})
    target_include_directories(tavix_${area} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(tavix_${area} PUBLIC ${ARG_LINKS})
    # moc must run again when the glob finds new files, and Ninja's autogen step does not notice
    # that by itself: when the file list changed since the last configure, its stamp is removed.
    set(source_list ${CMAKE_CURRENT_BINARY_DIR}/tavix_${area}_sources.txt)
    set(previous_sources "")
    if(EXISTS ${source_list})
        file(READ ${source_list} previous_sources)
    endif()
    if(NOT previous_sources STREQUAL "${sources}")
        file(WRITE ${source_list} "${sources}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/tavix_${area}_autogen/timestamp)
    endif()
    set_target_properties(tavix_${area} PROPERTIES AUTOMOC ON)
endfunction()

# What the test programs and their areas' fixture libraries compile with.
function(tavix_test_compile_settings target)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${target} PRIVATE
        TAVIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TAVIX_BINARY="$<TARGET_FILE:tavix>")
endfunction()

# Writes `entries_file`, which CTest includes to have an entry for each case of the test program `program`, labelled
# `label` and skipped by the program's exit code alone (cmake/TestCaseEntries.cmake).
function(tavix_write_case_entries program label entries_file)
    file(GENERATE OUTPUT ${entries_file} CONTENT
"include([==[${PROJECT_SOURCE_DIR}/cmake/TestCaseEntries.cmake]==])
tavix_add_case_entries([==[$<TARGET_FILE:${program}>]==] [==[${label}]==] [==[${CMAKE_CURRENT_BINARY_DIR}]==])
")
endfunction()

# tests/<area>/*.cpp become <area>_tests (label "unit"); tests/<area>/<label>/*.cpp, for the labels
# x11, audio, gl, e2e and ui, become <area>_<label>_tests, which run inside scripts/test-env.
# ui tests drive the interface with real input (tests/support/ui): their program has its own main, which
# gives it a private X display, the application's Qt Quick set-up and the tavix_qml views.
function(tavix_add_tests area)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${area})
    file(GLOB unit_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(GLOB support_sources CONFIGURE_DEPENDS ${dir}/support/*.cpp)
    # The area's fixtures (tests/<area>/support) are compiled once, into <area>_test_support, which each of
    # the area's test programs links, rather than once for every program.
    set(support_library "")
    if(support_sources)
        set(support_library ${area}_test_support)
        add_library(${support_library} STATIC ${support_sources})
        tavix_test_compile_settings(${support_library})
        target_link_libraries(${support_library} PUBLIC ${ARG_LINKS} tavix_test_support GTest::gtest GTest::gmock)
    endif()
    foreach(label unit x11 audio gl e2e ui)
        if(label STREQUAL "unit")
            set(sources ${unit_sources})
            set(name ${area}_tests)
        else()
            file(GLOB sources CONFIGURE_DEPENDS ${dir}/${label}/*.cpp)
            set(name ${area}_${label}_tests)
        endif()
        if(label STREQUAL "ui")
            set(main_library tavix_ui_test_support)
        else()
            set(main_library tavix_test_main)
        endif()
        if(sources)
            add_executable(${name} ${sources})
            tavix_test_compile_settings(${name})
            # The test cases themselves are checks and set-up, not hot code: -Og compiles them in about three
            # quarters of -O2's time. What they exercise (src/ and the fixture libraries) stays at -O2.
            target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og>)
            target_link_libraries(${name} PRIVATE
                ${support_library} ${ARG_LINKS} tavix_test_support GTest::gtest GTest::gmock ${main_library})
            set(entries ${CMAKE_CURRENT_BINARY_DIR}/${name}_cases.cmake)
            tavix_write_case_entries(${name} ${label} ${entries})
            set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${entries})
        endif()
    endforeach()
endfunction()
