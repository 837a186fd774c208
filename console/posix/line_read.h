// The prompts' lines read from the keyboard by the game itself, in its own mode: edited and echoed as the terminal
// would.
#pragma once

#include <cstddef>

#include "console/line_editor.h"

namespace posixKeyboard {

// The terminal's own line mode, which the line reads follow from now on.
void followLineRules(const LineRules& rules);

// Takes what waits on the keyboard now, typed and shown by the terminal in
// its own mode before the game held it: the line reads take it without
// showing it again. For the moment the game first switches to its mode.
void holdWhatTheTerminalShowed();
// What was held so is keys from here on: a game starts.
void forgetWhatTheTerminalShowed();

// Reads one line from the keyboard (the held bytes first, then one byte at a
// time, so that no byte past the line's end is taken) into `into`, which has
// room for LineEditor::room bytes and the end. Its length, the line end
// included; 0 at the end of input typed at the start of a line; -1 when the
// keyboard failed or was hung up. Signal keys act as the terminal's own
// mode would have them act; a late width answer is taken as the answer.
long readLine(char* into, std::size_t room);

} // namespace posixKeyboard
