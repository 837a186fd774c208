// The one-write program that the game is measured against.
// Per key, one write of a frame as large as one of the game's passes, and
// nothing else: the limit for a pass on this terminal.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

int main(int argc, char** argv)
{
    const std::size_t frameBytes = argc > 1 ? std::stoul(argv[1]) : 453;
    const std::string marker = argc > 2 ? argv[2] : "\n";
    const std::size_t pieces = argc > 3 ? std::stoul(argv[3]) : 1;
    std::string frame = "\x1b[H\x1b[2J\x1b[3J";
    frame.resize(frameBytes - marker.size(), 'x');
    frame += marker;

    const int tty = ::open("/dev/tty", O_RDWR);
    termios mode{};
    ::tcgetattr(tty, &mode);
    termios raw = mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    ::tcsetattr(tty, TCSANOW, &raw);
    // The frame in one write, or cut into as many writes as asked.
    // A failed write ends the run: the terminal is gone.
    auto writeFrame = [&] {
        const std::size_t piece = frame.size() / pieces;
        for (std::size_t at = 0, i = 0; i < pieces; ++i, at += piece)
            if (::write(STDOUT_FILENO, frame.data() + at, i + 1 == pieces ? frame.size() - at : piece) < 0)
                return false;
        return true;
    };
    bool writing = writeFrame();
    for (char key = 0; writing && ::read(tty, &key, 1) == 1 && key != 'q';)
        writing = writeFrame();
    ::tcsetattr(tty, TCSANOW, &mode);
    return 0;
}
