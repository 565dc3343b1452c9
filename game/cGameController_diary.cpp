/*
 * Carries out the controller's diary and video-collector actions: unlocking pages and narratives,
 * turning pages, binding the diaries to the objects of the interface or the diary location, saving
 * and loading them, and flying picked objects to the diary. A diary name left empty addresses the
 * video collector instead of a named diary. A picked object is queued once in mPendingNarratives;
 * FlyPendingNarratives, called at the end of UpdateScene, turns each queued object into a
 * cAnimator flight. Flights are kept in mNarrativeFlights, updated and drawn from there, and
 * deleted when finished or by ReleaseDiaries.
 */
#include "game/cGameController.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "core/cSaveDocument.h"
#include "game/AwardProgress.h"
#include "game/DiaryList.h"
#include "game/cDiary.h"
#include "game/cVideoCollector.h"
#include "scene/cAnimator.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

#include <algorithm>

namespace {

// Shows a hidden object with a time of 0. A null object or one already visible is left alone.
void ShowAtOnce(cObject* object) {
    if (object && !object->visible) object->SetVisible(true, 0.0f, false);
}

// The width of a flight's target: its first picture, else its bounding rectangle; 0 when it
// has neither.
float TargetWidth(cObject* target) {
    // The picture's width times its horizontal scale: 200 pixels at scale 0.5 gives 100.
    if (!target->GetGraphics().empty()) {
        const cGraphics* g = target->GetGraphics().front();
        return float(g->GetWidth()) * g->GetScale().x;
    }
    const GX50::TRect r = target->GetBoundingRect(true);
    // The subtraction is done in 64 bits so that a wide rectangle cannot overflow int.
    return r.IsEmpty() ? 0.0f : float(int64_t(r.right) - r.left);
}

} // namespace

void cGameController::ShowDiaryNotifier(const std::string& diary) {
    ShowAtOnce(mGuiRoot ? mGuiRoot->FindChild(GetDiaryNotifierName(diary), true) : nullptr);
}

void cGameController::QueueNarrativeFlight(cObject* picked) {
    // Without a pick animation file nothing flies. A repeated pick of a queued object is ignored,
    // so an object flies at most once per batch.
    if (!picked || mDiaryPickFilename.empty()) return;
    if (std::find(mPendingNarratives.begin(), mPendingNarratives.end(), picked) != mPendingNarratives.end()) return;
    mInventory.UpdateModifyIndicators();
    mPendingNarratives.push_back(picked);
}

void cGameController::UnlockDiaryPage(const std::string& diary, const std::string& page, cObject* picked) {
    // Only a page unlocked now counts towards the award.
    if (UnlockDiaryPageByName(diary, page)) ReportAwardProgress("award_diary_page_unlock", eAwardProgress::Advance);
    ShowDiaryNotifier(diary);
    QueueNarrativeFlight(picked);
}

void cGameController::UnlockDiaryNarrative(const std::string& diary, const std::string& narrative, cObject* picked) {
    UnlockDiaryNarrativeByName(diary, narrative);
    ShowDiaryNotifier(diary);
    QueueNarrativeFlight(picked);
}

void cGameController::NextDiaryPage(const std::string& diary) {
    // An empty name steps the video collector's page instead of a diary's.
    if (diary.empty()) cVideoCollector::Instance().StepPage(1);
    else if (cDiary* found = FindDiary(diary)) found->TurnPage(1);
}

void cGameController::PrevDiaryPage(const std::string& diary) {
    if (diary.empty()) cVideoCollector::Instance().StepPage(-1);
    else if (cDiary* found = FindDiary(diary)) found->TurnPage(-1);
}

void cGameController::TurnDiaryPage(int index, const std::string& diary) {
    if (diary.empty()) cVideoCollector::Instance().TurnToPage(index);
    else if (cDiary* found = FindDiary(diary); found && index >= 0) found->ShowPage(index);
}

void cGameController::ClearDiary() {
    ClearAllDiaries();
    cVideoCollector::Instance().Clear();
}

void cGameController::UnlockVideo(const std::string& video) {
    if (cVideoCollector::Instance().UnlockPage(video)) ReportAwardProgress("award_video_unlock", eAwardProgress::Increase);
    ShowAtOnce(mGuiRoot ? mGuiRoot->FindChild("diary_notifier", true) : nullptr);
}

void cGameController::BindDiaries() {
    cObject* diaryLocation = nullptr;
    auto diary = mLocations.find("diary");
    cObject* root = mGuiRoot ? mGuiRoot->FindChild("diary_root", true) : nullptr;
    // The interface's diary_root comes first. Failing that, the diary location's root is loaded on
    // demand and searched.
    if (!root && diary != mLocations.end()) {
        if (!diary->second.root) LoadLocationRoot(diary->second, diary->first);
        diaryLocation = diary->second.root.get();
        root = diaryLocation ? diaryLocation->FindChild("diary_root", true) : nullptr;
    } else if (diary != mLocations.end()) {
        diaryLocation = diary->second.root.get();
    }
    // The list is built anew for the objects found now: the old diaries point at a tree that
    // may be gone.
    DestroyAllDiaries();
    SetDiaryRoot(root);
    if (root) LoadDiaryList();
    cObject* collector = mGuiRoot ? mGuiRoot->FindChild("video_collector", true) : nullptr;
    // The collector is also looked for in the interface first, then in the diary location.
    if (!collector && diaryLocation) collector = diaryLocation->FindChild("video_collector", true);
    if (collector) cVideoCollector::Instance().Init(collector);
}

void cGameController::SaveDiaryDocuments() {
    if (!gApplication) return;
    SaveDiaries(gApplication->mPrefs, mBonusGame);
    cSaveDocument collector;
    cVideoCollector::Instance().Save(collector);
    StoreDocument("game_video_collector", collector);
}

void cGameController::LoadDiaryDocuments() {
    if (!gApplication) return;
    LoadDiaries(gApplication->mPrefs, mBonusGame);
    cSaveDocument collector;
    // The collector keeps its state when no stored document is read.
    if (ReadDocument("game_video_collector", collector)) cVideoCollector::Instance().Load(collector);
}

void cGameController::FlyPendingNarratives() {
    std::vector<cObject*> pending;
    // The member is emptied before the loop, so the flights run over a local list.
    pending.swap(mPendingNarratives);
    for (cObject* object : pending) FlyObjectToDiary(object, false);
}

void cGameController::FlyObjectToDiary(cObject* object, bool fromAction) {
    if (!object) return;
    // 1.
    cObject* target = mGuiRoot && !mDiaryDropObject.empty() ? mGuiRoot->FindChild(mDiaryDropObject, true) : nullptr;
    if (!target) {
        for (auto& [id, record] : mLocations) {
            // Only the first location whose id starts with "diary", in map order, is searched. The
            // loop stops there even when that location has no root loaded.
            if (id.compare(0, 5, "diary") != 0) continue;
            if (record.root) target = record.root->FindChild("narratives_fly_position", true);
            break;
        }
    }
    if (!target) return;
    // 2.
    auto* flight = new cAnimator;
    flight->Load(mDiaryPickFilename);
    // 3. Full-screen pictures (a close-up's backdrop) stay behind.
    const float displayWidth = gApplication ? float(gApplication->mVideoWidth) : 0.0f;
    const float displayHeight = gApplication ? float(gApplication->mVideoHeight) : 0.0f;
    if (!fromAction) {
        const std::vector<cGraphics*> pictures = object->GetGraphics();
        for (cGraphics* g : pictures) {
            // A picture counts as full-screen only when it covers the display in both width and
            // height after scaling.
            if (float(g->GetWidth()) * g->GetScale().x >= displayWidth && float(g->GetHeight()) * g->GetScale().y >= displayHeight &&
                object->RemoveGraphics(g))
                g->Release();
        }
    }
    // 4. It leaves the stack, not the screen.
    if (object->modal && object->visible) RemoveModalObject(object, true);
    // 6. Measured before the object leaves its place.
    object->InvalidateTransform();
    const GX50::TRect from = object->GetBoundingRect(true);
    const GX50::TMat3& m = object->UpdateMatrix();
    // The start is the matrix's translation, shifted by half the gap between the first picture and
    // the bounding rectangle. A picture 100 wide with a rectangle 60 wide moves the start 20 to
    // the right.
    GX50::TVec2 start(m.m[2][0], m.m[2][1]);
    if (!from.IsEmpty() && !object->GetGraphics().empty()) {
        const cGraphics* first = object->GetGraphics().front();
        start.x += 0.5f * (float(first->GetWidth()) - (float(from.right) - float(from.left)));
        start.y += 0.5f * (float(first->GetHeight()) - (float(from.bottom) - float(from.top)));
    }
    const float fromWidth = from.IsEmpty() ? 0.0f : float(int64_t(from.right) - from.left);
    const float toWidth = TargetWidth(target);
    // 5.
    if (fromAction) {
        // A flight from an action carries only the object's first picture; a pick flies the object
        // itself.
        if (!object->GetGraphics().empty()) flight->SetGraphics(object->GetGraphics().front());
    } else {
        flight->SetObject(object, true);
    }
    flight->Start();
    // The scale runs from 1 to the target's width over the object's width. From 200 to 50 it ends
    // at 0.25.
    flight->AddScalePoint(GX50::TVec2(1.0f, 1.0f));
    // A flight from or to nothing measurable keeps its size.
    if (fromWidth > 0.0f && toWidth > 0.0f) flight->AddScalePoint(GX50::TVec2(toWidth / fromWidth, toWidth / fromWidth));
    const GX50::TMat3& t = target->UpdateMatrix();
    const GX50::TVec2 end(t.m[2][0], t.m[2][1]);
    flight->AddPositionPoint(start);
    flight->AddPositionPoint(end);
    flight->SetTarget(target);
    // 7.
    mNarrativeFlights.push_back(flight);
}

void cGameController::UpdateNarrativeFlights(float dt) {
    for (size_t i = 0; i < mNarrativeFlights.size();) {
        cAnimator* flight = mNarrativeFlights[i];
        flight->Update(dt);
        if (flight->GetState() != cAnimator::kFinished) {
            ++i;
            continue;
        }
        // The index is not advanced after an erase, so the flight that moved into this slot is
        // checked next.
        mNarrativeFlights.erase(mNarrativeFlights.begin() + long(i));
        delete flight;
    }
}

void cGameController::DrawNarrativeFlights() {
    for (cAnimator* flight : mNarrativeFlights) flight->Draw(false);
}

void cGameController::ReleaseDiaries() {
    // Unfinished flights are deleted, and queued narratives are dropped without flying.
    for (cAnimator* flight : mNarrativeFlights) delete flight;
    mNarrativeFlights.clear();
    mPendingNarratives.clear();
    DestroyAllDiaries();
    SetDiaryRoot(nullptr);
    cVideoCollector::Instance().Forget();
}
