/*
 * Drives one screen's status bits through a fade protocol: add and remove change status and notify
 * the screen at once. requestPage stores pending bits and starts a fade-out, and step, called each
 * frame, moves alpha by elapsed milliseconds times fadeSpeed. When a fade-out ends, step either
 * finishes a leave or swaps in the pending bits together with a fade-in. One touch pointer owns
 * the screen at a time, and events go on only while no lock bit is set.
 */
#include "PageFader.h"

#include "ApplicationManager.h"
#include "MenuElements.h"
#include "MenuSound.h"

PageFader::PageFader(Roles const& roles, Screen& screen) : roles(roles), screen_(screen) {}

void PageFader::reset(SelvaEngine::ApplicationManager* manager) {
    manager_ = manager;
    status = 0;
    alpha = 1.0f;
    fadeSpeed = kFast;
    pendingAdd = pendingRemove = 0;
    switchRequested = false;
    activeTouch = nullptr;
}

void PageFader::add(std::uint64_t bits) {
    status |= bits;
    screen_.onStatusChange(bits, 0);
}

void PageFader::remove(std::uint64_t bits) {
    status &= ~bits;
    screen_.onStatusChange(0, bits);
}

void PageFader::requestPage(std::uint64_t addBits, std::uint64_t removeBits) {
    pendingAdd = addBits;
    pendingRemove = removeBits;
    // Pending bits wait until the fade-out reaches zero alpha; a second request before then
    // overwrites them.
    add(roles.fadeOut);
}

void PageFader::leave(short module) {
    nextModule = module;
    add(roles.leave);
}

void PageFader::fadeInAdded() {
    alpha = 0.0f;
    MenuSound::play(MenuSound::kFadeIn);
}

void PageFader::fadeOutAdded() {
    alpha = 1.0f;
    MenuSound::play(MenuSound::kFadeOut);
}

void PageFader::enteringAdded() {
    add(roles.fadeIn);
    // The slow speed lasts until this fade-in completes, where step sets it back to kFast.
    fadeSpeed = kSlow;
}

void PageFader::leaveAdded() {
    add(roles.fadeOut);
    fadeSpeed = kSlow;
}

void PageFader::leaveRemoved() {
    if (manager_) manager_->SetCurrentApplicationModule(static_cast<unsigned int>(nextModule));
    // switchRequested is set whether or not a manager was given.
    switchRequested = true;
}

void PageFader::roleActions(std::uint64_t added, std::uint64_t removed) {
    if (added & roles.fadeIn) fadeInAdded();
    if (added & roles.fadeOut) fadeOutAdded();
    if (added & roles.entering) enteringAdded();
    if (added & roles.leave) leaveAdded();
    if (removed & roles.leave) leaveRemoved();
}

void PageFader::step() {
    // The frame interval as the low 32 bits; a clock that stepped back moves nothing.
    float ms = manager_ ? static_cast<float>(static_cast<std::int32_t>(manager_->GetElapsedTimeMillis())) : 0.0f;
    if (ms < 0.0f) ms = 0.0f;
    if (status & roles.fadeIn) {
        // At kFast a 16 ms frame adds 0.064, so a full fade takes about 250 ms; kSlow halves that
        // rate.
        alpha += ms * fadeSpeed;
        if (alpha >= 1.0f) {
            alpha = 1.0f;
            fadeSpeed = kFast;
            remove(roles.fadeIn);
            // An entering fade-in ends the entering state together with the fade-in.
            if (status & roles.entering) remove(roles.entering);
        }
    }
    if (status & roles.fadeOut) {
        alpha -= ms * fadeSpeed;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            remove(roles.fadeOut);
            if (status & roles.leave) {
                remove(roles.leave);
            } else {
                // Status is written directly so the screen gets a single notification carrying
                // both the pending bits and the fade-in bit, not separate add and remove calls.
                status = (status | pendingAdd | roles.fadeIn) & ~pendingRemove;
                screen_.onStatusChange(pendingAdd | roles.fadeIn, pendingRemove);
            }
        }
    }
}

bool PageFader::touchBegin(void const* touch) {
    if (activeTouch) return false;
    // A begin during a lock still claims ownership, so that finger's end later frees the screen;
    // any second finger is ignored until then.
    activeTouch = touch;
    return !locked();
}

bool PageFader::touchMove(void const* touch) { return touch == activeTouch && !locked(); }

bool PageFader::touchEnd(void const* touch) {
    if (touch != activeTouch) return false;
    activeTouch = nullptr;
    return !locked();
}

int PageFader::menuButtonY() const {
    return MenuElements::getMenuButtonY() + MenuElements::getBottomBarAnimOffset(alpha);
}

int PageFader::backButtonY() const { return MenuElements::getBackButtonY() + MenuElements::getTopBarAnimOffset(alpha); }
