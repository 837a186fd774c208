// Handing a byte back to a terminal as if it had been typed there.
#pragma once

// False when the terminal refuses (a kernel that does not allow it, or a
// system without the call). Kept alone in its own file so that a test build
// can stand in for it.
bool typeIntoTerminal(int terminal, unsigned char byte);
