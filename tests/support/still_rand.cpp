// A rand that leaves every deal as a test laid it out, for flow tests.
// Replaced at link time, it names one cell twice in every attempt of a deal.
#include <cstdlib>

extern "C" void srand(unsigned) {}
extern "C" int rand() { return 0; }
