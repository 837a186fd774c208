// Writing bytes to standard output whole, across short writes, signals and a descriptor that does not wait.
#pragma once

#include <cstddef>

// False when the bytes could not all be written.
bool writeToScreen(const char* data, std::size_t size);
