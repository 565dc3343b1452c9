#pragma once
#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "game/cGameController.h"

#include <string>

// An application with a game controller for the scripts to read, and XML parsed from text.
class ScriptFixture {
public:
    ScriptFixture() { mApp.mGameController = &mController; }
    ~ScriptFixture() {
        mApp.mGameController = nullptr;
        XmlFreeDocument(&mDoc);
    }

    // The root element of the text; the document lives as long as the fixture.
    TiXmlNode* Parse(const std::string& xml) {
        XmlFreeDocument(&mDoc);
        XmlParseDocument(&mDoc, xml.c_str());
        return mDoc.document ? mDoc.document->FirstChildElement() : nullptr;
    }

    cApplication mApp;
    cGameController mController;
    stXmlDoc mDoc;
};
