// Text values: growable byte strings with value semantics, compared byte for byte.
#pragma once

#include <string>

using Text = std::string;
