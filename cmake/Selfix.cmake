# Helpers shared by every folder's CMakeLists.txt.

# selfix_library(<name> SOURCES ... [LIBS ...])
# One static library per folder; LIBS are linked publicly so that users see the same layers.
function(selfix_library name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${A_SOURCES})
    target_link_libraries(${name} PUBLIC ${A_LIBS})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# selfix_test(<name> [THREADS] SOURCES ... [LIBS ...])
# A GoogleTest executable registered with CTest; widget tests run on the offscreen platform.
# THREADS marks a program whose tests run threads of their own (servers, loaders, sockets) and
# need no browser engine: the thread sanitizer build runs it (the target selfix_thread_tests,
# the label "threads").
if(NOT TARGET selfix_thread_tests)
    add_custom_target(selfix_thread_tests)
endif()
function(selfix_test name)
    cmake_parse_arguments(A "THREADS" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_LIBS} selfix_test_end GTest::gmock GTest::gtest_main
                          Threads::Threads)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_compile_definitions(${name} PRIVATE
        SELFIX_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        SELFIX_TEST_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    set(labels "")
    # A sanitizer slows a test several times over.
    set(timeout 300)
    if(SELFIX_SANITIZE)
        set(timeout 1200)
    endif()
    if(A_THREADS)
        set(labels LABELS threads)
        add_dependencies(selfix_thread_tests ${name})
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        # One value a property: the discovery writes a list's items as arguments of their own,
        # which would leave every property after the list (the timeout, the labels) unset.
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                   ENVIRONMENT_MODIFICATION "QTWEBENGINE_DISABLE_SANDBOX=set:1"
                   TIMEOUT ${timeout} ${labels})
endfunction()

# selfix_fuzzer(<name> SOURCES ... [LIBS ...] [CORPUS dir] [GENERATED_SEEDS] [RUNS n])
# A libFuzzer target; CTest runs it for a bounded number of inputs (RUNS, 20000 unless given; a
# target that works through files takes fewer) over its seed corpus. With GENERATED_SEEDS the
# target writes further seeds itself (a CTest fixture, <name>_seeds, runs it once with
# SELFIX_FUZZ_WRITE_SEEDS naming the corpus copy), so seeds made from the schemas stay current.
function(selfix_fuzzer name)
    cmake_parse_arguments(A "GENERATED_SEEDS" "CORPUS;RUNS" "SOURCES;LIBS" ${ARGN})
    if(NOT A_RUNS)
        set(A_RUNS 20000)
    endif()
    add_executable(${name} ${A_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    add_dependencies(selfix_fuzzers ${name})
    # libFuzzer adds the inputs it finds to the corpus folder: give it a copy in the build tree.
    set(corpus "")
    if(A_CORPUS OR A_GENERATED_SEEDS)
        set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
        file(REMOVE_RECURSE ${corpus})
        file(MAKE_DIRECTORY ${corpus})
    endif()
    if(A_CORPUS)
        file(COPY ${A_CORPUS}/ DESTINATION ${corpus})
    endif()
    if(A_GENERATED_SEEDS)
        # Configuring empties the corpus copy, so the seeds are written again before every run.
        add_test(NAME ${name}_seeds COMMAND ${CMAKE_COMMAND} -E env SELFIX_FUZZ_WRITE_SEEDS=${corpus}
                 $<TARGET_FILE:${name}>)
        set_tests_properties(${name}_seeds PROPERTIES LABELS fuzz FIXTURES_SETUP ${name}_seeds
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
    endif()
    add_test(NAME ${name} COMMAND ${name} -runs=${A_RUNS} -max_len=65536 -rss_limit_mb=2048 ${corpus})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1")
    if(A_GENERATED_SEEDS)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}_seeds)
    endif()
endfunction()
