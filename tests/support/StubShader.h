#pragma once
// A registry entry for tests: one shared GL program that fills with the
// engine's colour through its MVP, and a record of what the engine asked.

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "Engine.h"
#include "Mesh.h"
#include "ShaderBaseStruct.h"

namespace testing_support {

struct ShaderCalls {
    std::vector<int> drawnWith;  // registry index of every UpdateMeshData
    std::vector<int> inactive;   // registry index of every SetInActive
    int uniformUploads = 0;      // UpdateMeshData calls that found the uniforms dirty
};

inline unsigned int SolidColourProgram() {
    return SelvaEngine::ES2LoadProgram(
        "attribute vec3 a_position;\n"
        "uniform mat4 u_mvp;\n"
        "void main() { gl_Position = u_mvp * vec4(a_position, 1.0); }\n",
        "precision mediump float;\n"
        "uniform vec4 u_color;\n"
        "void main() { gl_FragColor = u_color; }\n");
}

class StubShader : public SelvaEngine::ShaderBaseStruct {
public:
    StubShader(ShaderCalls& calls, int index, unsigned int program) : calls_(calls), index_(index), program_(program) {
        shaderName = SelvaEngine::String(("Stub" + std::to_string(index)).c_str(), false);
    }
    void Init(SelvaEngine::Engine*) override {
        programObject = static_cast<int>(program_);
        position_ = glGetAttribLocation(program_, "a_position");
        mvp_ = glGetUniformLocation(program_, "u_mvp");
        color_ = glGetUniformLocation(program_, "u_color");
    }
    void UpdateMeshData(SelvaEngine::Mesh* mesh, SelvaEngine::Engine* engine) override {
        calls_.drawnWith.push_back(index_);
        if (uniformsDirty) ++calls_.uniformUploads;
        uniformsDirty = false;
        // One program is shared by all stubs, so its uniforms are sent every time.
        glUniformMatrix4fv(mvp_, 1, GL_FALSE, engine->viewProjection);
        glUniform4fv(color_, 1, engine->color);
        if (mesh && position_ >= 0) {
            glVertexAttribPointer(static_cast<GLuint>(position_), 3, GL_FLOAT, GL_FALSE, 0, mesh->positions);
            glEnableVertexAttribArray(static_cast<GLuint>(position_));
        }
    }
    void SetInActive() override {
        calls_.inactive.push_back(index_);
        if (position_ >= 0) glDisableVertexAttribArray(static_cast<GLuint>(position_));
    }

private:
    ShaderCalls& calls_;
    int index_;
    unsigned int program_;
    GLint position_ = -1;
    GLint mvp_ = -1;
    GLint color_ = -1;
};

// Replaces the engine's programs with 31 stubs over one program.
inline void RegisterStubs(SelvaEngine::Engine& engine, ShaderCalls& calls) {
    ArrayReleaseClasses(engine.shaders);
    ArrayRemoveAll(engine.shaders);
    ArrayRemoveAll(engine.shaderTriangles);
    engine.currentProgram = -1;
    unsigned int const program = SolidColourProgram();
    for (int i = 0; i < 31; ++i) engine.ShaderRegister(new StubShader(calls, i, program));
}

}  // namespace testing_support
