#pragma once
// The race track: builds tiles, collision sets, tile map, cameras and the
// two curves from a level file, and serves the race with line crossings,
// the brake-test target, the slalom hall's light cones and drawing.

#include <vector>

#include "Array.h"
#include "SVMath.h"
#include "String.h"

class Spline;
struct LevelData;

namespace SelvaEngine {
class PaintCanvas;
}

namespace Physics {
class StaticCollisionNode;
class TileWorld;
}  // namespace Physics

class RLevel {
public:
    static constexpr unsigned kNone = 0xFFFFFFFFu;

    RLevel();
    ~RLevel();
    RLevel(RLevel const&) = delete;
    RLevel& operator=(RLevel const&) = delete;

    // False, with a message and an empty level (no tiles, empty curves), when
    // the file is missing or bad.
    bool loadLevel(int track, SelvaEngine::String path, SelvaEngine::PaintCanvas* canvas, unsigned short viewRadius);
    // Builds the level from parsed file content (the second half of loadLevel).
    void build(int track, LevelData const& data, SelvaEngine::PaintCanvas* canvas, unsigned short viewRadius);
    void ResetData();
    void release(int, SelvaEngine::PaintCanvas*);
    void reset();

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    short getStartRot() const { return startRotation; }
    Spline* getTrackSpline() const { return trackSpline; }
    Spline* getCollisionSpline() const { return collisionSpline; }
    Physics::TileWorld* getWorld() const { return world; }
    int getBrakeTargetX() const { return brakeTargetX; }
    int getBrakeTargetZ() const { return brakeTargetZ; }

    void SetFinishLineCoords(int x1, int z1, int x2, int z2);
    void GetFinishLineCoords(int& x1, int& z1, int& x2, int& z2) const;
    static int LineLineIntersect(int x1, int z1, int x2, int z2, int x3, int z3, int x4, int z4);
    bool DoesIntersectFinishLine(int x1, int z1, int x2, int z2) const;
    bool PassedBrakeTutorialLine(int x, int z, int prevX, int prevZ) const;
    bool HasLightConesOnTrack(int x, int z, float& r, float& g, float& b) const;
    void render(int, int, SelvaEngine::PaintCanvas* canvas);

    // The slalom course: two rows of gates, one pin each; the first pin
    // passed chooses the row. A hit pin flies off and falls over.
    void addGate(int pinX, int pinZ, int endX, int endZ);
    int GetNumPins() const { return pinCount; }
    void GetSlalomCoords(int i, int& pinX, int& pinZ, int& endX, int& endZ) const;
    // 0 nothing, 1 gate line crossed outside its segment, 2 gate passed,
    // 3 gate passed with its pin hit.
    int CheckGateIntersection(int x, int z, int prevX, int prevZ, unsigned carWidth, int speed);
    bool CheckPinIntersect(int pin, int pinX, int pinZ, int x, int z, int prevX, int prevZ, unsigned radius,
                           int speed);
    static bool LineCircleIntersect(float x1, float z1, float x2, float z2, float cx, float cz, float r, float& outX,
                                    float& outZ);
    // One frame of the pin flight.
    void update(int dt);
    void AnimatePinRotation(unsigned pin, bool finish);

    SelvaEngine::PaintCanvas* canvas;
    int checkpoints[6];  // x0, z0, x1, z1, x2, z2 in world units
    int width;
    int height;
    std::vector<unsigned short> modelMeshes;
    std::vector<int> modelTileX, modelTileZ, modelQuarterTurns, modelHeights;
    std::vector<unsigned> tileTransforms;
    int start[3];
    short startRotation;
    unsigned header;
    int brakeTargetX, brakeTargetZ;
    int brakeLine[4];
    std::vector<unsigned> cameraHandles;
    std::vector<signed char> cameraTypes;
    std::vector<int> cameraVectors;  // three per tile
    Array<Array<Physics::StaticCollisionNode*>*>* collisionSets;
    std::vector<short> tileMap;
    Spline* trackSpline;
    Spline* collisionSpline;
    Physics::TileWorld* world;
    unsigned extraTransform;
    int finishLine[4];
    bool finishLineSet;
    int coneCount;
    std::vector<int> coneX, coneZ;
    float coneRadius;
    float coneColor[3];

    int pinCount;
    Array<int>* gates;  // per gate: pin x, end x, pin z, end z
    std::vector<unsigned> pinTransforms;
    int nextGate;
    int row;  // -1 until the first gate is passed, then 0 or pinCount
    bool pinAnimating;
    int animatedPin;
    SelvaEngine::SVMath::Vector pinPosition, pinVelocity, pinAxis;
    float peakHeight, verticalSpeed, speedFactor, pinAngle;
    bool pinDone;
    int restHeight;
    SelvaEngine::SVMath::Matrix pinMatrix;

private:
    void SwapTrackMaterials();
    void SetUpLightCones();
    void BuildCollisionSets(LevelData const& data);
    void BuildTiles(LevelData const& data);
    void BuildCameras(LevelData const& data);
    void EmptyWorld(unsigned short viewRadius);
    void BuildSlalom();
    void ResetSlalom();
    void ReleaseSlalom();
    void SetPinMatrix(int pin, SelvaEngine::SVMath::Matrix const& m);
};
