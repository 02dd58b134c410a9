// The race's ghost: the time trial records the player's car, a record writes
// the ghost file, and a ghost set in the game state is replayed by a ghost
// car along the recorded path, drawn where its pose says.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "FileSizeLimit.h"
#include "FrameTurn.h"
#include "RaceFixture.h"
#include "Race/RaceInterface.h"
#include "Race/RoundRace.h"
#include "Race/ReplayHandler.h"
#include "TimetrialRecord.h"

namespace {

using race_test::RaceRig;
using testing_support::Pipeline;
using Vector = SelvaEngine::SVMath::Vector;

std::vector<long long> KeyTimes(MRace const& race) {
    std::vector<long long> t;
    Array<CarKeyFrame*> const* k = race.ghost_recorder->GetKeyFrames();
    for (unsigned i = 0; i < k->length; ++i) t.push_back(k->elements[i]->time);
    return t;
}

long long RaceTime(MRace const& race) { return race.PlayerRules()->getRaceTime(); }

std::string FileBytes(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The key frames of a scripted time trial: `ms` of race time under automatic gas, straight ahead.
std::vector<CarKeyFrame> ScriptedLap(RaceRig& rig, long long ms) {
    GameData::race_type = 0;
    GameData::auto_gas = true;
    rig.Load();
    rig.Tilt(0.0);
    rig.StartRacing();
    while (RaceTime(*rig.race) < ms) rig.Frame(33);
    std::vector<CarKeyFrame> lap;
    Array<CarKeyFrame*> const* k = rig.race->ghost_recorder->GetKeyFrames();
    for (unsigned i = 0; i < k->length; ++i) lap.push_back(*k->elements[i]);
    rig.race->OnRelease();
    GameData::auto_gas = false;
    return lap;
}

// A ghost record holding copies of `lap`, set in the game state for the next load.
struct GhostInGameState {
    explicit GhostInGameState(std::vector<CarKeyFrame> const& lap) : record(0) {
        for (CarKeyFrame const& k : lap) ArrayAdd(new CarKeyFrame(k), keys);
        record.SetKeyFrames(&keys);
        GameData::drive_againt_ghost = true;
        GameData::ghost_record = &record;
    }
    ~GhostInGameState() {
        GameData::drive_againt_ghost = false;
        GameData::ghost_record = nullptr;
    }
    Array<CarKeyFrame*> keys;
    TimetrialRecord record;  // deletes the copies
};

Car& GhostCar(MRace& race) { return *(*race.cars)[race.opponent_count + 1]; }

SelvaEngine::SVMath::Matrix GhostMatrix(RaceRig& rig) {
    return rig.canvas().TransformGetLocal(GhostCar(*rig.race).GetParentTransform());
}

Vector GhostPosition(RaceRig& rig) { return SelvaEngine::SVMath::MatrixGetPosition(GhostMatrix(rig)); }

// Distance from p to the path through the key frames' positions.
float DistanceToPath(Vector const& p, std::vector<CarKeyFrame> const& lap) {
    float best = 1e30f;
    for (size_t i = 0; i + 1 < lap.size(); ++i) {
        Vector const a(lap[i].x, lap[i].y, lap[i].z), b(lap[i + 1].x, lap[i + 1].y, lap[i + 1].z);
        Vector const ab = b - a;
        float const len2 = SelvaEngine::SVMath::VectorDot(ab, ab);
        float t = len2 > 0 ? SelvaEngine::SVMath::VectorDot(p - a, ab) / len2 : 0.0f;
        t = std::fmax(0.0f, std::fmin(1.0f, t));
        best = std::fmin(best, SelvaEngine::SVMath::VectorLength(p - (a + t * ab)));
    }
    return best;
}

class RaceGhost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.ready()); }
    MRace& race() { return *rig.race; }
    std::string GhostFile() const {
        return rig.home.path() + "/Velmira/zelt_pavo_" +
               std::to_string(GameData::current_car + GameData::current_track);
    }
    RaceRig rig{Pipeline::ES2};
};

TEST_F(RaceGhost, TheTimeTrialRecordsItsOwnRaceAfterEachRestartAndStoresItAsTheGhostFile) {
    GameData::race_type = 0;
    GameData::auto_gas = true;
    rig.Load();
    rig.Tilt(0.0);
    ASSERT_NE(nullptr, race().ghost_recorder);
    EXPECT_EQ(0u, race().ghost_recorder->GetKeyFrames()->length);  // nothing before the race
    rig.StartRacing();
    while (RaceTime(race()) < 2000) rig.Frame(33);
    std::vector<long long> times = KeyTimes(race());
    ASSERT_GE(times.size(), 2000u / 200);
    EXPECT_GE(times.front(), 160);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 160) << i;

    // A restart mid-race starts the recording afresh.
    race().ResetData();
    EXPECT_EQ(0u, race().ghost_recorder->GetKeyFrames()->length);
    rig.StartRacing();
    while (RaceTime(race()) < 1000) rig.Frame(33);
    times = KeyTimes(race());
    ASSERT_FALSE(times.empty());
    EXPECT_GE(times.front(), 160);
    EXPECT_LE(times.back(), RaceTime(race()));
    EXPECT_LE(times.size(), 1000u / 160);

    race().RecordGhostFrame(true);  // the closing key frame
    EXPECT_EQ(RaceTime(race()), KeyTimes(race()).back());
    size_t const n = KeyTimes(race()).size();
    race().RecordGhostFrame(false);  // nothing after it
    EXPECT_EQ(n, KeyTimes(race()).size());

    race().StoreFinishGhost(GameData::current_car + GameData::current_track, static_cast<unsigned>(RaceTime(race())));
    std::string const bytes = FileBytes(GhostFile());
    ASSERT_EQ(12 + 36 * n, bytes.size());
    unsigned count = 0, time = 0;
    std::memcpy(&time, bytes.data() + 4, 4);
    std::memcpy(&count, bytes.data() + 8, 4);
    EXPECT_EQ(n, count);
    EXPECT_EQ(RaceTime(race()), time);
    long long previous = 0;
    for (size_t i = 0; i < n; ++i) {
        long long t = 0;
        std::memcpy(&t, bytes.data() + 12 + 36 * i + 28, 8);
        EXPECT_GT(t, previous) << i;
        previous = t;
    }
    EXPECT_EQ(0u, race().ghost_recorder->GetKeyFrames()->length);  // handed over and freed
    // The next race in the same load records its own key frames again.
    race().ResetData();
    rig.StartRacing();
    while (RaceTime(race()) < 500) rig.Frame(33);
    EXPECT_FALSE(KeyTimes(race()).empty());
}

// The ghost file's key-frame times.
std::vector<long long> FileTimes(std::string const& bytes) {
    std::vector<long long> t;
    for (size_t at = 12; at + 36 <= bytes.size(); at += 36) {
        long long v = 0;
        std::memcpy(&v, bytes.data() + at + 28, 8);
        t.push_back(v);
    }
    return t;
}

TEST_F(RaceGhost, ANewRecordWritesThatRunsGhostAndNothingElseTouchesTheFile) {
    GameData::race_type = 0;
    GameData::auto_gas = true;
    rig.Load();
    rig.Tilt(0.0);
    int const id = GameData::current_car + GameData::current_track;
    // Drives on to `ms` of race time, then the rules report the finish.
    size_t taken = 0;  // key frames before the closing one
    auto finishAt = [&](long long ms) {
        while (RaceTime(race()) < ms) rig.Frame(33);
        taken = race().ghost_recorder->GetKeyFrames()->length;
        race().PlayerRules()->setRaceFinished(true);
        long long const t = RaceTime(race());
        rig.Frame(33);
        EXPECT_TRUE(race().Has(MRace::kFinished));
        return t;
    };
    auto raceAgain = [&] {
        race().ResetData();
        rig.StartRacing();
    };

    // The first finish beats "no record", after a restart in mid-race.
    rig.StartRacing();
    while (RaceTime(race()) < 1500) rig.Frame(33);
    raceAgain();
    long long const t = finishAt(2500);
    EXPECT_EQ(t, GameData::time_trial_record[id]);
    std::string const first = FileBytes(GhostFile());
    ASSERT_EQ(12 + 36 * (taken + 1), first.size());
    unsigned header[3] = {};
    std::memcpy(header, first.data(), 12);
    EXPECT_EQ(unsigned(id), header[0]);
    EXPECT_EQ(unsigned(t), header[1]);
    EXPECT_EQ(taken + 1, header[2]);
    std::vector<long long> const times = FileTimes(first);
    EXPECT_GE(times.front(), 160);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i], times[i - 1]) << i;
    EXPECT_EQ(t, times.back());  // the closing key frame
    EXPECT_LE(times.size(), size_t(t / 160) + 1);  // nothing of the abandoned run

    // A slower run and an equal one leave the file as it was.
    raceAgain();
    finishAt(t + 400);
    EXPECT_EQ(first, FileBytes(GhostFile()));
    raceAgain();
    while (RaceTime(race()) < t - 100) rig.Frame(33);
    static_cast<RoundRace*>(race().PlayerRules())->raceTime = static_cast<unsigned>(t);
    EXPECT_EQ(t, finishAt(0));
    EXPECT_EQ(first, FileBytes(GhostFile()));

    // A faster run whose file can't be written leaves the old one whole.
    raceAgain();
    {
        testing_support::FileSizeLimit limit(100);
        finishAt(t - 600);
    }
    EXPECT_LT(GameData::time_trial_record[id], t);  // it was a record
    EXPECT_EQ(first, FileBytes(GhostFile()));
    // The next record in the same load writes its own key frames.
    raceAgain();
    long long const faster = finishAt(t - 1000);
    std::string const second = FileBytes(GhostFile());
    EXPECT_GT(second.size(), 12u + 36u * 5);
    EXPECT_EQ(faster, FileTimes(second).back());
}

TEST_F(RaceGhost, OnlyTheTimeTrialRecords) {
    for (int type : {1, 2, 4}) {
        SCOPED_TRACE(type);
        GameData::race_type = static_cast<signed char>(type);
        rig.Load();
        EXPECT_EQ(nullptr, race().ghost_recorder);
        race().StoreFinishGhost(GameData::current_car + GameData::current_track, 1234);
        race().OnRelease();
    }
    EXPECT_FALSE(std::ifstream(GhostFile()).good());
}

TEST_F(RaceGhost, AGhostInTheGameStateDrivesItsRecordedPathStepByStepAndStopsAtItsEnd) {
    std::vector<CarKeyFrame> const lap = ScriptedLap(rig, 3000);
    ASSERT_GE(lap.size(), 10u);
    GhostInGameState ghost(lap);
    rig.Load();
    ASSERT_EQ(2u, race().cars->length);
    EXPECT_EQ(1u, race().race_rules->length);
    EXPECT_EQ(1, race().ghost_count);
    EXPECT_TRUE(GhostCar(race()).is_ghost);
    rig.StartRacing();
    Vector const grid = rig.player().GetWorldPosition();

    // Racing with the player held on the grid: 25 ms frames run one step each.
    int const start = race().ghost_time_ms;
    long long const steps0 = race().race_steps;
    for (int f = 1; f <= 40; ++f) {
        rig.Frame(25);
        EXPECT_EQ(start + 25 * f, race().ghost_time_ms) << f;
        EXPECT_LT(DistanceToPath(GhostPosition(rig), lap), 1.0f) << f;
    }
    // A long frame runs several steps; the ghost's clock follows them.
    int const before = race().ghost_time_ms;
    rig.Frame(75);
    EXPECT_EQ(steps0 + 43, race().race_steps);
    EXPECT_EQ(before + 75, race().ghost_time_ms);
    Vector const moved = GhostPosition(rig);
    EXPECT_GT(SelvaEngine::SVMath::VectorLength(moved - Vector(lap[0].x, lap[0].y, lap[0].z)), 10.0f);

    // Past the recording the ghost keeps its last pose and its clock stops.
    while (!race().ghost_player->isEndOfReplay()) {
        rig.Frame(25);
        EXPECT_LT(DistanceToPath(GhostPosition(rig), lap), 1.0f);
    }
    Vector const last = GhostPosition(rig);
    int const stopped = race().ghost_time_ms;
    for (int f = 0; f < 10; ++f) rig.Frame(33);
    EXPECT_EQ(stopped, race().ghost_time_ms);
    EXPECT_EQ(0.0f, SelvaEngine::SVMath::VectorLength(GhostPosition(rig) - last));
    EXPECT_LT(SelvaEngine::SVMath::VectorLength(rig.player().GetWorldPosition() - grid), 20.0f);

    // A reset puts it back at its time-0 pose.
    race().ResetData();
    EXPECT_TRUE(race().ghost_active);
    EXPECT_EQ(0, race().ghost_time_ms);
    EXPECT_LT(SelvaEngine::SVMath::VectorLength(GhostPosition(rig) - Vector(lap[0].x, lap[0].y, lap[0].z)), 0.01f);
    EXPECT_EQ(2u, race().cars->length);
}

TEST_F(RaceGhost, AGhostSetAfterLoadingGetsNoCarSlot) {
    std::vector<CarKeyFrame> const lap = ScriptedLap(rig, 1000);
    rig.Load();  // no ghost in the game state yet
    ASSERT_EQ(1u, race().cars->length);
    GhostInGameState ghost(lap);
    race().ResetData();
    rig.StartRacing();
    for (int f = 0; f < 20; ++f) rig.Frame(33, true);
    EXPECT_EQ(0, race().ghost_count);
    EXPECT_FALSE(race().ghost_active);
    EXPECT_EQ(1u, race().cars->length);
}

class RaceGhostDraw : public ::testing::TestWithParam<Pipeline> {
protected:
    void SetUp() override { ASSERT_TRUE(rig.ready()); }
    RaceRig rig{GetParam()};
};

TEST_P(RaceGhostDraw, TheGhostCarIsDrawnWhereItsPoseSays) {
    std::vector<CarKeyFrame> const lap = ScriptedLap(rig, 2500);
    GhostInGameState ghost(lap);
    rig.Load();
    rig.StartRacing();
    for (int f = 0; f < 60; ++f) rig.Frame(25);
    MRace& race = *rig.race;
    Car& car = GhostCar(race);
    SelvaEngine::PaintCanvas& canvas = rig.canvas();

    // Looking down from above a point beside the ghost, so it lies off the screen's centre.
    SelvaEngine::SVMath::Matrix const pose = GhostMatrix(rig);
    Vector const centre = SelvaEngine::SVMath::MatrixTransformVector(
        pose, Vector(car.car_width * 0.5f, car.car_height * 0.5f, car.car_length * 0.5f));
    Vector const aim = centre + Vector(500, 0, 300);
    unsigned camera = 0xFFFFFFFFu;
    canvas.CameraCreate(camera);
    canvas.CameraSetPerspective(camera, 1.0f, 10.0f, 100000.0f);
    canvas.CameraSetLocal(camera, SelvaEngine::SVMath::MatrixGetLookAt(aim + Vector(0, 3000, 1), aim, Vector(0, 1, 0)));
    canvas.CameraSetCurrent(camera);
    Vector screen;
    canvas.GetScreenPosition(centre, screen);

    rig.gl->engine->PreUpdate();
    canvas.ClearBuffer(0x000000FFu);
    canvas.Begin3d();
    car.Render(&canvas, nullptr, true);
    canvas.End3d();
    rig.gl->engine->PreUpdate();
    int const w = rig.gl->engine->backingWidth, h = rig.gl->engine->backingHeight;
    std::vector<unsigned char> rgba(std::size_t(w) * h * 4);
    rig.gl->engine->ReadViewPixels(0, 0, w, h, rgba.data());
    kits::RgbaImage const picture =
        SelvaEngine::TurnToGameOrientation(rgba.data(), w, h, canvas.GetGameOrientation());
    double sx = 0, sy = 0;
    int lit = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            unsigned char const* p = &picture.pixels[(std::size_t(y) * picture.width + x) * 4];
            if (p[0] + p[1] + p[2] < 30) continue;
            sx += x;
            sy += y;
            ++lit;
        }
    }
    ASSERT_GT(lit, 100);
    // The picture may be larger than the canvas by the screen scale.
    double const scale = double(picture.width) / canvas.GetWidth();
    EXPECT_NEAR(screen.x * scale, sx / lit, 12 * scale);
    EXPECT_NEAR(screen.y * scale, sy / lit, 12 * scale);
    EXPECT_GT(std::fabs(screen.x - canvas.GetWidth() / 2.0) + std::fabs(screen.y - canvas.GetHeight() / 2.0), 40.0);
}

INSTANTIATE_TEST_SUITE_P(Pipelines, RaceGhostDraw, ::testing::Values(Pipeline::ES2, Pipeline::ES1),
                         testing_support::PipelineName);

}  // namespace
