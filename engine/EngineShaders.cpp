// The shader registry and the one place where a mesh reaches GL.
#include <GLES/gl.h>
#include <GLES2/gl2.h>

#include "ApplicationManager.h"
#include "BumpShaders.h"
#include "CubeShaders.h"
#include "Engine.h"
#include "EngineDevice.h"
#include "FlatShaders.h"
#include "GreenShader.h"
#include "MaskShader.h"
#include "Material.h"
#include "MaterialSetShaders.h"
#include "Mesh.h"
#include "PaintCanvas.h"
#include "PostEffectShaders.h"
#include "SVOut.h"
#include "ShaderBaseStruct.h"
#include "ShaderIndices.h"
#include "TextureLightShader.h"

namespace SelvaEngine {

// Deletes any earlier registry, then registers every shader in a fixed order. Each shader's
// registry index is its position here, so the index constants used by ChooseProgram and
// DoPostEffect must follow this order, and a shader inserted in the middle shifts every later
// index. Always returns true; a GL error during setup is only logged.
bool Engine::ShaderInit() {
    ReleaseShaders();
    // Indices count from -1 again for this engine's registry; each object is
    // registered before the next is made, so its index is its position.
    ShaderBaseStruct::shaderIndexIntern = -1;
    ShaderRegister(new TextureShader());
    ShaderRegister(new TextureLightShader());
    ShaderRegister(new TextureVtxColorShader());
    ShaderRegister(new NoTexShader());
    ShaderRegister(new NoTexVtxColorShader());
    ShaderRegister(new TextureAlphaTestShader());
    ShaderRegister(new TextureConference());
    ShaderRegister(new SimpleShader());
    ShaderRegister(new CubeMapping());
    ShaderRegister(new CubeNormalMapping());
    ShaderRegister(new BumpMapping());
    ShaderRegister(new SandboxShader());
    ShaderRegister(new GenericShader());
    ShaderRegister(new GenericShader1());
    ShaderRegister(new GenericShader2());
    ShaderRegister(new TexOnlyShader());
    ShaderRegister(new BumpShaderV2());
    ShaderRegister(new BumpShaderV3());
    ShaderRegister(new VertexColorShader());
    ShaderRegister(new VertexColorAlphaTextureShader());
    ShaderRegister(new PulseShader());
    ShaderRegister(new BumpShader());
    ShaderRegister(new BumpShaderV4());
    ShaderRegister(new GreenShader());
    ShaderRegister(new BloomShader());
    ShaderRegister(new PostBWShader());
    ShaderRegister(new BumpRimCubeShader());
    ShaderRegister(new BumpShaderCloak());
    ShaderRegister(new SpecCubeMapping());
    ShaderRegister(new MaskShader());
    ShaderRegister(new SpecCubeAlphaMapping());
    // The GL error flag is read once, after all registrations, so it cannot tell which shader
    // raised it.
    if (glGetError() != GL_NO_ERROR) SVOut("GLError: ShaderInit ....\n");
    return true;
}

// Resetting both values to -1 makes the next ShaderSetActive call UseShader, since no registry
// index is -1. shaderTriangles is emptied together with shaders so the two arrays stay
// index-aligned.
void Engine::ReleaseShaders() {
    ArrayReleaseClasses(shaders);
    ArrayRemoveAll(shaders);
    ArrayRemoveAll(shaderTriangles);
    currentProgram = -1;
    currentUsedShaderIndex = -1;
}

// Init runs with this engine before the shader is added. A zero counter is appended to
// shaderTriangles at the same time, so each shader's triangle count sits at its own index. A null
// shader adds a slot to neither array.
void Engine::ShaderRegister(ShaderBaseStruct* shader) {
    if (!shader) return;
    char* name = shader->GetShaderName().GetSVChar();
    SVOut("ShaderRegister Start: %s\n", name);
    shader->Init(this);
    ArrayAdd(shader, shaders);
    ArrayAdd(0, shaderTriangles);
    SVOut("ShaderRegister End: %s\n", name);
    // GetSVChar hands back an array that this function must delete[]; it is used only for the two
    // log lines.
    delete[] name;
}

void Engine::ShaderSetActive(int index, Mesh* mesh) {
    // An out-of-range index or an empty slot returns without setting shaderSet. That is how
    // RenderMeshShader notices a mesh with no shader.
    if (index < 0 || static_cast<unsigned int>(index) >= shaders.length || !shaders[index]) return;
    ShaderBaseStruct* const shader = shaders[index];
    shaderSet = true;
    // Points the shader support code at the device's attribute-array state before the shader
    // touches any arrays.
    ShaderSupport::UseAttributeArrays(&device->attributeArrays);
    // Programs that failed to link share the name 0: switch on the registry index too.
    if (shader->GetProgramObject() != currentProgram || index != currentUsedShaderIndex) {
        shader->UseShader();
        currentProgram = shader->GetProgramObject();
        currentUsedShaderIndex = index;
    } else {
        // When the same program and index are already active, only the shader's uniform cache is
        // reselected and the program switch is skipped.
        shader->SelectUniformCache();
    }
    shader->UpdateMeshData(mesh, this);
    // Adds to this shader's own counter; for example, 300 indices count as 100 triangles.
    if (mesh) shaderTriangles[index] += mesh->indexCount / 3;
}

// currentUsedShaderIndex stays set afterwards, so a following ShaderSetActive with the same index
// skips UseShader.
void Engine::ShaderSetInActive() {
    if (currentUsedShaderIndex < 0 || static_cast<unsigned int>(currentUsedShaderIndex) >= shaders.length) return;
    ShaderSupport::UseAttributeArrays(&device->attributeArrays);
    if (shaders[currentUsedShaderIndex]) shaders[currentUsedShaderIndex]->SetInActive();
}

void Engine::ShaderUpdate() {
    for (unsigned int i = 0; i < shaders.length; ++i) {
        if (shaders[i]) shaders[i]->Update();
    }
}

// Returns a registry index for the mesh. The first rule, in table order, whose bit is set in
// featureBits wins, so table order is priority: featureBits 0x1004 has both 0x1000 and 0x4 set and
// gives kGenericShader. When no rule bit is set, the mesh flags, lighting and the canvas mask
// decide.
int Engine::ChooseProgram(Mesh const& mesh) const {
    struct Rule {
        int bit;
        int program;
    };
    static Rule const rules[] = {
        {0x1000, kGenericShader},     {0x2000, kGenericShader1},       {0x4000, kGenericShader2},
        {0x400, kSandboxShader},      {0x4, kBumpMapping},             {0x10000, kBumpShaderV3},
        {0x40000, kBumpShaderCloak},  {0x20000, kBumpRimCubeShader},   {0x8, kSpecCubeMapping},
        {0x80000, kSpecCubeAlphaMapping}, {0x8000, kCubeNormalMapping}, {0x2, kTextureAlphaTestShader},
        {0x200, kTextureConference},
    };
    for (Rule const& r : rules) {
        if (featureBits & r.bit) return r.program;
    }
    // Traces with bit 0x1 set: flags 0x08 alone give kNoTexVtxColorShader. Flags 0x0A with
    // lighting off give kTextureVtxColorShader. With lighting on, kTextureLightShader wins over
    // the vertex colours.
    if (!(featureBits & 0x1)) return kNoTexShader;
    bool const colours = mesh.flags & 0x08;
    bool const uvs = mesh.flags & 0x02;
    if (colours && !uvs) return kNoTexVtxColorShader;
    if (lighting) return kTextureLightShader;
    if (colours) return kTextureVtxColorShader;
    // The mask shader is chosen only for plain textured meshes while the manager's canvas has a
    // mask set.
    if (manager->canvas->mask) return kMaskShader;
    return kTextureShader;
}

void Engine::RenderMesh(Mesh* mesh) {
    // A mesh with no indices is skipped on both paths, even one that would be drawn by
    // glDrawArrays from vertexCount. The pending cull-face state is applied before either path
    // draws.
    if (!mesh || mesh->indexCount == 0) return;
    ApplyPendingCullFace();
    enableShader ? RenderMeshShader(mesh) : RenderMeshFixed(mesh);
}

void Engine::RenderMeshShader(Mesh* mesh) {
    // Cleared first so that only this call's ShaderSetActive can set it.
    shaderSet = false;
    ShaderSetActive(ChooseProgram(*mesh), mesh);
    if (!shaderSet) {
        SVOut("Mesh found without corresponding shader\n");
        return;
    }
    int const triangles = mesh->indexCount / 3;
    ShaderSupport::SwitchOffUnwantedArrays();
    // Flag 0x10 selects an indexed draw of 16-bit indices. Without it, vertexCount vertices are
    // drawn as a plain triangle list and nothing is added to the statistics.
    if (mesh->flags & 0x10) {
        if (mesh->vboActive) {
            if (drawing2D) {
                // VBO draws in 2D count calls but no triangles. VBO triangles in 3D go to
                // vboTriangles3D, kept apart from triangles3D.
                ++drawCalls2D;
            } else {
                vboTriangles3D += triangles;
                ++drawCalls3D;
            }
            // With a VBO the indices come from the mesh's element buffer, so the last argument is
            // an offset of 0 rather than a pointer. Both buffer bindings are cleared afterwards so
            // that a later client-memory draw is not read as an offset.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer);
            glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_SHORT, nullptr);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        } else {
            if (drawing2D) {
                triangles2D += triangles;
                ++drawCalls2D;
            } else {
                triangles3D += triangles;
                ++drawCalls3D;
            }
            glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_SHORT, mesh->indices);
        }
    } else {
        glDrawArrays(GL_TRIANGLES, 0, mesh->vertexCount);
    }
    // The arrays go off in GL only when a later draw does not read them again.
    device->attributeArrays.deferring = true;
    ShaderSetInActive();
    device->attributeArrays.deferring = false;
}

void Engine::RenderMeshFixed(Mesh* mesh) {
    glVertexPointer(3, GL_FLOAT, 0, mesh->positions);
    SVClientState(GL_VERTEX_ARRAY, true);
    // Coordinates count only when the flag is set and the pointer is present. A second texture is
    // one whose handle is not 0xFFFF.
    bool const uvs = (mesh->flags & 0x02) && mesh->texCoords;
    bool const secondTexture = mesh->material && mesh->material->textureHandles[1] != 0xFFFF;
    if (uvs) {
        // Even with a second texture the array must point at this mesh's own
        // coordinates: the last mesh's array may be shorter or gone.
        if (secondTexture) SVOutOnce("Multi-Texturing not yet implemented\n");
        glTexCoordPointer(2, GL_FLOAT, 0, mesh->texCoords);
        SVClientState(GL_TEXTURE_COORD_ARRAY, true);
    } else {
        SVClientState(GL_TEXTURE_COORD_ARRAY, false);
    }
    if (mesh->flags & 0x04) {
        glNormalPointer(GL_FLOAT, 0, mesh->normals);
        SVClientState(GL_NORMAL_ARRAY, true);
    } else {
        SVClientState(GL_NORMAL_ARRAY, false);
    }
    if (mesh->flags & 0x08) {
        glColorPointer(4, GL_FLOAT, 0, mesh->colors);
        SVClientState(GL_COLOR_ARRAY, true);
    } else {
        SVClientState(GL_COLOR_ARRAY, false);
    }
    if (mesh->flags & 0x10) {
        // On this fixed-function path, triangles and calls are counted only when countStatistics
        // is set, unlike the shader path.
        if (countStatistics) {
            if (drawing2D) {
                triangles2D += mesh->indexCount / 3;
                ++drawCalls2D;
            } else {
                triangles3D += mesh->indexCount / 3;
                ++drawCalls3D;
            }
        }
        glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_SHORT, mesh->indices);
    } else {
        glDrawArrays(GL_TRIANGLES, 0, mesh->vertexCount);
    }
    // After a two-texture mesh, the coordinate array is turned off and client texture unit 0 is
    // selected again.
    if (uvs && secondTexture) {
        SVClientState(GL_TEXTURE_COORD_ARRAY, false);
        glClientActiveTexture(GL_TEXTURE0);
    }
}

void Engine::DoPostEffect() {
    ShaderSupport::UseAttributeArrays(&device->attributeArrays);
    // The bloom effect runs on captureTarget only when that index exists in the registry and holds
    // a shader; otherwise nothing happens.
    if (kBloomShader < static_cast<int>(shaders.length) && shaders[kBloomShader]) {
        shaders[kBloomShader]->RenderEffect(captureTarget, this);
    }
}

}  // namespace SelvaEngine
