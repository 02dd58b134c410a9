#pragma once

#include "Array.h"

// The engine's abstract sound object. Nothing in this program implements it;
// the manager only checks the looping of sounds held in its list.
class SVSoundInterface {
public:
    virtual ~SVSoundInterface() {}
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Play() = 0;  // fifth slot, counting the two destructor slots
    virtual void SetVolume(float) = 0;
    virtual bool IsPlaying() const = 0;
    virtual void Rewind() = 0;  // eighth slot

    bool held = false;
    bool loopEnded = false;
};

// The sound objects owned by the application manager.
class SVSoundRessource {
public:
    SVSoundRessource() {}
    ~SVSoundRessource();
    SVSoundRessource(SVSoundRessource const&) = delete;
    SVSoundRessource& operator=(SVSoundRessource const&) = delete;

    void freeAllRessources();
    void checkLooping();

    Array<SVSoundInterface*> sounds;
};
