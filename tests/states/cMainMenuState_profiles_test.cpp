// The profiles of the main menu: the first run, creating, validating, selecting, deleting and
// resetting profiles, the slots and the dialog's buttons.
#include "MainMenuFixture.h"

#include "framework/TTextEdit.h"
#include "framework/TTextGraphic.h"
#include "gui/cEditbox.h"
#include "gui/cStaticText.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"

#include <algorithm>

using MainMenuTest::Menu;
using LocationTest::Journal;

namespace {

// Each slot is a text object "slotN" with a "selection" graphics; Marked reads that graphics'
// visibility and SlotText reads the text.
std::string Slot(int i) {
    return R"(<object type="text" name="slot)" + std::to_string(i) +
           R"("><text width="100" height="20" size="12"/><graphics name="selection" source=")" +
           WidgetTest::Pic("knob.png") + R"("/></object>)";
}

// The editbox in the new-player dialog and the text graphics inside "profiles_open" share the name
// "player_name". Type reaches the first as a cEditbox, and the tests reach the second through
// FindGraphics on "profiles_open".
std::string MenuXml(int slots) {
    std::string xml = R"(<object name="main_menu">
        <object name="new_player_dlg">
          <object type="editbox" name="player_name" only_alpha_chars="false"><text width="160" height="24" size="16"/></object>
        </object>
        <object name="profiles_dlg">)";
    if (slots > 0) {
        xml += R"(<object name="profiles_slots">)";
        for (int i = 0; i < slots; ++i) xml += Slot(i);
        xml += "</object>";
    }
    xml += R"(<object name="delete_btn"/><object name="new_btn"/>
          <object name="profiles_open"><graphics name="player_name" type="text" text="" width="100" height="20" size="12"/></object>
        </object>
      </object>)";
    return xml;
}

class Profiles : public Menu {
protected:
    void Open(int slots = 3) {
        // Preferences are loaded before the scene is entered so the menu sees them when it builds
        // its dialogs.
        Prefs().Load();
        EnterScene(MenuXml(slots));
        menu->LoadGui();  // as the controller's configuration does: entered once from now on
    }
    void Type(const std::string& name) {
        // A failed ASSERT returns only from this helper; the later checks in the test still run.
        auto* edit = Get<GUI::cEditbox>("player_name");
        ASSERT_NE(edit, nullptr);
        edit->SetText(name);
    }
    void Create(const std::string& name) {
        Type(name);
        // Called with no sender, the way a scene script's CallFunction reaches it.
        menu->ProfileNew(0, nullptr);
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        // Names come back in profile index order, so the expected vectors also pin the order after
        // deletions.
        for (int i = 0; i < Db().GetNumUsers(); ++i) names.push_back(Prefs().GetProfileName(i));
        return names;
    }
    std::string SlotText(int i) {
        auto* slot = Get<GUI::cStaticText>("slot" + std::to_string(i));
        return slot && slot->GetTextGraphic() ? slot->GetTextGraphic()->GetText() : std::string("<none>");
    }
    // The slot and its "selection" graphics are dereferenced unchecked, so the slot must exist in
    // the scene.
    bool Marked(int i) { return Find("slot" + std::to_string(i))->FindGraphics("selection")->IsVisible(); }
    // The slot object is passed as the sender, which is how the menu learns which slot was chosen.
    void Click(int slot) { menu->ClickOnProfileSlot(0, Find("slot" + std::to_string(slot))); }
};

// No profiles file has been written, so the preferences start untrusted and the new-player flag
// stays off. Creating "Ann" shows her in slot 0 and hides slot 1. A second cPrefs loading from
// disk then finds a valid file with "Ann" current.
TEST_F(Profiles, FirstRunDistrustsThePreferencesCreatesTheProfileAndWritesAFileTheNextRunTrusts) {
    Open();
    EXPECT_TRUE(Flag("$invalid_preferences"));
    EXPECT_FALSE(Flag("$new_player_dlg"));

    Create("Ann");
    EXPECT_EQ(Names(), std::vector<std::string>{"Ann"});
    EXPECT_TRUE(Flag("$player_exist"));
    // Untrusted preferences: no game flags saved; one profile: no game started.
    EXPECT_TRUE(link.calls.empty());
    EXPECT_EQ(SlotText(0), "Ann");
    EXPECT_FALSE(Find("slot1")->visible);

    // A separate instance proves the result was written to the file rather than kept in memory.
    cPrefs next;
    next.Load();
    EXPECT_TRUE(next.IsFileValid());
    EXPECT_EQ(next.GetCurrentProfileName(), "Ann");
}

TEST_F(Profiles, TrustedPreferencesWithoutProfilesAskForANewPlayer) {
    // An empty but written profiles file is trusted, so the menu asks for a new player instead of
    // flagging the preferences.
    WriteProfiles({});
    Open();
    EXPECT_FALSE(Flag("$invalid_preferences"));
    EXPECT_TRUE(Flag("$new_player_dlg"));
}

// One profile already exists, so creating "Bob" saves the flags, starts his game, makes him
// current and closes the profiles dialog.
TEST_F(Profiles, OnlyTheSecondAndLaterNewProfilesStartAGame) {
    WriteProfiles({"Ann"});
    Open();
    Create("Bob");
    EXPECT_EQ(link.calls, (std::vector<std::string>{"SaveFlags", "StartGame 011"}));
    EXPECT_EQ(Prefs().GetCurrentProfileName(), "Bob");
    EXPECT_FALSE(Find("profiles_dlg")->visible);
}

// Open(2) leaves room for exactly one more profile. The rejected names come first; then "Bob"
// fills the second slot, which disables the new button, and "Cid" is refused for lack of a slot.
TEST_F(Profiles, NewProfileRefusesEmptyTakenAndOverTheSlotNames) {
    WriteProfiles({"Ann"});
    Open(2);
    struct Case {
        const char* name;
        bool invalid;
        bool duplicate;
    };
    // "ann" and "ANN" are both duplicates of "Ann", so the name comparison ignores case. The empty
    // name is invalid but not a duplicate.
    const Case cases[] = {{"", true, false}, {"ann", true, true}, {"ANN", true, true}};
    for (const Case& c : cases) {
        // Both the log capture and the journal are fresh for each case, so Contains and Fired see
        // only that case's lines.
        LogCapture log;
        Journal().clear();
        Create(c.name);
        EXPECT_EQ(Names(), std::vector<std::string>{"Ann"}) << c.name;
        EXPECT_EQ(Flag("$invalid_player_name"), c.invalid) << c.name;
        EXPECT_EQ(Flag("$dublicate_player_name"), c.duplicate) << c.name;
        // The flags are for the script that called; the dialog's "OnMessage", which may be that
        // script, is not fired again.
        EXPECT_FALSE(Fired("new_player_dlg:OnMessage")) << c.name;
        EXPECT_TRUE(log.Contains("ProfileNew", "no profile created")) << c.name;
    }
    Create("Bob");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_FALSE(Flag("$invalid_player_name"));
    EXPECT_FALSE(Flag("$dublicate_player_name"));
    EXPECT_FALSE(Find("new_btn")->enabled);
    // Both slots hold a profile: a third is refused.
    LogCapture log;
    Create("Cid");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_TRUE(log.Contains("profile slots are taken"));
}

TEST_F(Profiles, AMenuWithoutSlotsStillCreatesProfiles) {
    WriteProfiles({"Ann"});
    Open(0);
    Create("Bob");
    Create("Cid");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
}

// "aNN" is a case-insensitive duplicate of "Ann". "Anna" passes, so a duplicate must match the
// whole name, not a prefix.
TEST_F(Profiles, ValidatePlayerNameAndTypingSetTheNameFlags) {
    WriteProfiles({"Ann"});
    Open();
    Type("aNN");
    menu->ValidatePlayerName(0, nullptr);
    EXPECT_TRUE(Flag("$invalid_player_name"));
    EXPECT_TRUE(Flag("$dublicate_player_name"));
    Type("Anna");
    menu->ValidatePlayerName(0, nullptr);
    EXPECT_FALSE(Flag("$invalid_player_name"));
    EXPECT_FALSE(Flag("$dublicate_player_name"));

    // Typing (seen by the next frame) flags an empty name at once and clears the duplicate.
    Type("ann");
    // The menu notices the editbox text only on a frame, so each Type is followed by Frame before
    // checking what typing did.
    Frame();
    menu->ValidatePlayerName(0, nullptr);
    EXPECT_TRUE(Flag("$dublicate_player_name"));
    Journal().clear();
    // Clearing the journal first means Fired sees only the OnMessage raised by typing the empty
    // name.
    Type("");
    Frame();
    EXPECT_TRUE(Flag("$invalid_player_name"));
    EXPECT_FALSE(Flag("$dublicate_player_name"));
    EXPECT_TRUE(Fired("player_name:OnMessage"));  // recursive into the dialog
}

TEST_F(Profiles, EnterSendsCreateNewPlayerOnlyWhileTheDialogIsVisible) {
    WriteProfiles({"Ann"});
    Open();
    std::vector<std::string> seen;
    // Holds the raw key down for two frames and up for two more, so both the press and the release
    // are processed. It then counts the dialog's OnMessage entries from this press only.
    auto press = [&] {
        Journal().clear();
        input.mRawKeys[28] = cInputManager::kDown;
        Frames(2);
        input.mRawKeys[28] = 0;
        Frames(2);
        return std::count(Journal().begin(), Journal().end(), "new_player_dlg:OnMessage");
    };
    EXPECT_EQ(press(), 1);
    Find("new_player_dlg")->SetVisible(false, 0.0f, false);
    EXPECT_EQ(press(), 0);
}

// Enter and Escape reach the shown new-player dialog's script as the messages it tests; an
// empty name refused there is refused once, without creating over and over.
TEST_F(Profiles, EnterAndEscapeReachTheNewPlayerDialogsScriptOnce) {
    WriteProfiles({"Ann"});
    Prefs().Load();
    EnterScene(R"(<object name="main_menu">
        <object name="new_player_dlg">
          <object type="editbox" name="player_name"><text width="160" height="24" size="16"/></object>
          <event type="OnMessage">
            <if condition="$create_new_player"><action type="CallFunction" function="ProfileNew"/></if>
            <if condition="$cancel_new_player"><action type="ShowObject" object="new_player_dlg" value="false" fade_time="0"/></if>
          </event>
        </object>
      </object>)");
    menu->LoadGui();
    auto press = [&](int key) {
        input.mRawKeys[key] = cInputManager::kDown;
        Frames(2);
        input.mRawKeys[key] = 0;
        Frames(2);
    };
    LogCapture log;
    press(28);  // Enter, with the box empty
    // Exactly one "no profile created" line means one Enter press produced one ProfileNew call,
    // even though the name stayed empty across the following frames.
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const std::string& l) { return l.find("no profile created") != std::string::npos; }),
              1);
    EXPECT_EQ(Names(), std::vector<std::string>{"Ann"});
    EXPECT_TRUE(Flag("$invalid_player_name"));
    EXPECT_TRUE(Find("new_player_dlg")->visible);
    press(1);  // Escape
    EXPECT_FALSE(Find("new_player_dlg")->visible);
    EXPECT_FALSE(Flag("$cancel_new_player"));  // a message, not a state
}

// The current profile here is "Cid", as "profiles_open" shows, so slot 2 carries the mark until
// slot 0 is clicked. Clicking moves the mark and fires OnMessage only on the clicked slot.
TEST_F(Profiles, TheCurrentProfileIsMarkedOnlyWhileNoSlotIsSelected) {
    WriteProfiles({"Ann", "Bob", "Cid"});
    Open();
    menu->OpenProfilesDialog(0, nullptr);
    EXPECT_EQ(SlotText(0), "Ann");
    EXPECT_EQ(SlotText(2), "Cid");
    EXPECT_FALSE(Marked(0));
    EXPECT_TRUE(Marked(2));
    Journal().clear();
    Click(0);
    EXPECT_TRUE(Marked(0));
    EXPECT_FALSE(Marked(2));
    EXPECT_TRUE(Fired("slot0:OnMessage"));
    EXPECT_FALSE(Fired("slot2:OnMessage"));
    // "profiles_open" names the current profile.
    EXPECT_EQ(Find("profiles_open")->FindGraphics("player_name")->GetTextPart()->GetShownText(), "Cid");
}

// One profile disables delete. Two enable both buttons. Three fill the three slots and disable
// new, and reopening the dialog recomputes the same states.
TEST_F(Profiles, DeleteAndNewButtonsFollowTheProfileCount) {
    WriteProfiles({"Ann"});
    Open();
    menu->OpenProfilesDialog(0, nullptr);
    EXPECT_FALSE(Find("delete_btn")->enabled);
    EXPECT_TRUE(Find("new_btn")->enabled);
    Create("Bob");
    EXPECT_TRUE(Find("delete_btn")->enabled);
    EXPECT_TRUE(Find("new_btn")->enabled);
    Create("Cid");
    EXPECT_FALSE(Find("new_btn")->enabled);
    menu->OpenProfilesDialog(0, nullptr);
    EXPECT_FALSE(Find("new_btn")->enabled);
    EXPECT_TRUE(Find("delete_btn")->enabled);
}

// With "Cid" current at index 2, deleting the selected "Ann" shifts the current index to 1, so
// "Cid" stays current. No game is reloaded, slot 2 is hidden and the mark moves to slot 1.
TEST_F(Profiles, DeletingAProfileBeforeTheCurrentOneKeepsTheCurrentPlayer) {
    WriteProfiles({"Ann", "Bob", "Cid"});
    Open();
    Journal().clear();
    Click(0);
    menu->ProfileDelete(0, nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bob", "Cid"}));
    EXPECT_EQ(Db().GetCurrentUser(), 1);
    EXPECT_EQ(Prefs().GetCurrentProfileName(), "Cid");
    EXPECT_TRUE(Fired("slot0:OnSuccess"));
    // Another player's deletion loads nothing.
    EXPECT_TRUE(link.calls.empty());
    EXPECT_FALSE(Find("slot2")->visible);
    EXPECT_TRUE(Marked(1));
}

// With no slot selected the current profile "Cid" is deleted. Being at the last index, the new
// last profile "Bob" becomes current and his game is started and loaded. A second delete leaves
// only "Ann", which disables the delete button.
TEST_F(Profiles, DeletingTheCurrentProfileAtTheLastIndexLoadsTheNewLastOne) {
    WriteProfiles({"Ann", "Bob", "Cid"});
    Open();
    menu->ProfileDelete(0, nullptr);  // no slot selected: the current profile
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(Prefs().GetCurrentProfileName(), "Bob");
    EXPECT_EQ(link.calls, (std::vector<std::string>{"StartGame 111", "LoadSave", "LoadFlags"}));
    menu->ProfileDelete(0, nullptr);
    EXPECT_EQ(Prefs().GetCurrentProfileName(), "Ann");
    EXPECT_FALSE(Find("delete_btn")->enabled);
}

// Both ways of deleting, with no slot selected and with slot 0 selected, are refused when one
// profile remains; the log says why.
TEST_F(Profiles, TheLastProfileIsNeverDeleted) {
    WriteProfiles({"Ann"});
    Open();
    LogCapture log;
    menu->ProfileDelete(0, nullptr);
    Click(0);
    menu->ProfileDelete(0, nullptr);
    EXPECT_EQ(Names(), std::vector<std::string>{"Ann"});
    EXPECT_EQ(Db().GetCurrentUser(), 0);
    EXPECT_TRUE(link.calls.empty());
    EXPECT_TRUE(log.Contains("the only profile"));
}

// "Bob" is current, so selecting his slot loads nothing. Selecting "Ann" saves the current flags
// before starting and loading her game. Reopening the dialog drops the slot selection, so a
// further select does nothing.
TEST_F(Profiles, SelectingAnotherProfileLoadsItsGameAndTheCurrentOneNothing) {
    WriteProfiles({"Ann", "Bob"});
    Open();
    Click(1);
    menu->ProfileSelect(0, nullptr);
    EXPECT_TRUE(link.calls.empty());
    Click(0);
    menu->ProfileSelect(0, nullptr);
    EXPECT_EQ(Prefs().GetCurrentProfileName(), "Ann");
    EXPECT_EQ(link.calls, (std::vector<std::string>{"SaveFlags", "StartGame 111", "LoadSave", "LoadFlags"}));
    // Without a selected slot nothing is chosen.
    link.calls.clear();
    menu->OpenProfilesDialog(0, nullptr);
    menu->ProfileSelect(0, nullptr);
    EXPECT_TRUE(link.calls.empty());
}

// Reset clears progress flags such as "some_progress" but keeps the three difficulty flags and the
// custom mode settings.
TEST_F(Profiles, ResetKeepsTheDifficultyChoiceAndNeedsAnExistingProfile) {
    WriteProfiles({"Ann", "Bob"});
    Open();
    gc().SetFlag("custom_mode", true);
    gc().SetFlag("expert_mode", false);
    gc().SetFlag("advanced_mode", true);
    gc().SetFlag("some_progress", true);
    gc().mCustomMode.hint = false;
    gc().mCustomMode.skipRechargeTime = 12.0f;
    menu->ProfileReset(0, nullptr);
    EXPECT_EQ(link.calls, std::vector<std::string>{"StartGame 010"});
    EXPECT_TRUE(Flag("custom_mode"));
    EXPECT_FALSE(Flag("expert_mode"));
    EXPECT_TRUE(Flag("advanced_mode"));
    EXPECT_FALSE(Flag("some_progress"));
    EXPECT_FALSE(gc().mCustomMode.hint);
    EXPECT_FLOAT_EQ(gc().mCustomMode.skipRechargeTime, 12.0f);
    EXPECT_TRUE(Flag("$player_exist"));

    // A slot whose profile went away behind the dialog's back resets nobody's game.
    link.calls.clear();
    gc().SetFlag("some_progress", true);
    Click(0);
    // The database is changed directly, behind the menu's back. Slot 0's selection now refers to a
    // removed profile, and index 0 is "Bob", so the reset must touch nothing.
    Db().DeleteUser(0);
    Db().SetCurrentUser(0);
    menu->ProfileReset(0, nullptr);
    EXPECT_TRUE(link.calls.empty());
    EXPECT_TRUE(Flag("some_progress"));
    EXPECT_EQ(Prefs().GetCurrentProfileName(), "Bob");
}

} // namespace
