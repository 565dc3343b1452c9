#pragma once
#include "scene/cObjectHandle.h"
#include "states/cGameState.h"

#include <memory>
#include <string>
#include <vector>

class cAnimator;

// One item of the shop: bought once, for its price.
struct stShopItem {
    std::string name;  // also the name of its object on the shop screen
    int price = 0;
    bool bought = false;
};

// The shop overlay (id 13, "shop"): the player spends the money that scripts hand out
// ("IncMoneyValue") on the items of the settings block "root/shop". A gain shows the
// interface's "shop_money_message", whose counter counts up to the new balance in half a
// second while the drop effect flies from the object that gave the money to the counter. The
// shop screen, loaded from its own file and owned here, shows the award marks too.
//
// One instance, in the state table's entry 13 (Get). Money and the bought items travel in the
// game save as "game_shop".
class cShopState : public cGameState {
public:
    cShopState();
    ~cShopState() override;

    static cShopState* Get();

    int GetId() const override { return StateId::kShop; }
    std::string GetName() const override { return "shop"; }
    void Enter() override;
    // Activates the screen.
    void PreInit() override;
    // Entered by a script's "SetGameState": no remembered state below (one kept from an earlier
    // opening would be stale).
    void PrepareScriptEntry() override { mPreviousStateId = StateId::kNone; }
    void Leave() override;
    // Reads the settings block once until Reset.
    void LoadGui() override;
    void Render() override;
    void Update(float dt) override;
    // "money", then one bool per item.
    void Save(cSaveDocument& document) override;
    // A balance below 0 is restored as it was saved; bought items get "OnRestored" on their
    // screen objects.
    void Load(cSaveDocument& document) override;
    void Reset() override;
    bool IsInGame() const override { return false; }
    bool IsOverlayState() const override { return true; }
    // Over a game in play, or over what returns to one at the game's end (a board, a puzzle,
    // another screen: IsOverGameInPlay), the game's end closes the shop as its close button
    // does, so that the game is saved at exit with what was bought (a purchase does not save by
    // itself).
    bool NeedsReturnOnExit() const override;
    void ReturnOnExit() override;

    // Adds amount (which may be 0 or below) to the money; a gain shows the money message and,
    // with a source object, flies the drop effect from it to the counter.
    void IncMoneyValue(int amount, cObject* source);
    stShopItem* FindItem(const std::string& name);

    // Global callback "ShowShop": opens the shop over the current state.
    static bool ShowShop(int eventArgument, cObject* target);

    int GetMoney() const { return mMoney; }
    int GetShownMoney() const { return mShownMoney; }
    float GetCountUpStep() const { return mCountUpStep; }
    int GetPreviousStateId() const { return mPreviousStateId; }
    const std::vector<stShopItem>& GetItems() const { return mItems; }
    cObject* GetScreen() const { return mScreen.Get(); }
    const cAnimator* GetDropEffect() const { return mDropEffect.get(); }

private:
    bool BuyItem(int eventArgument, cObject* target);
    bool ShowItemTooltip(int eventArgument, cObject* target);

    void Open();
    void ShowMoneyMessage(cObject* source);
    void ReturnToPreviousState();
    void DeleteScreen();
    // The per-frame hooks: the count-up on the money message, the drop effect's flight on the
    // counter.
    static void CountUpHook(cObject* message, float dt);
    static void DropEffectUpdateHook(cObject* counter, float dt);
    static void DropEffectDrawHook(cObject* counter);

    cObjectHandle mScreen;  // owned
    cObjectHandle mTooltip;
    cObjectHandle mMoneyCounter;  // the screen's "shop_money_count"
    int mPreviousStateId = StateId::kNone;
    int mMoney = 0;
    int mShownMoney = 0;
    float mCountUpClock = 0.0f;
    float mCountUpStep = 0.0f;
    std::unique_ptr<cAnimator> mDropEffect;
    std::string mDropEffectFile;
    bool mGuiLoaded = false;
    std::vector<stShopItem> mItems;
};
