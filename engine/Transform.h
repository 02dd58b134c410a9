#pragma once
// The scene-graph node with its key-frame animation. Animation time is in
// microseconds. A node lists meshes and child nodes without owning them; it
// owns its key frames unless it was made as a copy of another node.

#include "Array.h"
#include "Quaternion.h"
#include "SVMath.h"

namespace SelvaEngine {

class Camera;
class Mesh;

// 2 wraps at the range end, 0 stops; 3 is only an instruction to SetAnimationState
// (restart). Any other stored value stops at the range end as well.
using AnimationMode = int;

class KeyFrame {
public:
    KeyFrame() : scale(1.0f, 1.0f, 1.0f) {}

    SVMath::Vector position;
    SVMath::Vector scale;
    SVMath::Vector rotation;  // radians about x, y, z
    float opacity = 1.0f;
    long long time = 0;
    // 0x01..0x04 position x,y,z; 0x08..0x20 scale; 0x40..0x100 rotation; 0x200 opacity.
    unsigned long long mask = 0;
};

class Transform {
public:
    Transform();
    // A copy shares the source's key frames and gets sharing copies of its meshes;
    // it must not outlive the source.
    explicit Transform(Transform* source);
    ~Transform();
    Transform(Transform const&) = delete;
    Transform& operator=(Transform const&) = delete;

    void CollectAnimationData();
    void SetAnimationState(AnimationMode mode, void* unused);
    void SetAnimationLength(long long length);
    void SetAnimationRangeInTime(long long start, long long end);
    void Update(long long step, bool nextLevel);
    void InternUpdate(long long time, bool thisNodeOnly);
    void InsertKeyFrame(float const* values, long long mask, int time);
    // Takes ownership of the key frame; an index past the end appends.
    void InsertKeyFrame(KeyFrame* keyFrame, int index);
    int GetKeyFrameCount() const { return static_cast<int>(keyFrames.length); }
    bool InCameraVF(SVMath::Matrix* parent, Camera* camera);

    SVMath::Matrix localMatrix;
    Array<Mesh*> meshes;
    int color = -1;
    Array<Transform*> children;
    AnimationMode animationMode = 2;
    SVMath::Matrix animationMatrix;
    SVMath::BSphere bsphere;
    int frameTime = 0;
    unsigned char visible = 1;
    unsigned char playing = 1;
    float speed = 1.0f;
    long long animationLength = 0;
    long long rangeStart = 0;
    long long rangeEnd = 0;
    long long currentTime = 0;
    int currentKey = 0;
    Array<KeyFrame*> keyFrames;
    Quaternion rotation;
    SVMath::Vector position;
    SVMath::Vector scale{1.0f, 1.0f, 1.0f};
    float opacity = 1.0f;
    unsigned char cull = 1;
    unsigned char sharedKeyFrames = 0;
    // Mask bits that every key after the first holds (a lower bound): a key
    // appended with one of them can't have a key to blend, so it needs no scan.
    unsigned long long laterKeysMask = 0;

private:
    // The animation node of every mesh that has one, then every child.
    template <typename F>
    void ForEachSubNode(F f);
    void MergeSubNodeSphere(Transform const& node);
};

}  // namespace SelvaEngine
