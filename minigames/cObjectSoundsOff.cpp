/*
 * Turns the application's sound manager off while the guard lives and remembers its earlier
 * switch; the destructor puts that back only when the constructor found a manager.
 */
#include "minigames/cObjectSoundsOff.h"

#include "app/cApplication.h"
#include "media/cSoundManager.h"

namespace {

cSoundManager* Sounds() { return gApplication ? gApplication->mSoundManager : nullptr; }

} // namespace

cObjectSoundsOff::cObjectSoundsOff() {
    if (cSoundManager* sounds = Sounds()) {
        mWasEnabled = sounds->mEnabled;
        mHeld = true;
        sounds->mEnabled = false;
    }
}

cObjectSoundsOff::~cObjectSoundsOff() {
    if (!mHeld) return;
    if (cSoundManager* sounds = Sounds()) sounds->mEnabled = mWasEnabled;
}
