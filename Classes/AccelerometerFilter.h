#pragma once
// Accelerometer filters: a low-pass keeps the gravity estimate, a high-pass
// keeps sudden movements. The adaptive variants filter small changes harder.
// Each update hands the filtered values and the raw reading to the engine.

namespace SelvaEngine {
class Engine;
}

double Norm(double x, double y, double z);
double Clamp(double v, double min, double max);

class AccelerometerFilter {
public:
    virtual ~AccelerometerFilter() = default;

    virtual void addAcceleration(double ax, double ay, double az);
    virtual void update() {}
    virtual char const* name() const { return "You should not see this"; }

    double getX() const { return x; }
    double getY() const { return y; }
    double getZ() const { return z; }
    bool isAdaptive() const { return adaptive; }
    void setAdaptive(bool on) { adaptive = on; }

protected:
    // 0 while the magnitudes of the filtered and the new reading differ by at
    // most 0.02, 1 from 0.04 on.
    double AdaptiveFactor() const;
    void PushToEngine() const;
    // The filters keep the raw reading for their next update.
    void KeepReading(double ax, double ay, double az) {
        newX = ax;
        newY = ay;
        newZ = az;
    }

    bool adaptive = false;
    double x = 0, y = 0, z = 0;
    double newX = 0, newY = 0, newZ = 0;
    SelvaEngine::Engine* selvaEngine = nullptr;  // not owned
};

// A rate or cut-off that is not positive would divide by zero: such a filter
// keeps the constant that passes readings through unchanged (1 for the
// low-pass, 0 for the high-pass, which then holds still).
class LowpassFilter : public AccelerometerFilter {
public:
    LowpassFilter(double rate, double cutoff, SelvaEngine::Engine* engine);
    void addAcceleration(double ax, double ay, double az) override { KeepReading(ax, ay, az); }
    void update() override;
    char const* name() const override { return adaptive ? "Adaptive Lowpass Filter" : "Lowpass Filter"; }
    double constant() const { return filterConstant; }

private:
    double filterConstant;
};

class HighpassFilter : public AccelerometerFilter {
public:
    HighpassFilter(double rate, double cutoff, SelvaEngine::Engine* engine);
    void addAcceleration(double ax, double ay, double az) override { KeepReading(ax, ay, az); }
    void update() override;
    char const* name() const override { return adaptive ? "Adaptive Highpass Filter" : "Highpass Filter"; }
    double constant() const { return filterConstant; }

private:
    double filterConstant;
    double lastX = 0, lastY = 0, lastZ = 0;
};
