# Adds every direct subfolder of DIR that has a CMakeLists.txt, in name order.
function(veldris_add_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${dir}/${child} ${CMAKE_BINARY_DIR}/${dir}/${child})
    endif()
  endforeach()
endfunction()

# veldris_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [X11 [SCREEN WIDTHxHEIGHT]])
# One GoogleTest executable per test folder; every case is registered with CTest and labelled with the
# executable's name (ctest -L placement_tests). Tests run headless (Qt offscreen) in a fixed language mode
# (VELDRIS_LANGID=0804) unless a case sets its own.
# X11: the cases need a real X server. Each case then runs under tools/testing/with_x_server, which starts
# its own Xvfb with the openbox window manager, sets DISPLAY and selects Qt's xcb platform. Keep such cases
# in an executable of their own (see tests/platform/ui_x11/). SCREEN sets the size of that server's screen
# (1280x1024 without it) and comes before the names of the cases ("1024x768.Suite.Case"), so that the same
# cases on two screens have names of their own.
function(veldris_add_test)
  cmake_parse_arguments(T "X11" "NAME;SCREEN" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    VELDRIS_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VELDRIS_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  # gtest_discover_tests runs the executable, for listing and for each case, behind this prefix. It sets
  # the environment here because its PROPERTIES cannot carry a list (a second ENVIRONMENT entry is lost).
  set(prefix ${CMAKE_COMMAND} -E env VELDRIS_LANGID=0804)
  if(T_X11)
    if(T_SCREEN)
      list(APPEND prefix VELDRIS_X_SCREEN=${T_SCREEN})
    endif()
    list(APPEND prefix ${CMAKE_SOURCE_DIR}/tools/testing/with_x_server)
  else()
    list(APPEND prefix QT_QPA_PLATFORM=offscreen)
  endif()
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${prefix}")
  set(test_prefix "")
  if(T_SCREEN)
    set(test_prefix "${T_SCREEN}.")
  endif()
  gtest_discover_tests(${T_NAME}
    TEST_PREFIX "${test_prefix}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${T_NAME})
endfunction()

# veldris_add_fuzzer(NAME name [MAX_LEN bytes] [SOURCES extra.cpp ...] [LIBS lib ...] [DEFINITIONS def ...]
#                    [DEPENDS target ...])
# A libFuzzer target from <name>_fuzzer.cpp of the calling folder (tests/fuzz/), with its seed corpus in
# tests/fuzz/corpus/<name>/. Only a -DVELDRIS_FUZZ=ON build (clang) makes it: the target `fuzzers` builds
# them all into fuzz/, and each is a CTest test labelled fuzz that runs it from its seed corpus for
# VELDRIS_FUZZ_SECONDS (60) seconds (tools/testing/run_fuzzer); tools/test runs every such test.
# MAX_LEN lets inputs grow to that many bytes from the start (libFuzzer otherwise keeps them near the
# seeds' size for the whole run); DEFINITIONS are compile definitions of the target; DEPENDS are targets
# built before it.
function(veldris_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;MAX_LEN" "SOURCES;LIBS;DEFINITIONS;DEPENDS" ${ARGN})
  if(NOT VELDRIS_FUZZ)
    return()
  endif()
  set(target ${F_NAME}_fuzzer)
  set(corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${F_NAME})
  if(NOT IS_DIRECTORY ${corpus})
    message(FATAL_ERROR "fuzz target ${F_NAME} has no seed corpus in ${corpus}")
  endif()
  add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/${target}.cpp ${F_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${F_LIBS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  if(F_DEFINITIONS)
    target_compile_definitions(${target} PRIVATE ${F_DEFINITIONS})
  endif()
  if(F_DEPENDS)
    add_dependencies(${target} ${F_DEPENDS})
  endif()
  add_dependencies(fuzzers ${target})
  add_test(NAME fuzz.${F_NAME}
    COMMAND ${CMAKE_SOURCE_DIR}/tools/testing/run_fuzzer $<TARGET_FILE:${target}> ${corpus}
            ${CMAKE_SOURCE_DIR}/tests/fixtures/fuzz/${F_NAME} ${F_MAX_LEN})
  set_tests_properties(fuzz.${F_NAME} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

# veldris_embed_files(TARGET t SYMBOL name FILES f1 f2 ...)
# Compiles the bytes of the files (concatenated in order) into target t as
# `embedded::name` / `embedded::name_size` (declare them with extern in the code that reads them).
function(veldris_embed_files)
  cmake_parse_arguments(E "" "TARGET;SYMBOL" "FILES" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_${E_SYMBOL}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${out} "-DINPUTS=${E_FILES}" -DSYMBOL=${E_SYMBOL}
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFiles.cmake
    DEPENDS ${E_FILES} ${CMAKE_SOURCE_DIR}/cmake/EmbedFiles.cmake
    COMMENT "Embedding ${E_SYMBOL}" VERBATIM)
  target_sources(${E_TARGET} PRIVATE ${out})
endfunction()
