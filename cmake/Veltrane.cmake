# Shared helpers for the build.

# veltrane_test_driver_flags(TARGET): in the Debug sanitizer build, the tests' own sources are not
# optimised. The code under test is (-O1, every check kept); the tests themselves do little work
# and compile in half the time unoptimised.
function(veltrane_test_driver_flags target)
  if(VELTRANE_SANITIZE)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
  endif()
endfunction()

# veltrane_add_test_dir(NAME DIR LIBS...): one GoogleTest executable from every *_test.cpp below DIR,
# linked with the shared test helpers (tests/support, built once as veltrane_test_support).
function(veltrane_add_test_dir name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  veltrane_test_driver_flags(${name})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} veltrane_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VELTRANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             VELTRANE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Every test runs with SDL's dummy video and audio drivers. (Passed through `env`: this CMake's
  # gtest_discover_tests splits a two-variable ENVIRONMENT property into two properties.)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")
  # Each test runs in its own process: the game's singletons start fresh every time.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# veltrane_add_fuzz(NAME SOURCE LIBS...): a fuzz target. With VELTRANE_FUZZ it links libFuzzer;
# otherwise it links a small driver that replays the seed corpus in tests/fuzz/corpus/NAME, which
# the normal test suite runs.
function(veltrane_add_fuzz name source)
  if(VELTRANE_FUZZ)
    add_executable(fuzz_${name} ${source})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${ARGN})
  else()
    add_executable(fuzz_${name} ${source} ${CMAKE_SOURCE_DIR}/tests/fuzz/CorpusDriver.cpp)
    veltrane_test_driver_flags(fuzz_${name})
    target_link_libraries(fuzz_${name} PRIVATE ${ARGN})
    add_test(NAME fuzz_corpus_${name}
             COMMAND fuzz_${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
  endif()
endfunction()
