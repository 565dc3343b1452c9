/*
 * Lays out, draws and animates the row of forms and their flights. RowShift, SlotCentre and
 * CurrentShift give the slot geometry, and DrawFormPanel and StartPickEffect both use them, so a
 * flight lands where its form is drawn. DrawPanelHook is installed as the list object's draw hook:
 * it draws the panel, then the running effects over it. UpdateForms advances the appear values and
 * the effects and deletes finished animators. It erases a record once nothing is left to find and
 * no flight runs, and the remaining forms then ease towards their new slots. The two Start*Effect
 * methods create the animators that UpdateForms later frees.
 */
#include "scenes/cHogByFormState.h"

#include "app/cApplication.h"
#include "framework/TTexture.h"
#include "framework/stDrawParams.h"
#include "scene/cAnimator.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scenes/HoObjectHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The graphic's texture drawn centred on centre at scale, in colour.
void DrawCentred(cGraphics* graphic, const GX50::TVec2& centre, float scale, const GX50::TColor& color, float alpha) {
    // A graphic without a texture draws nothing.
    const std::shared_ptr<GX50::TTexture>& texture = graphic->GetTexture();
    if (!texture) return;
    const GX50::TRect rect = graphic->GetRect();
    stDrawParams params;
    // The top-left sits half the scaled size before the centre, so the scaled rectangle is
    // centred: a 100-wide rect at scale 0.5 starts 25 left of the centre.
    params.mMatrix = GX50::TMat3::Scale(scale) *
                     GX50::TMat3::Translation(centre.x - float(rect.Width()) * scale * 0.5f,
                                              centre.y - float(rect.Height()) * scale * 0.5f);
    params.mColor = color;
    params.mAlpha = alpha;
    params.mSourceRect = rect;
    params.mFlags = stDrawParams::kExplicitRect;
    texture->DrawSprite(params);
}

// s / max(width, height) when the graphic is larger than s, else 1; a graphic without size
// is not fitted.
float FitFactor(cGraphics* graphic, float size) {
    // A null graphic gives 1. Example: 128 by 96 at size 64 gives 64 / 128 = 0.5, while 40 by 30
    // stays at 1, so small graphics are never enlarged.
    if (!graphic) return 1.0f;
    const float largest = float(std::max(graphic->GetWidth(), graphic->GetHeight()));
    return largest > size && largest > 0.0f ? size / largest : 1.0f;
}

// A null animator counts as not finished.
bool Finished(const cAnimator* animator) { return animator && animator->GetState() == cAnimator::kFinished; }

// The centre of the object's own bounds on screen.
GX50::TVec2 ObjectCentre(cObject* object) {
    const GX50::TRect box = object->GetBoundingRect(false);
    // An empty box falls back to the object's world position.
    if (!box.IsEmpty())
        return GX50::TVec2(float(box.left + box.right) * 0.5f, float(box.top + box.bottom) * 0.5f);
    return WorldPosition(object);
}

} // namespace

float cHogByFormState::RowShift(float size, float gap, int visible, int counted) {
    // full is the width of all visible slots; used is the width of the counted forms plus half a
    // form. Example: size 64, gap 16, 5 slots, 2 counted give full 400, used 192, shift 104. When
    // counted equals visible, used exceeds full by half a form, so the shift is 0.
    const float full = (gap + size) * float(visible);
    const float used = (gap + size) * float(counted) + size / 2.0f;
    return full > used ? (full - used) / 2.0f : 0.0f;
}

std::vector<cHogByFormState::stPickableObject*> cHogByFormState::ShownRecords() const {
    std::vector<stPickableObject*> shown;
    for (const auto& record : mRecords) {
        // Hidden records are skipped without ending the walk, so later records fill the row up to
        // the visible number.
        if (int(shown.size()) >= mVisibleNumber) break;
        if (record->IsShown()) shown.push_back(record.get());
    }
    return shown;
}

float cHogByFormState::CurrentShift(int extra) const {
    int counted = extra;
    // Counts by index among the first visible-number records rather than by shown records. A form
    // whose last object is picked keeps its place while its flight runs, so the row does not close
    // up before the flight lands.
    for (size_t i = 0; i < mRecords.size() && int(i) < mVisibleNumber; ++i) {
        const stPickableObject& record = *mRecords[i];
        if (record.IsShown() || (record.pickEffect && !Finished(record.pickEffect))) ++counted;
    }
    return RowShift(mFormSize, mFormOffset.x, mVisibleNumber, counted);
}

GX50::TVec2 cHogByFormState::SlotCentre(int k, float shift) const {
    const float s = mFormSize;
    // The shift moves only x. Example: k 1, size 64, gap 16, shift 104 give x = 80 + 32 + 104 =
    // 216, and y = 32 plus the offset's y.
    return GX50::TVec2((mFormOffset.x + s) * float(k) + s / 2.0f + shift, s / 2.0f + mFormOffset.y);
}

void cHogByFormState::InstallPanelDrawHook(cObject* object) {
    if (object) object->mDrawHook = &cHogByFormState::DrawPanelHook;
}

void cHogByFormState::DrawPanelHook(cObject* panel) {
    // The hook is static, so it finds the scene as the application's current state; while another
    // state is current it draws nothing.
    auto* scene = dynamic_cast<cHogByFormState*>(gApplication ? gApplication->mCurrentState : nullptr);
    if (!scene || !panel) return;
    // The panel goes first so that flights and object effects are drawn above the forms.
    scene->DrawFormPanel();
    for (size_t i = 0; i < scene->mRecords.size() && int(i) < scene->mVisibleNumber; ++i) {
        stPickableObject& record = *scene->mRecords[i];
        if (record.pickEffect && !Finished(record.pickEffect)) record.pickEffect->Draw(false);
        if (record.objectEffect && !Finished(record.objectEffect)) record.objectEffect->Draw(false);
    }
}

void cHogByFormState::DrawFormPanel() {
    cObject* list = mListObject.Get();
    if (!list) return;
    // Every slot and target below is in the list object's coordinates moved by this origin.
    const GX50::TVec2 origin = WorldPosition(list) + GetPanelOrigin();
    const float s = mFormSize;
    const float alpha = list->GetOpacity();
    const float shift = CurrentShift(0);
    cObject* counters = mFormCounters.Get();
    std::vector<cGraphics*> counterCopies;
    // The graphic named ho_form_counter_ is left out; the k-th remaining copy serves the k-th
    // shown form.
    if (counters)
        for (cGraphics* graphic : counters->GetGraphics())
            if (graphic->GetName() != "ho_form_counter_") counterCopies.push_back(graphic);
    // Frames use unshifted slots for all visible slots, so the frames stay in place while the
    // forms are shifted to centre them.
    if (mFrameTexture) {
        for (int i = 0; i < mVisibleNumber; ++i) {
            const GX50::TVec2 centre = origin + SlotCentre(i, 0.0f);
            stDrawParams params;
            params.mMatrix = GX50::TMat3::Translation(centre.x - float(mFrameTexture->GetWidth()) * 0.5f,
                                                      centre.y - float(mFrameTexture->GetHeight()) * 0.5f);
            params.mAlpha = alpha;
            mFrameTexture->DrawSprite(params);
        }
    }
    for (cGraphics* copy : counterCopies)
        if (copy->IsVisible()) copy->SetVisible(false, 0.0f);
    // One cached text per copy, so SetText runs only when a count changes.
    mCounterTexts.resize(counterCopies.size());

    const std::vector<stPickableObject*> shown = ShownRecords();
    mDrawnCounters.assign(shown.size(), std::string());
    for (size_t k = 0; k < shown.size(); ++k) {
        stPickableObject& record = *shown[k];
        // A form whose flight is at or past the kEnd state is not drawn.
        if (record.pickEffect && record.pickEffect->GetState() >= cAnimator::kEnd) continue;
        const GX50::TVec2 target = origin + SlotCentre(int(k), shift);
        // Without a container graphic, the first object's image is drawn as a flat silhouette,
        // tinted black when mFillWithColor is set and white otherwise, fitted to the slot and
        // grown by appear.
        if (!record.formGraphic) {
            cObject* first = record.objects.empty() ? nullptr : record.objects.front().Get();
            cGraphics* image = FirstGraphics(first);
            if (image) {
                image->LoadResources();
                // A graphic without size has no form to draw.
                if (image->GetWidth() > 0 && image->GetHeight() > 0) {
                    const GX50::TColor color = mFillWithColor ? GX50::TColor(0.0f, 0.0f, 0.0f, 1.0f)
                                                              : GX50::TColor(1.0f, 1.0f, 1.0f, 1.0f);
                    DrawCentred(image, target, FitFactor(image, s) * record.appear, color, alpha);
                }
            }
        } else {
            cGraphics* form = record.formGraphic;
            const float largest = float(std::max(form->GetWidth(), form->GetHeight()));
            if (largest > 0.0f) {
                // Text forms keep their size; other forms are scaled up or down so that their
                // larger side equals the slot size. Both grow with appear.
                const float scale = (form->GetKind() == cGraphics::kText ? 1.0f : s / largest) * record.appear;
                // (0, 0) marks a form never drawn, so it starts at its slot instead of sliding in.
                if (record.position.x == 0.0f && record.position.y == 0.0f) {
                    record.position = target;
                } else {
                    const GX50::TVec2 way(target.x - record.position.x, target.y - record.position.y);
                    const float distance = std::sqrt(way.x * way.x + way.y * way.y);
                    // Each draw covers mShiftSpeed times the frame time of the remaining way. With
                    // speed 5 and 0.02 s that is 10% per draw, easing in. When the fraction
                    // reaches 1, or the distance is 0, the form snaps to its target.
                    const float step = mShiftSpeed * mFrameTime * distance;
                    if (step >= distance) record.position = target;
                    else record.position = GX50::TVec2(record.position.x + way.x * mShiftSpeed * mFrameTime,
                                                       record.position.y + way.y * mShiftSpeed * mFrameTime);
                }
                DrawCentred(form, record.position, scale, GX50::TColor(1.0f, 1.0f, 1.0f, 1.0f), alpha);
            }
        }
        const int remaining = record.Remaining();
        // A counter shows only when more than one object is left and a copy exists for this slot;
        // otherwise this form's drawn counter stays empty.
        if (remaining > 1 && k < counterCopies.size()) {
            cGraphics* counter = counterCopies[k];
            char text[32];
            std::snprintf(text, sizeof text, "x %d", remaining);
            mDrawnCounters[k] = text;
            if (mCounterTexts[k] != text) {
                mCounterTexts[k] = text;
                counter->SetText(text, false, false);
            }
            counter->DrawAtPosition(target + mCounterOffset);
        }
    }
}

void cHogByFormState::UpdateForms(float dt) {
    // Only the form graphics of the first visible-number records are animated.
    for (size_t i = 0; i < mRecords.size() && int(i) < mVisibleNumber; ++i)
        if (cGraphics* form = mRecords[i]->formGraphic) form->Update(dt, false);
    for (size_t i = 0; i < mRecords.size();) {
        stPickableObject& record = *mRecords[i];
        // appear grows only within the visible number; at speed 1 a form reaches full size in one
        // second.
        if (int(i) < mVisibleNumber) record.appear = std::min(1.0f, record.appear + mAppearSpeed * dt);
        // Effects run for every record, also beyond the visible number, and are freed as soon as
        // they finish.
        if (record.objectEffect) {
            record.objectEffect->Update(dt);
            if (Finished(record.objectEffect)) {
                delete record.objectEffect;
                record.objectEffect = nullptr;
            }
        }
        if (record.pickEffect) {
            record.pickEffect->Update(dt);
            if (Finished(record.pickEffect)) {
                delete record.pickEffect;
                record.pickEffect = nullptr;
            }
        }
        // Without a running flight a finished form leaves at once (a scene without pick
        // effects completes too).
        if (!record.pickEffect && record.Remaining() == 0) {
            record.formGraphic = nullptr;
            record.objects.clear();
            // The unique_ptr deletes the record. The next record moves into index i, which is why
            // i is not advanced, and it may move into view and grow from its current appear.
            mRecords.erase(mRecords.begin() + long(i));
            continue;
        }
        ++i;
    }
}

cGraphics* cHogByFormState::EffectGraphic(cObject* object) {
    // The twin is resolved from the object's name plus _on_cursor; when the twin has no graphic,
    // the object's own graphic is used.
    cObject* twin = object->ResolveActionTarget((object->name + "_on_cursor").c_str());
    if (cGraphics* graphic = FirstGraphics(twin)) return graphic;
    return FirstGraphics(object);
}

void cHogByFormState::BuildFlyPath(cAnimator* animator, const GX50::TVec2& from, const GX50::TVec2& via,
                                   const GX50::TVec2& to) {
    animator->AddPositionPoint(from);
    animator->AddPositionPoint(via);
    animator->AddPositionPoint(GX50::TVec2(-100.0f, to.y));
    animator->AddPositionPoint(to);
}

void cHogByFormState::StartPickEffect(stPickableObject& record, cObject* object) {
    // A count of 0 here marks the form's last pick, which loads mFinalEffectFile instead of
    // mPickEffectFile.
    const bool last = record.Remaining() == 0;
    int index = 0;
    // The index is the record's place among the shown records, or their count when the record is
    // not among them.
    for (stPickableObject* shown : ShownRecords()) {
        if (shown == &record) break;
        ++index;
    }
    cObject* list = mListObject.Get();
    const GX50::TVec2 origin = (list ? WorldPosition(list) : GX50::TVec2()) + GetPanelOrigin();
    // A last pick counts one extra record, so the target matches a row in which this form still
    // holds a slot.
    const GX50::TVec2 slot = origin + SlotCentre(index, CurrentShift(last ? 1 : 0));
    cGraphics* graphic = EffectGraphic(object);
    // Without a graphic no flight starts, and any earlier flight is kept.
    if (!graphic) return;
    // The record owns one flight; a new pick replaces a running one.
    delete record.pickEffect;
    record.pickEffect = new cAnimator;
    cAnimator* effect = record.pickEffect;
    effect->Load(last ? mFinalEffectFile : mPickEffectFile);
    effect->SetGraphics(graphic);
    effect->Start();
    const float fit = FitFactor(graphic, mFormSize);
    // When flying, the graphic shrinks from scale 1 to the fitted scale on its way from the
    // object's centre via (1024, 0) to the slot. Otherwise it only plays at the slot at the fitted
    // scale.
    if (mEffectFly) {
        effect->AddScalePoint(GX50::TVec2(1.0f, 1.0f));
        effect->AddScalePoint(GX50::TVec2(fit, fit));
        BuildFlyPath(effect, ObjectCentre(object), GX50::TVec2(1024.0f, 0.0f), slot);
    } else {
        effect->AddScalePoint(GX50::TVec2(fit, fit));
        effect->AddPositionPoint(slot);
    }
}

void cHogByFormState::StartObjectEffect(stPickableObject& record, cObject* object) {
    cGraphics* graphic = EffectGraphic(object);
    if (!graphic) return;
    // A new object effect replaces a running one.
    delete record.objectEffect;
    record.objectEffect = new cAnimator;
    record.objectEffect->Load(mObjectEffectFile);
    record.objectEffect->SetGraphics(graphic);
    record.objectEffect->Start();
    // It plays where the object was.
    record.objectEffect->AddPositionPoint(ObjectCentre(object));
}
