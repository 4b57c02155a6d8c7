// Random numbers: uniform in [0, 1), seeded once from the clock.

#include "game/modFunction.h"

#include <chrono>
#include <random>

namespace game {
namespace {

std::mt19937_64& generator() {
    static std::mt19937_64 instance;
    return instance;
}

std::function<double()>& replacement() {
    static std::function<double()> instance;
    return instance;
}

} // namespace

void SeedRandomFromClock() {
    generator().seed(std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
}

double Rnd() {
    if (replacement())
        return replacement()();
    // double, not float: a float distribution can round up to 1.0, which would make a tenth kind.
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const double value = uniform(generator());
    return value < 1.0 ? value : std::nextafter(1.0, 0.0);
}

void SetRandomSource(std::function<double()> source) {
    replacement() = std::move(source);
}

} // namespace game
