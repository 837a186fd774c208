# The end-to-end tests (Linux): the game with a known deal on a pseudo-terminal, their GBK locale, the Wine and qemu smoke tests.

# The game with a known deal, for the end-to-end tests.
add_executable(tavrelin_scripted ${PROJECT_SOURCE_DIR}/flow/main.cpp support/scripted_rand.cpp)
target_link_libraries(tavrelin_scripted PRIVATE tavrelin_flow tavrelin_console)

# The same, running out of stack on SIGUSR1: a real crash.
add_executable(tavrelin_scripted_overflowing ${PROJECT_SOURCE_DIR}/flow/main.cpp support/scripted_rand.cpp
  support/overflow_on_usr1.cpp)
target_link_libraries(tavrelin_scripted_overflowing PRIVATE tavrelin_flow tavrelin_console)

# A cross build stops at the games: the end-to-end suite runs on this machine,
# built natively, and drives another build's games through TAVRELIN_E2E_GAMES
# (the test preset musl-x86_64-e2e).
if(CMAKE_CROSSCOMPILING)
  return()
endif()

# Reads lines on a pseudo-terminal the game's way or the terminal's own, for
# the check of the one against the other.
add_executable(tavrelin_line_reader e2e/line_reader.cpp)
target_link_libraries(tavrelin_line_reader PRIVATE tavrelin_console)

# The real game on a pseudo-terminal, one file per concern around the helpers they share.
add_executable(e2e_tests
  e2e/e2e_support.cpp
  e2e/screens_and_keys_test.cpp
  e2e/modes_and_signals_test.cpp
  e2e/window_test.cpp
  e2e/encodings_test.cpp
  e2e/typed_ahead_test.cpp
  e2e/line_reads_test.cpp
  e2e/pipes_and_files_test.cpp
  e2e/terminal_line_mode_test.cpp
  e2e/waits_test.cpp
)
target_link_libraries(e2e_tests PRIVATE tavrelin_console_bytes tavrelin_pty)
target_compile_definitions(e2e_tests PRIVATE
  TAVRELIN_SCRIPTED_BINARY="$<TARGET_FILE:tavrelin_scripted>"
  TAVRELIN_OVERFLOWING_BINARY="$<TARGET_FILE:tavrelin_scripted_overflowing>"
  TAVRELIN_LINE_READER_BINARY="$<TARGET_FILE:tavrelin_line_reader>"
  TAVRELIN_LOCALE_DIR="${CMAKE_CURRENT_BINARY_DIR}/locale")
add_dependencies(e2e_tests tavrelin_scripted tavrelin_scripted_overflowing tavrelin_line_reader)
target_include_directories(e2e_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(e2e_tests PRIVATE GTest::gtest GTest::gtest_main)
gtest_discover_tests(e2e_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES PROPERTIES LABELS e2e)

# A GBK locale for the end-to-end tests, made in the build tree: no change to
# the system, and no root needed. Where it cannot be made the build goes on,
# localedef's output kept beside it and the locale tried again by the next
# build, and the tests that need it say they were skipped and why (or fail,
# with TAVRELIN_REQUIRE_GBK_LOCALE set, as ./check sets it).
set(gbk_locale ${CMAKE_CURRENT_BINARY_DIR}/locale/zh_CN.GBK)
find_program(LOCALEDEF localedef)
if(LOCALEDEF)
  add_custom_command(OUTPUT ${gbk_locale}.stamp
    # localedef warns about zh_CN in GBK and then says so in its status; the
    # locale it writes is whole all the same, so its LC_CTYPE is the test.
    COMMAND sh -c "\"$0\" -c -i zh_CN -f GBK \"$1\" >\"$1.log\" 2>&1; echo \"localedef -c -i zh_CN -f GBK: status $?\" >>\"$1.log\"; if test -f \"$1/LC_CTYPE\"; then touch \"$1.stamp\"; else echo \"warning: the GBK test locale could not be made, its tests will be skipped: $1.log\" >&2; fi"
            ${LOCALEDEF} ${gbk_locale}
    VERBATIM)
else()
  add_custom_command(OUTPUT ${gbk_locale}.stamp
    COMMAND ${CMAKE_COMMAND} -E echo "localedef was not found (Debian: libc-bin)" > ${gbk_locale}.log
    COMMAND ${CMAKE_COMMAND} -E touch ${gbk_locale}.stamp
    VERBATIM)
endif()
add_custom_target(tavrelin_test_locale ALL DEPENDS ${gbk_locale}.stamp)
target_compile_definitions(e2e_tests PRIVATE TAVRELIN_LOCALE_LOG="${gbk_locale}.log")

# The Windows build's end-to-end suite, run under Wine on a pseudo-terminal; it
# skips unless TAVRELIN_WINDOWS_TESTS names the Windows build's tests folder
# (the test preset "wine" sets it). Cases the suite skips do not make it skipped.
add_executable(wine_e2e_test e2e/wine_e2e_test.cpp)
target_include_directories(wine_e2e_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(wine_e2e_test PRIVATE tavrelin_warnings tavrelin_pty GTest::gtest GTest::gtest_main)
add_test(NAME wine_e2e COMMAND wine_e2e_test)
set_tests_properties(wine_e2e PROPERTIES SKIP_REGULAR_EXPRESSION "TAVRELIN_WINDOWS_TESTS is not set" TIMEOUT 2700)

# The static arm64 build's smoke test, run under qemu-user on a pseudo-terminal;
# it skips unless TAVRELIN_ARM64_GAME names the known-deal game built for arm64
# (the test preset musl-arm64-smoke).
add_executable(qemu_smoke_test e2e/qemu_smoke_test.cpp)
target_include_directories(qemu_smoke_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(qemu_smoke_test PRIVATE tavrelin_console_bytes tavrelin_pty GTest::gtest GTest::gtest_main)
add_test(NAME qemu_smoke COMMAND qemu_smoke_test)
set_tests_properties(qemu_smoke PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" TIMEOUT 120)
