#pragma once
// The program's uniform pseudo-random numbers. The generator is seeded once
// from the clock when the program starts; tests fix the seed with RandSeed
// or install their own source with SetRandom.

#include <QtGlobal>

class IRandom {
public:
    virtual ~IRandom() = default;
    // A uniform integer from 0 to Range - 1; 0 when Range is 1 or less.
    virtual int Random(int Range) = 0;
};

// The source the program uses.
IRandom& Rnd();
void SetRandom(IRandom* random); // nullptr restores the built-in generator
// Restarts the built-in generator with a fixed seed.
void RandSeed(quint32 Seed);

// Shorthand for Rnd().Random(Range).
int Random(int Range);
