# Read after CMake's rules for Apple's clang, which learn the compiler's ABI and search paths from its -v and its
# linker's -v. Zig's linker refuses -v: only the compiler's is asked, which is where the search paths come from.
set(CMAKE_CXX_VERBOSE_FLAG "-v")
set(CMAKE_C_VERBOSE_FLAG "-v")
