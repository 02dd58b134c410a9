/*
 * Gives each shader program its GL program object and a uniform cache tied to it, and builds
 * programs from GLSL text through ES2LoadShader and ES2LoadProgram. It also multiplies 4x4
 * matrices. LoadBindShader reads both sources from the application root, then hands them to
 * ES2LoadProgram. UseShader makes the program current and selects its cache, so ShaderSupport's
 * sends skip values the program already holds. The cache is reset whenever programObject no longer
 * matches the program it was filled for, and the destructor withdraws the cache from ShaderSupport
 * if it is still the current one.
 */
#include "ShaderBaseStruct.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <string>
#include <vector>

#include "FileInterface.h"
#include "SVFile.h"
#include "SVOut.h"
#include "Utf8.h"
#include "files/AtomicFile.h"

namespace SelvaEngine {

// Shared by every object, and -1 until the first construction.
int ShaderBaseStruct::shaderIndexIntern = -1;

ShaderBaseStruct::ShaderBaseStruct()
    : programObject(-1),
      uniformsDirty(true),
      shaderName("ShaderBaseStruct", false),
      vertexShaderFile(nullptr),
      fragmentShaderFile(nullptr) {
    // This runs before any derived constructor body, so a derived class that copies the value sees
    // its own zero-based position; for example, the third object built after a reset to -1 reads
    // 2.
    ++shaderIndexIntern;
}

ShaderBaseStruct::~ShaderBaseStruct() {
    // Leaving the pointer set would let later sends write into the cache of a destroyed object.
    if (ShaderSupport::CurrentUniformCache() == &sent) ShaderSupport::UseUniformCache(nullptr);
}

void ShaderBaseStruct::UseShader() {
    glUseProgram(static_cast<GLuint>(programObject));
    // Selecting the cache right after glUseProgram keeps the cache in step with the program that
    // sends now reach.
    SelectUniformCache();
}

void ShaderBaseStruct::SelectUniformCache() {
    // A program built again holds none of the values sent to the old one.
    if (sentProgram != programObject) {
        // For example, after LoadBindShader replaces program 3 with 7, the first call finds
        // sentProgram 3, empties the cache and records 7, so every value is sent again.
        sent.Forget();
        sentProgram = programObject;
    }
    ShaderSupport::UseUniformCache(&sent);
}

namespace {
// The whole file as text, read from the bundle (the installed file
// interface's application root) only: program code is never taken from the
// user-writable root, which the file layer would search first.
constexpr std::size_t kMaxShaderSourceBytes = 1 << 20;

// Returns true only when the file was read whole into text. A missing file interface or root, a
// failed UTF-16 to UTF-8 conversion or an empty root each yields false without reading.
bool ReadBundleSource(char const* name, std::string& text) {
    FileInterface* const files = SVFile::fileInterface;
    String const* const root = files ? files->GetAppRootDir() : nullptr;
    std::string rootPath;
    if (!root || !root->buffer || !Utf16ToUtf8(root->buffer, root->length, rootPath) || rootPath.empty()) return false;
    // The name is joined under the root with a slash, so root "/app" and "lit.vsh" give
    // "/app/lit.vsh".
    std::string const path = rootPath + "/" + name;
    // A shader source is a few kilobytes; anything this large is not one.
    kits::ReadOutcome const read = kits::ReadRegularFile(path, kMaxShaderSourceBytes, &text);
    // 1 << 20 is 1,048,576 bytes, the limit passed above. Other failed outcomes return false
    // without a message.
    if (read == kits::ReadOutcome::TooLarge) SVOut("Shader source %s is larger than 1 MB and is not used\n", name);
    if (read == kits::ReadOutcome::NotRegular) SVOut("Shader source %s is not a regular file and is not used\n", name);
    return read == kits::ReadOutcome::Read;
}
}  // namespace

void ShaderBaseStruct::LoadBindShader(char const* vertexFile, char const* fragmentFile) {
    // A null name leaves the stored file names and programObject untouched.
    if (!vertexFile || !fragmentFile) return;
    // Only the pointers are kept, so the caller's strings must outlive this object. They are
    // stored even if reading fails below.
    vertexShaderFile = vertexFile;
    fragmentShaderFile = fragmentFile;
    std::string vertexText;
    std::string fragmentText;
    // The fragment file is read only after the vertex file succeeded. If either read fails, the
    // old program stays.
    if (!ReadBundleSource(vertexFile, vertexText) || !ReadBundleSource(fragmentFile, fragmentText)) return;
    // This is 0 when compiling or linking fails. Because the value changed, the next
    // SelectUniformCache resets the cache.
    programObject = static_cast<int>(ES2LoadProgram(vertexText.c_str(), fragmentText.c_str()));
}

namespace {
void PrintLog(GLuint object, bool program, char const* format) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // A length of 0 or 1 means an empty log holding at most the terminator, so nothing is printed.
    if (length <= 1) return;
    // The buffer is sized from GL's reported length, which includes the terminator, so the text
    // ends in a NUL for %s.
    std::vector<char> log(static_cast<size_t>(length));
    program ? glGetProgramInfoLog(object, length, nullptr, log.data())
            : glGetShaderInfoLog(object, length, nullptr, log.data());
    SVOut(format, log.data());
}
}  // namespace

unsigned int ES2LoadShader(unsigned int type, char const* source) {
    GLuint const shader = glCreateShader(type);
    if (!shader) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // The log is printed before the shader is deleted, because deleting first would lose it.
    if (!compiled) {
        PrintLog(shader, false, "Error compiling shader:\n%s\n");
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

unsigned int ES2LoadProgram(char const* vertexSource, char const* fragmentSource) {
    GLuint const vertex = ES2LoadShader(GL_VERTEX_SHADER, vertexSource);
    if (!vertex) return 0;
    GLuint const fragment = ES2LoadShader(GL_FRAGMENT_SHADER, fragmentSource);
    // The vertex shader already built is deleted so it does not leak.
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint const program = glCreateProgram();
    if (program) {
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
    }
    // The program keeps its shaders; on failure they must not leak either.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    // This is checked only after both shaders are released, so a failed glCreateProgram leaks
    // nothing.
    if (!program) return 0;
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // A failed link prints the program log and deletes the program, which also frees the shaders
    // attached to it.
    if (!linked) {
        PrintLog(program, true, "Error linking program:\n%s\n");
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void esMatrixMultiply(ESMatrix* result, ESMatrix* a, ESMatrix* b) {
    // Products go to tmp first, so result may be the same array as a or b.
    float tmp[16];
    float const* sa = *a;
    float const* sb = *b;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Each element sits at flat index i * 4 + j. Element 0, for instance, is a[0]*b[0] +
            // a[1]*b[4] + a[2]*b[8] + a[3]*b[12].
            tmp[i * 4 + j] = sa[i * 4 + 0] * sb[0 * 4 + j] + sa[i * 4 + 1] * sb[1 * 4 + j] +
                             sa[i * 4 + 2] * sb[2 * 4 + j] + sa[i * 4 + 3] * sb[3 * 4 + j];
        }
    }
    std::memcpy(*result, tmp, sizeof tmp);
}

}  // namespace SelvaEngine
