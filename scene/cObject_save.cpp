/*
 * Writes an object and its subtree into a save document and reads them back. SaveState fills one
 * block per object with its flags, timers, fade, transformation, graphics, playing sound ids,
 * animation and the names of children taken out. It then recurses into the children, so each
 * child's block nests under its name inside the parent's block; a top-level call writes straight
 * into the given document. LoadState mirrors this: it finds the block by name, or uses the current
 * object at top level, applies the stored fields and recurses with the same block, so children are
 * matched by name. SaveKindState runs before the children are saved, while LoadKindState runs
 * after they are loaded.
 */
#include "scene/cObject.h"

#include "app/cApplication.h"
#include "core/cSaveDocument.h"
#include "media/cSoundChannel.h"
#include "media/cSoundManager.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObjectAnimation.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace {

// Builds keys such as graphic_00 or sound_12: the index is zero-padded to two digits, and a wider
// index just prints more digits (graphic_100). Save and load must build keys the same way or the
// entries are not found.
std::string NumberedKey(const char* prefix, size_t i) {
    char key[32];
    std::snprintf(key, sizeof key, "%s%02zu", prefix, i);
    return key;
}

} // namespace

// At top level the block is parent itself; otherwise it is a fresh document that is attached to
// parent under the object's name only at the end, after the children have added their own blocks
// to it. A key left out here leaves that field unchanged on load.
void cObject::SaveState(cSaveDocument& parent, bool topLevel) {
    cSaveDocument own;
    cSaveDocument& block = topLevel ? parent : own;
    // Objects that draw through a back render target skip the transformation, and LoadState skips
    // it the same way, so both sides stay in step.
    if (!mBackRenderTarget) {
        cSaveDocument transformation;
        // The transformation is saved into its own document with an empty prefix and embedded as a
        // sub-object, so its keys cannot clash with the object's own keys.
        cTransformation::Save(&transformation, "");
        block.PutValue("transformation", transformation.GetRoot());
    }
    block.PutBool("visible", visible);
    block.PutBool("enabled", enabled);
    block.PutBool("pickable", pickable);
    block.PutBool("picked", picked);
    block.PutBool("tool", tool);
    block.PutString("cursor", cursor);
    block.PutFloat("fade_max_time", fade_max_time);
    block.PutFloat("fade_curr_time", fade_curr_time);
    block.PutFloat("timer_duration", timer_duration);
    block.PutFloat("timer_period", timer_period);
    block.PutFloat("timer_period_time", timer_period_time);
    block.PutUInt("hint_priority", unsigned(hint_priority));
    block.PutInt("id", id);
    block.PutBool("gears_sound", gears_sound);

    // A controller from a file is saved with the transformation; one made by a script is not.
    if (mController && (mController->GetSource().empty() || mController->GetId().empty())) {
        block.PutBool("custom_controller", true);
        cSaveDocument data;
        // The custom controller writes into its own document, which is embedded whole;
        // LoadCustomController reads it back only when the flag is true.
        SaveCustomController(&data, "");
        block.PutValue("custom_controller_data", data.GetRoot());
    }
    // Only the animation's name, time and loop flag are kept; on load the animation is started
    // again by name and then moved to the saved time.
    if (mAnimationSet) {
        block.PutString("th_source", mAnimationSet->GetName());
        block.PutFloat("th_time", mAnimationSet->GetTime());
        block.PutBool("th_loop", mAnimationSet->GetLoop());
    }

    // Entries are keyed by index, so load matches them to graphics purely by position: reordering
    // or inserting graphics between save and load shifts which graphic gets which data.
    for (size_t i = 0; i < mGraphics.size(); ++i) {
        cSaveDocument graphic;
        mGraphics[i]->Save(&graphic);
        block.PutValue(NumberedKey("graphic_", i), graphic.GetRoot());
    }

    // Without a sound manager, or when it does not ask for sounds to be saved, no sounds_cnt is
    // written and load leaves the pending list alone.
    cSoundManager* sounds = gApplication ? gApplication->mSoundManager : nullptr;
    if (sounds && sounds->mSaveSounds) {
        int count = 0;
        for (cSoundChannel* channel : mPlayingSounds) {
            // A stopped channel does not use up an index, so the keys stay dense. For example,
            // channels that are playing, stopped and playing give sound_00, sound_01 and a
            // sounds_cnt of 2.
            if (channel->IsStopped()) continue;
            block.PutString(NumberedKey("sound_", size_t(count)), channel->GetId());
            ++count;
        }
        block.PutInt("sounds_cnt", count);
    }
    SaveKindState(block);
    // The names become keys of a sub-object, each set to true, so a repeated name is stored once.
    if (!mTakenOut.empty()) {
        cSaveDocument gone;
        for (const std::string& childName : mTakenOut) gone.PutBool(childName, true);
        block.PutValue("taken_out", gone.GetRoot());
    }

    // A key is written once: of two children of one name, the first one's block stands.
    std::unordered_set<std::string> saved;
    for (cObject* child : mChildren) {
        // Children with saving_enabled false write nothing, and LoadState skips them too, so they
        // keep their runtime state across a load.
        if (child->saving_enabled && saved.insert(child->name).second) child->SaveState(block);
    }
    // At top level nothing is attached, because block already was parent.
    if (!topLevel) parent.PutValue(name, own.GetRoot());
}

// A missing entry, or one that is not an object, leaves this object and its whole subtree
// untouched.
void cObject::LoadState(cSaveDocument& parent, bool topLevel) {
    cSaveDocument::Value* value = topLevel ? parent.GetCurrentObject() : parent.FindValue(name);
    if (!value || !value->IsObject()) return;
    cSaveDocument block;
    // Every lookup below is relative to this object's own entry.
    block.SetCurrentObject(value);

    if (!mBackRenderTarget) {
        if (cSaveDocument::Value* t = block.FindValue("transformation")) {
            cSaveDocument transformation;
            transformation.SetCurrentObject(t);
            cTransformation::Load(&transformation, "");
        }
    }
    // Stored as they stand: no show, hide or enable event fires and no modal push happens.
    block.GetBool("visible", &visible);
    block.GetBool("enabled", &enabled);
    block.GetBool("pickable", &pickable);
    block.GetBool("picked", &picked);
    block.GetBool("tool", &tool);
    block.GetString("cursor", &cursor);
    block.GetFloat("timer_duration", &timer_duration);
    block.GetFloat("timer_period", &timer_period);
    block.GetFloat("timer_period_time", &timer_period_time);
    block.GetFloat("fade_max_time", &fade_max_time);
    block.GetFloat("fade_curr_time", &fade_curr_time);
    unsigned priority = 0;
    // The stored unsigned value is cast back to int; the field keeps its value when the key is
    // absent.
    if (block.GetUInt("hint_priority", &priority)) hint_priority = int(priority);
    block.GetInt("id", &id);
    block.GetBool("gears_sound", &gears_sound);
    // Visibility was stored without SetVisible, so a visible object with a back render target gets
    // its opacity set to 1 here directly.
    if (mBackRenderTarget && visible) SetOpacity(1.0f);

    bool custom = false;
    if (block.GetBool("custom_controller", &custom) && custom) {
        if (cSaveDocument::Value* data = block.FindValue("custom_controller_data")) {
            cSaveDocument controller;
            controller.SetCurrentObject(data);
            LoadCustomController(&controller, "");
        }
    }

    for (size_t i = 0; i < mGraphics.size(); ++i) {
        if (cSaveDocument::Value* g = block.FindValue(NumberedKey("graphic_", i))) {
            cSaveDocument graphic;
            graphic.SetCurrentObject(g);
            mGraphics[i]->Load(&graphic);
        }
        // This runs whether or not an entry was found: a graphic whose blend mode is 0 takes the
        // controller's blend mode.
        if (mController && mGraphics[i]->GetBlendMode() == 0) mGraphics[i]->SetBlendMode(mController->GetBlendMode());
    }

    std::string animation;
    if (block.GetString("th_source", &animation) && !animation.empty()) {
        bool loop = false;
        block.GetBool("th_loop", &loop);
        // The saved time is applied only when the animation started; a failed start drops it.
        if (StartAnimation(animation, loop, false, 1.0f)) {
            float time = 0.0f;
            if (block.GetFloat("th_time", &time)) mAnimationSet->SetTime(time);
        }
    }

    int count = 0;
    // The pending list is replaced only when a count was saved. The ids are only queued here;
    // nothing is played.
    if (block.GetInt("sounds_cnt", &count)) {
        mPendingSounds.clear();
        for (int i = 0; i < count; ++i) {
            std::string id;
            // A count beyond the keys present only reads what is there.
            if (!block.GetString(NumberedKey("sound_", size_t(i)), &id)) break;
            mPendingSounds.push_back(std::move(id));
        }
    }

    // Children that left the scene (flown into the diary, say) leave a tree loaded afresh too.
    if (cSaveDocument::Value* gone = block.FindValue("taken_out"); gone && gone->IsObject()) {
        // Entries that are not booleans, or are false, are skipped. A present child is taken out
        // and destroyed; an absent one has its name recorded once in mTakenOut, so the next save
        // writes the name again.
        for (auto m = gone->MemberBegin(); m != gone->MemberEnd(); ++m) {
            if (!m->value.IsBool() || !m->value.GetBool()) continue;
            const std::string childName = m->name.GetString();
            auto child = std::find_if(mChildren.begin(), mChildren.end(),
                                      [&childName](const cObject* c) { return c->name == childName; });
            if (child != mChildren.end()) Destroy(TakeOutChild(*child));
            else if (std::find(mTakenOut.begin(), mTakenOut.end(), childName) == mTakenOut.end())
                mTakenOut.push_back(childName);
        }
    }
    // With two children of the same name, both find the one entry, which is the block written by
    // the first of them.
    for (cObject* child : mChildren)
        if (child->saving_enabled) child->LoadState(block);
    // The transform is invalidated after all children have loaded and before LoadKindState runs.
    InvalidateTransform();
    LoadKindState(block);
}
