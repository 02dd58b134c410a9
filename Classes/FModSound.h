/*
 * Declares a non-copyable sound service that keeps one event slot per sound id and, per category
 * index, one category slot with an on/off flag. It owns its event system and its listener and
 * event vectors through unique pointers. It works against the kit passed to its constructor or a
 * default one. GameData builds it, calls init at once, and calls release before deleting it.
 */
#pragma once
// The game's one audio service: sounds by id 0..52, categories 0 master,
// 1 music, 2 sfx, reverb presets by index, one 3D listener. It hides the
// audio kit; the kit advances only inside updateAll.

#include <memory>

#include "SVMath.h"
#include "audio/EventSystem.h"

class FModSound {
public:
    using Vector = SelvaEngine::SVMath::Vector;
    // Sizes events, so each id from 0 to 52 has its own slot.
    static constexpr int kNumEvents = 53;
    // Sizes both categoryEnabled and categories, which run in parallel by category index.
    static constexpr int kNumCategories = 3;

    FModSound();
    // Only a reference is kept in kit_, so the kit passed in must outlive this object.
    explicit FModSound(audio::Kit& kit);  // a kit of the caller's choice (tests)
    ~FModSound();
    FModSound(const FModSound&) = delete;
    FModSound& operator=(const FModSound&) = delete;

    void init();
    void release();

    void play(int id, Vector* position, Vector* velocity);
    void stop(int id, bool immediate);
    void pause(int id);
    void resume(int id);
    void resumeAll();
    void stopAll();
    bool isPlaying(int id);
    void setSoundVolume(int id, float volume);
    void setVolume(int category, float volume);
    void setParamValue(int parameterIndex, int id, float value);
    void enableCategory(int category, bool on);
    bool IsCategoryEnabled(int category);
    void enableReverb(int preset);
    void disableReverb();
    audio::Event updateEvent3DAttributes(audio::Event event, int id, Vector* position, Vector* velocity, bool restart);
    void updateEvent3DAttributes(int id, Vector* position, Vector* velocity, bool restart);
    void updateAll(Vector* position, Vector* forward, Vector* up, Vector* velocity);
    void freeAllEvents();
    bool IsOtherAudioPlaying();

    int currentMusic;
    bool categoryEnabled[kNumCategories];
    audio::Event events[kNumEvents];
    audio::EventCategory categories[kNumCategories];
    std::unique_ptr<audio::EventSystem> eventSystem;
    audio::EventProject project;
    int currentReverb;
    int queuedMusic;
    int purgeSlots[3];
    std::unique_ptr<Vector> listenerPosition, listenerForward, listenerUp, listenerVelocity;
    std::unique_ptr<Vector> eventPosition, eventVelocity;

private:
    struct TopCategory;
    TopCategory topCategory(const audio::Event& event) const;
    bool switchOn(int category) const;

    audio::Kit& kit_;
};
