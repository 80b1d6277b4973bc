# gtest_discover_tests (CMake 3.25) keeps only the first entry of a list-valued property: with
# PROPERTIES ENVIRONMENT "A=1;B=2" a test gets A alone. This sets the whole environment on the
# tests of `target` once ctest has discovered them. Call it after gtest_discover_tests(target).
function(tarvex_discovered_tests_environment target)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
    file(WRITE ${script}
         "if(${target}_TESTS)\n"
         "    set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${ARGN}\")\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
