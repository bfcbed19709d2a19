/*
 * Draws integers from a replaceable source or, without one, from a seeded 32-bit sequence.
 */
#include "platform/Random.h"

uint32_t RandSeed = 0;

namespace {

std::function<int(int)> gSource;

} // namespace

int Random(int Range)
{
    if (gSource)
        return gSource(Range);
    RandSeed = RandSeed * 134775813u + 1u;
    // The seed has advanced even when the range is empty.
    if (Range <= 0)
        return 0;
    return static_cast<int>((static_cast<uint64_t>(RandSeed) * static_cast<uint32_t>(Range)) >> 32);
}

void SetRandomSource(std::function<int(int Range)> Source)
{
    gSource = std::move(Source);
}
