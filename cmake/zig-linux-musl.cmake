# What the static musl builds share: statically linked, and a release stripped as it is linked
# (Debian's strip cannot read every target's binaries).
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
