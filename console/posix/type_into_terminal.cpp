// Handing a byte back to a terminal's input queue with TIOCSTI.
#include "type_into_terminal.h"

#include <sys/ioctl.h>

bool typeIntoTerminal([[maybe_unused]] int terminal, [[maybe_unused]] unsigned char byte)
{
#ifdef TIOCSTI
    char typed = static_cast<char>(byte);
    return ::ioctl(terminal, TIOCSTI, &typed) == 0;
#else
    return false;
#endif
}
