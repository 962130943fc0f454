# Instrumented builds for the extra passes of tools/test, each in its own build folder:
#   -DVELDRIS_SANITIZE=address   AddressSanitizer + UndefinedBehaviorSanitizer (a finding ends the test)
#   -DVELDRIS_SANITIZE=thread    ThreadSanitizer
#   -DVELDRIS_FUZZ=ON            libFuzzer targets of tests/fuzz (clang only): everything is built with
#                                coverage instrumentation, ASan and UBSan
set(VELDRIS_SANITIZE "" CACHE STRING "Sanitizers for the whole build: address (with undefined) or thread")
set_property(CACHE VELDRIS_SANITIZE PROPERTY STRINGS "" address thread)
option(VELDRIS_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(VELDRIS_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(VELDRIS_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT VELDRIS_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VELDRIS_SANITIZE must be empty, address or thread")
endif()

if(VELDRIS_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELDRIS_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  if(NOT VELDRIS_SANITIZE STREQUAL "")
    message(FATAL_ERROR "VELDRIS_FUZZ brings its own sanitizers; leave VELDRIS_SANITIZE empty")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzzers)
endif()
