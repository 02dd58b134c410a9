// The ghost recorder and player: which frames become key frames, the pose
// round trip through a quaternion, the blend and the end of a replay, and the
// hand-over of a recording to a ghost file.
#include "Race/ReplayHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FileRoots.h"
#include "TimetrialRecord.h"

namespace {

using Pose = std::vector<float>;

// A pose from the rotation by `angle` about the unit axis (ax, ay, az), row by row, at (x, y, z).
Pose Turned(float ax, float ay, float az, float angle, float x = 0, float y = 0, float z = 0) {
    double const c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    Pose p(16, 0.0f);
    double const r[9] = {t * ax * ax + c,      t * ax * ay - s * az, t * ax * az + s * ay,
                         t * ax * ay + s * az, t * ay * ay + c,      t * ay * az - s * ax,
                         t * ax * az - s * ay, t * ay * az + s * ax, t * az * az + c};
    for (int i = 0; i < 9; ++i) p[i] = static_cast<float>(r[i]);
    p[9] = x;
    p[10] = y;
    p[11] = z;
    return p;
}

Pose Identity(float x = 0, float y = 0, float z = 0) { return Turned(1, 0, 0, 0, x, y, z); }

std::vector<long long> Times(ReplayHandler& h) {
    std::vector<long long> t;
    Array<CarKeyFrame*> const* k = h.GetKeyFrames();
    for (unsigned i = 0; i < k->length; ++i) t.push_back(k->elements[i]->time);
    return t;
}

bool Finite(Pose const& p) {
    for (int i = 0; i < 12; ++i) {
        if (!std::isfinite(p[i])) return false;
    }
    return true;
}

TEST(ReplayHandler, KeyFramesComeOneIntervalApartBelowTheLimitUntilTheLastOne) {
    ReplayHandler r(160, 300000, true);
    Pose const p = Identity();
    r.initialize(p.data());
    for (long long t : {0LL, 100LL, 159LL, 160LL, 319LL, 320LL, 500LL}) r.addKeyFrame(p.data(), t, 5, -3);
    EXPECT_EQ(Times(r), (std::vector<long long>{160, 320, 500}));
    EXPECT_EQ(5, r.GetKeyFrames()->elements[0]->value1);
    EXPECT_EQ(-3, r.GetKeyFrames()->elements[0]->value2);

    r.addKeyFrame(p.data(), 300000, 0, 0);  // at the limit
    r.addLastKeyFrame(p.data(), 520, 0, 0);  // inside the interval, still taken
    r.addKeyFrame(p.data(), 5000, 0, 0);
    r.addLastKeyFrame(p.data(), 6000, 0, 0);
    EXPECT_EQ(Times(r), (std::vector<long long>{160, 320, 500, 520}));

    // A restart empties the list and re-arms the limit.
    r.initialize(p.data());
    EXPECT_EQ(0u, r.GetKeyFrames()->length);
    r.addKeyFrame(p.data(), 159, 0, 0);
    r.addKeyFrame(p.data(), 299999, 0, 0);
    r.addLastKeyFrame(p.data(), 300000, 0, 0);  // the closing frame obeys the limit too
    r.addKeyFrame(p.data(), 299999 + 160, 0, 0);
    EXPECT_EQ(Times(r), (std::vector<long long>{299999}));
}

TEST(ReplayHandler, AFiveMinuteRecordingFitsTheRoomMadeAtTheStart) {
    ReplayHandler r(160, 300000, true);
    Pose const p = Identity();
    r.initialize(p.data());
    CarKeyFrame** const block = r.GetKeyFrames()->elements;
    for (long long t = 0; t < 310000; t += 16) r.addKeyFrame(p.data(), t, 0, 0);
    r.addLastKeyFrame(p.data(), 299999, 0, 0);
    EXPECT_EQ(1875u, r.GetKeyFrames()->length);
    EXPECT_EQ(block, r.GetKeyFrames()->elements);  // the list never grew
}

struct RoundTrip {
    char const* name;
    Pose pose;
    double tolerance = 2e-5;
};

TEST(ReplayHandler, APoseComesBackFromItsKeyFrame) {
    float const h = 1.5707964f, pi = 3.1415927f;
    Pose sheared = Turned(0.48f, 0.6f, 0.64f, 2.0f);
    sheared[1] += 2e-4f;  // a body frame a little off square
    sheared[5] -= 1e-4f;
    RoundTrip const cases[] = {
        {"identity", Identity(1, 2, 3)},
        {"x90", Turned(1, 0, 0, h)},    {"y90", Turned(0, 1, 0, h)},    {"z90", Turned(0, 0, 1, h)},
        {"x180", Turned(1, 0, 0, pi)},  {"y180", Turned(0, 1, 0, pi)},  {"z180", Turned(0, 0, 1, pi)},
        {"xyz", Turned(0.48f, 0.6f, 0.64f, 2.0f, -40, 7, 9000)},
        {"yaw-200", Turned(0, 1, 0, -3.49f, 5, 0, 5)},
        {"sheared", sheared, 5e-4},  // comes back square
    };
    for (RoundTrip const& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayHandler rec(160, 300000, true);
        rec.initialize(c.pose.data());
        rec.addKeyFrame(c.pose.data(), 160, 0, 0);
        rec.addKeyFrame(c.pose.data(), 320, 0, 0);
        ReplayHandler play(160, 300000, false);
        play.initialize(c.pose.data());
        play.SetKeyframes(rec.GetKeyFrames());
        Pose out(16, -9.0f);
        for (long long t : {0LL, 80LL, 160LL}) {
            play.getKeyFrame(out.data(), t, true);
            for (int i = 0; i < 12; ++i) EXPECT_NEAR(c.pose[i], out[i], i < 9 ? c.tolerance : 1e-3) << "entry " << i;
        }
    }
    // Row by row: a quarter turn about +z keeps a positive z part.
    SelvaEngine::Quaternion const q = ReplayHandler::PoseRotation(Turned(0, 0, 1, h).data());
    EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6);
    // Copies carry pose and time only.
    ReplayHandler rec(160, 300000, true);
    rec.initialize(cases[0].pose.data());
    rec.addKeyFrame(cases[0].pose.data(), 200, 44, 55);
    ReplayHandler play(160, 300000, false);
    play.initialize(cases[0].pose.data());
    play.SetKeyframes(rec.GetKeyFrames());
    EXPECT_EQ(0, play.GetKeyFrames()->elements[0]->value1);
    EXPECT_EQ(200, play.GetKeyFrames()->elements[0]->time);
    EXPECT_NE(rec.GetKeyFrames()->elements[0], play.GetKeyFrames()->elements[0]);
}

// A player over key frames at `times`, at x = 10 × time, all with `pose`'s rotation.
void Load(ReplayHandler& play, std::vector<long long> const& times, std::vector<Pose> const& poses) {
    Array<CarKeyFrame*> list;
    for (size_t i = 0; i < times.size(); ++i) {
        SelvaEngine::Quaternion const q = ReplayHandler::PoseRotation(poses[i].data());
        ArrayAdd(new CarKeyFrame{q.x, q.y, q.z, q.w, 10.0f * times[i], 0, -1.0f * times[i], times[i], 0, 0}, list);
    }
    play.SetKeyframes(&list);
    for (unsigned i = 0; i < list.length; ++i) delete list.elements[i];
}

TEST(ReplayHandler, PlaybackBlendsBetweenKeyFramesAndEndsAfterTheSecondToLast) {
    ReplayHandler play(160, 300000, false);
    Pose const start = Identity();
    play.initialize(start.data());
    std::vector<Pose> const same(4, Identity());
    Load(play, {160, 320, 480, 640}, same);
    Pose out(16, 0.0f);
    struct Step {
        long long time;
        float x;
        bool end;
    } const steps[] = {
        {0, 0, false}, {80, 800, false}, {240, 2400, false}, {400, 4000, false}, {480, 4800, false},
        {481, 4800, true}, {2000, 4800, true},
    };
    for (Step const& s : steps) {
        SCOPED_TRACE(s.time);
        play.getKeyFrame(out.data(), s.time, true);
        EXPECT_NEAR(s.x, out[9], 1e-2);
        EXPECT_EQ(s.end, play.isEndOfReplay());
        EXPECT_FLOAT_EQ(1.0f, out[0]);
    }
    // Several key frames passed in one call; the call that loads the
    // second-to-last extrapolates along its segment.
    play.initialize(start.data());
    Load(play, {160, 320, 480, 640}, same);
    play.getKeyFrame(out.data(), 0, true);
    play.getKeyFrame(out.data(), 560, true);
    EXPECT_NEAR(5600.0f, out[9], 1e-2);
    EXPECT_FALSE(play.isEndOfReplay());
}

TEST(ReplayHandler, OppositeQuaternionsBlendAlongTheShorterArc) {
    ReplayHandler play(160, 300000, false);
    Pose const start = Turned(0, 1, 0, 3.0f);
    play.initialize(start.data());
    // +3.0 rad and -3.0 rad about y lie 0.28 rad apart the short way; their quaternions' dot is negative.
    Load(play, {160, 320, 480}, {Turned(0, 1, 0, 3.0f), Turned(0, 1, 0, -3.0f), Turned(0, 1, 0, -3.0f)});
    Pose out(16, 0.0f);
    play.getKeyFrame(out.data(), 160, true);
    play.getKeyFrame(out.data(), 240, true);
    // Halfway the short way is a half turn (cos = -1); the long way would face forward.
    EXPECT_NEAR(-1.0f, out[0], 1e-3);
    EXPECT_NEAR(-1.0f, out[8], 1e-3);
}

TEST(ReplayHandler, ShortListsAndEqualTimesReadNothingOutOfRangeAndGiveNoNaN) {
    struct Case {
        char const* name;
        std::vector<long long> times;
    } const cases[] = {
        {"none", {}}, {"one", {160}}, {"two", {160, 320}}, {"equal", {160, 160, 160, 320}}, {"zero", {0, 0, 0}},
    };
    Pose const start = Identity(7, 8, 9);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayHandler play(160, 300000, false);
        play.initialize(start.data());
        Load(play, c.times, std::vector<Pose>(c.times.size(), Identity()));
        Pose out(16, -1.0f);
        for (long long t : {0LL, 100LL, 160LL, 200LL, 400LL, 5000LL}) {
            play.getKeyFrame(out.data(), t, true);
            EXPECT_TRUE(Finite(out)) << t;
        }
        EXPECT_TRUE(play.isEndOfReplay());
        if (c.times.empty()) {
            EXPECT_EQ(7.0f, out[9]);  // the start pose
        }
        // Backwards as well.
        for (long long t : {300LL, 100LL, 0LL}) {
            play.getKeyFrame(out.data(), t, false);
            EXPECT_TRUE(Finite(out)) << t;
        }
    }
}

TEST(ReplayHandler, GoingBackReturnsToEarlierSegments) {
    ReplayHandler play(160, 300000, false);
    Pose const start = Identity();
    play.initialize(start.data());
    Load(play, {160, 320, 480, 640, 800}, std::vector<Pose>(5, Identity()));
    Pose out(16, 0.0f);
    play.getKeyFrame(out.data(), 600, true);
    EXPECT_NEAR(6000.0f, out[9], 1e-2);
    play.getKeyFrame(out.data(), 250, false);
    EXPECT_NEAR(2500.0f, out[9], 1e-2);
    play.getKeyFrame(out.data(), 400, true);
    EXPECT_NEAR(4000.0f, out[9], 1e-2);
}

TEST(ReplayHandler, ARecordingSavedAsAGhostLeavesTheRecorderEmptyAndReady) {
    testing_support::FileRoots roots;
    ReplayHandler rec(160, 300000, true);
    Pose const p = Turned(0, 1, 0, 0.5f, 100, 20, -300);
    rec.initialize(p.data());
    for (long long t = 0; t <= 1000; t += 40) rec.addKeyFrame(p.data(), t, 0, 0);
    rec.addLastKeyFrame(p.data(), 1010, 0, 0);
    ASSERT_EQ(7u, rec.GetKeyFrames()->length);
    std::string want;
    {
        TimetrialRecord record(2);
        record.SetRecordTime(1010);
        record.SetKeyFrames(rec.GetKeyFrames());
        want = std::string(reinterpret_cast<char const*>(record.FileBytes().data()), record.FileBytes().size());
        record.Save();
    }
    std::string const bytes = testing_support::FileRoots::Get(roots.WritablePath("zelt_pavo_2"));
    EXPECT_EQ(12u + 36u * 7u, bytes.size());
    EXPECT_EQ(want, bytes);
    EXPECT_EQ(0u, rec.GetKeyFrames()->length);

    // The next race records into fresh room.
    rec.initialize(p.data());
    EXPECT_GE(rec.GetKeyFrames()->capacity, 1875u);
    rec.addKeyFrame(p.data(), 160, 0, 0);
    EXPECT_EQ(Times(rec), (std::vector<long long>{160}));
}

}  // namespace
