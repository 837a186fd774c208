// Drives the real game through a pseudo-terminal and measures a pass of the game
// loop: throughput on a burst of keys, key-to-screen latency, system calls, heap
// allocations and CPU while waiting, beside a minimal program that writes one
// frame per key. Soak mode sends a million keys and compares start and end.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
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

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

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

void startGame(PtyGame& game, PassCounter& passes)
{
    game.waitFor("...");
    game.send("\r");
    if (utf8Locale) {
        game.waitFor("\x1b[6n");
        game.send("\x1b[1;2R"); // answer as a terminal with narrow ambiguous characters
    }
    passes.waitFor(1);
}

// System calls per pass, from a trace of a burst: everything between the first
// and the last one-byte keyboard read, divided by the passes in between.
void traceSyscalls(const std::string& gameBinary, long burst)
{
    const std::string traceFile = "/tmp/tavrelin-bench-trace." + std::to_string(::getpid());
    PtyGame game(optionsFor("/usr/bin/strace", {"-f", "-qq", "-o", traceFile, gameBinary}));
    PassCounter passes(game);
    startGame(game, passes);
    game.send(keys(burst));
    passes.waitFor(1 + burst, 120000);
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
    auto isKeyRead = [](const std::string& call) {
        return call.rfind("read(", 0) == 0 && call.find(", 1)") != std::string::npos &&
               call.size() > 4 && call.compare(call.size() - 4, 4, " = 1") == 0;
    };
    long first = -1, last = -1, keyReads = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (isKeyRead(calls[i])) {
            if (first < 0)
                first = static_cast<long>(i);
            last = static_cast<long>(i);
            ++keyReads;
        }
    }
    if (keyReads < 2) {
        std::printf("system calls per pass: trace unavailable\n");
        return;
    }
    long writes = 0, modeSwitches = 0, total = 0;
    for (long i = first + 1; i <= last; ++i) {
        ++total;
        writes += calls[i].rfind("write(", 0) == 0;
        modeSwitches += calls[i].rfind("ioctl(", 0) == 0 && calls[i].find("TCSETS") != std::string::npos;
    }
    const double between = static_cast<double>(keyReads - 1);
    std::printf("system calls per pass: %.2f (writes %.2f, key reads 1, mode switches %.2f)\n", total / between,
                writes / between, modeSwitches / between);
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
        if (std::strcmp(argv[i], "--soak") == 0)
            return soak(i + 1 < argc ? std::stol(argv[i + 1]) : 1000000);
        if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc)
            burst = std::stol(argv[++i]);
        if (std::strcmp(argv[i], "--samples") == 0 && i + 1 < argc)
            samples = std::stoi(argv[++i]);
    }

    PtyGame game(optionsFor(TAVRELIN_BENCH_BINARY));
    PassCounter passes(game);
    startGame(game, passes);
    const std::size_t passStart = game.raw().rfind("\x1b[H");
    const std::size_t frameBytes = game.raw().size() - passStart;

    const long allocationsBefore = allocationsSoFar(game);
    const Figures tavrelin = measure(game, passes, burst, samples);
    const long allocationsAfter = allocationsSoFar(game);

    const long long cpuBefore = cpuNanoseconds(game.pid());
    ::usleep(1000000);
    const long long cpuAfter = cpuNanoseconds(game.pid());

    PtyGame minimal(optionsFor(TAVRELIN_MINIMAL_BINARY, {std::to_string(frameBytes), indent}));
    PassCounter minimalPasses(minimal);
    minimalPasses.waitFor(1);
    const Figures limit = measure(minimal, minimalPasses, burst, samples);

    // The same frame cut into as many writes as a pass makes ends of line
    // (board 9, key help 2, the indent 1, the clear 1), to show what the
    // writes themselves cost on this terminal.
    PtyGame pieces(optionsFor(TAVRELIN_MINIMAL_BINARY, {std::to_string(frameBytes), indent, "13"}));
    PassCounter piecesPasses(pieces);
    piecesPasses.waitFor(1);
    const Figures inPieces = measure(pieces, piecesPasses, burst, samples);

    std::printf("locale %s\n", utf8Locale ? "C.UTF-8 (output converted, narrow terminal)" : "C (GBK bytes as stored)");
    std::printf("one pass writes %zu bytes to the terminal; burst of %ld keys, %d single keys\n", frameBytes, burst,
                samples);
    report("tavrelin", tavrelin);
    report("minimal program", limit);
    report("same in 13 writes", inPieces);
    std::printf("latency ratio p50 %.2f, p99 %.2f\n", tavrelin.p50Ms / limit.p50Ms, tavrelin.p99Ms / limit.p99Ms);
    std::printf("heap allocations per pass: %.3f\n",
                static_cast<double>(allocationsAfter - allocationsBefore) / static_cast<double>(burst + samples));
    std::printf("CPU while waiting for a key: %lld us in 1 s\n", (cpuAfter - cpuBefore) / 1000);
    if (::access("/usr/bin/strace", X_OK) == 0)
        traceSyscalls(TAVRELIN_BENCH_BINARY, 2000);
    return 0;
}
