// The console's core: when passes are presented and kept, over the platform's backend; and console.h's calls.
#include "core.h"

#include <iostream>

#include "console/console.h"

void ConsoleCore::open(const SmallWindowNotice& tooSmall)
{
    ScreenBuffer& buffer = screen_.buffer();
    found_ = backend::open(buffer);
    screen_.attach();
    if (found_.screen)
        buffer.holdUntilPresent(); // a whole pass in one write, never half of one on the screen
    if (found_.picture)
        buffer.fitPasses(tooSmall); // the picture is the game's: it fits it to the window and puts it back
    if (found_.text == TextEncoding::utf8)
        buffer.convertTo(TextEncoding::utf8); // narrow until the screen says otherwise
    widthDue_ = found_.text != TextEncoding::other && found_.screen && found_.widthAskable;
}

void ConsoleCore::close()
{
    screen_.release();
    backend::close();
}

void ConsoleCore::startGame()
{
    // Ctrl+D at the prompt started the game as Enter does; the game's win
    // question waits for its line all the same.
    if (backend::startGame())
        std::cin.clear();
    pending_.clear();
    if (found_.picture) {
        // The window as it is now; from here on only its changes are read.
        screen_.buffer().forgetPass();
        screen_.buffer().setWindow(backend::windowSize());
    }
}

void ConsoleCore::clearScreen()
{
    ScreenBuffer& buffer = screen_.buffer();
    if (found_.screen && found_.clearSize == 0) {
        // A clear the platform makes itself comes between what was written
        // before (an off-board message) and the pass: that goes out first.
        present();
        backend::clear();
    }
    // Clear bytes go straight into the buffer of the pass they open: they
    // are the same in every form of the screen.
    if (found_.screen)
        buffer.beginPass(found_.clearBytes, found_.clearSize);
    else
        buffer.beginPass();
    if (widthDue_) {
        // The first clear measures, before the first board: the measuring
        // character lands on a blank screen, so the clear goes out first.
        widthDue_ = false;
        present();
        backend::askWidth();
    }
}

void ConsoleCore::showPass(const char* question)
{
    // Should the screen take no more, the game still plays on, as present() says.
    (void)screen_.buffer().presentPass(question);
}

int ConsoleCore::readKey()
{
    (void)screen_.buffer().presentPass();
    // The rest of a press read already: no wait.
    if (!pending_.empty())
        return pending_.next();
    for (;;) {
        const backend::KeyRead read = backend::readKey();
        if (read.kind == backend::KeyRead::gone)
            return -1;
        if (read.kind == backend::KeyRead::windowChanged) {
            redrawPass();
            continue;
        }
        pending_.take(read.codes);
        if (!pending_.empty())
            return pending_.next();
    }
}

void ConsoleCore::redrawPass()
{
    ScreenBuffer& buffer = screen_.buffer();
    buffer.setWindow(backend::windowSize());
    if (!backend::mayRedraw() || !buffer.keepsAPass())
        return;
    if (found_.clearSize == 0)
        backend::clear();
    (void)buffer.presentPassAgain(found_.clearBytes, found_.clearSize);
}

void ConsoleCore::endOpenLine()
{
    if (found_.screen && screen_.buffer().lineOpen())
        std::cout << std::endl;
    present();
}

void ConsoleCore::prepareLineRead()
{
    present();
    // Keys typed ahead (with the winning key, or since) start the line.
    const unsigned ahead = pending_.wholePressesLeft();
    pending_.clear();
    backend::prepareLineRead(ahead);
}

namespace {

// The run's core. At namespace scope, as standard output's buffer is needed
// on every call of a pass: no guard of a first use to pass each time.
ConsoleCore core;

} // namespace

namespace console {

void open(const SmallWindowNotice& tooSmall) { core.open(tooSmall); }
void close() { core.close(); }
void startGame() { core.startGame(); }
void clearScreen() { core.clearScreen(); }
void showPass(const char* question) { core.showPass(question); }
int readKey() { return core.readKey(); }
void endOpenLine() { core.endOpenLine(); }
void prepareLineRead() { core.prepareLineRead(); }

} // namespace console
