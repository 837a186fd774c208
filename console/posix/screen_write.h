// Writing bytes to standard output whole, across short writes, signals and a descriptor that does not wait.
#pragma once

#include <cstddef>

// False when the bytes could not all be written.
bool writeToScreen(const char* data, std::size_t size);

// The same to any descriptor: the keyboard's terminal, for a typed line's echo.
bool writeWhole(int fd, const char* data, std::size_t size);
