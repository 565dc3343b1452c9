#include "states/cGameState.h"

#include "states/cAchievementsState.h"
#include "states/cCollectionsState.h"
#include "states/cShopState.h"

// The overlays' openers and announcement queues answer from every state: any screen's
// scripts may open them.
void cGameState::RegisterOverlayCallbacks() {
    RegisterGlobalCallback("ShowAchievements", &cAchievementsState::ShowAchievements);
    RegisterGlobalCallback("HideAwardMessage", &cAchievementsState::HideAwardMessage);
    RegisterGlobalCallback("ShowCollections", &cCollectionsState::ShowCollections);
    RegisterGlobalCallback("HideCollectionsMessage", &cCollectionsState::HideCollectionsMessage);
    RegisterGlobalCallback("ShowShop", &cShopState::ShowShop);
}
