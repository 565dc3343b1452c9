#include "states/cReplayScreenState.h"

#include "app/StateTable.h"
#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cController.h"
#include "scene/cObject.h"
#include "states/cPlayState.h"

#include <tinyxml.h>

cReplayScreenState::cReplayScreenState(const char* buttonContainer, const char* templateFile)
    : mButtonContainer(buttonContainer), mTemplateFile(templateFile) {}

namespace {
bool IsAnimating(cObject* object) {
    const cController* controller = object->GetController();
    return controller && !controller->IsEmpty() && !controller->IsFinished();
}
} // namespace

void cReplayScreenState::Enter() {
    if (mActive) return;
    cGameState::Enter();
    cGameController* controller = mGameController;
    if (!controller) return;

    cObject* inputRoot = controller->GetInputReceiver(false);
    if (cObject* buttons = inputRoot ? inputRoot->ResolveActionTarget(mButtonContainer) : nullptr) {
        // A button's handlers may change the tree: walk a copy.
        const std::vector<cObject*> children = buttons->GetChildren();
        for (cObject* button : children) {
            const bool unlocked = controller->GetFlag(button->name);
            if (button->enabled != unlocked) button->SetEnabled(unlocked, false);
        }
    }

    if (cObject* launcher = mLauncher.Get(); launcher && !IsAnimating(launcher)) {
        if (cObject* parent = launcher->GetParent()) parent->RemoveChild(launcher);
        cObject::Destroy(launcher);
        mLauncher.Reset();
    }

    // Back from a replay: the minigame played from this screen starts afresh next time, and the
    // game's own state of it, and of every location the replay reloaded, comes back.
    controller->EndReplayBackFrom(GetPreviousGameState());
}

void cReplayScreenState::Leave() { cGameState::Leave(); }

void cReplayScreenState::Render() {
    if (mGameController) cPlayState::DrawLocation(*mGameController);
}

void cReplayScreenState::Update(float dt) {
    cGameController* controller = mGameController;
    if (!controller) return;
    if (!IsPaused()) {
        controller->mSceneUpdate = true;
        controller->UpdateScene(dt);
        controller->mSceneUpdate = false;
    }
    controller->UpdateGameplay(dt);
}

bool cReplayScreenState::LaunchOnCurrentScreen(int screenId, cObject* button) {
    cGameState* current = gApplication ? gApplication->mCurrentState : nullptr;
    auto* screen = dynamic_cast<cReplayScreenState*>(current);
    if (screen && screen->GetId() == screenId) screen->Launch(button);
    return true;
}

bool cReplayScreenState::Launch(cObject* button) {
    if (!button) return false;
    stXmlDoc doc;
    XmlLoadDocument(&doc, mTemplateFile);
    if (!doc.loaded) {
        kvWriteDbg("%s: %s; nothing launched", mTemplateFile, XmlDescribeError(doc).c_str());
        XmlFreeDocument(&doc);
        return false;
    }
    TiXmlElement* element = nullptr;
    if (TiXmlNode* node = XmlFindPath(doc.document, ("root/" + button->name).c_str())) element = node->ToElement();
    // A launcher loaded from nothing would start nothing and replace the one that works.
    if (!element) {
        kvWriteDbg("%s: no element \"root/%s\" for the button; nothing launched", mTemplateFile, button->name.c_str());
        XmlFreeDocument(&doc);
        return false;
    }
    cObject* templates = button->ResolveActionTarget("templates");
    if (!templates) {
        kvWriteDbg("%s: button \"%s\": no object \"templates\" to launch into; nothing launched", mTemplateFile,
                   button->name.c_str());
        XmlFreeDocument(&doc);
        return false;
    }

    // From here the launcher's scripts may reload the location and reset the minigame they
    // replay: the game's own are kept until the player is back on this screen.
    cGameController* controller = mGameController ? mGameController : GetGameController();
    if (controller) {
        controller->mReplaySession.Open(*controller, controller->GetCurrentLocationName());
        controller->mReplaySession.BeginLaunch(*controller);
    }
    BeforeBuilding();
    cObject* launcher = new cObject;
    launcher->Load(&doc, element);
    launcher->Activate();
    launcher->saving_enabled = false;

    mTemplates = cObjectHandle(templates);
    // Every earlier launcher goes; one whose script is running goes when its script ends.
    while (!templates->GetChildren().empty()) {
        cObject* old = templates->GetChildren().front();
        templates->RemoveChild(old);
        cObject::Destroy(old);
    }
    templates->AddChild(launcher, true);
    mLauncher = cObjectHandle(launcher);
    AfterBuilding(launcher);
    // What the launcher's scripts set in the game's own flags (the card's mark of a replay) is
    // the replay's, not the game's.
    if (controller) controller->mReplaySession.EndLaunch(*controller);
    XmlFreeDocument(&doc);
    return true;
}
