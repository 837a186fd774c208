// The pseudo-terminal driver shared by the end-to-end tests and the benchmark.
#include "pty_game.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace {
using Clock = std::chrono::steady_clock;

// Rounds down to whole milliseconds and stops at 0, since poll takes a negative timeout as a wait
// without end. With 0.9 ms left it gives 0, which callers treat as time run out.
int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}
} // namespace

// Pipes are made before the fork so that both processes hold them. The child arranges its
// descriptors, limits and signals and then becomes the program; the parent keeps the master side
// and the read ends. A failed execve shows up later as exit code 127.
PtyGame::PtyGame(const Options& options)
{
    int pipeFds[2] = {-1, -1};
    if (options.outputToPipe && ::pipe(pipeFds) != 0)
        throw std::runtime_error("pipe");
    int recordFds[2] = {-1, -1};
    if (options.recordToPipe && ::pipe(recordFds) != 0)
        throw std::runtime_error("pipe");
    int inputFds[2] = {-1, -1};
    // The write end is closed before the fork, so the child inherits none and the program meets
    // end of input right after the piped bytes.
    if (options.inputFromPipe) {
        // Small enough for the pipe to hold it all before the game reads any.
        if (::pipe(inputFds) != 0 || options.pipedInput.size() > 4096 ||
            ::write(inputFds[1], options.pipedInput.data(), options.pipedInput.size()) !=
                static_cast<ssize_t>(options.pipedInput.size()))
            throw std::runtime_error("input pipe");
        ::close(inputFds[1]);
    }
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    // The terminal's own mode, as a new pseudo-terminal has it, set here
    // explicitly so that it is known whatever the program does to it.
    {
        // This pair is opened only to read a new terminal's settings, and is closed before the
        // real one is made.
        int probeMaster = -1, probeSide = -1;
        if (::openpty(&probeMaster, &probeSide, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty");
        ::tcgetattr(probeSide, &ownMode_);
        ::close(probeSide);
        ::close(probeMaster);
    }
    if (options.mode != nullptr)
        ownMode_ = *options.mode;
    // In the child, standard input, output and error are all the terminal at this point. The
    // redirections below replace them one by one, and a later input option wins over an earlier
    // one.
    pid_ = ::forkpty(&master_, nullptr, &ownMode_, &size);
    if (pid_ < 0)
        throw std::runtime_error("forkpty");
    if (pid_ == 0) {
        if (options.inputFromDevNull) {
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, STDIN_FILENO);
        }
        if (options.inputFromPipe) {
            ::dup2(inputFds[0], STDIN_FILENO);
            ::close(inputFds[0]);
        }
        if (!options.inputFile.empty()) {
            const int file = ::open(options.inputFile.c_str(), O_RDONLY);
            ::dup2(file, STDIN_FILENO);
        }
        // An ignored signal stays ignored across execve, a handler would not.
        if (options.ignoreHangUp)
            ::signal(SIGHUP, SIG_IGN);
        if (options.outputToPipe) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
        }
        if (options.recordToPipe) {
            ::close(recordFds[0]);
            // If the write end is already descriptor 3, dup2 would do nothing and the close after
            // it would shut the only copy.
            if (recordFds[1] != 3) {
                ::dup2(recordFds[1], 3);
                ::close(recordFds[1]);
            }
        }
        // The soft limit goes up first because dup2 refuses a number at or above it.
        if (options.firstFreeDescriptor > 0) {
            rlimit files{};
            ::getrlimit(RLIMIT_NOFILE, &files);
            files.rlim_cur = files.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &files);
            // Every one taken anew: one of the test's own closed on exec would leave a gap.
            const int null = ::open("/dev/null", O_RDONLY);
            // With firstFreeDescriptor 10 and null at 4, this fills 3 and 5 to 9, and 4 stays open
            // as part of the row. A null at 10 or above is a spare and is closed below.
            for (int fd = 3; fd < options.firstFreeDescriptor; ++fd)
                if (fd != null)
                    ::dup2(null, fd);
            if (null >= options.firstFreeDescriptor)
                ::close(null);
        }
        // Done after every open above: a standard descriptor closed earlier would be the lowest
        // free number, and the next open would take it.
        for (int fd : options.closed)
            ::close(fd);
        if (options.openFilesLimit > 0) {
            // None open under the limit but the standard three, so that it leaves
            // the program the same room whatever ran the test (ctest leaves one of
            // its own open); descriptors past the limit take none of that room.
            for (int fd = 3; fd < options.openFilesLimit; ++fd)
                ::close(fd);
            rlimit files{};
            ::getrlimit(RLIMIT_NOFILE, &files);
            files.rlim_cur = static_cast<rlim_t>(options.openFilesLimit);
            ::setrlimit(RLIMIT_NOFILE, &files);
        }
        // The flag belongs to the open terminal, not to the descriptor, so setting it through
        // standard input also reaches the output descriptors that share it.
        if (options.nonBlocking)
            ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
        ::signal(SIGPIPE, SIG_DFL);
        // A game that a test crashes on purpose leaves no core file behind.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // The pointers refer to strings inside options, which outlive the call to execve. The
        // program gets these settings alone and inherits nothing from the test's environment.
        std::vector<char*> env;
        for (const std::string& setting : options.environment)
            env.push_back(const_cast<char*>(setting.c_str()));
        env.push_back(nullptr);
        std::vector<char*> argv{const_cast<char*>(options.binary.c_str())};
        for (const std::string& argument : options.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execve(options.binary.c_str(), argv.data(), env.data());
        ::_exit(127);
    }
    if (options.inputFromPipe)
        ::close(inputFds[0]);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The parent must drop its own write end, or reading the pipe would never reach its end after
    // the program closes its copy.
    if (options.outputToPipe) {
        ::close(pipeFds[1]);
        outputPipe_ = pipeFds[0];
    }
    if (options.recordToPipe) {
        ::close(recordFds[1]);
        recordPipe_ = recordFds[0];
    }
}

// Returns at the pipe's end. The 5 seconds limit silence on both descriptors, not the whole call;
// after such a silence the result carries the mark "<no end>".
std::string PtyGame::readRecord()
{
    std::string record;
    char buffer[4096];
    for (;;) {
        // The terminal kept drained meanwhile, so that the program never
        // waits on it.
        pollfd ready[2] = {{recordPipe_, POLLIN, 0}, {master_, POLLIN, 0}};
        if (::poll(ready, 2, 5000) <= 0)
            return record + "<no end>";
        if (ready[1].revents & POLLIN)
            readSome(0);
        // A pipe whose writers are gone may report POLLHUP without POLLIN; the read then returns
        // 0, which ends the record.
        if (ready[0].revents & (POLLIN | POLLHUP)) {
            const ssize_t n = ::read(recordPipe_, buffer, sizeof buffer);
            if (n <= 0)
                return record;
            record.append(buffer, static_cast<std::size_t>(n));
        }
    }
}

PtyGame::~PtyGame()
{
    // A status other than -1 means the child was already reaped, and its pid may by now belong to
    // another process, so it must not be killed.
    if (pid_ > 0 && status_ == -1) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
    }
    if (master_ >= 0)
        ::close(master_);
    closeOutputPipe();
    if (recordPipe_ >= 0)
        ::close(recordPipe_);
}

// Gives up silently after 5 seconds in which the terminal is neither readable nor writable, so the
// bytes may go in only in part.
void PtyGame::send(const std::string& bytes)
{
    // The terminal holds only a few KiB each way: while a long burst goes in,
    // keep reading what the game writes, or both sides would wait for ever.
    std::size_t sent = 0;
    while (sent < bytes.size() && master_ >= 0) {
        pollfd ready{master_, POLLIN | POLLOUT, 0};
        if (::poll(&ready, 1, 5000) <= 0)
            return;
        if (ready.revents & POLLIN)
            readSome(0);
        // Small writes let reading take turns with typing: 2500 bytes go as 1024, 1024 and 452 if
        // the terminal takes each in full.
        if (ready.revents & POLLOUT) {
            const ssize_t n = ::write(master_, bytes.data() + sent, std::min<std::size_t>(bytes.size() - sent, 1024));
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return;
            if (n > 0)
                sent += static_cast<std::size_t>(n);
        }
        // After a hang-up poll returns at once every time, so without this the loop would spin.
        if (ready.revents & (POLLHUP | POLLERR) && !(ready.revents & (POLLIN | POLLOUT)))
            return;
    }
}

void PtyGame::typeWithoutReading(const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size() && master_ >= 0) {
        pollfd ready{master_, POLLOUT, 0};
        if (::poll(&ready, 1, 5000) <= 0)
            return;
        const ssize_t n = ::write(master_, bytes.data() + sent, bytes.size() - sent);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        if (n > 0)
            sent += static_cast<std::size_t>(n);
    }
}

// False covers a timeout, a closed master and a failed read alike; callers that need to know which
// must poll again, as waitFor does.
bool PtyGame::readSome(int timeoutMs)
{
    if (master_ < 0)
        return false;
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, timeoutMs) <= 0)
        return false;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    raw_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

// The offset counts in screen(), where CR LF is one character, not in raw(). The text is searched
// before the clock is looked at, so a needle already read is found even with a timeout of 0.
bool PtyGame::waitFor(const std::string& needle, std::size_t from, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (screen().find(needle, from) != std::string::npos)
            return true;
        const int left = msLeft(deadline);
        if (left == 0)
            return false;
        if (!readSome(left) && msLeft(deadline) > 0) {
            // Nothing readable: the game may have ended and closed the terminal.
            pollfd ready{master_, POLLIN, 0};
            // A hang-up with POLLIN still set means there is output left to read, so the loop goes
            // on until that is used up.
            if (::poll(&ready, 1, 0) > 0 && (ready.revents & (POLLHUP | POLLERR)) && !(ready.revents & POLLIN))
                return screen().find(needle, from) != std::string::npos;
        }
    }
}

void PtyGame::drain(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (msLeft(deadline) > 0)
        readSome(msLeft(deadline));
}

// Drops a CR only when an LF follows directly: "a\r\r\n" becomes "a\r\n". A CR that is the last
// byte read so far is kept until its LF arrives.
std::string PtyGame::screen() const
{
    std::string text;
    text.reserve(raw_.size());
    for (std::size_t i = 0; i < raw_.size(); ++i) {
        if (raw_[i] == '\r' && i + 1 < raw_.size() && raw_[i + 1] == '\n')
            continue;
        text += raw_[i];
    }
    return text;
}

// The result is the raw wait status, so exit code 3 comes back as 768 on Linux. waitpid reports a
// child only once, hence the status is stored and later calls return it.
int PtyGame::waitExit(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (status_ == -1) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            status_ = status;
            while (readSome(50)) {
                // what the game wrote just before it ended is still in the terminal
            }
            break;
        }
        if (msLeft(deadline) == 0)
            return -1;
        readSome(10); // keep the terminal drained so the game never blocks on output
    }
    return status_;
}

// This may reap the child itself, and then leaves the status for waitExit and the destructor.
bool PtyGame::running()
{
    if (status_ != -1)
        return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

termios PtyGame::terminalMode() const
{
    termios mode{};
    ::tcgetattr(master_, &mode);
    return mode;
}

// O_NOCTTY keeps the terminal from becoming the test's own controlling terminal. The caller owns
// the descriptor and closes it.
int PtyGame::openTerminalSide() const
{
    const char* name = master_ >= 0 ? ::ptsname(master_) : nullptr;
    return name == nullptr ? -1 : ::open(name, O_RDWR | O_NOCTTY);
}

void PtyGame::resize(int columns, int rows)
{
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtyGame::hangUp()
{
    if (master_ >= 0)
        ::close(master_);
    // With -1 here reading and sending return at once, and the destructor does not close the
    // number again.
    master_ = -1;
}

// Once the read end is gone, a program still writing to the pipe gets SIGPIPE, which was set to
// its default action before the start.
void PtyGame::closeOutputPipe()
{
    if (outputPipe_ >= 0)
        ::close(outputPipe_);
    outputPipe_ = -1;
}

// Steps on by one character, so overlapping matches count: "aa" is found 3 times in "aaaa". An
// empty needle gives the length plus one.
int countOf(const std::string& haystack, const std::string& needle)
{
    int count = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++count;
    return count;
}
