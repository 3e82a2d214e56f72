# Every library comes from Debian's packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)

pkg_check_modules(GMP REQUIRED IMPORTED_TARGET gmpxx gmp)
pkg_check_modules(MPFR REQUIRED IMPORTED_TARGET mpfr)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
find_package(RapidJSON REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED)
pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

if(TORVIK_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# Adds a GoogleTest executable from every test source below DIR and registers its tests with CTest.
function(torvik_add_test_suite name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${dir}")
  target_compile_definitions(${name} PRIVATE TORVIK_TEST_DATA_DIR="${dir}/data")
  # GoogleTest's header and the standard headers most tests include cost more to parse than
  # most test files do to compile: each suite parses them once.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <cmath> <optional> <string> <string_view> <vector>)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # With the header precompiled, gcc 12 inlines the standard library's string concatenation
    # differently and misreports it as reading or writing out of bounds (false positives gcc 13
    # no longer makes). The sanitizer build checks the tests' bounds as they run.
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # ccache reuses objects built with a precompiled header only when it carries no time stamp.
    target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
  if(TORVIK_SANITIZE)
    # Under the sanitizers starting a process costs far more than most tests take, so each
    # suite runs as one process.
    add_test(NAME ${name} COMMAND ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
