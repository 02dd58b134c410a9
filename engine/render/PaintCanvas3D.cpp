// The canvas's 3D drawing: transform trees with culling, the material queues
// and the fixed pass order of End3d, transforms and meshes by handle, picking.
#include <GLES/gl.h>

#include <cstdio>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "Camera.h"
#include "Engine.h"
#include "Material.h"
#include "Mesh.h"
#include "PaintCanvas.h"
#include "Resource.h"
#include "Transform.h"

namespace SelvaEngine {

namespace {

// The switch that SetBlendMode(11) turns on for alpha testing. End3d turns it off again after the
// mode-11 pass.
constexpr unsigned int kAlphaTestFeature = 0x1000000;

// Takes the byte at the given shift and scales it to 0..1: 0xFF gives 1.0 and 0x80 gives about
// 0.502.
float Byte(unsigned int value, int shift) { return static_cast<float>((value >> shift) & 0xFF) / 255.0f; }

void SetColorFromPacked(Engine* engine, unsigned int rgba) {
    // Red sits in the top byte and alpha in the lowest: 0xFF000080 gives red 1, green 0, blue 0,
    // alpha about 0.5.
    engine->SetColor(Byte(rgba, 24), Byte(rgba, 16), Byte(rgba, 8), Byte(rgba, 0));
}

SVMath::Matrix Translation(SVMath::Vector const& v) { return SVMath::Matrix(1, 0, 0, v.x, 0, 1, 0, v.y, 0, 0, 1, v.z); }

// One queued mesh drawn per entry, then the queues emptied (their storage kept).
void MaterialDraw(PaintCanvas* canvas, Engine* engine, Material* material, bool bindTextures) {
    // The four queues are parallel: entry n of each belongs to the same queued mesh, because
    // DrawMeshStep appends to all four together.
    if (!canvas || !material) return;
    if (bindTextures) {
        engine->SetTexturesExt(material->textureHandles[0], material->textureHandles[1], material->textureHandles[2],
                               0xFFFFu);
    }
    engine->SetAddData(material->shaderData, material->shaderDataSize);
    // An ambient x of -10 means no override. Otherwise light 0's ambient is replaced for these
    // draws, and its first three saved components are put back afterwards.
    bool const ambient = material->ambient.x != -10.0f;
    float saved[4] = {};
    if (ambient) {
        for (int i = 0; i < 4; ++i) saved[i] = engine->lightAmbient[0][i];
        engine->LightSetLightColorAmbient(material->ambient.x, material->ambient.y, material->ambient.z, GL_LIGHT0);
    }
    for (unsigned int i = 0; i < material->meshQueue.length; ++i) {
        int const n = static_cast<int>(i);
        // Each entry keeps its own view, so meshes queued under different views in one frame still
        // draw correctly.
        canvas->SetWorldViewMatrix(material->viewQueue[n] * material->modelQueue[n]);
        engine->SetModelMatrix(material->modelQueue[n]);
        SetColorFromPacked(engine, material->colorQueue[n]);
        MeshDraw(engine, material->meshQueue[n]);
    }
    if (ambient) engine->LightSetLightColorAmbient(saved[0], saved[1], saved[2], GL_LIGHT0);
    // Emptying here means a material drawn by one End3d pass is not drawn again by a later pass of
    // the same kind.
    ArrayRemoveAllCached(material->modelQueue);
    ArrayRemoveAllCached(material->meshQueue);
    ArrayRemoveAllCached(material->colorQueue);
    ArrayRemoveAllCached(material->viewQueue);
}

}  // namespace

void PaintCanvas::DrawMesh(unsigned int mesh) {
    // Draws at once with whatever matrices are already set; an out-of-range handle is ignored.
    if (mesh < meshes.length) MeshDraw(engine, meshes[static_cast<int>(mesh)]);
}

void PaintCanvas::DrawTransform(unsigned int handle, SVMath::Matrix const* cameraMatrix) {
    // The whole tree is culled first with its root's test, with the tilt when tiltView is on. A
    // passed cameraMatrix replaces the camera's own placement for the view. Without a current
    // camera the view stays identity, and DrawNode then counts every child as culled, so only the
    // root's meshes are drawn.
    if (handle >= transforms.length) return;
    Transform* const t = transforms[static_cast<int>(handle)];
    if (!t || !t->visible) return;
    SVMath::Matrix view;
    if (Camera* const camera = CurrentCameraObject()) {
        SVMath::Matrix tilt = TiltMatrix();
        if (!t->InCameraVF(tiltView ? &tilt : nullptr, camera)) {
            ++culledCount;
            return;
        }
        SVMath::Matrix const placement = cameraMatrix ? *cameraMatrix : camera->matrix;
        view = SVMath::MatrixGetInverse(tiltView ? placement * tilt : placement);
        SVMath::Vector const eye = SVMath::MatrixGetPosition(camera->matrix);
        engine->SetEyePosition(eye.x, eye.y, eye.z);
    }
    DrawNode(t, SVMath::Matrix(), view);
}

void PaintCanvas::DrawNode(Transform* node, SVMath::Matrix const& parent, SVMath::Matrix const& view) {
    if (!node || !node->visible) return;
    // A node's world matrix is its parent's times its local matrix. The animation matrix is
    // appended only when the node has key frames, and each child is tested against this node's
    // world.
    SVMath::Matrix world = parent * node->localMatrix;
    if (node->keyFrames.length > 0) world = world * node->animationMatrix;
    for (unsigned int i = 0; i < node->meshes.length; ++i) {
        DrawMeshStep(node->meshes[static_cast<int>(i)], world, view, static_cast<unsigned int>(node->color));
    }
    Camera* const camera = CurrentCameraObject();
    for (unsigned int i = 0; i < node->children.length; ++i) {
        Transform* const child = node->children[static_cast<int>(i)];
        if (camera && child->InCameraVF(&world, camera)) {
            DrawNode(child, world, view);
        } else {
            ++culledCount;
        }
    }
}

void PaintCanvas::DrawMeshStep(Mesh* mesh, SVMath::Matrix const& world, SVMath::Matrix const& view,
                               unsigned int colour) {
    if (!mesh) return;
    // The incoming colour is kept so the animation node's own meshes receive it, not the colour
    // the animation node substitutes.
    unsigned int const received = colour;
    SVMath::Matrix model = world;
    Transform* const animation = mesh->animationNode;
    if (animation) {
        // Moving by minus the pivot puts the mesh's pivot at the animation's origin before the
        // animation matrix applies.
        SVMath::Vector const pivot(-mesh->pivot.x, -mesh->pivot.y, -mesh->pivot.z);
        model = world * animation->animationMatrix * Translation(pivot);
        colour = static_cast<unsigned int>(animation->color);
    }
    // The sphere's radius under rotation: the largest rotated component, no square root.
    SVMath::Vector const centre = SVMath::MatrixTransformVector(model, mesh->bsphere.centre);
    // Example: radius 2 under a uniform scale of 3 and no rotation gives extent (6,6,6), so radius
    // 6. That is then multiplied by bsphere.scale.
    float const r = mesh->bsphere.radius;
    SVMath::Vector const extent = SVMath::MatrixRotateVector(model, SVMath::Vector(r, r, r));
    float radius = std::fabs(extent.x);
    if (std::fabs(extent.y) > radius) radius = std::fabs(extent.y);
    if (std::fabs(extent.z) > radius) radius = std::fabs(extent.z);
    if (!CameraIsSphereinViewFrustum(centre, radius * mesh->bsphere.scale)) {
        ++culledCount;
        return;
    }
    // Meshes with no vertices draw nothing but still walk their animation node. Meshes with a
    // material wait for End3d. Others are drawn now with the canvas colour times the packed
    // colour, so canvas red 1 and a red byte of 0x80 give 0.5.
    if (mesh->vertexCount > 0) {
        if (Material* const material = mesh->material) {
            ArrayAddCached(mesh, material->meshQueue);
            ArrayAddCached(model, material->modelQueue);
            ArrayAddCached(view, material->viewQueue);
            ArrayAddCached(colour, material->colorQueue);
        } else {
            engine->SetColor(color[0] * Byte(colour, 24), color[1] * Byte(colour, 16), color[2] * Byte(colour, 8),
                             color[3] * Byte(colour, 0));
            SetWorldViewMatrix(view * model);
            MeshDraw(engine, mesh);
        }
    }
    if (!animation) return;
    // The animation node's meshes are visited last to first, with model as their world.
    for (unsigned int i = animation->meshes.length; i-- > 0;) {
        DrawMeshStep(animation->meshes[static_cast<int>(i)], model, view, received);
    }
    Camera* const camera = CurrentCameraObject();
    // Children of the animation node are tested against world but drawn with model as their
    // parent. Those that fail the test are not added to culledCount here.
    SVMath::Matrix worldCopy = world;
    for (unsigned int i = 0; i < animation->children.length; ++i) {
        Transform* const child = animation->children[static_cast<int>(i)];
        if (camera && child->InCameraVF(&worldCopy, camera)) DrawNode(child, model, view);
    }
}

void PaintCanvas::End3d() {
    // Fog is used only in mode 1 with fog enabled. Because MaterialDraw empties a material's
    // queues, a material is drawn only in the first pass here that matches its kind.
    bool const fog = fogMode == 1 && fogEnabled;
    // walk visits every non-null material in array order.
    auto walk = [this](auto&& match) {
        for (unsigned int i = 0; i < materials.length; ++i) {
            Material* const m = materials[static_cast<int>(i)];
            if (m) match(m);
        }
    };
    auto plain = [this, &walk](int kind) {
        walk([this, kind](Material* m) {
            if (m->kind == kind) MaterialDraw(this, engine, m, true);
        });
    };
    auto capped = [this](Material* m, unsigned int cap) {
        engine->GlEnable(cap, true);
        MaterialDraw(this, engine, m, true);
        engine->GlEnable(cap, false);
    };
    // Kinds 24 and 4 are drawn only when fog is active, with fog off around their draw. Without
    // fog their queues are left for the final clear.
    auto withoutFog = [&](int kind) {
        if (!fog) return;
        glDisable(GL_FOG);
        plain(kind);
        glEnable(GL_FOG);
    };

    // Opaque pass first: mode 0 has depth writes on and blending off.
    SetBlendMode(0);
    if (fog) glEnable(GL_FOG);
    plain(0);
    withoutFog(24);

    engine->LightEnable(true);
    // The camera's inverse placement is the world-view in force when LightSetLight sets light 0.
    SetWorldViewMatrix(SVMath::MatrixGetInverse(CameraGetLocal(currentCamera)));
    engine->LightSetLight(GL_LIGHT0);
    walk([&](Material* m) {
        switch (m->kind) {
            case 7: MaterialDraw(this, engine, m, true); break;
            case 12: capped(m, 0x1100000); break;
            case 13:
            case 28:
            // All three cube-map kinds pick their feature by CubeMapSet.
            case 29: capped(m, CubeMapSet ? 0x1100014 : 0x1100013); break;
            case 14: capped(m, 0x1100014); break;
            case 16: capped(m, 0x1100001); break;
            case 20: capped(m, 0x1100006); break;
            default: break;
        }
    });

    // Blend mode 9 turns lighting back on; kinds 17 and 15 each get their own feature enabled
    // around the draw.
    SetBlendMode(9);
    walk([&](Material* m) {
        if (m->kind == 17) capped(m, 0x1100016);
        if (m->kind == 15) capped(m, 0x1100015);
        if (m->kind == 9) MaterialDraw(this, engine, m, true);
    });
    SetBlendMode(10);
    plain(10);
    SetBlendMode(8);
    plain(8);
    // SetBlendMode switches lighting off on every call and back on only for modes 7 to 10.
    // Lighting is also switched off explicitly before the unlit passes.
    engine->LightEnable(false);
    SetBlendMode(1);
    plain(1);
    withoutFog(4);
    SetBlendMode(22);
    plain(22);
    SetBlendMode(23);
    plain(23);
    SetBlendMode(11);
    plain(11);
    // Alpha testing was turned on by SetBlendMode(11), so it is turned off right after that pass.
    engine->GlEnable(kAlphaTestFeature, false);
    // The additive modes 2 and 3 are drawn without fog; fog returns for mode 5.
    if (fog) glDisable(GL_FOG);
    SetBlendMode(2);
    plain(2);
    SetBlendMode(3);
    plain(3);
    if (fog) glEnable(GL_FOG);
    SetBlendMode(5);
    plain(5);
    SetBlendMode(6);
    // Every kind-6 material is drawn white at alpha 127, about half, and the colour that was set
    // before is restored afterwards.
    int const before = engine->packedColor;
    walk([&](Material* m) {
        if (m->kind != 6) return;
        SetColor(255, 255, 255, 127);
        MaterialDraw(this, engine, m, true);
    });
    SetColor(before);
    SetBlendMode(1);
    plain(19);
    // Fog is switched off whenever it is enabled, whichever mode was in use.
    if (fogEnabled) glDisable(GL_FOG);

    // Kinds no pass draws are emptied too, so their queues never grow without bound.
    walk([](Material* m) {
        ArrayRemoveAllCached(m->modelQueue);
        ArrayRemoveAllCached(m->meshQueue);
        ArrayRemoveAllCached(m->colorQueue);
        ArrayRemoveAllCached(m->viewQueue);
    });
}

// ---- Transforms and meshes by handle ----

void PaintCanvas::TransformAddMesh(unsigned int transform, unsigned short meshResourceId, bool copy) {
    if (transform >= transforms.length) return;
    // All ones marks no mesh created, so a failed MeshCreate attaches nothing.
    unsigned int mesh = 0xFFFFFFFFu;
    MeshCreate(meshResourceId, mesh, copy);
    if (mesh != 0xFFFFFFFFu) TransformAddMeshId(transform, mesh);
}

void PaintCanvas::TransformAddMeshId(unsigned int transform, unsigned int mesh) {
    // The transform's bounding sphere grows to cover the mesh. An animated mesh lengthens the
    // transform's animation to the longer of the two and sets mode 2, before the animation data is
    // collected again.
    if (transform >= transforms.length || mesh >= meshes.length) return;
    Transform* const t = transforms[static_cast<int>(transform)];
    Mesh* const m = meshes[static_cast<int>(mesh)];
    ArrayAdd(m, t->meshes);
    t->bsphere.Merge(m->bsphere);
    if (m->animationNode) {
        if (t->animationLength < m->animationNode->animationLength) t->animationLength = m->animationNode->animationLength;
        t->animationMode = 2;
    }
    t->CollectAnimationData();
}

void PaintCanvas::TransformSetLocal(unsigned int transform, SVMath::Matrix const& m) {
    if (transform < transforms.length) transforms[static_cast<int>(transform)]->localMatrix = m;
}

SVMath::Matrix& PaintCanvas::TransformGetLocal(unsigned int transform) {
    // Out-of-range handles get the scratch matrix reset to identity. Writes through it change no
    // transform, and the next such call resets it again.
    if (transform < transforms.length) return transforms[static_cast<int>(transform)]->localMatrix;
    scratchMatrix = SVMath::Matrix();
    return scratchMatrix;
}

void PaintCanvas::TransformAddChild(unsigned int parent, unsigned int child) {
    // A transform cannot be made its own child. The new child's sphere is merged into the
    // parent's.
    if (parent >= transforms.length || child >= transforms.length || parent == child) return;
    Transform* const p = transforms[static_cast<int>(parent)];
    Transform* const c = transforms[static_cast<int>(child)];
    // Doubling: a node with thousands of children is built in linear time.
    ArrayAddCached(c, p->children);
    p->bsphere.Merge(c->bsphere);
    // Only the new subtree can lengthen the parent's animation.
    c->CollectAnimationData();
    // The parent's length becomes the longer of the two: 40 and 60 give 60.
    p->animationLength = std::max(p->animationLength, c->animationLength);
}

void PaintCanvas::TransformRemoveChild(unsigned int parent, unsigned int child) {
    // After removal the parent's animation data is collected again from the children that remain.
    if (parent >= transforms.length || child >= transforms.length || parent == child) return;
    Transform* const p = transforms[static_cast<int>(parent)];
    ArrayRemove(transforms[static_cast<int>(child)], p->children);
    p->CollectAnimationData();
}

Transform* PaintCanvas::TransformGetTransform(unsigned int transform) const {
    return transform < transforms.length ? transforms[static_cast<int>(transform)] : nullptr;
}

void PaintCanvas::MeshSetPoint(unsigned int mesh, unsigned short vertex, float x, float y, float z) {
    if (mesh >= meshes.length) return;
    Mesh* const m = meshes[static_cast<int>(mesh)];
    // Positions hold three floats per vertex, so vertex 4 starts at float 12.
    if (vertex >= m->vertexCount || !m->positions) return;
    float* p = m->positions + vertex * 3;
    p[0] = x;
    p[1] = y;
    p[2] = z;
}

void PaintCanvas::MeshSetUv(unsigned int mesh, unsigned short vertex, float u, float v) {
    if (mesh >= meshes.length) return;
    Mesh* const m = meshes[static_cast<int>(mesh)];
    if (vertex >= m->vertexCount || !m->texCoords) return;
    m->texCoords[vertex * 2] = u;
    // On the shader path v is stored flipped (0.25 becomes 0.75). The fixed-function path flips it
    // instead through the texture matrix set in Begin3dState.
    m->texCoords[vertex * 2 + 1] = Engine::enableShader ? 1.0f - v : v;
}

void PaintCanvas::MeshSetTriangle(unsigned int mesh, unsigned short triangle, unsigned short a, unsigned short b,
                                  unsigned short c) {
    if (mesh >= meshes.length) return;
    Mesh* const m = meshes[static_cast<int>(mesh)];
    // Triangle t's indices start at 3t: triangle 2 starts at index 6.
    unsigned int const first = triangle * 3u;
    if (first >= m->indexCount || !m->indices) return;
    m->indices[first] = a;
    m->indices[first + 1] = b;
    m->indices[first + 2] = c;
}

namespace {
// Declared first because the mesh and transform overloads call each other.
template <typename Visit>
void ForEachMesh(Transform* node, Visit const& visit);

// The mesh and every mesh hung under its animation node, as drawing walks them.
template <typename Visit>
void ForEachMesh(Mesh* mesh, Visit const& visit) {
    if (!mesh) return;
    visit(mesh);
    if (mesh->animationNode) ForEachMesh(mesh->animationNode, visit);
}

// Every mesh of the node and, recursively, of its children.
template <typename Visit>
void ForEachMesh(Transform* node, Visit const& visit) {
    if (!node) return;
    for (unsigned int i = 0; i < node->meshes.length; ++i) ForEachMesh(node->meshes[static_cast<int>(i)], visit);
    for (unsigned int i = 0; i < node->children.length; ++i) ForEachMesh(node->children[static_cast<int>(i)], visit);
}
}  // namespace

void PaintCanvas::MeshChangeResourceMaterial(unsigned int mesh, unsigned short materialResourceId) {
    Resource const* r = FindTyped(materialResourceId, Resource::MaterialDesc);
    // Needs a material descriptor resource whose handle is not -1. The new material is set on the
    // mesh and on every mesh hung under its animation node.
    if (!r || r->handle == -1 || mesh >= meshes.length) return;
    Material* const material = MaterialGetMaterial(static_cast<unsigned int>(r->handle));
    ForEachMesh(meshes[static_cast<int>(mesh)], [material](Mesh* m) { m->material = material; });
}

void PaintCanvas::ReserveDrawQueues(unsigned int const* handles, unsigned int count) {
    if (!handles) return;
    // Counted as if every node were visible and nothing culled: the most one frame can queue.
    std::unordered_map<Material*, unsigned int> queued;
    // Handles past the transform list are skipped.
    for (unsigned int i = 0; i < count; ++i) {
        if (handles[i] >= transforms.length) continue;
        ForEachMesh(transforms[static_cast<int>(handles[i])], [&queued](Mesh* m) {
            // The same test DrawMeshStep uses before queuing, so the count matches what a frame
            // with nothing culled would queue per material.
            if (m->vertexCount > 0 && m->material) ++queued[m->material];
        });
    }
    for (auto const& entry : queued) {
        Material* const m = entry.first;
        // Each of the material's four queues reserves room for that many entries.
        ArrayReserve(m->modelQueue, entry.second);
        ArrayReserve(m->meshQueue, entry.second);
        ArrayReserve(m->colorQueue, entry.second);
        ArrayReserve(m->viewQueue, entry.second);
    }
}

// ---- Picking ----

namespace {
bool PickNode(Transform* node, int x, int y, int z, int shift, float& u, float& v) {
    // The point is in the node's local space. Meshes are tried with x and z shifted right twice by
    // shift (shift 1 turns x 40 into 10), and y is only used to move into children. The first hit
    // wins, with meshes before children, depth first.
    for (unsigned int i = 0; i < node->meshes.length; ++i) {
        MeshTexCoord const hit = MeshIntersect(static_cast<float>((x >> shift) >> shift),
                                               static_cast<float>((z >> shift) >> shift),
                                               node->meshes[static_cast<int>(i)]);
        // A coordinate of -1 marks a miss.
        if (hit.u != -1.0f && hit.v != -1.0f) {
            u = hit.u;
            v = hit.v;
            return true;
        }
    }
    for (unsigned int i = 0; i < node->children.length; ++i) {
        Transform* const child = node->children[static_cast<int>(i)];
        // Each child's point is found through the inverse of the child's local matrix and
        // truncated to int.
        SVMath::Vector const local = SVMath::MatrixInverseTransformVector(
            child->localMatrix, SVMath::Vector(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
        if (PickNode(child, static_cast<int>(local.x), static_cast<int>(local.y), static_cast<int>(local.z), shift, u,
                     v)) {
            return true;
        }
    }
    return false;
}
}  // namespace

void PaintCanvas::TransformGet2DPickedTextureRegion(unsigned int transform, int x, int y, int z, int shift, float& u,
                                                    float& v) {
    // Both outputs start at -1, so a miss or a bad handle leaves them at -1.
    u = -1.0f;
    v = -1.0f;
    if (transform >= transforms.length) {
        std::fprintf(stderr, "TransformGet2DPickedTextureRegion Error %d >= %d\n", static_cast<int>(transform),
                     static_cast<int>(transforms.length));
        return;
    }
    Transform* const t = transforms[static_cast<int>(transform)];
    SVMath::Vector const local = SVMath::MatrixInverseTransformVector(
        t->localMatrix, SVMath::Vector(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
    PickNode(t, static_cast<int>(local.x), static_cast<int>(local.y), static_cast<int>(local.z), shift, u, v);
}

}  // namespace SelvaEngine
