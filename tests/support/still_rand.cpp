// For flow tests: rand replaced at link time so that every attempt of a deal
// names one cell twice; a deal then keeps whatever arrangement a test laid out.
#include <cstdlib>

extern "C" void srand(unsigned) {}
extern "C" int rand() { return 0; }
