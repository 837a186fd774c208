# What the macOS builds share: Zig's macOS headers and libSystem, and libiconv as macOS keeps it, a library of its own.
# Built here, never run: these builds show that the game compiles and links for macOS.
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/zig-macos-rules.cmake)

# libiconv is /usr/lib/libiconv.2.dylib on every Mac. Zig brings its header
# but not the library: the link takes a stub that lists the library's
# functions (macos/usr/lib/libiconv.tbd), as Apple's own SDK does.
get_filename_component(zig_folder "${TAVRELIN_ZIG}" DIRECTORY)
set(CMAKE_FIND_ROOT_PATH ${CMAKE_CURRENT_LIST_DIR}/macos)
set(Iconv_INCLUDE_DIR "${zig_folder}/lib/libc/include/any-macos-any" CACHE PATH "iconv.h as macOS has it")
