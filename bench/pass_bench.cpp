// The pass benchmark: the real game through a pseudo-terminal, beside a one-write program.
// It measures a pass of the game loop: throughput on a burst of keys,
// key-to-screen latency, system calls, heap allocations and CPU while waiting,
// beside a minimal program that writes one frame per key in one write. Soak
// mode sends a million keys and compares start and end.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "display/screen_texts.h"
#include "pty/pty_game.h"
#include "support/gbk_text.h"

namespace {

using Clock = std::chrono::steady_clock;

// Where the cursor waits for a key, the last bytes of every pass: in GBK, or
// in UTF-8 when the game runs in a UTF-8 locale (--utf8).
bool utf8Locale = false;
std::string indent = screen::inputIndent;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Counts passes as they come in, scanning only the new bytes.
class PassCounter {
public:
    explicit PassCounter(PtyGame& game) : game_(game) {}

    long count()
    {
        const std::string& raw = game_.raw();
        for (std::size_t at = raw.find(indent, scanned_); at != std::string::npos; at = raw.find(indent, at + 1)) {
            ++passes_;
            scanned_ = at + indent.size();
        }
        if (raw.size() > scanned_ + indent.size())
            scanned_ = raw.size() - indent.size();
        return passes_;
    }

    void restartScan() { scanned_ = 0; }

    bool waitFor(long passes, int timeoutMs = 60000)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (count() < passes) {
            if (Clock::now() > deadline)
                return false;
            game_.readSome(100);
        }
        return true;
    }

private:
    PtyGame& game_;
    std::size_t scanned_ = 0;
    long passes_ = 0;
};

std::string keys(long count)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i)
        text += i % 2 == 0 ? 'k' : 'i'; // the gap goes up and back down: never a win
    return text;
}

PtyGame::Options optionsFor(const std::string& binary, std::vector<std::string> arguments = {})
{
    PtyGame::Options options;
    options.binary = binary;
    options.arguments = std::move(arguments);
    if (utf8Locale)
        options.environment = {"LC_ALL=C.UTF-8", "TERM=xterm"};
    return options;
}

struct Figures {
    double cpuMicrosPerPass = 0;
    double passesPerSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
};

long long cpuNanoseconds(pid_t pid);

Figures measure(PtyGame& game, PassCounter& passes, long burst, int samples)
{
    Figures figures;
    long seen = passes.count();
    const long long cpuBefore = cpuNanoseconds(game.pid());
    const auto start = Clock::now();
    game.send(keys(burst));
    if (!passes.waitFor(seen + burst))
        std::fprintf(stderr, "burst: only %ld of %ld passes arrived\n", passes.count() - seen, burst);
    figures.passesPerSecond = static_cast<double>(burst) / secondsSince(start);
    figures.cpuMicrosPerPass =
        static_cast<double>(cpuNanoseconds(game.pid()) - cpuBefore) / 1000.0 / static_cast<double>(burst);

    std::vector<double> latencies;
    seen = passes.count();
    for (int i = 0; i < samples; ++i) {
        const auto sent = Clock::now();
        game.send(i % 2 == 0 ? "k" : "i");
        passes.waitFor(++seen, 5000);
        latencies.push_back(secondsSince(sent) * 1000.0);
    }
    std::sort(latencies.begin(), latencies.end());
    figures.p50Ms = latencies[latencies.size() / 2];
    figures.p99Ms = latencies[latencies.size() * 99 / 100];
    return figures;
}

long allocationsSoFar(PtyGame& game)
{
    const std::size_t from = game.raw().size();
    ::kill(game.pid(), SIGUSR1);
    for (int i = 0; i < 100; ++i) {
        const std::size_t at = game.raw().find("[allocations ", from);
        const std::size_t end = at == std::string::npos ? at : game.raw().find(']', at);
        if (end != std::string::npos)
            return std::stol(game.raw().substr(at + 13, end - at - 13));
        game.readSome(20);
    }
    return -1;
}

// Nanoseconds on a CPU, from the scheduler's own account.
long long cpuNanoseconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    long long onCpu = -1;
    stat >> onCpu;
    return onCpu;
}

// Peak resident memory in KiB.
long peakKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void startGame(PtyGame& game, PassCounter& passes, int timeoutMs = 5000)
{
    game.waitFor("...", 0, timeoutMs);
    game.send("\r");
    if (utf8Locale) {
        game.waitFor("\x1b[6n", 0, timeoutMs);
        game.send("\x1b[1;2R"); // answer as a terminal with narrow ambiguous characters
    }
    passes.waitFor(1, timeoutMs);
}

// System calls per pass, from a trace: keys one at a time, each sent once the
// last pass is on the screen (a player's pace), then a burst. A pass is one
// frame write; what lies between the first and the last frame is divided by
// the passes in between.
void traceSyscalls(const std::string& gameBinary, long keyCount)
{
    const std::string traceFile = "/tmp/tavrelin-bench-trace." + std::to_string(::getpid());
    PtyGame game(optionsFor("/usr/bin/strace", {"-f", "-qq", "-o", traceFile, gameBinary}));
    PassCounter passes(game);
    startGame(game, passes);
    long seen = passes.count();
    for (long i = 0; i < keyCount; ++i) {
        game.send(i % 2 == 0 ? "k" : "i");
        passes.waitFor(++seen, 5000);
    }
    game.send("x"); // a marker between the two parts: a pass that moves nothing
    passes.waitFor(++seen, 5000);
    game.send(keys(keyCount));
    passes.waitFor(seen + keyCount, 120000);
    game.readSome(200);
    ::kill(game.pid(), SIGTERM);
    game.waitExit(5000);

    std::ifstream trace(traceFile);
    std::vector<std::string> calls;
    for (std::string line; std::getline(trace, line);) {
        // "pid  call(...) = result": keep the call.
        const std::size_t call = line.find_first_not_of(' ', line.find(' '));
        calls.push_back(call == std::string::npos ? line : line.substr(call));
    }
    std::remove(traceFile.c_str());
    auto isFrame = [](const std::string& call) { return call.rfind("write(1, \"\\33[H", 0) == 0; };
    auto isKeyRead = [](const std::string& call) { return call.rfind("read(", 0) == 0; };
    // The wait is select, as the C library makes it: select itself, or pselect6.
    auto isWait = [](const std::string& call) {
        for (const char* name : {"select(", "_newselect(", "pselect6(", "pselect6_time64("})
            if (call.rfind(name, 0) == 0)
                return true;
        return false;
    };
    // The marker's read splits the trace: its key "x" is the only one.
    std::size_t marker = 0;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (isKeyRead(calls[i]) && calls[i].find("\"x\"") != std::string::npos)
            marker = i;
    auto summarize = [&](const char* what, std::size_t from, std::size_t to) {
        long first = -1, last = -1, frames = 0;
        for (std::size_t i = from; i < to; ++i) {
            if (isFrame(calls[i])) {
                if (first < 0)
                    first = static_cast<long>(i);
                last = static_cast<long>(i);
                ++frames;
            }
        }
        if (frames < 2) {
            std::printf("system calls per pass, %s: trace unavailable\n", what);
            return;
        }
        long writes = 0, reads = 0, waits = 0, modeSwitches = 0, total = 0;
        for (long i = first + 1; i <= last; ++i) {
            ++total;
            writes += calls[i].rfind("write(", 0) == 0;
            reads += isKeyRead(calls[i]);
            waits += isWait(calls[i]);
            modeSwitches += calls[i].rfind("ioctl(", 0) == 0 && calls[i].find("TCSETS") != std::string::npos;
        }
        const double between = static_cast<double>(frames - 1);
        std::printf("system calls per pass, %s: %.2f (writes %.2f, reads %.2f, waits %.2f, mode switches %.2f)\n", what,
                    total / between, writes / between, reads / between, waits / between, modeSwitches / between);
    };
    if (marker == 0) {
        std::printf("system calls per pass: trace unavailable\n");
        return;
    }
    summarize("keys one at a time", 0, marker);
    summarize("a burst", marker, calls.size());
}

// The instructions the game runs in all, as callgrind counts them, for a
// burst of keys that each slide a tile; -1 when the count is not to be had.
long long instructionsFor(long keyCount, const std::string& keepIn)
{
    const std::string outFile = (keepIn.empty() ? "/tmp/tavrelin-bench-callgrind." + std::to_string(::getpid()) + "."
                                                : keepIn + "/callgrind.") +
        (utf8Locale ? "utf8." : "c.") + std::to_string(keyCount);
    PtyGame game(optionsFor("/usr/bin/valgrind",
                            {"-q", "--tool=callgrind", "--callgrind-out-file=" + outFile, TAVRELIN_BENCH_BINARY}));
    PassCounter passes(game);
    const int slow = 120000; // valgrind runs the game some fifty times slower
    startGame(game, passes, slow);
    const long seen = passes.count();
    game.send(keys(keyCount));
    const bool allCame = passes.waitFor(seen + keyCount, 10 * slow);
    // The last pass's step counter: every key slid a tile.
    const std::size_t step = game.raw().rfind("step:");
    const long steps = step == std::string::npos ? -1 : std::atol(game.raw().c_str() + step + 5);
    ::kill(game.pid(), SIGTERM); // the game gives the terminal back and ends; callgrind then writes its count
    game.waitExit(slow);
    std::ifstream counts(outFile);
    long long total = -1;
    for (std::string line; std::getline(counts, line);)
        if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
            total = std::stoll(line.substr(line.find(':') + 1));
    if (keepIn.empty())
        std::remove(outFile.c_str());
    if (!allCame || steps != keyCount) {
        std::fprintf(stderr, "instructions: %ld keys gave %ld passes and %ld steps\n", keyCount, passes.count() - seen,
                     steps);
        return -1;
    }
    return total;
}

// A pass's instructions: the count at 3,000 keys less the count at 1,000,
// over 2,000, which leaves out the start and the end of the run. The two
// profiles stay in `keepIn`, when one is named, for callgrind_annotate.
int countInstructions(const std::string& keepIn)
{
    if (::access("/usr/bin/valgrind", X_OK) != 0) {
        std::fprintf(stderr, "instructions: valgrind is not installed\n");
        return 1;
    }
    // callgrind could not write its count there, and the wait for it would
    // only run out.
    if (!keepIn.empty() && ::access(keepIn.c_str(), W_OK | X_OK) != 0) {
        std::fprintf(stderr, "instructions: cannot keep the profiles in %s\n", keepIn.c_str());
        return 1;
    }
    const long long fewer = instructionsFor(1000, keepIn);
    const long long more = instructionsFor(3000, keepIn);
    if (fewer < 0 || more < 0)
        return 1;
    std::printf("locale %s: %lld instructions for 1000 keys, %lld for 3000: %.0f a pass\n",
                utf8Locale ? "C.UTF-8" : "C", fewer, more, static_cast<double>(more - fewer) / 2000.0);
    return 0;
}

// Each figure's median over the runs, on its own.
Figures median(std::vector<Figures> runs)
{
    auto middle = [&runs](double Figures::*field) {
        std::vector<double> values;
        for (const Figures& run : runs)
            values.push_back(run.*field);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    Figures figures;
    figures.cpuMicrosPerPass = middle(&Figures::cpuMicrosPerPass);
    figures.passesPerSecond = middle(&Figures::passesPerSecond);
    figures.p50Ms = middle(&Figures::p50Ms);
    figures.p99Ms = middle(&Figures::p99Ms);
    return figures;
}

void report(const char* who, const Figures& f)
{
    std::printf("%-17s burst %7.0f passes/s  CPU %5.1f us/pass  latency p50 %6.3f ms  p99 %6.3f ms\n", who,
                f.passesPerSecond, f.cpuMicrosPerPass, f.p50Ms, f.p99Ms);
}

int soak(long total)
{
    PtyGame game(optionsFor(TAVRELIN_BENCH_BINARY));
    PassCounter passes(game);
    startGame(game, passes);
    const long chunk = 20000;
    std::printf("soak: %ld keys in chunks of %ld\n", total, chunk);
    double firstRate = 0, lastRate = 0;
    long firstPeak = 0, lastPeak = 0;
    for (long sent = 0; sent < total; sent += chunk) {
        const long before = passes.count();
        const auto start = Clock::now();
        game.send(keys(chunk));
        if (!passes.waitFor(before + chunk, 120000)) {
            std::printf("soak: passes stopped arriving after %ld keys\n", sent);
            return 1;
        }
        const double microsPerPass = secondsSince(start) * 1e6 / static_cast<double>(chunk);
        const long peak = peakKiB(game.pid());
        if (sent == 0) {
            firstRate = microsPerPass;
            firstPeak = peak;
        }
        lastRate = microsPerPass;
        lastPeak = peak;
        game.discardOutput();
        passes.restartScan();
    }
    std::printf("soak: time per pass %.1f us at the start, %.1f us at the end\n", firstRate, lastRate);
    std::printf("soak: peak memory %ld KiB at the start, %ld KiB at the end\n", firstPeak, lastPeak);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    long burst = 20000;
    int samples = 1000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--utf8") == 0) {
            utf8Locale = true;
            indent = gbkToUtf8(screen::inputIndent, AmbiguousWidth::narrow);
        }
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--instructions") == 0)
            return countInstructions(i + 1 < argc && argv[i + 1][0] != '-' ? argv[i + 1] : "");
        if (std::strcmp(argv[i], "--soak") == 0)
            return soak(i + 1 < argc ? std::stol(argv[i + 1]) : 1000000);
        if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc)
            burst = std::stol(argv[++i]);
        if (std::strcmp(argv[i], "--samples") == 0 && i + 1 < argc)
            samples = std::stoi(argv[++i]);
    }

    // Three runs each, the game and the one-write program in turn; the medians.
    std::vector<Figures> tavrelinRuns, limitRuns;
    std::size_t frameBytes = 0;
    long allocations = 0;
    long long waitingCpu = 0;
    for (int run = 0; run < 3; ++run) {
        PtyGame game(optionsFor(TAVRELIN_BENCH_BINARY));
        PassCounter passes(game);
        startGame(game, passes);
        const std::size_t passStart = game.raw().rfind("\x1b[H");
        frameBytes = game.raw().size() - passStart;

        const long allocationsBefore = allocationsSoFar(game);
        tavrelinRuns.push_back(measure(game, passes, burst, samples));
        allocations += allocationsSoFar(game) - allocationsBefore;

        const long long cpuBefore = cpuNanoseconds(game.pid());
        ::usleep(300000);
        waitingCpu += cpuNanoseconds(game.pid()) - cpuBefore;

        PtyGame minimal(optionsFor(TAVRELIN_MINIMAL_BINARY, {std::to_string(frameBytes), indent}));
        PassCounter minimalPasses(minimal);
        minimalPasses.waitFor(1);
        limitRuns.push_back(measure(minimal, minimalPasses, burst, samples));
    }
    const Figures tavrelin = median(tavrelinRuns);
    const Figures limit = median(limitRuns);

    std::printf("locale %s\n", utf8Locale ? "C.UTF-8 (output converted, narrow terminal)" : "C (GBK bytes as stored)");
    std::printf("one pass writes %zu bytes to the terminal; burst of %ld keys, %d single keys; median of 3 runs\n",
                frameBytes, burst, samples);
    report("tavrelin", tavrelin);
    report("minimal program", limit);
    std::printf("burst ratio %.2f; latency ratio p50 %.2f, p99 %.2f\n",
                tavrelin.passesPerSecond / limit.passesPerSecond, tavrelin.p50Ms / limit.p50Ms,
                tavrelin.p99Ms / limit.p99Ms);
    std::printf("CPU a pass: %.1f us, %.2f times the minimal program's %.1f us\n", tavrelin.cpuMicrosPerPass,
                tavrelin.cpuMicrosPerPass / limit.cpuMicrosPerPass, limit.cpuMicrosPerPass);
    std::printf("heap allocations per pass: %.3f\n",
                static_cast<double>(allocations) / static_cast<double>(3 * (burst + samples)));
    std::printf("CPU while waiting for a key: %lld us in 0.9 s\n", waitingCpu / 1000);
    if (::access("/usr/bin/strace", X_OK) == 0)
        traceSyscalls(TAVRELIN_BENCH_BINARY, 1000);
    return 0;
}
