// Solvability of an arrangement, by permutation parity and gap distance.
#include "arrangement.h"

bool isSolvable(const Arrangement& cells)
{
    // Count the transpositions that sort the permutation, treating the gap as
    // tile 16 so that the solved arrangement is the identity.
    std::array<int, 16> perm{};
    int gapCell = 0;
    for (int k = 0; k < 16; ++k) {
        perm[k] = cells[k] == 0 ? 15 : cells[k] - 1;
        if (cells[k] == 0)
            gapCell = k;
    }
    int transpositions = 0;
    for (int k = 0; k < 16; ++k) {
        while (perm[k] != k) {
            int target = perm[k];
            int displaced = perm[target];
            perm[target] = target;
            perm[k] = displaced;
            ++transpositions;
        }
    }
    const int gapDistance = (3 - gapCell / 4) + (3 - gapCell % 4);
    return (transpositions + gapDistance) % 2 == 0;
}
