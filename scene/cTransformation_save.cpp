/*
 * Writes a transformation's values and its controller state into a save document under a key
 * prefix, and reads them back. Save records a controller that comes from a file by its source, id
 * and playback state. Load reopens that controller with LoadController and restores the plain
 * values before or after it, depending on the append flag. SaveCustomController and
 * LoadCustomController handle a run-time controller on their own. For each channel that still has
 * time to run, they store only the remaining time and the end value, and AnimateChannel rebuilds
 * it as a fresh animation.
 */
#include "scene/cTransformation.h"

#include "core/cSaveDocument.h"
#include "scene/cController.h"

using GX50::TVec2;

namespace {

// Key names of the channels of a run-time controller, channels 0 to 4. The last three carry
// no leading dot: saved games have them so.
const char* const kCustomChannelNames[5] = {".cc_pivot", ".cc_position", "cc_scale", "cc_rotation", "cc_opacity"};

} // namespace

// Each key is the prefix plus a fixed suffix; for example, prefix "obj" gives "obj.pivot_x". Load
// reads exactly these suffixes.
void cTransformation::Save(cSaveDocument* doc, const std::string& prefix) {
    if (!doc) return;
    doc->PutFloat(prefix + ".pivot_x", mPivot.x);
    doc->PutFloat(prefix + ".pivot_y", mPivot.y);
    doc->PutFloat(prefix + ".position_x", mPosition.x);
    doc->PutFloat(prefix + ".position_y", mPosition.y);
    doc->PutFloat(prefix + ".scale_x", mScale.x);
    doc->PutFloat(prefix + ".scale_y", mScale.y);
    doc->PutFloat(prefix + ".rotation", mRotation);
    doc->PutFloat(prefix + ".opacity", mOpacity);

    // Only a controller from a controller file can be found again; a run-time one is saved
    // by SaveCustomController.
    cController* c = mController;
    if (c && !c->GetSource().empty() && !c->GetId().empty()) {
        doc->PutBool(prefix + ".has_controller", true);
        doc->PutString(prefix + ".controller_source", c->GetSource());
        doc->PutString(prefix + ".controller_id", c->GetId());
        doc->PutBool(prefix + ".controller_loop", c->GetLoop());
        doc->PutFloat(prefix + ".controller_time", c->GetTime());
        doc->PutFloat(prefix + ".controller_speed", c->GetSpeed());
        doc->PutBool(prefix + ".controller_paused", c->GetPaused());
        doc->PutBool(prefix + ".controller_append", c->GetAppend());
    } else {
        doc->PutBool(prefix + ".has_controller", false);
    }
}

void cTransformation::Load(cSaveDocument* doc, const std::string& prefix) {
    if (!doc) return;
    // The value reading is kept in one place so that each branch can run it at the point the
    // append flag needs; it also marks the matrix stale.
    auto readValues = [&] {
        doc->GetFloat(prefix + ".pivot_x", &mPivot.x);
        doc->GetFloat(prefix + ".pivot_y", &mPivot.y);
        doc->GetFloat(prefix + ".position_x", &mPosition.x);
        doc->GetFloat(prefix + ".position_y", &mPosition.y);
        doc->GetFloat(prefix + ".scale_x", &mScale.x);
        doc->GetFloat(prefix + ".scale_y", &mScale.y);
        doc->GetFloat(prefix + ".rotation", &mRotation);
        float opacity = mOpacity;
        doc->GetFloat(prefix + ".opacity", &opacity);
        SetOpacity(opacity);
        mMatrixValid = false;
    };

    bool hasController = false;
    doc->GetBool(prefix + ".has_controller", &hasController);
    if (!hasController) {
        readValues();
        return;
    }

    bool append = false;
    doc->GetBool(prefix + ".controller_append", &append);
    // An appended controller is rebased on the saved values, so they come first.
    if (append) readValues();

    std::string source, id;
    bool loop = false, paused = false;
    float time = 0.0f, speed = 1.0f;
    doc->GetString(prefix + ".controller_source", &source);
    doc->GetString(prefix + ".controller_id", &id);
    doc->GetBool(prefix + ".controller_loop", &loop);
    doc->GetFloat(prefix + ".controller_time", &time);
    doc->GetFloat(prefix + ".controller_speed", &speed);
    doc->GetBool(prefix + ".controller_paused", &paused);

    // The saved file name is data from the player's folder: LoadController reads it through
    // the path resolver, which refuses names that leave the game or user folder.
    if (cController* c = LoadController(source, id)) {
        // A plain controller is attached first and then positioned. An appended one is attached
        // only after its speed, loop, append flag and time are set.
        if (!append) SetController(c, false);
        c->SetSpeed(speed);
        c->SetLoop(loop);
        c->SetAppend(append);
        // A paused controller is moved to the saved time and evaluated once with a zero step, so
        // its values apply before it is held. A running controller that does not loop only gets
        // its time. A looping one keeps the time LoadController gave it.
        if (paused) {
            c->SetTime(time);
            c->Update(0.0f);
            c->SetPaused(true);
        } else if (!loop) {
            c->SetTime(time);
        }
        if (append) SetController(c, true);
    }

    // Without append the saved values replace what the controller just applied.
    if (!append) readValues();
    mMatrixValid = false;
}

void cTransformation::SaveCustomController(cSaveDocument* doc, const std::string& prefix) {
    if (!doc || !mController) return;
    cController* c = mController;
    for (int channel = 0; channel < cController::kChannelCount; ++channel) {
        const stControllerChannel& ch = c->GetChannel(channel);
        if (ch.keys.empty()) continue;
        // The remaining time runs from the controller's current time to the last key; for example,
        // a last key at 3.0 and a time of 1.2 leave 1.8. The negated comparison skips finished
        // channels and a NaN result alike.
        const float remaining = ch.keys.back().time - c->GetTime();
        if (!(remaining > 0.0f)) continue;
        const std::string key = prefix + kCustomChannelNames[channel];
        TVec2 target = ch.keys.back().value;
        // For an appended controller the stored value is the offset from the first key; for
        // example, keys going from 10 to 25 store 15.
        if (c->GetAppend()) target -= ch.keys.front().value;
        doc->PutFloat(key + ".time", remaining);
        doc->PutBool(key + ".spline", c->GetSpline());
        doc->PutBool(key + ".append", c->GetAppend());
        doc->PutFloat(key + ".x", target.x);
        doc->PutFloat(key + ".y", target.y);
    }
}

void cTransformation::LoadCustomController(cSaveDocument* doc, const std::string& prefix) {
    if (!doc) return;
    for (int channel = 0; channel < cController::kChannelCount; ++channel) {
        const std::string key = prefix + kCustomChannelNames[channel];
        float time = 0.0f;
        // A channel is restored only when its time key exists, and SaveCustomController writes
        // that key only for channels that have time left.
        if (!doc->GetFloat(key + ".time", &time)) continue;
        TVec2 value;
        bool spline = false, append = false;
        doc->GetFloat(key + ".x", &value.x);
        doc->GetFloat(key + ".y", &value.y);
        doc->GetBool(key + ".spline", &spline);
        doc->GetBool(key + ".append", &append);
        AnimateChannel(channel, time, append, spline, false, value);
    }
}
