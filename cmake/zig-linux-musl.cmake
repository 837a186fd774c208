# What the static musl builds share: statically linked and hardened, and a release stripped as it is linked
# (Debian's strip cannot read every target's binaries).
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
# Position-independent with -static and -fPIE (Zig then links a static PIE;
# it ignores -static-pie), the stack protector, read-only relocations and
# immediate binding. musl has no fortified functions, so _FORTIFY_SOURCE
# would do nothing.
set(CMAKE_C_FLAGS_INIT "-fPIE -fstack-protector-strong")
set(CMAKE_CXX_FLAGS_INIT "-fPIE -fstack-protector-strong")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -fPIE -Wl,-z,relro,-z,now")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
