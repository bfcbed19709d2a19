#pragma once

#include <cstdint>
#include <functional>

// The program's one pseudo-random generator: a linear congruential sequence that
// starts from RandSeed 0 at every start of the program, so every run draws the same
// values. It is never seeded from the clock.
extern uint32_t RandSeed;

// A uniform integer in 0..Range-1 (0 when Range <= 0).
int Random(int Range);

// Replaces the generator while set (tests choose the values drawn); an empty
// function restores the sequence.
void SetRandomSource(std::function<int(int Range)> Source);
