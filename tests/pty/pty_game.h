// Runs a program (the game, or a shell) on a pseudo-terminal: keys in, screen bytes out.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

class PtyGame {
public:
    struct Options {
        std::string binary;
        std::vector<std::string> arguments;
        std::vector<std::string> environment{"LC_ALL=C", "TERM=xterm"};
        bool inputFromDevNull = false; // standard input at its end from the start
        std::string inputFile;         // standard input from this file
        bool inputFromPipe = false;    // standard input a pipe holding pipedInput, then its end
        std::string pipedInput;
        bool ignoreHangUp = false; // started as nohup would start it
        bool outputToPipe = false; // standard output a pipe the test reads
        // Descriptors 3 up to this one taken (on /dev/null) when the program
        // starts, as a parent that leaves many open would; the limit on open
        // files raised as far as it goes. 0: as the test's own are.
        int firstFreeDescriptor = 0;
        // The limit on open files, as `ulimit -n` sets it, with no descriptor
        // under it open but the standard three; 0: as the test's.
        int openFilesLimit = 0;
        std::vector<int> closed; // standard descriptors closed before the start
        // The terminal's open file, standard input and output both, left
        // non-blocking, as a program that ran before may leave it.
        bool nonBlocking = false;
        int rows = 40;
        int columns = 120;
        // The terminal's own mode to start in; null: as a new pseudo-terminal has it.
        const termios* mode = nullptr;
        // Descriptor 3 a pipe the test reads (recordPipe): what the program
        // says outside the terminal.
        bool recordToPipe = false;
    };

    explicit PtyGame(const Options& options);
    ~PtyGame();
    PtyGame(const PtyGame&) = delete;
    PtyGame& operator=(const PtyGame&) = delete;

    void send(const std::string& bytes);
    // Types keys without reading what the program writes meanwhile: its
    // output backs up in the terminal once there is more than it holds.
    void typeWithoutReading(const std::string& bytes);
    // Reads until `needle` has appeared at or after `from` in everything read so far.
    bool waitFor(const std::string& needle, std::size_t from = 0, int timeoutMs = 5000);
    // Reads whatever arrives within the time.
    void drain(int timeoutMs);
    // Everything the game wrote to the terminal, with the terminal's CR LF as LF.
    std::string screen() const;
    std::size_t size() const { return screen().size(); }

    // The exit status as waitpid gives it, or -1 if it did not end in time.
    int waitExit(int timeoutMs = 5000);
    bool running();
    pid_t pid() const { return pid_; }
    // The terminal's current mode, seen from the test's side.
    termios terminalMode() const;
    // The terminal's mode as the program found it when it started.
    const termios& ownMode() const { return ownMode_; }
    // The terminal's own side, as the game has it, opened anew (-1 on failure).
    int openTerminalSide() const;
    // Gives the terminal a new size; the kernel tells the foreground (SIGWINCH).
    void resize(int columns, int rows);
    // Hangs up: closes the terminal's master side.
    void hangUp();
    // The pipe standard output went to, when outputToPipe is set.
    int outputPipe() const { return outputPipe_; }
    // All that the program wrote to descriptor 3, once it closes it (ends).
    std::string readRecord();
    void closeOutputPipe();

    // One read of whatever the game wrote, waiting at most timeoutMs; the raw
    // bytes (CR LF as the terminal sent them) for callers that scan as they go.
    bool readSome(int timeoutMs);
    const std::string& raw() const { return raw_; }
    // Forgets what was read so far (a long run would otherwise keep it all).
    void discardOutput() { raw_.clear(); }

private:
    pid_t pid_ = -1;
    int master_ = -1;
    int outputPipe_ = -1;
    int recordPipe_ = -1;
    std::string raw_;
    int status_ = -1;
    termios ownMode_{};
};

int countOf(const std::string& haystack, const std::string& needle);
