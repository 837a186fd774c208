// The hand back of typed-ahead keys: what was typed during a game goes to the line read after it.
#pragma once

namespace posixKeyboard {

// A game ends: the keys typed ahead of its win question (waiting on the
// keyboard, or already read) go back to the terminal as typed input, once it
// is in its own mode again, so the line read gets them as if typed after the
// question. Where the terminal refuses them, or standard input is not the
// terminal, they are kept for the next key read instead.
void handBackTypedAhead(bool inputIsKeyboard);

} // namespace posixKeyboard
