/*
 * Fills the framebuffer entry-point table by name from the current GL context.
 */
#include "GLFramebufferApi.h"

#include <string>

#include "window/Window.h"

namespace SelvaEngine {

namespace {
template <typename F>
bool Fetch(F& slot, char const* name, bool es2) {
    // On ES 1.1 the name gains a suffix, so glGenFramebuffers is looked up as
    // glGenFramebuffersOES.
    std::string const full = std::string(name) + (es2 ? "" : "OES");
    slot = reinterpret_cast<F>(kits::GLContext::GetProcAddress(full.c_str()));
    return slot != nullptr;
}
}  // namespace

bool GLFramebufferApi::Load(bool es2) {
    // Fetch comes before && ok on each line, so a failure never short-circuits the rest. Every
    // slot is fetched, missing ones are left null, and ok ends false if any is missing.
    bool ok = Fetch(genFramebuffers, "glGenFramebuffers", es2);
    ok = Fetch(deleteFramebuffers, "glDeleteFramebuffers", es2) && ok;
    ok = Fetch(bindFramebuffer, "glBindFramebuffer", es2) && ok;
    ok = Fetch(genRenderbuffers, "glGenRenderbuffers", es2) && ok;
    ok = Fetch(deleteRenderbuffers, "glDeleteRenderbuffers", es2) && ok;
    ok = Fetch(bindRenderbuffer, "glBindRenderbuffer", es2) && ok;
    ok = Fetch(renderbufferStorage, "glRenderbufferStorage", es2) && ok;
    ok = Fetch(framebufferRenderbuffer, "glFramebufferRenderbuffer", es2) && ok;
    ok = Fetch(framebufferTexture2D, "glFramebufferTexture2D", es2) && ok;
    ok = Fetch(checkFramebufferStatus, "glCheckFramebufferStatus", es2) && ok;
    return ok;
}

}  // namespace SelvaEngine
