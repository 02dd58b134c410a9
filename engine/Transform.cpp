/*
 * Implements the scene-graph node's key-frame animation. InsertKeyFrame keeps the keys in time
 * order, tracks which components each key holds, and fills missing components by blending with
 * neighbouring keys. Update moves the node's clock within its range and calls InternUpdate.
 * InternUpdate interpolates the pose between the two surrounding keys and turns it into
 * animationMatrix and a packed color. Both walk mesh animation nodes and children, merging each
 * one's moved bounding sphere into the parent's. InCameraVF then tests that sphere against the
 * camera.
 */
#include "Transform.h"

#include <algorithm>
#include <cmath>

#include "Camera.h"
#include "Mesh.h"

namespace SelvaEngine {

using SVMath::BSphere;
using SVMath::Matrix;
using SVMath::Vector;

namespace {

// Components of a key frame by number: 0..2 position, 3..5 scale, 6..8 rotation, 9 opacity.
float& Component(KeyFrame& k, int id) {
    // Any id of 9 or above selects opacity.
    if (id < 3) return k.position[id];
    if (id < 6) return k.scale[id - 3];
    if (id < 9) return k.rotation[id - 6];
    return k.opacity;
}

struct Sample {
    int component;
    float value;
};

// The components a sample of this mask sets and their values; other masks set nothing.
int SampledComponents(long long mask, float const* values, Sample out[3]) {
    // A single-bit mask sets one component, and a whole-group mask (0x07, 0x38, 0x1C0) sets three
    // from consecutive values. For example, mask 0x10 finds bit 4, which is scale y.
    switch (mask) {
        case 0x01: case 0x02: case 0x04:
        case 0x08: case 0x10: case 0x20:
        case 0x40: case 0x80: case 0x100: {
            int bit = 0;
            while (!((mask >> bit) & 1)) ++bit;
            out[0] = {bit, values[0]};
            return 1;
        }
        case 0x07: case 0x38: case 0x1C0: {
            int const first = mask == 0x07 ? 0 : (mask == 0x38 ? 3 : 6);
            for (int j = 0; j < 3; ++j) out[j] = {first + j, values[j]};
            return 3;
        }
        case 0x200:
            out[0] = {9, values[0] / 100.0f};  // the sample is a percentage
            return 1;
        default:
            return 0;
    }
}

}  // namespace

Transform::Transform() = default;

// Meshes and children get new copies made from the source's. Fields not copied here, such as
// speed, playing, opacity and localMatrix, keep their defaults. sharedKeyFrames stops the
// destructor from releasing the source's keys.
Transform::Transform(Transform* source) {
    if (!source) return;
    frameTime = source->frameTime;
    animationLength = source->animationLength;
    rangeStart = source->rangeStart;
    rangeEnd = source->rangeEnd;
    currentTime = source->currentTime;
    currentKey = source->currentKey;
    rotation = source->rotation;
    position = source->position;
    scale = source->scale;
    animationMatrix = source->animationMatrix;
    animationMode = source->animationMode;
    bsphere = source->bsphere;
    for (unsigned int i = 0; i < source->meshes.length; ++i) {
        ArrayAdd(new Mesh(source->meshes[i]), meshes);
    }
    ArraySet(source->keyFrames, keyFrames);
    sharedKeyFrames = 1;
    for (unsigned int i = 0; i < source->children.length; ++i) {
        ArrayAdd(new Transform(source->children[i]), children);
    }
}

Transform::~Transform() {
    // Meshes and children are listed but not deleted here.
    if (!sharedKeyFrames) ArrayReleaseClasses(keyFrames);
}

template <typename F>
void Transform::ForEachSubNode(F f) {
    // Mesh animation nodes are visited first, then children; null entries and meshes without a
    // node are skipped.
    for (unsigned int i = 0; i < meshes.length; ++i) {
        if (meshes[i] && meshes[i]->animationNode) f(*meshes[i]->animationNode);
    }
    for (unsigned int i = 0; i < children.length; ++i) {
        if (children[i]) f(*children[i]);
    }
}

void Transform::MergeSubNodeSphere(Transform const& node) {
    BSphere moved = node.bsphere;
    // The child's sphere centre is moved by the child's animation matrix before the merge; the
    // radius is merged as it is.
    moved.centre = SVMath::MatrixTransformVector(node.animationMatrix, moved.centre);
    bsphere.Merge(moved);
}

void Transform::CollectAnimationData() {
    // Depth first, so each subtree's length is known before it is compared.
    ForEachSubNode([this](Transform& node) {
        node.CollectAnimationData();
        animationLength = std::max(animationLength, node.animationLength);
    });
    if (keyFrames.length > 0) {
        // The last key has the latest time because InsertKeyFrame keeps the list in time order.
        animationLength = std::max(animationLength, keyFrames[keyFrames.length - 1]->time);
    }
}

void Transform::SetAnimationState(AnimationMode mode, void*) {
    // Mode 0 stops and stores 0. Mode 3 restarts from rangeStart without changing the stored mode.
    // Any other mode is stored, and playing is left as it was. The second argument is ignored.
    if (mode == 0) {
        playing = 0;
        animationMode = 0;
    } else if (mode == 3) {
        currentTime = rangeStart;
        playing = 1;
    } else {
        animationMode = mode;
    }
}

void Transform::SetAnimationLength(long long length) {
    animationLength = length;
    // rangeStart is left as it was.
    rangeEnd = length;
}

void Transform::SetAnimationRangeInTime(long long start, long long end) {
    // Ignored until a length is known. A bound outside 0..length falls back to the full range:
    // with length 1000, start -5 and end 2000 the range becomes 0..1000.
    if (animationLength == 0) return;
    rangeStart = (start >= 0 && start <= animationLength) ? start : 0;
    rangeEnd = (end >= 0 && end <= animationLength) ? end : animationLength;
    // Compared with the arguments, not with the clamped range.
    if (currentTime < start) {
        currentTime = start;
    } else if (currentTime > end) {
        currentTime = end;
    }
    // Sub nodes get the same raw arguments, so each clamps them against its own length.
    ForEachSubNode([start, end](Transform& node) { node.SetAnimationRangeInTime(start, end); });
    // With a zero step and nextLevel false, a playing node re-evaluates its pose at the clamped
    // time and pushes that time down through InternUpdate.
    Update(0, false);
}

void Transform::Update(long long step, bool nextLevel) {
    if (playing && animationLength > 0) {
        // The step is scaled by speed and truncated to whole microseconds.
        currentTime += SVMath::TruncateToInt64(static_cast<float>(step) * speed);
        if (currentTime > rangeEnd) {
            if (animationMode == 2) {
                // Wrap within the range, so the clock never stays past its end.
                long long const span = rangeEnd - rangeStart;
                // For range 100..1000, a time of 1150 becomes 100 + 1050 % 900 = 250. An empty
                // range pins the time to rangeStart.
                currentTime = span > 0 ? rangeStart + (currentTime - rangeStart) % span : rangeStart;
            } else {
                playing = 0;
                currentTime = rangeEnd;
            }
        }
        // The next-level flag doubles as "this node only", as the callers expect.
        InternUpdate(currentTime, nextLevel);
    }
    if (nextLevel) {
        // Each sub node advances its own clock and passes its time down to its own subtree; its
        // moved sphere then merges into this node's sphere.
        ForEachSubNode([this, step](Transform& node) {
            node.Update(step, false);
            MergeSubNodeSphere(node);
        });
    }
}

void Transform::InternUpdate(long long time, bool thisNodeOnly) {
    if (keyFrames.length > 0) {
        // The time is clamped to the range start and to the last key. k becomes the first key at
        // or after that time.
        long long t = std::max(time, rangeStart);
        t = std::min(t, keyFrames[keyFrames.length - 1]->time);
        int k = 0;
        while (static_cast<unsigned int>(k) < keyFrames.length && keyFrames[k]->time < t) ++k;
        currentKey = k;
        // At or before the first key the pose stays, and so does everything below.
        if (k == 0) return;
        KeyFrame const& b = *keyFrames[k];
        if (t == 0) {
            rotation = Quaternion(b.rotation);
            position = b.position;
            scale = b.scale;
            opacity = b.opacity;
        } else {
            // Here a.time < t <= b.time, so the divisor is positive. With keys at 0 and 1000 and t
            // = 250, f is 0.25.
            KeyFrame const& a = *keyFrames[k - 1];
            float const f = static_cast<float>(t - a.time) / static_cast<float>(b.time - a.time);
            rotation = Quaternion::Lerp(Quaternion(a.rotation), Quaternion(b.rotation), f);
            position = SVMath::VectorLerp(a.position, b.position, f);
            scale = SVMath::VectorLerp(a.scale, b.scale, f);
            opacity = a.opacity + f * (b.opacity - a.opacity);
        }
        // Opacity scaled to a byte and repeated into all four bytes; full opacity gives 255 in
        // each, which is -1, the field's default.
        unsigned int const c = static_cast<unsigned int>(SVMath::TruncateToInt(opacity * 255.0f)) & 0xFFu;
        color = static_cast<int>(c | (c << 8) | (c << 16) | (c << 24));

        double const x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
        // The rotation part of a unit quaternion, worked in double and written to the upper 3×3
        // block; scaling and translation are applied after it.
        Matrix m;
        m.m[0] = static_cast<float>(1.0 - 2.0 * (y * y + z * z));
        m.m[1] = static_cast<float>(2.0 * (x * y - z * w));
        m.m[2] = static_cast<float>(2.0 * (x * z + y * w));
        m.m[4] = static_cast<float>(2.0 * (x * y + z * w));
        m.m[5] = static_cast<float>(1.0 - 2.0 * (x * x + z * z));
        m.m[6] = static_cast<float>(2.0 * (y * z - x * w));
        m.m[8] = static_cast<float>(2.0 * (x * z - y * w));
        m.m[9] = static_cast<float>(2.0 * (y * z + x * w));
        m.m[10] = static_cast<float>(1.0 - 2.0 * (x * x + y * y));
        SVMath::MatrixSetScaling(m, scale.x, scale.y, scale.z);
        SVMath::MatrixSetTranslation(m, position);
        animationMatrix = m;
    }
    if (!thisNodeOnly) {
        ForEachSubNode([this, time](Transform& node) {
            node.InternUpdate(time, false);
            MergeSubNodeSphere(node);
        });
    }
}

void Transform::InsertKeyFrame(float const* values, long long mask, int time) {
    // Extends the length first, so a key beyond it still counts.
    if (time > animationLength) animationLength = time;
    Sample samples[3];
    int const count = SampledComponents(mask, values, samples);

    KeyFrame* key = new KeyFrame();
    auto setSamples = [&](KeyFrame& k) {
        for (int s = 0; s < count; ++s) Component(k, samples[s].component) = samples[s].value;
    };
    setSamples(*key);
    for (int s = 0; s < count; ++s) {
        if (samples[s].component >= 3 && samples[s].component < 6) {
            // The largest sampled scale widens the sphere that culling uses.
            bsphere.scale = std::max(bsphere.scale, samples[s].value);
        }
    }
    key->time = time;
    key->mask |= static_cast<unsigned long long>(mask);

    // The first key is simply appended; no later keys exist yet, so every bit is marked as held.
    if (keyFrames.length == 0) {
        ArrayAdd(key, keyFrames);
        laterKeysMask = ~0ull;
        return;
    }
    unsigned long long const bits = static_cast<unsigned long long>(mask);
    // Fast path: a later key that shares a sampled bit with all keys after the first needs no
    // blending scan.
    if (keyFrames[keyFrames.length - 1]->time < time && (laterKeysMask & bits) != 0) {
        ArrayAdd(key, keyFrames);
        laterKeysMask &= key->mask;
        return;
    }

    // Keys before the sample that lack its components get them blended in.
    unsigned int i = 0;
    for (; i < keyFrames.length && keyFrames[i]->time < time; ++i) {
        KeyFrame& current = *keyFrames[i];
        if (i == 0 || (current.mask & static_cast<unsigned long long>(mask))) continue;
        KeyFrame& previous = *keyFrames[i - 1];
        // Example: the previous key has x = 0 at time 0, the current key lacks x at time 500, and
        // the sample is x = 10 at time 1000. f is 0.5, so the current key gets x = 5. Keys are
        // filled from left to right, so a freshly filled key serves as the previous one for the
        // next.
        float const f = static_cast<float>(current.time - previous.time) / static_cast<float>(time - previous.time);
        current.mask |= static_cast<unsigned long long>(mask);
        for (int s = 0; s < count; ++s) {
            float const from = Component(previous, samples[s].component);
            Component(current, samples[s].component) = from + f * (samples[s].value - from);
        }
    }

    // The sample is later than every key, so it is appended and the mask is rebuilt from the keys
    // after the first.
    if (i == keyFrames.length) {
        ArrayAdd(key, keyFrames);
        laterKeysMask = ~0ull;
        for (unsigned int k = 1; k < keyFrames.length; ++k) laterKeysMask &= keyFrames[k]->mask;
        return;
    }
    KeyFrame& at = *keyFrames[i];
    // A key already exists at this time. Position and rotation are added to it and scale is
    // multiplied, all using the new key's values; opacity is replaced only when it was sampled.
    if (at.time == time) {
        at.rotation += key->rotation;
        at.position += key->position;
        at.scale *= key->scale;
        // An unsampled opacity would put the default back over the key's own.
        if (mask & 0x200) at.opacity = key->opacity;
        at.mask |= static_cast<unsigned long long>(mask);
        delete key;
        return;
    }
    if (i > 0) {
        KeyFrame const& previous = *keyFrames[i - 1];
        // The new key falls between two keys. It starts as their blend at this time, gets the
        // earlier key's mask bits, and then takes the sampled values. A key before the first key
        // holds only its samples.
        float const f = static_cast<float>(time - previous.time) / static_cast<float>(at.time - previous.time);
        key->rotation = SVMath::VectorLerp(previous.rotation, at.rotation, f);
        key->position = SVMath::VectorLerp(previous.position, at.position, f);
        key->scale = SVMath::VectorLerp(previous.scale, at.scale, f);
        key->opacity = previous.opacity + f * (at.opacity - previous.opacity);
        key->mask |= previous.mask;
        setSamples(*key);
    }
    InsertKeyFrame(key, static_cast<int>(i));
}

void Transform::InsertKeyFrame(KeyFrame* keyFrame, int index) {
    if (!keyFrame) return;
    unsigned int const at =
        index < 0 ? 0u : std::min(static_cast<unsigned int>(index), keyFrames.length);
    ArrayAdd(keyFrame, keyFrames);
    // Appending grows the array by one. Later entries then shift up a slot to free position at.
    for (unsigned int j = keyFrames.length - 1; j > at; --j) keyFrames[j] = keyFrames[j - 1];
    keyFrames[at] = keyFrame;
    // A new first key moves the old one among the later keys, whose bits aren't known.
    laterKeysMask = at > 0 ? laterKeysMask & keyFrame->mask : 0;
}

bool Transform::InCameraVF(Matrix* parent, Camera* camera) {
    // Without a camera, or with culling off, the node counts as visible.
    if (!camera || !cull) return true;
    Matrix const placement = parent ? *parent * localMatrix : localMatrix;
    Vector const centre = SVMath::MatrixTransformVector(placement, bsphere.centre);
    float const r = bsphere.radius;
    // The radius is the largest absolute axis of (r, r, r) after rotation by the local matrix,
    // times the largest scale sampled. With an identity local matrix, r = 2 and scale 1.5, the
    // radius is 3.
    Vector const extent = SVMath::MatrixRotateVector(localMatrix, Vector(r, r, r));
    float const radius =
        std::max(std::fabs(extent.x), std::max(std::fabs(extent.y), std::fabs(extent.z))) * bsphere.scale;
    return CameraIsSphereinViewFrustum(centre, radius, parent, camera);
}

}  // namespace SelvaEngine
