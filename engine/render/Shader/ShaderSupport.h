#pragma once
// What every shader program does the same way: look up locations, send a
// uniform only when the linked program has it and does not hold the value
// already, and point attributes at a mesh's arrays or vertex buffers.

#include <vector>

namespace SelvaEngine {

class Engine;
class Mesh;

namespace ShaderSupport {

// What a program last sent to each of its uniform locations, so that a value
// it already holds is not sent again. Uniform values belong to the program,
// so one cache per program stays true across program switches.
class UniformCache {
public:
    // True when `location` already holds these bytes; otherwise they are
    // remembered as sent and false is returned.
    bool Holds(int location, void const* data, unsigned int size);
    void Forget() { slots.clear(); }

private:
    struct Slot {
        unsigned int size = 0;  // 0: nothing sent yet
        float value[16];
    };
    std::vector<Slot> slots;
};

// The cache of the program in use (set when a program is made current); null
// sends every value.
void UseUniformCache(UniformCache* cache);
UniformCache* CurrentUniformCache();

// The vertex attribute arrays of one GL context: those switched on in GL and
// those the draw being prepared reads (a bit per location below 32). While
// `deferring` (the engine's own mesh draws), a program done with a mesh only
// takes its arrays off the wanted set; the next draw switches off in GL what
// is on but no longer wanted, so an array that the next mesh reads again
// stays on. Otherwise switching an array off reaches GL at once.
struct AttributeArrays {
    unsigned int on = 0;
    unsigned int wanted = 0;
    bool deferring = false;
};
// The current context's arrays; null goes straight to GL.
void UseAttributeArrays(AttributeArrays* arrays);
AttributeArrays* CurrentAttributeArrays();
// Before a draw: arrays on but not wanted are switched off.
void SwitchOffUnwantedArrays();

// The vertex arrays of a mesh that attributes read.
enum MeshArray { kPositions, kTexCoords, kNormals, kTangents, kBinormals, kColors };

// -1 when there is no program or no such active name.
int AttributeLocation(int program, char const* name);
int UniformLocation(int program, char const* name);

// Uploads; a location of -1 sends nothing, nor does a value the current
// program's cache says its location already holds.
void Send1f(int location, float v);
void Send1i(int location, int v);
void Send3f(int location, float const* v);
void Send3f(int location, float x, float y, float z);
void Send4f(int location, float const* v);
void Send4f(int location, float x, float y, float z, float w);
void SendMatrix3(int location, float const* m);
void SendMatrix4(int location, float const* m);

// Samplers of the current program: `name` reads texture unit `unit`.
void AssignSampler(int program, char const* name, int unit);
// "s_texture[0]" .. "s_texture[7]" read units 0 .. 7.
void AssignSamplerArray(int program);

// The attributes of one program and the mesh arrays that feed them.
class AttributeSet {
public:
    void Add(char const* name, MeshArray array);
    void Locate(int program);
    int Location(int i) const { return slots[i].location; }
    // Switches on and points every attribute whose location exists and whose
    // array the mesh has; `buffers` allows the mesh's vertex buffers.
    void Point(Mesh const& mesh, bool buffers) const;
    // Only the attribute at position `i` of the set.
    bool PointOne(int i, Mesh const& mesh, bool buffers) const;
    void Disable() const;

private:
    struct Slot {
        char const* name;
        MeshArray array;
        int location;
    };
    Slot slots[6] = {};
    int count = 0;
};

// Switches on `location` and points it at `size` floats per vertex, from the
// client array or, when `buffer` is not 0, from that vertex buffer.
void PointArray(int location, int size, float const* data, unsigned int buffer);
void DisableArray(int location);

// The uniforms that the tangent-space programs share by name. `index` is
// appended to the light and colour names ("[0]" for the two-light programs).
struct TangentUniforms {
    int mvp = -1;
    int modelMatrix = -1;
    int lightDirection = -1;
    int eyePosition = -1;
    int color = -1;
    int ambient = -1;
    int diffuse = -1;
    int specular = -1;
    int specularPower = -1;

    void Locate(int program, char const* index);
    // Every draw: the model-view-projection matrix and the model rotation.
    void SendMatrices(Engine const& engine) const;
    // When dirty: light 0's model-space direction, the eye and the colour.
    void SendLightEyeColour(Engine const& engine) const;
};

// pow for lighting terms: 0 to the power 0 is 1 rather than undefined.
extern char const* const kPowerFunction;
// Position through u_WorldMatrix, the texture coordinate passed on as v_texCoord.
extern char const* const kWorldTexturedVertex;

}  // namespace ShaderSupport
}  // namespace SelvaEngine
