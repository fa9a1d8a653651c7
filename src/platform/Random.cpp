/*
 * Draws uniform integers from an installed source or else from a Mersenne Twister built on first
 * use.
 */
#include "Random.h"

#include <QDateTime>

#include <random>

namespace {

class TMtRandom final : public IRandom {
public:
    TMtRandom()
        : FEngine(quint32(QDateTime::currentMSecsSinceEpoch()) ^ std::random_device {}())
    {
    }
    int Random(int Range) override
    {
        if (Range <= 1)
            return 0;
        // Both bounds are inclusive, so Range 6 gives 0 to 5.
        return std::uniform_int_distribution<int>(0, Range - 1)(FEngine);
    }
    void Seed(quint32 s) { FEngine.seed(s); }

private:
    std::mt19937 FEngine;
};

TMtRandom& BuiltIn()
{
    static TMtRandom r;
    return r;
}

IRandom* gRandom = nullptr;

} // namespace

IRandom& Rnd() { return gRandom ? *gRandom : BuiltIn(); }

void SetRandom(IRandom* random) { gRandom = random; }

// Seeds the built-in engine even while another source is installed; Random() then still draws from
// that other source.
void RandSeed(quint32 Seed) { BuiltIn().Seed(Seed); }

int Random(int Range) { return Rnd().Random(Range); }
