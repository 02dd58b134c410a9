/*
 * Holds the machinery the shader programs share for talking to GL: name lookups, uniform sends
 * filtered through a per-program UniformCache, and vertex attribute arrays tracked as bits in an
 * AttributeArrays. Two file-level pointers hold the cache and the attribute state now in use. A
 * program selects its cache when made current, and every Send call then consults that cache.
 * PointArray marks each attribute it enables as wanted; DisableArray removes the mark and, unless
 * deferring, disables the array at once; SwitchOffUnwantedArrays settles the difference before a
 * draw. AttributeSet and TangentUniforms bundle these calls for a program's attributes and its
 * tangent-space uniforms.
 */
#include "ShaderSupport.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <string>

#include "Engine.h"
#include "Mesh.h"

namespace SelvaEngine {
namespace ShaderSupport {

// GLSL's pow is undefined for a base below 0 and for 0 raised to a power of 0 or less. These cases
// give 0 for a positive power and 1 otherwise.
char const* const kPowerFunction =
    "float Power(float x, float p) { return x > 0.0 ? pow(x, p) : (p > 0.0 ? 0.0 : 1.0); }\n";

char const* const kWorldTexturedVertex =
    "uniform mat4 u_WorldMatrix;\n"
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_Position = u_WorldMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

int AttributeLocation(int program, char const* name) {
    // A program of 0 or -1 skips GL and reports -1, so every send that uses the result does
    // nothing.
    return program > 0 ? glGetAttribLocation(static_cast<GLuint>(program), name) : -1;
}

int UniformLocation(int program, char const* name) {
    return program > 0 ? glGetUniformLocation(static_cast<GLuint>(program), name) : -1;
}

namespace {
UniformCache* currentUniforms = nullptr;
AttributeArrays* currentArrays = nullptr;

// False when the current program already holds the value at `location`.
bool Changes(int location, void const* data, unsigned int size) {
    // A location of -1 is an absent uniform, so nothing is sent. With no cache selected, every
    // value counts as a change.
    if (location == -1) return false;
    return !currentUniforms || !currentUniforms->Holds(location, data, size);
}
}  // namespace

bool UniformCache::Holds(int location, void const* data, unsigned int size) {
    // Values above 64 bytes (16 floats) and negative locations are never cached, so they are sent
    // every time.
    if (location < 0 || size > sizeof(Slot::value)) return false;
    unsigned int const index = static_cast<unsigned int>(location);
    // Locations are small and dense; a new one grows the table once.
    if (index >= slots.size()) slots.resize(index + 1);
    Slot& slot = slots[index];
    // A different size counts as a change even when the leading bytes are equal. A slot of size 0
    // never matches a nonzero size.
    if (slot.size == size && std::memcmp(slot.value, data, size) == 0) return true;
    slot.size = size;
    std::memcpy(slot.value, data, size);
    return false;
}

void UseUniformCache(UniformCache* cache) { currentUniforms = cache; }

UniformCache* CurrentUniformCache() { return currentUniforms; }

void UseAttributeArrays(AttributeArrays* arrays) { currentArrays = arrays; }

AttributeArrays* CurrentAttributeArrays() { return currentArrays; }

void SwitchOffUnwantedArrays() {
    if (!currentArrays) return;
    // For example, on 0b0111 and wanted 0b0101 leave off at 0b0010, so only index 1 is disabled
    // and on becomes 0b0101.
    unsigned int off = currentArrays->on & ~currentArrays->wanted;
    // The loop stops at the highest set bit rather than walking all 32.
    for (GLuint index = 0; off; ++index, off >>= 1) {
        if (off & 1u) glDisableVertexAttribArray(index);
    }
    currentArrays->on = currentArrays->wanted;
}

void Send1f(int location, float v) {
    if (Changes(location, &v, sizeof v)) glUniform1f(location, v);
}

void Send1i(int location, int v) {
    if (Changes(location, &v, sizeof v)) glUniform1i(location, v);
}

void Send3f(int location, float const* v) {
    // The pointer forms cache exactly 3 or 4 floats read from v, so v must hold that many.
    if (Changes(location, v, 3 * sizeof(float))) glUniform3fv(location, 1, v);
}

void Send3f(int location, float x, float y, float z) {
    float const v[3] = {x, y, z};
    // The values are packed into an array so the cache compares the same bytes as the pointer form
    // does.
    if (Changes(location, v, sizeof v)) glUniform3f(location, x, y, z);
}

void Send4f(int location, float const* v) {
    if (Changes(location, v, 4 * sizeof(float))) glUniform4fv(location, 1, v);
}

void Send4f(int location, float x, float y, float z, float w) {
    float const v[4] = {x, y, z, w};
    if (Changes(location, v, sizeof v)) glUniform4f(location, x, y, z, w);
}

void SendMatrix3(int location, float const* m) {
    if (Changes(location, m, 9 * sizeof(float))) glUniformMatrix3fv(location, 1, GL_FALSE, m);
}

void SendMatrix4(int location, float const* m) {
    if (Changes(location, m, 16 * sizeof(float))) glUniformMatrix4fv(location, 1, GL_FALSE, m);
}

void AssignSampler(int program, char const* name, int unit) { Send1i(UniformLocation(program, name), unit); }

void AssignSamplerArray(int program) {
    // Units 0 to 7 map to s_texture[0] through s_texture[7]. An element the program lacks has
    // location -1 and is skipped.
    for (int unit = 0; unit < 8; ++unit) {
        std::string const name = "s_texture[" + std::to_string(unit) + "]";
        AssignSampler(program, name.c_str(), unit);
    }
}

void PointArray(int location, int size, float const* data, unsigned int buffer) {
    if (location == -1) return;
    GLuint const index = static_cast<GLuint>(location);
    // Only locations below 32 fit the bit masks. Higher locations, and calls made with no
    // AttributeArrays, go straight to GL every time.
    if (currentArrays && index < 32) {
        unsigned int const bit = 1u << index;
        currentArrays->wanted |= bit;
        // GL is called only when the bit was off, so pointing the same attribute again across
        // meshes costs no enable call.
        if (!(currentArrays->on & bit)) {
            glEnableVertexAttribArray(index);
            currentArrays->on |= bit;
        }
    } else {
        glEnableVertexAttribArray(index);
    }
    // With a buffer, the attribute reads from offset 0 of that buffer; otherwise data points at
    // client memory.
    if (buffer) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, 0, nullptr);
    } else {
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, 0, data);
    }
}

void DisableArray(int location) {
    if (location == -1) return;
    GLuint const index = static_cast<GLuint>(location);
    if (!currentArrays || index >= 32) {
        glDisableVertexAttribArray(index);
        return;
    }
    unsigned int const bit = 1u << index;
    currentArrays->wanted &= ~bit;
    // While deferring, the array stays on in GL and in on. SwitchOffUnwantedArrays disables it
    // before the next draw unless a later PointArray wants it again.
    if (currentArrays->deferring) return;
    glDisableVertexAttribArray(index);
    currentArrays->on &= ~bit;
}

namespace {
struct ArraySource {
    int size;
    float const* data;
    unsigned int buffer;
    bool flagged;
};

ArraySource SourceOf(Mesh const& mesh, MeshArray array) {
    switch (array) {
        // Positions are always flagged. Normals, tangents and binormals share flag bit 0x04, so a
        // mesh with that bit set is taken to offer all three.
        case kPositions: return {3, mesh.positions, mesh.positionBuffer, true};
        case kTexCoords: return {2, mesh.texCoords, mesh.texCoordBuffer, (mesh.flags & 0x02) != 0};
        case kNormals: return {3, mesh.normals, mesh.normalBuffer, (mesh.flags & 0x04) != 0};
        case kTangents: return {3, mesh.tangents, mesh.tangentBuffer, (mesh.flags & 0x04) != 0};
        case kBinormals: return {3, mesh.binormals, mesh.binormalBuffer, (mesh.flags & 0x04) != 0};
        case kColors: return {4, mesh.colors, mesh.colorBuffer, (mesh.flags & 0x08) != 0};
    }
    // This is reached only for a value outside the enum, and the false flag keeps PointOne from
    // pointing it.
    return {0, nullptr, 0, false};
}
}  // namespace

void AttributeSet::Add(char const* name, MeshArray array) {
    // Beyond six attributes, further Adds are dropped without notice.
    if (count < static_cast<int>(sizeof slots / sizeof slots[0])) slots[count++] = {name, array, -1};
}

void AttributeSet::Locate(int program) {
    for (int i = 0; i < count; ++i) slots[i].location = AttributeLocation(program, slots[i].name);
}

bool AttributeSet::PointOne(int i, Mesh const& mesh, bool buffers) const {
    Slot const& slot = slots[i];
    ArraySource const source = SourceOf(mesh, slot.array);
    // Returns false and points nothing when the program lacks the attribute or the mesh does not
    // flag the array.
    if (slot.location == -1 || !source.flagged) return false;
    // An array the mesh flags but never filled stays off: GL would read through a null pointer.
    bool const fromBuffer = buffers && mesh.vboActive;
    // For example, buffers true with vboActive false selects data, so a null data pointer skips
    // the attribute even when a buffer exists.
    if (fromBuffer ? source.buffer == 0 : source.data == nullptr) return false;
    PointArray(slot.location, source.size, source.data, fromBuffer ? source.buffer : 0);
    return true;
}

void AttributeSet::Point(Mesh const& mesh, bool buffers) const {
    // The per-attribute results are dropped, and skipped attributes are left as they were.
    for (int i = 0; i < count; ++i) PointOne(i, mesh, buffers);
}

void AttributeSet::Disable() const {
    for (int i = 0; i < count; ++i) DisableArray(slots[i].location);
}

void TangentUniforms::Locate(int program, char const* index) {
    std::string const i = index;
    mvp = UniformLocation(program, "u_ModelViewProjectionMatrix");
    modelMatrix = UniformLocation(program, "u_ModelMatrix");
    // With index "[0]" the name becomes "u_lightdirmodel[0]". The matrix, eye, colour and power
    // names take no index.
    lightDirection = UniformLocation(program, ("u_lightdirmodel" + i).c_str());
    eyePosition = UniformLocation(program, "u_eyeposmodel");
    color = UniformLocation(program, "glColor");
    ambient = UniformLocation(program, ("u_AmbientColor" + i).c_str());
    diffuse = UniformLocation(program, ("u_DiffuseColor" + i).c_str());
    specular = UniformLocation(program, ("u_SpecularColor" + i).c_str());
    specularPower = UniformLocation(program, "u_SpecularPower");
}

void TangentUniforms::SendMatrices(Engine const& engine) const {
    SendMatrix4(mvp, engine.viewProjection);
    // The 3x3 slot is fed the engine's normalMatrix.
    SendMatrix3(modelMatrix, engine.normalMatrix);
}

void TangentUniforms::SendLightEyeColour(Engine const& engine) const {
    // Only light 0 is sent, whatever index the locations were found with.
    SVMath::Vector const& light = engine.modelLightDirection[0];
    Send3f(lightDirection, light.x, light.y, light.z);
    SVMath::Vector const& eye = engine.modelEyePosition;
    Send3f(eyePosition, eye.x, eye.y, eye.z);
    Send4f(color, engine.color);
}

}  // namespace ShaderSupport
}  // namespace SelvaEngine
