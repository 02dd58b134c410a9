/*
 * Tests a particle physics layer stage by stage: the solver's per-step update and stick
 * relaxation, the static collision shapes, the tile world that maps a position to collision sets,
 * the nine-particle box body, and whole simulation steps. Each particle is a record of
 * kParticleFloats floats holding a weight, a rest point, a position and a previous position, and
 * velocity is read as position minus previous. Several calls take a record's float offset rather
 * than its index, while onFloor is indexed by particle. Whole-step tests build a PhysicsWorld,
 * attach a solver to it, then add boxes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PhysicsWorld.h"
#include "Physics/ParticleSystem.h"
#include "Physics/PhysicsBox.h"
#include "Physics/PhysicsSolver.h"
#include "Physics/StaticCollisionNode.h"

namespace {

using namespace Physics;
using SelvaEngine::SVMath::Matrix;
using testing_support::PhysicsWorld;

// A system of loose particles at rest at the given points (weight 1).
std::unique_ptr<ParticleSystem> Loose(std::initializer_list<std::array<float, 3>> points, float floorDamping = 0.1f,
                                      float wallFriction = 0.2f) {
    // Only the leading weight float and the rest point of each record are written here; the other
    // fields are left to ParticleSystem::initialize, which runs before the system is returned.
    int const n = static_cast<int>(points.size());
    float* p = new float[n * kParticleFloats];
    int i = 0;
    for (auto const& q : points) {
        p[i * kParticleFloats] = 1.0f;
        for (int k = 0; k < 3; ++k) p[i * kParticleFloats + kRest + k] = q[k];
        ++i;
    }
    // The system gets the whole buffer with its float count and no constraint list, so loose
    // particles feel only the solver's integration and whatever shapes a test applies.
    auto system = std::make_unique<ParticleSystem>(p, n * kParticleFloats, floorDamping, wallFriction, nullptr, 0);
    system->initialize();
    return system;
}

// Pointers straight into the record, so writing through them moves the particle without going
// through the system.
float* Pos(ParticleSystem& s, int i) { return s.particles + i * kParticleFloats + kPosition; }
float* Prev(ParticleSystem& s, int i) { return s.particles + i * kParticleFloats + kPrevious; }

// The first constraint holds the sticks, and pairs hold float offsets of records, so they are
// added to particles directly. The result is the worst relative length error, |d / L - 1|: a stick
// of rest length 100 now 105 long gives 0.05. With no sticks it is 0.
float StickError(PhysicsBox const& box) {
    auto* sticks = static_cast<DistanceMassConstraint*>(box.system->constraints[0]);
    float worst = 0.0f;
    for (int s = 0; s < sticks->stickCount; ++s) {
        float const* a = box.system->particles + sticks->pairs[2 * s] + kPosition;
        float const* b = box.system->particles + sticks->pairs[2 * s + 1] + kPosition;
        float const d = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                  (a[2] - b[2]) * (a[2] - b[2]));
        worst = std::max(worst, std::fabs(d / std::sqrt(sticks->restLengthSq[s]) - 1.0f));
    }
    return worst;
}

// Checks every float of every record, weights and rest points included, and stops at the first NaN
// or infinity.
bool AllFinite(ParticleSystem const& s) {
    for (int i = 0; i < s.particleCount * kParticleFloats; ++i) {
        if (!std::isfinite(s.particles[i])) return false;
    }
    return true;
}

// ---- Solver stages ----

TEST(PhysicsSolver, FreeParticlesFallFasterEachStepAndInactiveOnesWait) {
    // The doubled braces build an initializer_list of one three-float point.
    auto moving = Loose({{{0, 1000, 0}}});
    auto resting = Loose({{{100, 1000, 0}}});
    // Both flags start true so the test can see that solve clears touchedStatic only on the system
    // it moves.
    resting->active = false;
    resting->touchedStatic = true;
    moving->touchedStatic = true;
    PhysicsSolver solver;
    solver.addParticleSystem(moving.get());
    solver.addParticleSystem(resting.get());
    // The per-step drops are 4.8, 9.6 and 14.4, growing by the same amount each step, which is
    // what integration with a fixed acceleration gives.
    float const expected[] = {995.2f, 985.6f, 971.2f};  // 4.8 more each step
    for (float y : expected) {
        solver.solve(80);
        EXPECT_NEAR(Pos(*moving, 0)[1], y, 1e-3);
    }
    EXPECT_FALSE(moving->touchedStatic);
    EXPECT_EQ(Pos(*resting, 0)[1], 1000.0f);
    EXPECT_TRUE(resting->touchedStatic);
    // addParticleSystem puts each new system at the head of the list.
    EXPECT_EQ(solver.systems, resting.get());  // the newest is the head
}

TEST(PhysicsSolver, SticksRelaxTowardTheirRestLength) {
    struct Case {
        float wa, wb, start;  // weights and the starting length of a stick of rest length 100
        float moveA, moveB;   // expected x moves of the two ends
    };
    // k = (L^2 / (L^2 + d^2) - 0.5) / ((wa + wb) / 2)
    auto move = [](float wa, float wb, float d, bool first) {
        // Worked case wa = wb = 1, d = 120: 10000 / 24400 = 0.4098, minus 0.5 gives k = -0.0902,
        // so end A moves +10.82 and end B -10.82. With wa = 0.45, k = -0.0902 / 0.725 = -0.1244,
        // so A moves +6.72 and B -14.93: the lower weight moves less.
        float const k = (10000.0f / (10000.0f + d * d) - 0.5f) / ((wa + wb) * 0.5f);
        return first ? -wa * k * d : wb * k * d;
    };
    Case const cases[] = {
        {1, 1, 100, 0, 0},
        {1, 1, 120, move(1, 1, 120, true), move(1, 1, 120, false)},  // stretched: pulled in
        {1, 1, 80, move(1, 1, 80, true), move(1, 1, 80, false)},     // compressed: pushed out
        {0.45f, 1, 120, move(0.45f, 1, 120, true), move(0.45f, 1, 120, false)},
        {0, 0, 120, 0, 0},  // weightless ends are left alone
    };
    for (Case const& c : cases) {
        // Two records of ten floats. Index 0 and index 10 are the weights, and index 11 places the
        // second end's rest x at 100, which makes the rest length 100.
        float* p = new float[20]{c.wa, 0, 0, 0, 0, 0, 0, 0, 0, 0, c.wb, 100, 0, 0, 0, 0, 0, 0, 0, 0};
        // The list is filled after the system exists because the constraint needs the system
        // pointer.
        Constraint** list = new Constraint*[1];
        ParticleSystem system(p, 20, 0, 0, list, 1);
        // 0 and 10 are the float offsets of the two records, not particle indices.
        list[0] = new DistanceMassConstraint(&system, new int[2]{0, 10}, 2);
        system.initialize();
        // The stretch or squeeze is applied after initialize, so the rest length stays 100.
        Pos(system, 1)[0] = c.start;
        // A single relaxation pass, so each expectation is exactly one application of the formula
        // above.
        system.satisfyConstraints();
        EXPECT_NEAR(Pos(system, 0)[0], c.moveA, 1e-3) << c.wa << " " << c.start;
        EXPECT_NEAR(Pos(system, 1)[0] - c.start, c.moveB, 1e-3) << c.wa << " " << c.start;
        if (c.start > 100 && c.wa > 0) {
            EXPECT_LT(Pos(system, 1)[0] - Pos(system, 0)[0], c.start);
        }
        if (c.wa == 0.45f) {
            EXPECT_LT(std::fabs(c.moveA), std::fabs(c.moveB));
        }
    }
}

// ---- Static shapes ----

TEST(StaticShapes, WallsPushOutAlongTheirNormals) {
    struct Case {
        char const* name;
        std::shared_ptr<StaticCollisionNode> shape;
        float x, z;           // particle
        float ex, ez;         // where it ends
        bool touched;
    };
    // Axis-aligned block given as x1, x2, z1, z2. A particle inside is pushed out through its
    // nearest face, a tie goes to z2, and a point on an edge counts as outside.
    auto box = [](float x1, float x2, float z1, float z2) { return std::make_shared<BlockSquare>(x1, x2, z1, z2); };
    // Code 0 to 3 selects the push direction -x, +x, -z or +z over the whole square, whatever face
    // is nearest.
    auto dir = [](short d) { return std::make_shared<BlockSquareDir>(-100, 100, -100, 100, d); };
    // Radius-100 circle at the origin. A solid one pushes points out to the rim, the centre going
    // to +x. A non-solid one pulls outside points back to the rim and leaves the centre and rim
    // points alone.
    auto circle = [](bool solid) { return std::make_shared<CollisionCircle>(-200, 200, -200, 200, 100, 0, 0, solid); };
    // The worked rows show a push onto the diagonal. For orientation 1, (50, -10) projects onto x
    // = z at (20, 20). For orientation 0, (50, 10) projects onto x = -z at (20, -20).
    auto tri = [](short o) { return std::make_shared<CollisionTriangle>(-100, 100, -100, 100, o); };
    Case const cases[] = {
        {"block nearest x1", box(-100, 100, -100, 100), -90, 20, -100, 20, true},
        {"block nearest x2", box(-100, 100, -100, 100), 95, -20, 100, -20, true},
        {"block nearest z1", box(-100, 100, -100, 100), 10, -95, 10, -100, true},
        {"block centre goes to z2", box(-100, 100, -100, 100), 0, 0, 0, 100, true},
        {"block edge is outside", box(-100, 100, -100, 100), -100, 0, -100, 0, false},
        {"block outside", box(-100, 100, -100, 100), 300, 0, 300, 0, false},
        {"dir -x", dir(0), 90, 0, -100, 0, true},
        {"dir +x", dir(1), -90, 0, 100, 0, true},
        {"dir -z", dir(2), 0, 90, 0, -100, true},
        {"dir +z", dir(3), 0, -90, 0, 100, true},
        {"solid disc", circle(true), 50, 0, 100, 0, true},
        {"solid disc centre", circle(true), 0, 0, 100, 0, true},
        {"solid disc outside", circle(true), 150, 0, 150, 0, false},
        {"keep inside", circle(false), 150, 0, 100, 0, true},
        {"keep inside centre", circle(false), 0, 0, 0, 0, false},
        {"keep inside on circle", circle(false), 100, 0, 100, 0, false},
        // Orientation 1: (ex, ez) = (dx, dz), normal (-dz, dx)/|.|: the solid half is down-right.
        {"triangle 1 solid half", tri(1), 50, -10, 20, 20, true},
        {"triangle 1 free half", tri(1), -50, 10, -50, 10, false},
        {"triangle 0 solid half", tri(0), 50, 10, 20, -20, true},
        {"triangle 0 free half", tri(0), -50, -10, -50, -10, false},
    };
    for (Case const& c : cases) {
        auto system = Loose({{{c.x, 0, c.z}}});
        // Every wall shape here returns 0; only the floor returns 1 when it lifts a particle.
        EXPECT_EQ(c.shape->processParticle(system.get(), 0), 0) << c.name;
        EXPECT_NEAR(Pos(*system, 0)[0], c.ex, 1e-3) << c.name;
        EXPECT_NEAR(Pos(*system, 0)[2], c.ez, 1e-3) << c.name;
        EXPECT_EQ(system->touchedStatic, c.touched) << c.name;
        EXPECT_TRUE(AllFinite(*system)) << c.name;
    }
    // A zero-extent triangle is checked only for leaving finite values.
    CollisionTriangle flat(0, 0, 0, 0, 1);  // a degenerate record never pushes
    auto system = Loose({{{0, 0, 0}}});
    flat.processParticle(system.get(), 0);
    EXPECT_TRUE(AllFinite(*system));
}

TEST(StaticShapes, WallFrictionTakesTheNormalPartOrAShareOfFastMotion) {
    struct Case {
        float vx, vz;  // velocity of a particle that was pushed onto the wall x = 0 (normal -x)
        float ex, ez;  // velocity afterwards (position - previous)
    };
    Case const cases[] = {
        {5, 4, 0, 4},             // slow, into the wall: the normal part goes
        {-5, 4, -5, 4},           // moving away: unchanged
        {20, 20, 0, 16},          // fast: the normal part goes, then 20% of the rest
        {-20, 10, -16, 8},
    };
    for (Case const& c : cases) {
        auto system = Loose({{{0, 0, 0}}}, 0.1f, 0.2f);
        // With the position at the origin, setting previous to -v makes position minus previous
        // equal v.
        Prev(*system, 0)[0] = -c.vx;
        Prev(*system, 0)[2] = -c.vz;
        // The normal (-1, 0) points out of the wall, so a positive vx moves into it. Into the
        // wall, the normal part of the velocity is removed. When the motion is fast, 20% (the
        // wallFriction of 0.2) of what remains goes as well, so (20, 20) becomes (0, 16), and
        // (-20, 10), though moving away, becomes (-16, 8). Slow motion away is untouched.
        StaticCollisionNode::applyBoundaryCollisionFriction(system.get(), 0, -1, 0);
        EXPECT_NEAR(Pos(*system, 0)[0] - Prev(*system, 0)[0], c.ex, 1e-4) << c.vx;
        EXPECT_NEAR(Pos(*system, 0)[2] - Prev(*system, 0)[2], c.ez, 1e-4) << c.vx;
        EXPECT_TRUE(system->touchedStatic);
    }
}

TEST(StaticShapes, FloorLiftsOntoTheCurveAndDamps) {
    PhysicsWorld level(1, 1, 100);
    CollisionSplineFloor floor(-2048, 2048, -2048, 2048, &level.curve);
    level.curve.segment = 1;
    level.curve.segmentT = 0.5f;
    // Particle 0 is below the floor at 100, particle 1 is above it, and particle 2 lies past the
    // floor's 2048 bound. Floor damping is 0.5.
    auto system = Loose({{{0, 90, 0}}, {{0, 120, 0}}, {{3000, 50, 0}}}, 0.5f);
    Prev(*system, 0)[1] = 100;  // falling by 10
    // Preset so the test can see the floor clear the flag for a particle above it.
    system->onFloor[1] = true;
    EXPECT_EQ(floor.processParticle(system.get(), 0), 1);
    EXPECT_NEAR(Pos(*system, 0)[1], 100, 1e-3);
    EXPECT_NEAR(Prev(*system, 0)[1], 100, 1e-3);  // half of the remaining motion is gone
    EXPECT_TRUE(system->onFloor[0]);
    // The second argument is the float offset of the record (10 is particle 1), while onFloor is
    // indexed by particle.
    EXPECT_EQ(floor.processParticle(system.get(), 10), 0);
    EXPECT_FALSE(system->onFloor[1]);
    EXPECT_EQ(floor.processParticle(system.get(), 20), 0);  // outside the box
    EXPECT_EQ(Pos(*system, 2)[1], 50);
    EXPECT_FALSE(system->touchedStatic);  // only walls mark contacts
    // Processing particles leaves the curve's segment and segmentT as they were.
    EXPECT_EQ(level.curve.segment, 1);
    EXPECT_EQ(level.curve.segmentT, 0.5f);
    EXPECT_FLOAT_EQ(floor.getY(0, 0, -50), 100);
    EXPECT_FLOAT_EQ(floor.getY(0, 0, 500), 500);
}

TEST(StaticShapes, FloorRunsFirstAndLiftedParticlesSkipTheWalls) {
    // A wall and a floor in one set: the wall still moves a particle above the floor.
    PhysicsWorld level(1, 1, 0, {{new BlockSquareDir(-100, 100, -100, 100, 1)}});
    // Tile (0, 0) uses set 1, which holds the +x wall.
    level.SetTile(0, 0, 1);
    auto system = Loose({{{0, -10, 0}}, {{0, 50, 0}}});
    PhysicsSolver solver;
    solver.setWorld(level.world.get());
    solver.addParticleSystem(system.get());
    // Particle 0, under the floor, is lifted and skips the wall, so it keeps x = 0. Particle 1,
    // above the floor, is pushed to the wall's +x side at 100.
    solver.solve(1);
    EXPECT_NEAR(Pos(*system, 0)[0], 0, 1e-3);  // lifted by the floor: no wall
    EXPECT_TRUE(system->onFloor[0]);
    EXPECT_NEAR(Pos(*system, 1)[0], 100, 1e-3);
    EXPECT_TRUE(system->touchedStatic);
}

// ---- Tile world ----

TEST(TileWorld, IteratorVisitsClampedTilesRowByRow) {
    // The cases fit tiles 4096 wide centred on multiples of 4096: x = 2048 with radius 800 spans
    // 1248 to 2848 and touches tiles 0 and 1.
    PhysicsWorld level(4, 3, 0, {{}, {}, {}});
    for (int z = 0; z < 3; ++z) {
        for (int x = 0; x < 4; ++x) level.SetTile(x, z, short((x + z) % 4));
    }
    struct Case {
        float x, z, r;
        std::vector<std::pair<int, int>> tiles;
    };
    Case const cases[] = {
        {6000, 6000, 800, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},  // a corner of four tiles
        {2048, 0, 800, {{0, 0}, {1, 0}}},                      // on a border
        {0, 0, 800, {{0, 0}}},
        {-90000, -90000, 800, {{0, 0}}},                       // clamped low
        {90000, 90000, 800, {{3, 2}}},                         // clamped high
        {NAN, 0, 800, {{0, 0}}},
    };
    for (Case const& c : cases) {
        level.world->It_setCollisionPos(c.x, c.z, c.r);
        std::vector<std::pair<int, int>> seen;
        // currentX and currentZ are read before It_getNextCollision, because that call moves the
        // iterator on. The order seen, x fastest and then z, is row by row.
        while (!level.world->It_isDone()) {
            int const x = level.world->currentX;
            int const z = level.world->currentZ;
            CollisionSet const* set = level.world->It_getNextCollision();
            ASSERT_EQ(set, level.collisionSets.elements[(x + z) % 4]);
            seen.emplace_back(x, z);
            // Stops a runaway iterator from looping the test forever.
            ASSERT_LT(seen.size(), 20u);
        }
        EXPECT_EQ(seen, c.tiles) << c.x << "," << c.z;
    }
}

TEST(TileWorld, GroundHeightOnAndOffTheGrid) {
    PhysicsWorld level(3, 2, 250, {{}});
    // Set 1 is emptied so tiles using it report no ground.
    level.world->collisionSets->elements[1]->length = 0;  // an empty set (the floor stays owned below)
    level.SetTile(2, 1, 1);
    struct Case {
        float x, z, y;
    };
    // Column index follows trunc((x + 2048) / 4096). -3000 gives trunc(-0.23) = 0, inside the
    // grid, while -7000 gives -1, off it. 14388 gives column 4 and 12340 gives row 3, both past
    // the 3 by 2 grid, so they get the -50 fallback.
    Case const cases[] = {
        {4096, 0, 250}, {-3000, 0, 250},  // truncation keeps a point just below the grid in column 0
        {-7000, 4096, -50},               // left of column 0 in row 1: off the grid, not the row above
        {12288 + 2100, 0, -50}, {0, 8192 + 2100, -50}, {8192, 4096, -50},  // the empty set
        {NAN, NAN, 250},
    };
    for (Case const& c : cases) EXPECT_FLOAT_EQ(level.world->getY(c.x, c.z), c.y) << c.x << "," << c.z;
    level.world->collisionSets->elements[1]->length = 1;

    // A world with null grids and zero size has nothing to iterate and answers the same -50
    // fallback as points off the grid.
    Physics::TileWorld empty(nullptr, nullptr, nullptr, 0, -1, 1, nullptr, 0);
    empty.It_setCollisionPos(0, 0, 800);
    EXPECT_TRUE(empty.It_isDone());
    EXPECT_EQ(empty.It_getNextCollision(), nullptr);
    EXPECT_FLOAT_EQ(empty.getY(0, 0), -50);
}

// ---- The box body ----

TEST(PhysicsBox, BuildsItsParticlesSticksAndSpheres) {
    // The rest points are the corners of a 400 by 200 by 900 block around the origin plus a ninth
    // point. The bottom four weigh 0.45 and the rest weigh 1.
    PhysicsBox box(400, 200, 900, 0, 0, 0, 0.1f, 0.2f);
    float const expected[9][4] = {{-200, -100, -450, 0.45f}, {200, -100, -450, 0.45f}, {200, -100, 450, 0.45f},
                                  {-200, -100, 450, 0.45f},  {-200, 100, -450, 1},     {200, 100, -450, 1},
                                  {200, 100, 450, 1},        {-200, 100, 450, 1},      {0, -80, 630, 1}};
    for (int i = 0; i < 9; ++i) {
        float const* p = box.system->particles + i * kParticleFloats;
        EXPECT_FLOAT_EQ(p[kWeight], expected[i][3]) << i;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[kRest + k], expected[i][k], 1e-3) << i;
    }
    auto* sticks = static_cast<DistanceMassConstraint*>(box.system->constraints[0]);
    // 36 is the number of distinct pairs of nine particles. Pair entries are float offsets, so 40
    // is particle 4 and 50 and 80 are particles 5 and 8.
    ASSERT_EQ(sticks->stickCount, 36);
    EXPECT_EQ(sticks->pairs[0], 0);
    EXPECT_EQ(sticks->pairs[1], 40);
    EXPECT_EQ(sticks->pairs[70], 50);
    EXPECT_EQ(sticks->pairs[71], 80);
    ASSERT_EQ(box.sphereSet->getIDLength(), 8);
    EXPECT_FLOAT_EQ(box.sphereSet->radiusSq[3], (1500 / 5.5f) * (1500 / 5.5f));
    EXPECT_EQ(box.sphereSet->ids[7], 74);
    EXPECT_FLOAT_EQ(box.sphereSet->offsets[3 * 6 + 2], 450);
    EXPECT_FLOAT_EQ(box.getCenter().z, 450);
    EXPECT_EQ(box.resyncCount, 9);
    EXPECT_EQ(box.resyncPointX[5], 295845);
}

TEST(PhysicsBox, PlacedPosesGiveTheirFrameBack) {
    struct Case {
        char const* name;
        Matrix m;
        bool flipped;
    };
    Matrix yaw;
    SelvaEngine::SVMath::MatrixSetRotation(yaw, 0, float(M_PI / 2), 0);
    SelvaEngine::SVMath::MatrixSetTranslation(yaw, 5000, 20, -300);
    Matrix tilted;
    SelvaEngine::SVMath::MatrixSetRotation(tilted, 0.3f, 1.1f, -0.4f);
    Matrix mirror;
    mirror.m[0] = -1;
    Case const cases[] = {{"identity", Matrix(), false}, {"yaw", yaw, false}, {"tilted", tilted, false},
                          {"mirror", mirror, true}};
    for (Case const& c : cases) {
        // The constructor's y of 100 is overridden: after setTransformation every position is the
        // pose applied to the rest point.
        PhysicsBox box(400, 200, 900, 0, 100, 0, 0.1f, 0.2f);
        box.system->initialize();
        box.setTransformation(c.m);
        for (int i = 0; i < 9; ++i) {
            float const* p = box.system->particles + i * kParticleFloats;
            SelvaEngine::SVMath::Vector const want =
                SelvaEngine::SVMath::MatrixTransformVector(c.m, {p[kRest], p[kRest + 1], p[kRest + 2]});
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(p[kPosition + k], want[k], 1e-2) << c.name;
                // Previous equals position, so a placed body starts with zero velocity.
                EXPECT_EQ(p[kPosition + k], p[kPrevious + k]) << c.name;
            }
        }
        EXPECT_EQ(box.isFlipped(), c.flipped) << c.name;
        Matrix const frame = box.getTransform(Matrix());
        float flat[12];
        box.getTransform(flat);
        for (int k = 0; k < 3; ++k) {
            // Only the x and z columns are compared with the pose. In the flat 12-float form, the
            // first three floats are the x column and the last three are column 3.
            EXPECT_NEAR(frame.m[4 * k], c.m.m[4 * k], 1e-4) << c.name;      // right = the pose's x axis
            EXPECT_NEAR(frame.m[4 * k + 2], c.m.m[4 * k + 2], 1e-4) << c.name;
            EXPECT_EQ(flat[k], frame.m[4 * k]);
            EXPECT_EQ(flat[9 + k], frame.m[4 * k + 3]);
        }
    }
}

TEST(PhysicsBox, SphereContactsMoveOnePairAndCountForPlayers) {
    struct Case {
        bool aPlayer, bPlayer;
        int aCount, bCount;  // after a.interact(b's spheres)
    };
    // a's counter rises when either body is a player, and b's only when a is.
    Case const cases[] = {{false, false, 0, 0}, {true, false, 1, 1}, {false, true, 1, 0}, {true, true, 1, 1}};
    for (Case const& c : cases) {
        PhysicsBox a(400, 200, 900, 0, 0, 0, 0.1f, 0.2f);
        PhysicsBox b(400, 200, 900, 100, 0, 0, 0.1f, 0.2f);
        a.setPlayer(c.aPlayer);
        b.setPlayer(c.bPlayer);
        a.updateSphereSet();
        b.updateSphereSet();
        // Both flags start true; interact clears a's.
        a.system->touchedStatic = b.system->touchedStatic = true;
        float const bBefore = b.system->particles[kPosition];
        a.interact(b.sphereSet);
        EXPECT_EQ(a.dynamicCollision, c.aCount);
        EXPECT_EQ(b.dynamicCollision, c.bCount);
        EXPECT_GT(b.system->particles[kPosition], bBefore);  // sphere 0 of b pushed away along +x
        EXPECT_FALSE(a.system->touchedStatic);
        int moved = 0;
        // Only b's first particle may move: one sphere pair is resolved.
        for (int i = 1; i < 9; ++i) moved += b.system->particles[i * kParticleFloats + kPosition] != b.system->particles[i * kParticleFloats + kRest];
        EXPECT_EQ(moved, 0);
    }
    // Exactly touching (squared distance = sum of squared radii) does nothing.
    PhysicsBox a(400, 200, 900, 0, 0, 0, 0.1f, 0.2f);
    float const r2 = a.sphereSet->radiusSq[0];
    PhysicsBox b(400, 200, 900, std::sqrt(2 * r2) + 101.0f, 0, 0, 0.1f, 0.2f);  // nearest pair just apart
    PhysicsBox c(400, 200, 900, 0, 0, 0, 0.1f, 0.2f);  // every sphere on a's
    a.next = &b;
    b.next = &c;
    a.updateSphereSet();  // the call runs down the list
    EXPECT_NE(c.sphereSet->positions[0], 0.0f);
    a.interact(b.sphereSet);
    EXPECT_FLOAT_EQ(b.system->particles[kPosition], b.system->particles[kRest]);
    // c sits exactly on a, so every sphere pair coincides. The push must stay finite and still
    // choose a direction, here +x for c.
    a.interact(c.sphereSet);
    EXPECT_TRUE(AllFinite(*a.system));
    EXPECT_TRUE(AllFinite(*c.system));
    EXPECT_GT(c.system->particles[kPosition], a.system->particles[kPosition]);
}

// ---- Whole steps ----

struct Race {
    explicit Race(PhysicsWorld& level) { solver.setWorld(level.world.get()); }
    PhysicsBox* Add(float x, float z, float headingRadians = 0) {
        // Each box is built at the origin; Add places it afterwards.
        boxes.emplace_back(new PhysicsBox(400, 200, 900, 0, 0, 0, 0.1f, 0.05f));
        PhysicsBox* box = boxes.back().get();
        box->add2Physics(&solver);
        // initialize runs before the pose, as in the pose test, so the placed positions and
        // previous positions are what the first step sees.
        box->system->initialize();
        Matrix m;
        SelvaEngine::SVMath::MatrixSetRotation(m, 0, headingRadians, 0);
        // y 160 starts the body above the floor at height 0, so it falls onto it.
        SelvaEngine::SVMath::MatrixSetTranslation(m, x, 160, z);
        box->setTransformation(m);
        return box;
    }
    PhysicsSolver solver;
    std::vector<std::unique_ptr<PhysicsBox>> boxes;
};

TEST(PhysicsSteps, ABoxDroppedOnTheFloorComesToRestAndKeepsItsShape) {
    PhysicsWorld level(3, 3, 0);
    Race race(level);
    PhysicsBox* box = race.Add(4096, 4096);
    for (int step = 0; step < 2000; ++step) {
        race.solver.solve(80);
        ASSERT_TRUE(AllFinite(*box->system)) << step;
        // The shape check runs on every one of the 2000 steps, not only at the end.
        ASSERT_LT(StickError(*box), 0.05f) << step;
        ASSERT_FALSE(box->isFlipped()) << step;
    }
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(box->system->particles[i * kParticleFloats + kPosition + 1], 0, 6) << i;
    for (int i = 4; i < 8; ++i) EXPECT_NEAR(box->system->particles[i * kParticleFloats + kPosition + 1], 200, 12) << i;
    EXPECT_TRUE(box->system->onFloor[0]);
    // Standing: what is left is a slow creep of the sequential relaxation.
    EXPECT_NEAR(box->system->particles[kPosition], 4096 - 200, 40);
    EXPECT_LT(std::fabs(Pos(*box->system, 0)[0] - Prev(*box->system, 0)[0]), 0.05f);
    EXPECT_LT(std::fabs(Pos(*box->system, 0)[2] - Prev(*box->system, 0)[2]), 0.05f);
}

TEST(PhysicsSteps, ABoxDrivenIntoAWallSlidesAlongItAndStaysOut) {
    // Column 1 of the grid has a wall whose face is world x = 4096 + 1000.
    PhysicsWorld level(3, 5, 0, {{new BlockSquareDir(1000, 2048, -2048, 2048, 0)}});
    for (int z = 0; z < 5; ++z) level.SetTile(1, z, 1);
    Race race(level);
    PhysicsBox* box = race.Add(4096, 4096);
    float maxX = -1e9f;
    for (int step = 0; step < 300; ++step) {
        for (int i = 0; i < 9; ++i) {
            float* p = box->system->particles + i * kParticleFloats + kPosition;
            // Shifting position without shifting previous acts as a velocity of (2, 1) added
            // before each step.
            p[0] += 2.0f;  // pushing diagonally toward the wall
            p[2] += 1.0f;
        }
        race.solver.solve(80);
        ASSERT_TRUE(AllFinite(*box->system)) << step;
        for (int i = 0; i < 9; ++i) maxX = std::max(maxX, box->system->particles[i * kParticleFloats + kPosition]);
    }
    // Walls hold the upper corners; the floor-lifted lower ones follow through the
    // sticks, so the body leans a little into the face but never gets through.
    EXPECT_LE(maxX, 5096.0f + 100.0f);
    EXPECT_LE(box->system->particles[1 * kParticleFloats + kPosition], 5096.0f + 30.0f);
    EXPECT_GT(box->system->particles[kPosition + 2], 4096 + 3000);  // it slid along +z
    EXPECT_TRUE(box->system->touchedStatic);
    EXPECT_LT(StickError(*box), 0.1f);
}

TEST(PhysicsSteps, TwoBodiesPushApartOnlyWhenNear) {
    PhysicsWorld level(3, 3, 0);
    Race race(level);
    PhysicsBox* a = race.Add(4096, 4096);
    PhysicsBox* b = race.Add(4096 + 300, 4096);
    a->setPlayer(true);
    for (int step = 0; step < 40; ++step) race.solver.solve(80);
    EXPECT_GT(b->system->particles[kPosition] - a->system->particles[kPosition], 300.0f);
    EXPECT_EQ(a->dynamicCollision, 1);
    EXPECT_EQ(b->dynamicCollision, 1);
    EXPECT_TRUE(AllFinite(*a->system));

    // Bodies whose first particles are exactly 850 apart never interact; 849 do.
    for (float gap : {850.0f, 849.0f}) {
        PhysicsWorld flat(3, 3, 0);
        Race pair(flat);
        PhysicsBox* p = pair.Add(4096, 4096);
        PhysicsBox* q = pair.Add(4096 + gap, 4096);
        p->setPlayer(true);
        // Huge radii make the spheres always overlap, so only the gap between the first particles
        // decides whether the pair interacts.
        p->sphereSet->radiusSq[0] = q->sphereSet->radiusSq[0] = 1e7f;  // spheres that always overlap
        pair.solver.solve(1);
        EXPECT_EQ(p->dynamicCollision, gap < 850 ? 1 : 0) << gap;
    }
}

TEST(PhysicsSteps, WithoutAWorldBodiesFallWithoutBound) {
    PhysicsSolver solver;
    PhysicsBox box(400, 200, 900, 0, 0, 0, 0.1f, 0.2f);
    box.add2Physics(&solver);
    solver.initialize();
    for (int i = 0; i < 50; ++i) solver.solve(80);
    EXPECT_LT(box.system->particles[kPosition + 1], -5000.0f);
    // With no world, nothing stops the fall; ResetData then empties both the system list and the
    // dynamic node list.
    solver.ResetData();
    EXPECT_EQ(solver.systems, nullptr);
    EXPECT_EQ(solver.dynamicNodes, nullptr);
}

}  // namespace
