// Reads lines on a terminal and says what each read gave, outside the terminal: the game's way or the terminal's own.
//
//   tavrelin_line_reader game|terminal PROMPT READS
//
// "game": the console opened as the game opens it, PROMPT (the game's stored
// text) written through it, then READS line reads of standard input as the
// flow makes them, each byte taken from the stream as it comes. "terminal":
// PROMPT (as the terminal shows it) written to standard output, then READS
// read() calls on standard input, left to the terminal's own mode. Either way
// descriptor 3 gets, for each read, its bytes then "|" ("<eof>|" at the end
// of input), as it goes; once done, "<done>" goes to the terminal. The signal
// keys' signals are ignored, so that a case can go on after one.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

#include "console/console.h"

namespace {

void record(const std::string& text) { (void)!::write(3, text.data(), text.size()); }

void readTheGamesWay(const std::string& prompt, int reads)
{
    console::open({"", "", ""});
    std::cout << prompt;
    for (int i = 0; i < reads; ++i) {
        console::prepareLineRead();
        std::string got;
        int byte = std::cin.get();
        if (byte == std::char_traits<char>::eof()) {
            record("<eof>|");
            break; // the end stays until a game starts
        }
        got += static_cast<char>(byte);
        // The rest of what that read gave: the stream holds one line at a time.
        while (std::cin.rdbuf()->in_avail() > 0)
            got += static_cast<char>(std::cin.get());
        record(got + "|");
    }
    console::close();
}

void readTheTerminalsWay(const std::string& prompt, int reads)
{
    (void)!::write(STDOUT_FILENO, prompt.data(), prompt.size());
    for (int i = 0; i < reads; ++i) {
        char buffer[8192];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0) {
            record("<error>|");
            break;
        }
        record(got == 0 ? std::string("<eof>|") : std::string(buffer, static_cast<std::size_t>(got)) + "|");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    for (int signal : {SIGINT, SIGQUIT, SIGTSTP})
        std::signal(signal, SIG_IGN);
    const std::string how = argv[1];
    const int reads = std::atoi(argv[3]);
    if (how == "game")
        readTheGamesWay(argv[2], reads);
    else
        readTheTerminalsWay(argv[2], reads);
    ::close(3);
    (void)!::write(STDOUT_FILENO, "<done>", 6);
    return 0;
}
