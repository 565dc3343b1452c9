/*
 * Checks that SaveState writes an object tree into a cSaveDocument and that LoadState restores it
 * onto a second tree loaded from the same XML. Most tests save, serialize to bytes, parse back and
 * load, so the checks run against the stored form rather than the live document. They cover which
 * keys land in an object's block and with what type, the top-level mode that writes the root's
 * keys straight into the document, input that must be ignored, controller paths that must be
 * refused, objects whose transformation is kept from XML, trees as deep as the loader allows, and
 * children taken out of the scene.
 */
#include "ObjectTestSupport.h"

#include "core/cSaveDocument.h"
#include "framework/XmlSafety.h"
#include "scene/cAnimator.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace ObjectTest;

namespace {

// Each call builds a separate tree, so one copy can be saved and another loaded without sharing
// any state; the RecordingObject root lets tests check that no events fire.
std::unique_ptr<cObject> LoadStateFixture() {
    auto root = std::make_unique<RecordingObject>();
    LoadInto(*root, "scene/objects/state.xml");
    return root;
}

} // namespace

TEST(ObjectSave, StateRoundTripsThroughTheStoredFormWithoutEvents) {
    Env env;
    auto root = LoadStateFixture();
    // Loading (the preloaded child included) fires nothing.
    EXPECT_TRUE(RecordingObject::Log().empty());
    // The "saved" child is one whose state goes into the root's block under its own name, which
    // the key checks below rely on.
    EXPECT_TRUE(root->FindChild("saved", false)->IsActivated());

    // Each field set here is read back after the load, so a key that SaveState skips or LoadState
    // ignores shows up as a failed expectation.
    root->visible = false;
    root->enabled = false;
    root->pickable = true;
    root->picked = true;
    root->tool = true;
    root->cursor = "gears";
    root->fade_max_time = 1.0f;
    root->fade_curr_time = 0.25f;
    root->timer_duration = 3.5f;
    root->timer_period = 1.0f;
    root->timer_period_time = 0.5f;
    root->hint_priority = 3;
    root->id = 12;
    root->gears_sound = false;
    root->SetPosition(GX50::TVec2(7, 8));
    // Only the second graphic is hidden, with no fade, so the load can be shown to restore
    // visibility per graphic while graphic 0 stays visible.
    root->GetGraphics()[1]->SetVisible(false, 0.0f);
    cObject* grand = root->FindChild("grand", true);
    grand->cursor = "grand_cursor";
    // This child's state is not saved, so its changed cursor must not survive into the loaded
    // tree.
    root->FindChild("unsaved", false)->cursor = "changed";
    // A controller made by a script is saved as its data.
    root->AnimateChannel(cController::kPosition, 2.0f, false, false, false, GX50::TVec2(50, 60));

    // Serialize then Parse with the same "objects" name, so everything below reads what a real
    // save file would hold.
    cSaveDocument doc;
    root->SaveState(doc);
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    ASSERT_TRUE(doc.Serialize("objects", &bytes, &size));
    cSaveDocument stored;
    ASSERT_TRUE(stored.Parse(bytes, size, "objects"));

    // Keys and their types.
    {
        // The root's keys sit in a block named "root"; a second document pointed at that block
        // reads its keys as if they were at the top.
        cSaveDocument::Value* block = stored.FindValue("root");
        ASSERT_NE(block, nullptr);
        cSaveDocument b;
        b.SetCurrentObject(block);
        bool flag = false;
        float f = 0;
        int i = 0;
        unsigned u = 0;
        std::string s;
        // A true result from each typed getter shows the key is present and readable as that type,
        // for example hint_priority as unsigned and id as signed.
        for (const char* key : {"visible", "enabled", "pickable", "picked", "tool", "gears_sound", "custom_controller"})
            EXPECT_TRUE(b.GetBool(key, &flag)) << key;
        for (const char* key : {"fade_max_time", "fade_curr_time", "timer_duration", "timer_period", "timer_period_time"})
            EXPECT_TRUE(b.GetFloat(key, &f)) << key;
        EXPECT_TRUE(b.GetUInt("hint_priority", &u));
        EXPECT_EQ(u, 3u);
        EXPECT_TRUE(b.GetInt("id", &i));
        EXPECT_TRUE(b.GetString("cursor", &s));
        // Compound entries: the transformation, the script-made controller's data, one entry per
        // graphic and the saved child's own block.
        for (const char* key : {"transformation", "custom_controller_data", "graphic_00", "graphic_01", "saved"})
            EXPECT_NE(b.FindValue(key), nullptr) << key;
        // Not written: a child out of saving, sounds outside the cutscene save.
        for (const char* key : {"unsaved", "sounds_cnt", "sound_00", "graphic_02"})
            EXPECT_EQ(b.FindValue(key), nullptr) << key;
    }

    // The fresh fixture's load log is cleared so that any event LoadState fires would be caught
    // below.
    auto loaded = LoadStateFixture();
    RecordingObject::Log().clear();
    loaded->LoadState(stored);
    EXPECT_TRUE(RecordingObject::Log().empty());  // hidden without "OnHide"
    EXPECT_FALSE(loaded->visible);
    EXPECT_FALSE(loaded->enabled);
    EXPECT_TRUE(loaded->pickable);
    EXPECT_TRUE(loaded->picked);
    EXPECT_TRUE(loaded->tool);
    EXPECT_EQ(loaded->cursor, "gears");
    EXPECT_EQ(loaded->fade_max_time, 1.0f);
    EXPECT_EQ(loaded->fade_curr_time, 0.25f);
    EXPECT_EQ(loaded->timer_duration, 3.5f);
    EXPECT_EQ(loaded->timer_period, 1.0f);
    EXPECT_EQ(loaded->timer_period_time, 0.5f);
    EXPECT_EQ(loaded->hint_priority, 3);
    EXPECT_EQ(loaded->id, 12);
    EXPECT_FALSE(loaded->gears_sound);
    // The controller started by AnimateChannel is rebuilt from the saved custom_controller_data.
    EXPECT_NE(loaded->GetController(), nullptr);
    EXPECT_FALSE(loaded->GetGraphics()[1]->IsVisible());
    EXPECT_TRUE(loaded->GetGraphics()[0]->IsVisible());
    EXPECT_EQ(loaded->FindChild("grand", true)->cursor, "grand_cursor");
    // The unsaved child keeps the cursor the fixture gives it; the change made before saving is
    // not carried over.
    EXPECT_EQ(loaded->FindChild("unsaved", false)->cursor, "");
}

// With the second argument true, SaveState writes the root's keys directly beside the document's
// own keys instead of into a block named after the root.
TEST(ObjectSave, AtTheTopLevelTheBlocksKeysAreTheDocumentsOwn) {
    Env env;
    auto root = LoadStateFixture();
    root->id = 12;
    root->FindChild("grand", true)->cursor = "grand_cursor";
    cSaveDocument doc;
    doc.PutBool("loaded", true);  // a key of the document itself stays beside the root's
    root->SaveState(doc, true);
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    ASSERT_TRUE(doc.Serialize("location", &bytes, &size));
    cSaveDocument stored;
    ASSERT_TRUE(stored.Parse(bytes, size, "location"));
    // No "root" block exists; the keys checked next sit at the document's top level.
    EXPECT_EQ(stored.FindValue("root"), nullptr);
    for (const char* key : {"loaded", "visible", "id", "transformation", "saved"})
        EXPECT_NE(stored.FindValue(key), nullptr) << key;

    auto loaded = LoadStateFixture();
    // The matching flag on LoadState reads the keys from the document's top.
    loaded->LoadState(stored, true);
    EXPECT_EQ(loaded->id, 12);
    EXPECT_EQ(loaded->FindChild("grand", true)->cursor, "grand_cursor");
    // Read by name instead, the document holds no block of the root.
    auto byName = LoadStateFixture();
    // A plain LoadState looks for a block named after the root, finds none and leaves the
    // fixture's id unchanged; the expectation compares with another fresh fixture rather than a
    // literal.
    byName->LoadState(stored);
    EXPECT_EQ(byName->id, LoadStateFixture()->id);
}

// Each case wraps its JSON under "top" and loads it into a fresh fixture; anything missing, of the
// wrong type or not a block leaves the XML state in place. Pending sounds come from "sounds_cnt"
// and "sound_NN" keys, but only keys that exist: a count of 100000000 with one key gives just "a",
// and a negative count gives none.
TEST(ObjectSave, MissingBlocksKeysAndWrongTypesKeepTheXmlState) {
    Env env;
    struct Case {
        const char* json;
        float fade;
        std::vector<std::string> pending;
    } cases[] = {
        {R"({"other":{"fade_max_time":2.0}})", 0.0f, {}},                              // no block
        {R"({"root":{"fade_max_time":3}})", 0.0f, {}},                                 // integer, not float
        {R"({"root":{"fade_max_time":2.5,"sounds_cnt":2,"sound_00":"a","sound_01":"b"}})", 2.5f, {"a", "b"}},
        {R"({"root":{"sounds_cnt":100000000,"sound_00":"a"}})", 0.0f, {"a"}},           // count beyond the keys
        {R"({"root":{"sounds_cnt":-5}})", 0.0f, {}},
        {R"({"root":7})", 0.0f, {}},                                                   // not a block
    };
    for (const Case& c : cases) {
        auto root = LoadStateFixture();
        cSaveDocument doc;
        // ParseText takes the document name and text whose outer key matches it.
        ASSERT_TRUE(doc.ParseText("top", (std::string(R"({"top":)") + c.json + "}").c_str())) << c.json;
        root->LoadState(doc);
        EXPECT_EQ(root->fade_max_time, c.fade) << c.json;
        EXPECT_EQ(root->GetPendingSounds(), c.pending) << c.json;
        // Visibility is checked in every case because no case holds a "visible" key, so the root
        // must stay visible.
        EXPECT_TRUE(root->visible) << c.json;
    }
}

// A relative path climbing out of the game folder and an absolute path are both refused: a log
// line names the path, no controller is made, and the block's other keys, such as "cursor", still
// load.
TEST(ObjectSave, SavedControllerFilesOutsideTheGameFolderAreRefused) {
    Env env;
    for (const char* source : {"../../../../etc/hostname", "/etc/hostname"}) {
        auto root = LoadStateFixture();
        cSaveDocument doc;
        // The transformation block asks for a controller loaded from the given source file and
        // also carries a position.
        const std::string json = std::string(R"({"top":{"root":{"transformation":{".has_controller":true,)") +
                                 R"(".controller_source":")" + source + R"(",".controller_id":"x",)" +
                                 R"(".position_x":5.0},"cursor":"kept"}}})";
        ASSERT_TRUE(doc.ParseText("top", json.c_str()));
        LogCapture log;
        root->LoadState(doc);
        EXPECT_TRUE(log.Contains(source, "refused")) << source;
        EXPECT_EQ(root->GetController(), nullptr) << source;
        EXPECT_EQ(root->cursor, "kept") << source;
    }
}

// An object with a "back_render_target" graphic has no transformation in its block, so loading
// keeps the XML position (3, 4) even though the saved object had moved to (50, 60).
TEST(ObjectSave, BackRenderTargetKeepsTheXmlTransformation) {
    Env env;
    const char* xml = R"(<root><object name="blur"><transform><position x="3" y="4"/></transform>
        <graphics name="back_render_target"/></object></root>)";
    auto o = Parse(xml);
    o->SetPosition(GX50::TVec2(50, 60));
    o->SetOpacity(0.5f);
    cSaveDocument doc;
    o->SaveState(doc);
    // Pointing the document at its root lets FindValue and LoadState read the live document
    // without serializing it.
    doc.SetCurrentObject(doc.GetRoot());
    {
        cSaveDocument b;
        b.SetCurrentObject(doc.FindValue("blur"));
        ASSERT_NE(b.GetCurrentObject(), nullptr);
        EXPECT_EQ(b.FindValue("transformation"), nullptr);
        EXPECT_NE(b.FindValue("visible"), nullptr);
    }
    auto loaded = Parse(xml);
    // The loaded copy starts at half opacity so the test can show that loading "visible" sets it
    // fully opaque.
    loaded->SetOpacity(0.5f);
    loaded->LoadState(doc);
    EXPECT_EQ(loaded->GetPosition(), GX50::TVec2(3, 4));
    EXPECT_EQ(loaded->GetOpacity(), 1.0f);  // visible: fully opaque
}

// The object loader takes trees 256 objects deep; each level nests the save one level deeper,
// so such a tree stays well within the depth a stored document may have.
TEST(ObjectSave, ATreeAsDeepAsTheLoaderTakesSavesAndLoadsBack) {
    Env env;
    // Builds a single chain o0, o1, and so on, each object the only child of the one before,
    // kMaxXmlDepth objects in all, and returns the deepest.
    auto chain = [](std::unique_ptr<cObject>& root) {
        root = std::make_unique<cObject>();
        root->name = "o0";
        cObject* last = root.get();
        for (int level = 1; level < GX50::kMaxXmlDepth; ++level) {
            auto* child = new cObject();
            child->name = "o" + std::to_string(level);
            last->AddChild(child, true);
            last = child;
        }
        return last;
    };
    std::unique_ptr<cObject> saved, loaded;
    // Both chains use the same names, so each level's block is found by name when loading.
    cObject* deepest = chain(saved);
    deepest->cursor = "deepest";
    deepest->id = 256;
    cSaveDocument doc;
    saved->SaveState(doc);
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    ASSERT_TRUE(doc.Serialize("objects", &bytes, &size));
    cSaveDocument stored;
    ASSERT_TRUE(stored.Parse(bytes, size, "objects"));
    cObject* target = chain(loaded);
    loaded->LoadState(stored);
    EXPECT_EQ(target->cursor, "deepest");
    EXPECT_EQ(target->id, 256);
}

// An object flown into the diary leaves its location's tree for good. A continued game loads the
// tree afresh from the file: the save must say that the object is gone, or it comes back as the
// file has it. Moving a child within the tree is no taking out.
TEST(ObjectSave, AChildTakenOutOfTheSceneStaysOutOfATreeLoadedAfresh) {
    Env env;
    const char* xml = "<root><object name=\"room\"><object name=\"note\"><area x=\"0\" y=\"0\" w=\"8\" h=\"8\"/></object>"
                      "<object name=\"lamp\"/><object name=\"rug\"/></object></root>";
    // Activating the room before the flight lets the animator work on a live child.
    auto room = Parse(xml);
    room->Activate();
    {
        cAnimator flight;
        // Handing the note to the animator with true takes it out of the room; removing the rug
        // and adding it back only moves it, so "note" is the only name listed.
        flight.SetObject(room->FindChild("note", false), true);
        cObject* rug = room->FindChild("rug", false);
        room->RemoveChild(rug);
        room->AddChild(rug, false);
        EXPECT_EQ(room->GetTakenOutChildren(), std::vector<std::string>{"note"});
    }
    cSaveDocument doc;
    room->SaveState(doc);

    // A fresh room from the same XML still holds the note until the saved list is applied.
    auto freshRoom = Parse(xml);
    cSaveDocument read;
    read.SetCurrentObject(doc.GetRoot());
    // The reader points at the root of the unserialized document, which holds the room's block.
    freshRoom->LoadState(read);
    EXPECT_EQ(freshRoom->FindChild("note", false), nullptr);
    EXPECT_NE(freshRoom->FindChild("lamp", false), nullptr);
    EXPECT_NE(freshRoom->FindChild("rug", false), nullptr);
    // Saved again, the tree still says so.
    EXPECT_EQ(freshRoom->GetTakenOutChildren(), std::vector<std::string>{"note"});

    // What a damaged list names is taken out only when it is a child there and marked true.
    struct Case {
        const char* json;
        bool noteStays;
    } cases[] = {
        {R"({"room":{"taken_out":5}})", true},
        {R"({"room":{"taken_out":{"note":false}}})", true},
        {R"({"room":{"taken_out":{"note":1}}})", true},
        {R"({"room":{"taken_out":{"ghost":true,"note":true,"note":true}}})", false},
    };
    // Each case loads hand-made JSON into a fresh room: a list that is not a block, a false entry
    // or an integer entry keeps the note, while a name that is not a child ("ghost") is skipped
    // and a repeated "note" removes it only once.
    for (const Case& c : cases) {
        auto againRoom = Parse(xml);
        cSaveDocument damaged;
        ASSERT_TRUE(damaged.ParseText("top", (std::string(R"({"top":)") + c.json + "}").c_str())) << c.json;
        againRoom->LoadState(damaged);
        EXPECT_EQ(againRoom->FindChild("note", false) != nullptr, c.noteStays) << c.json;
        // The XML room has three children, so a taken-out note leaves two.
        EXPECT_EQ(againRoom->GetChildren().size(), c.noteStays ? 3u : 2u) << c.json;
    }
}
