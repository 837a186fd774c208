// Standard output's buffer: text collects here and goes out on every flush,
// as stored or converted to UTF-8 for the terminal.
#pragma once

#include <cstddef>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>

#include "gbk_to_utf8.h"

class ScreenBuffer : public std::streambuf {
public:
    // Writes bytes to the screen; false when they could not be written.
    using Writer = bool (*)(const char* data, std::size_t size);

    // Stored text goes to `writeStored`, converted text to `writeConverted`.
    ScreenBuffer(Writer writeStored, Writer writeConverted);

    // From now on the text goes out converted to UTF-8.
    void convertToUtf8();
    GbkToUtf8* converter() { return converter_.get(); }

    // The end of the output: what is pending goes out, and a lone lead byte
    // left over still shows.
    void finish();

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    char buffer_[8192];
    Writer writeStored_;
    Writer writeConverted_;
    std::unique_ptr<GbkToUtf8> converter_;
    std::string converted_;
};

// Standard output through a screen buffer from attach() on, and back to what
// it was at release() or at the latest when this goes.
class ScreenOutput {
public:
    ScreenOutput(ScreenBuffer::Writer writeStored, ScreenBuffer::Writer writeConverted)
        : buffer_(writeStored, writeConverted)
    {
    }
    ~ScreenOutput() { release(); }
    ScreenOutput(const ScreenOutput&) = delete;
    ScreenOutput& operator=(const ScreenOutput&) = delete;

    void attach()
    {
        if (previous_ == nullptr)
            previous_ = std::cout.rdbuf(&buffer_);
    }

    void release()
    {
        if (previous_ == nullptr)
            return;
        std::cout.flush();
        buffer_.finish();
        std::cout.rdbuf(previous_);
        previous_ = nullptr;
    }

    ScreenBuffer& buffer() { return buffer_; }

private:
    ScreenBuffer buffer_;
    std::streambuf* previous_ = nullptr;
};
