// A kernel that refuses to take bytes back as typed input, for end-to-end tests.
// TIOCSTI refused, as by a kernel with dev.tty.legacy_tiocsti=0: linked in
// place of the game's own call.
#include "console/posix/type_into_terminal.h"

bool typeIntoTerminal(int, unsigned char) { return false; }
