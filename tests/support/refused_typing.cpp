// For end-to-end tests: a kernel that will not take bytes back as typed input
// (TIOCSTI refused), linked in place of the game's own call.
#include "console/posix/type_into_terminal.h"

bool typeIntoTerminal(int, unsigned char) { return false; }
