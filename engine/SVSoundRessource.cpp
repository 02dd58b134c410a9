/*
 * Owns a list of sound objects: freeing deletes each one and leaves null entries. checkLooping
 * rewinds and replays every unheld sound whose loop ended.
 */
#include "SVSoundRessource.h"

SVSoundRessource::~SVSoundRessource() {
    freeAllRessources();
    freeAllRessources();
    ArrayRemoveAll(sounds);
}

void SVSoundRessource::freeAllRessources() {
    for (unsigned int i = 0; i < sounds.length; ++i) {
        delete sounds[i];
        sounds[i] = nullptr;
    }
}

void SVSoundRessource::checkLooping() {
    for (unsigned int i = 0; i < sounds.length; ++i) {
        SVSoundInterface* s = sounds[i];
        if (!s || s->held || !s->loopEnded) continue;
        s->loopEnded = false;
        s->Rewind();
        s->Play();
    }
}
