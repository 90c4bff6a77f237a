#ifndef VN_BENCH_ALTERNATE_ROUNDS_H
#define VN_BENCH_ALTERNATE_ROUNDS_H

// Runs a measured path and its baseline in turns (the first one first in even rounds, the
// other first in odd ones), so that the load of a shared machine falls on both alike.
template <typename First, typename Second>
void AlternateRounds(int rounds, First first, Second second)
{
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            first();
            second();
        } else {
            second();
            first();
        }
    }
}

#endif
