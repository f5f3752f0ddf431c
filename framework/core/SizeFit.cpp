#include "framework/core/SizeFit.h"

int SizeFit::Largest(int most, int least, const Fits& fits)
{
    if (most <= least) {
        return least;
    }
    if (fits(most)) {
        return most;
    }
    // least stands as fitting, most is known not to; wide, so that no span overflows.
    long long fitting = least;
    long long failing = most;
    while (failing - fitting > 1) {
        const long long middle = fitting + (failing - fitting) / 2;
        (fits(static_cast<int>(middle)) ? fitting : failing) = middle;
    }
    return static_cast<int>(fitting);
}
