# Run by CTest, from the entries file of a test program (tavix_write_case_entries in Tavix.cmake): each case of the
# program becomes a CTest entry of its own, from the list the program itself prints, so that a new case needs no
# configure. The list is made again whenever the program, its entries file or this file is newer than it.
#
# An entry is skipped by the program's exit code alone (SKIP_RETURN_CODE 77, which the program ends with where
# $TAVIX_SKIPPED_EXIT_CODE asks for it: tests/support/TestProgramMain.h). No entry carries a
# SKIP_REGULAR_EXPRESSION: CTest would call an entry skipped whenever its output matched, whatever its exit code,
# so a failed case whose output holds a skip's text (its fresh run's, say) would pass.

function(tavix_add_case_entries program label working_dir)
    get_filename_component(name "${program}" NAME)
    if(NOT EXISTS "${program}")
        add_test("${name}_NOT_BUILT" "${name}_NOT_BUILT")
        return()
    endif()
    set(entries "${program}_case_entries.cmake")
    if(NOT EXISTS "${entries}" OR NOT "${entries}" IS_NEWER_THAN "${program}"
       OR NOT "${entries}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}"
       OR NOT "${entries}" IS_NEWER_THAN "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
        execute_process(COMMAND "${program}" --gtest_list_tests
            WORKING_DIRECTORY "${working_dir}" TIMEOUT 60
            OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${name} --gtest_list_tests ended with ${result}:\n${listing}${errors}")
        endif()
        # "Suite." on a line of its own, then "  Case" for each of its cases; a comment after "#" (a parameter)
        # is not part of the name.
        set(text "")
        set(suite "")
        string(REPLACE "\n" ";" lines "${listing}")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE " *#.*$" "" line "${line}")
            if(line MATCHES "^([^ ]+\\.)$")
                set(suite "${CMAKE_MATCH_1}")
            elseif(line MATCHES "^  ([^ ]+)$" AND suite)
                set(case "${suite}${CMAKE_MATCH_1}")
                string(APPEND text
                    "add_test([==[${case}]==] [==[${program}]==] [==[--gtest_filter=${case}]==])\n"
                    "set_tests_properties([==[${case}]==] PROPERTIES WORKING_DIRECTORY [==[${working_dir}]==] "
                    "LABELS [==[${label}]==] TIMEOUT 300 ENVIRONMENT TAVIX_SKIPPED_EXIT_CODE=77 SKIP_RETURN_CODE 77)\n")
                if(case MATCHES "(^|\\.)DISABLED_")
                    string(APPEND text "set_tests_properties([==[${case}]==] PROPERTIES DISABLED TRUE)\n")
                endif()
            endif()
        endforeach()
        file(WRITE "${entries}.new" "${text}")
        file(RENAME "${entries}.new" "${entries}")
    endif()
    include("${entries}")
endfunction()
