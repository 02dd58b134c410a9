#include "AccelerometerFilter.h"

#include <gtest/gtest.h>

#include <memory>

#include "Engine.h"

namespace {

TEST(AccelerometerFilter, ConstantsFromRateAndCutoff) {
    struct Case {
        double rate, cutoff, low, high;
    };
    Case const cases[] = {
        {40, 5, 1.0 / 9.0, 8.0 / 9.0},
        {60, 60, 0.5, 0.5},
        // A zero rate or cut-off passes readings through rather than dividing by zero.
        {0, 5, 1.0, 0.0},
        {40, 0, 1.0, 0.0},
        {-1, 5, 1.0, 0.0},
    };
    for (Case const& c : cases) {
        EXPECT_NEAR(LowpassFilter(c.rate, c.cutoff, nullptr).constant(), c.low, 1e-12) << c.rate << " " << c.cutoff;
        EXPECT_NEAR(HighpassFilter(c.rate, c.cutoff, nullptr).constant(), c.high, 1e-12) << c.rate << " " << c.cutoff;
    }
}

TEST(AccelerometerFilter, StepsAndNames) {
    SelvaEngine::Engine engine;
    double const k = 1.0 / 9.0;
    struct Case {
        bool high, adaptive;
        double start;  // the filtered value before the step (low-pass only)
        double reading;
        double expected;
        char const* name;
    };
    Case const cases[] = {
        {false, false, 0.0, 0.9, 0.9 * k, "Lowpass Filter"},
        // Same magnitude (|-0.5| = |0.5|): small change, a third of the constant.
        {false, true, 0.5, -0.5, -0.5 * k / 3 + 0.5 * (1 - k / 3), "Adaptive Lowpass Filter"},
        // Large change: the full constant.
        {false, true, 0.0, 0.9, 0.9 * k, "Adaptive Lowpass Filter"},
        // The first high-pass step starts from a last reading of 0.
        {true, false, 0.0, 0.9, (1 - k) * 0.9, "Highpass Filter"},
        {true, true, 0.0, 0.9, (1 - k) / 3 * 0.9, "Adaptive Highpass Filter"},
    };
    for (Case const& c : cases) {
        std::unique_ptr<AccelerometerFilter> f;
        if (c.high)
            f.reset(new HighpassFilter(40, 5, &engine));
        else
            f.reset(new LowpassFilter(40, 5, &engine));
        f->setAdaptive(c.adaptive);
        f->AccelerometerFilter::addAcceleration(c.start, 0.25, 0);
        f->addAcceleration(c.reading, 0.25, 0);
        f->update();
        EXPECT_NEAR(f->getX(), c.expected, 1e-12) << c.name;
        EXPECT_STREQ(f->name(), c.name);
        // The filtered values and the raw reading reach the engine.
        EXPECT_DOUBLE_EQ(engine.gravity[0], f->getX());
        EXPECT_DOUBLE_EQ(engine.accel[0], c.reading);
        EXPECT_DOUBLE_EQ(engine.accel[1], 0.25);
    }
    EXPECT_STREQ(AccelerometerFilter().name(), "You should not see this");
}

TEST(AccelerometerFilter, HighpassRemembersTheLastReading) {
    HighpassFilter f(40, 5, nullptr);
    f.addAcceleration(1, 0, 0);
    f.update();
    f.addAcceleration(1, 0, 0);
    f.update();
    double const k = 8.0 / 9.0;
    EXPECT_NEAR(f.getX(), k * k, 1e-12);  // a steady reading decays
}

}  // namespace
