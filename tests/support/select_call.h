// Whether a system call number is the game's wait: select, however the C library makes it.
#pragma once

#include <sys/syscall.h>

// glibc makes select of pselect6 (its time64 twin on 32-bit systems); musl
// makes it of select where the kernel has one (x86_64), and of pselect6
// where it has not (arm64, which has no select at all).
inline bool isSelectCall(long number)
{
#ifdef SYS_select
    if (number == SYS_select)
        return true;
#endif
#ifdef SYS__newselect
    if (number == SYS__newselect)
        return true;
#endif
#ifdef SYS_pselect6
    if (number == SYS_pselect6)
        return true;
#endif
#ifdef SYS_pselect6_time64
    if (number == SYS_pselect6_time64)
        return true;
#endif
    return false;
}
