/*
 * Keeps the player's money and the items read from the state's settings block, and runs the shop
 * overlay over whatever state opened it. Scripts add money through IncMoneyValue, which shows the
 * GUI money message. Per-frame hooks placed on GUI objects then count the shown balance up to the
 * real one and fly the drop effect to the counter, finding the state again through Get. BuyItem
 * and ShowItemTooltip are local callbacks that the screen's objects call by name. Open remembers
 * the state below and requests the switch; ReturnToPreviousState goes back once the screen is
 * fully hidden.
 */
#include "states/cShopState.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/kvStrFormat.h"
#include "game/cGameController.h"
#include "gui/cStaticText.h"
#include "scene/cAnimator.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "states/OverlaySupport.h"
#include "states/cAchievementsState.h"

#include <cstdint>
#include <limits>

namespace {

// A counter shows a number: a static text through its text, any other object through its
// graphics "text".
void SetCounterText(cObject* counter, int value) {
    // A null counter (no screen loaded, or no such child) is ignored, so callers can pass a lookup
    // result straight in.
    if (!counter) return;
    const std::string text = GX50::StrFormat("%d", value).std_string();
    if (auto* label = dynamic_cast<GUI::cStaticText*>(counter)) label->SetText(text, false);
    else SetGraphicsText(counter, "text", text);
}

GX50::TVec2 CentreOf(cObject* object) { return object->GetBoundingCentre(); }

// Searches the controller's GUI root recursively; null when there is no controller or no root, and
// callers then skip the message.
cObject* FindInGui(const char* name) {
    cGameController* controller = GetGameController();
    return controller && controller->mGuiRoot ? controller->mGuiRoot->FindChild(name, true) : nullptr;
}

} // namespace

// Binds the two names that screen scripts call to member functions of this instance.
cShopState::cShopState() {
    RegisterLocalCallback("ShowItemTooltip", &cShopState::ShowItemTooltip);
    RegisterLocalCallback("BuyItem", &cShopState::BuyItem);
}

cShopState::~cShopState() { DeleteScreen(); }

// The static hooks and callbacks reach the shop only through the state table, so they get null
// when there is no application or entry 13 is not a shop.
cShopState* cShopState::Get() {
    if (!gApplication) return nullptr;
    return dynamic_cast<cShopState*>(gApplication->mStates[StateId::kShop]);
}

// The tooltip and counter are children of the screen, so their handles are cleared together with
// it.
void cShopState::DeleteScreen() {
    cObject::Destroy(mScreen.Get());
    mScreen.Reset();
    mTooltip.Reset();
    mMoneyCounter.Reset();
}

// Linear search by name: the first match wins and an unknown name gives null.
stShopItem* cShopState::FindItem(const std::string& name) {
    for (stShopItem& item : mItems)
        if (item.name == name) return &item;
    return nullptr;
}

// --- Money ---

void cShopState::IncMoneyValue(int amount, cObject* source) {
    // Sums in 64 bits and clamps to the int range, so INT_MAX plus 10 stays INT_MAX instead of
    // wrapping to a negative value; a negative amount can take the balance below 0.
    const int64_t sum = int64_t(mMoney) + int64_t(amount);
    mMoney = int(std::min<int64_t>(std::max<int64_t>(sum, std::numeric_limits<int>::min()), std::numeric_limits<int>::max()));
    // Only a gain shows the message; a loss or 0 changes the balance silently.
    if (amount > 0) ShowMoneyMessage(source);
}

void cShopState::ShowMoneyMessage(cObject* source) {
    cObject* message = FindInGui("shop_money_message");
    if (!message) return;
    // Counting up the whole gain takes half a second; with nothing to count there is no step.
    const int64_t gain = int64_t(mMoney) - int64_t(mShownMoney);
    // The gain is measured from the shown value, so a count-up still running is included. Example:
    // shown 100, money 150 gives a gain of 50 and a step of 0.01 s, so 50 steps take 0.5 s.
    mCountUpStep = gain > 0 ? 0.5f / float(gain) : 0.0f;
    mCountUpClock = 0.0f;
    // An already visible message is not re-shown and keeps counting from where it is.
    if (!message->visible) ShowAtOnce(message);
    if (gain > 0) message->mUpdateHook = &cShopState::CountUpHook;
    cObject* counter = message->FindChild("shop_money_count", true);
    // The counter starts at the old, shown value and CountUpHook raises it from there.
    SetCounterText(counter, mShownMoney);

    if (!source || !mDropEffect || !counter) return;
    mDropEffect->Start();
    const GX50::TVec2 from = CentreOf(source);
    const GX50::TVec2 to = CentreOf(counter);
    // Four path points: the source, a point 512 to its right, a point 512 off the counter in y,
    // then the counter itself.
    mDropEffect->AddPositionPoint(from);
    mDropEffect->AddPositionPoint(GX50::TVec2(from.x + 512.0f, from.y));
    mDropEffect->AddPositionPoint(GX50::TVec2(to.x, to.y + 512.0f));
    mDropEffect->AddPositionPoint(to);
    // These hooks advance and draw the animator until it reports finished.
    counter->mUpdateHook = &cShopState::DropEffectUpdateHook;
    counter->mDrawHook = &cShopState::DropEffectDrawHook;
}

// Removes itself once the shown money reaches the real money or the shop is gone. The clock only
// runs while the message is visible and fully opaque. A frame longer than the step still adds just
// one unit.
void cShopState::CountUpHook(cObject* message, float dt) {
    cShopState* shop = Get();
    if (!shop || shop->mShownMoney >= shop->mMoney) {
        message->mUpdateHook = nullptr;
        return;
    }
    if (!message->visible || message->GetOpacity() < 1.0f) return;
    shop->mCountUpClock += dt;
    if (shop->mCountUpClock < shop->mCountUpStep) return;
    shop->mCountUpClock = 0.0f;
    ++shop->mShownMoney;
    SetCounterText(message->FindChild("shop_money_count", true), shop->mShownMoney);
    if (shop->mShownMoney >= shop->mMoney) message->mUpdateHook = nullptr;
}

// Clears both hooks when the effect finishes or no longer exists.
void cShopState::DropEffectUpdateHook(cObject* counter, float dt) {
    cShopState* shop = Get();
    cAnimator* effect = shop ? shop->mDropEffect.get() : nullptr;
    if (effect) effect->Update(dt);
    if (!effect || effect->GetState() == cAnimator::kFinished) {
        counter->mUpdateHook = nullptr;
        counter->mDrawHook = nullptr;
    }
}

// Clears only itself when there is no effect; on a finished effect it just stops drawing and
// DropEffectUpdateHook clears both.
void cShopState::DropEffectDrawHook(cObject* counter) {
    cShopState* shop = Get();
    cAnimator* effect = shop ? shop->mDropEffect.get() : nullptr;
    if (!effect) {
        counter->mDrawHook = nullptr;
        return;
    }
    if (effect->GetState() != cAnimator::kFinished) effect->Draw(false);
}

// --- Callbacks ---

bool cShopState::ShowShop(int, cObject*) {
    // With no shop instance nothing happens; always true.
    if (cShopState* shop = Get()) shop->Open();
    return true;
}

void cShopState::Open() {
    if (!gApplication) return;
    cGameState* current = gApplication->mCurrentState;
    // Reopening while already current keeps the remembered state.
    if (current == this) return;
    // Render draws this state below the shop, and returning goes back to it.
    mPreviousStateId = current ? current->GetId() : StateId::kNone;
    gApplication->mPendingStateId = StateId::kShop;
    cGameController* controller = GetGameController();
    // An in-game state is saved before the shop covers it.
    if (current && current->IsInGame() && controller) controller->Save();
}

bool cShopState::BuyItem(int, cObject* target) {
    stShopItem* item = target ? FindItem(target->name) : nullptr;
    if (!item) return true;
    // The price must not exceed the balance: price 100 with money 100 buys and leaves 0.
    if (item->bought || item->price > mMoney) {
        target->FireEvent(EventType::OnFail, false);
        return true;
    }
    mMoney -= item->price;
    // The shown money jumps to the new balance, so a running count-up hook sees it caught up and
    // removes itself.
    mShownMoney = mMoney;
    item->bought = true;
    target->FireEvent(EventType::OnSuccess, false);
    SetCounterText(mMoneyCounter.Get(), mMoney);
    return true;
}

bool cShopState::ShowItemTooltip(int, cObject* target) {
    cObject* tooltip = mTooltip.Get();
    const stShopItem* item = target ? FindItem(target->name) : nullptr;
    if (!tooltip || !item) return true;
    // The price goes into the tooltip's "count" graphics text and the tooltip is placed by the
    // target.
    if (!tooltip->visible) tooltip->SetVisible(true, 0.0f, false);
    SetGraphicsText(tooltip, "count", GX50::StrFormat("%d", item->price).std_string());
    PlaceTooltip(tooltip, target);
    return true;
}

// --- State ---

void cShopState::LoadGui() {
    if (mGuiLoaded) return;
    TiXmlElement* block = FindSettingsBlock(GetName());
    if (!block) return;
    // Set only once a block exists, so a call without a block is retried on the next call.
    mGuiLoaded = true;
    DeleteScreen();

    std::string file;
    XmlAttrString(block, "object", &file);
    // Without a screen file the items are still read, but there are no tooltip or counter handles.
    if (!file.empty()) {
        if (cObject* screen = LoadScreenFile(file)) {
            mScreen = cObjectHandle(screen);
            screen->Activate();
            mTooltip = cObjectHandle(screen->FindChild("tooltip", true));
            mMoneyCounter = cObjectHandle(screen->FindChild("shop_money_count", true));
        }
    }
    mItems.clear();
    for (TiXmlElement* e = block->FirstChildElement("item"); e; e = e->NextSiblingElement("item")) {
        stShopItem item;
        XmlAttrString(e, "name", &item.name);
        XmlAttrInt(e, "price", &item.price);
        mItems.push_back(item);
    }
    std::string effect;
    // The drop effect is built once and kept across reloads until Reset.
    if (!mDropEffect && XmlAttrString(block, "drop_effect", &effect) && !effect.empty()) {
        mDropEffect = std::make_unique<cAnimator>();
        mDropEffect->Load(effect);
        mDropEffectFile = effect;
    }
}

void cShopState::PreInit() {
    if (cObject* screen = mScreen.Get()) screen->Activate();
}

void cShopState::Enter() {
    if (mActive) return;
    cGameState::Enter();
    if (cObject* screen = mScreen.Get()) {
        // Fades in over the controller's default fade time, or at once without a controller.
        screen->SetVisible(true, mGameController ? mGameController->mDefaultFadeTime : 0.0f, false);
        screen->Activate();
        if (cObject* marks = screen->FindChild("achievement_items", true))
            if (cAchievementsState* achievements = cAchievementsState::Get()) achievements->RefreshAwardObjects(marks);
    }
    // The screen's counter shows the real balance, not the counting message's value.
    SetCounterText(mMoneyCounter.Get(), mMoney);
}

void cShopState::Leave() {
    if (!mActive) return;
    if (cObject* screen = mScreen.Get()) {
        HideAtOnce(screen);
        screen->Deactivate();
    }
    cGameState::Leave();
    // Taken out of the history so a later back step does not reopen the shop.
    if (gApplication) gApplication->RemoveFromHistory(StateId::kShop);
}

void cShopState::Render() {
    RenderStateBelow(this, mPreviousStateId);
    if (cObject* screen = mScreen.Get()) screen->Draw();
}

void cShopState::Update(float dt) {
    cGameController* controller = mGameController ? mGameController : GetGameController();
    // The screen runs only while not paused, but gameplay below is updated either way.
    if (mPauseCounter < 1) {
        if (cObject* screen = mScreen.Get()) screen->Update(dt);
        cObject* screen = mScreen.Get();
        // A hidden screen (closed by its button) or no screen at all makes an active shop return.
        if (mActive && (!screen || IsFullyHidden(screen))) ReturnToPreviousState();
    }
    if (controller) controller->UpdateGameplay(dt);
}

bool cShopState::NeedsReturnOnExit() const { return IsOverGameInPlay(this, mPreviousStateId); }

void cShopState::ReturnOnExit() {
    if (NeedsReturnOnExit()) ReturnToPreviousState();
}

void cShopState::ReturnToPreviousState() {
    if (!gApplication) return;
    // Opened without "ShowShop" there is no remembered state: the history's newest entry takes
    // its place.
    if (StateBelow(this, mPreviousStateId)) gApplication->mPendingStateId = mPreviousStateId;
    else gApplication->PopGameState();
    // Cleared so a stale state is not reused by the next opening.
    mPreviousStateId = StateId::kNone;
}

void cShopState::Save(cSaveDocument& document) {
    document.PutInt("money", mMoney);
    // Each item is stored under its own name.
    for (const stShopItem& item : mItems) document.PutBool(item.name, item.bought);
}

void cShopState::Load(cSaveDocument& document) {
    // Written as a signed number: a debt comes back as a debt.
    if (document.GetInt("money", &mMoney)) mShownMoney = mMoney;
    cObject* screen = mScreen.Get();
    for (stShopItem& item : mItems) {
        bool bought = false;
        // An item that is absent or saved false keeps its current flag.
        if (!document.GetBool(item.name, &bought) || !bought) continue;
        item.bought = true;
        // OnRestored lets the item's screen object show itself as bought.
        if (cObject* object = screen ? screen->FindChild(item.name, true) : nullptr)
            object->FireEvent(EventType::OnRestored, false);
    }
}

void cShopState::Reset() {
    cGameState::Reset();
    // Clearing this makes the next LoadGui read the settings block and screen file again.
    mGuiLoaded = false;
    mMoney = 0;
    mShownMoney = 0;
    mCountUpClock = 0.0f;
    mCountUpStep = 0.0f;
    mPreviousStateId = StateId::kNone;
    if (cObject* message = FindInGui("shop_money_message")) {
        HideAtOnce(message);
        message->mUpdateHook = nullptr;
    }
    mItems.clear();
    DeleteScreen();
    mDropEffect.reset();
}
