#include "game/cGameController.h"

#include "app/cApplication.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

void cGameController::SendMessage(cObject* object, const std::string& message, bool recursive) {
    if (!object) return;
    // A message is a flag that exists only while "OnMessage" runs: handlers test it, and no
    // later condition can see it.
    SetFlag(message, true);
    object->FireEvent(EventType::OnMessage, recursive);
    SetFlag(message, false);
}

void cGameController::UpdateRandomFlags() {
    static const char* const kNames[4] = {"$random_flag_00", "$random_flag_01", "$random_flag_02",
                                          "$random_flag_03"};
    const int chosen = gApplication ? gApplication->mRandom.RandRange(0, 3) : 0;
    for (int i = 0; i < 4; ++i) SetFlag(kNames[i], i == chosen);
}
