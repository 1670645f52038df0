# The suites of the browser build, run by ctest through node: the programs' whole runs on the
# scripted platform, their kernels on SIMD128 and on the plain forms, the core's tables (whose
# long double is binary128 on wasm32, as on x87 and aarch64 alike) and the page host's logic.
# GoogleTest is built here from Debian's sources; exceptions are on for the tests alone.

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
target_compile_options(gtest PRIVATE -fexceptions)
target_compile_options(gtest_main PRIVATE -fexceptions)

add_library(relief_test_support STATIC support/compare_screen.cpp support/files.cpp
            support/scripted_platform.cpp support/test_reliefs.cpp)
target_compile_options(relief_test_support PUBLIC -fexceptions)
target_link_libraries(relief_test_support PUBLIC relief_core gtest PRIVATE relief_warnings)

add_library(relief_simd_setting OBJECT simd/simd_setting_from_environment.cpp)
target_link_libraries(relief_simd_setting PRIVATE relief_core relief_warnings)

# One ctest per suite: each start of node costs a module's compile, so the cases of a suite are
# not started one by one.
# relief_web_test(name sources... [ARGS gtest arguments...])
function(relief_web_test name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "ARGS")
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE relief_test_support gtest_main relief_simd_setting
                                          relief_warnings)
    target_link_options(${name} PRIVATE -fexceptions ${RELIEF_NODE_LINK_OPTIONS})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${RELIEF_NODE_PRE_JS})
    add_test(NAME ${name} COMMAND ${name} ${ARG_ARGS})
endfunction()

# The trig tables' reference test computes sin and cos in long double, which Emscripten's libc
# gives only to double accuracy (sin(pi / 2) * 256 comes out just below 256). The tables
# themselves are held to their exact bytes by the SameBytes digests and the listed entries.
relief_web_test(core_tests core/trig_tables_test.cpp core/light_path_test.cpp
                core/slope_byte_test.cpp core/palette_test.cpp core/light_map_test.cpp
                core/program_frame_test.cpp core/same_bytes_test.cpp
                ARGS --gtest_filter=-TrigTablesTest.EveryEntryIsTheTruncatedLongDoubleValue)

relief_web_test(relief_one_tests relief_one/render_analytic_test.cpp)
target_link_libraries(relief_one_tests PRIVATE relief_one_program)
relief_web_test(relief_two_tests relief_two/render_with_light_map_test.cpp
                relief_two/height_field_test.cpp relief_two/relief_two_run_test.cpp)
target_link_libraries(relief_two_tests PRIVATE relief_two_program)
relief_web_test(relief_three_tests relief_three/normal_map_test.cpp
                relief_three/render_paired_test.cpp)
target_link_libraries(relief_three_tests PRIVATE relief_three_program)
relief_web_test(program_run_tests programs/program_runs_test.cpp programs/program_cases.cpp)
target_link_libraries(program_run_tests PRIVATE relief_one_program relief_two_program
                      relief_three_program)
foreach(suite relief_one_tests relief_two_tests relief_three_tests program_run_tests)
    add_test(NAME ${suite}_on_plain_forms COMMAND ${suite})
    set_tests_properties(${suite}_on_plain_forms PROPERTIES ENVIRONMENT RELIEF_SIMD=scalar)
endforeach()

# The explorer against the programs' plain kernels, its views, keys and costs.
relief_web_test(relief_explore_tests relief_explore/explore_run.cpp
                relief_explore/lit_picture_test.cpp relief_explore/views_test.cpp
                relief_explore/explorer_keys_test.cpp relief_explore/frame_costs_test.cpp)
target_link_libraries(relief_explore_tests PRIVATE relief_explore_program)
target_compile_definitions(relief_explore_tests PRIVATE
                           RELIEF_DEFAULT_RELIEF="${RELIEF_DEFAULT_RELIEF}")
add_dependencies(relief_explore_tests default-relief)

relief_web_test(simd_tests simd/differential.cpp simd/simd_dispatch_test.cpp
                simd/render_analytic_simd_test.cpp simd/render_paired_simd_test.cpp
                simd/relief_two_simd_test.cpp simd/partial_vectors_test.cpp)
target_link_libraries(simd_tests PRIVATE relief_one_program relief_two_program
                      relief_three_program)

# The page host against a page of the test's own: web_host.cpp without the real page_bridge.cpp.
relief_web_test(page_host_tests hosts/page_logic_test.cpp hosts/web_host_pacing_test.cpp
                ${PROJECT_SOURCE_DIR}/hosts/web/web_host.cpp)
target_link_libraries(page_host_tests PRIVATE relief_page_logic)
