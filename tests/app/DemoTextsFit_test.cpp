// Every text of the demo stands whole in its box. Each box of text (a text graphic, a text object,
// a button's label, a tooltip's line) is laid out by the engine's own text layout, the one that
// draws it, at scale 1, with every string the demo may put into it: the one written in its file,
// the ones its scripts show there, and the ones the engine writes there (names of items, places
// and awards, counters, formats). A line outside its box is cut where the box is drawn. The
// boxes are those of every screen the demo has; a text element of a demo file that no walked
// screen holds fails too, so that a new screen is not left unchecked. The messages name the
// file, the object and the string.
#include "DemoNewGameFixture.h"

#include "app/cLoadingScreen.h"
#include "core/StrFormat.h"
#include "core/XmlHelpers.h"
#include "framework/TStringTable.h"
#include "framework/TTextGraphic.h"
#include "framework/kvStrFormat.h"
#include "game/CreditsContent.h"
#include "game/cCutscene.h"
#include "game/cGuide.h"
#include "game/cTutorial.h"
#include "gui/cCooldown.h"
#include "media/cTextGraphic.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "scenes/stHoGroup.h"
#include "states/cAchievementsState.h"
#include "states/cCreditsState.h"
#include "states/cCutsceneState.h"
#include "states/cShopState.h"
#include "states/stCalendarWallpaper.h"

#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One string a box may show: a string-table id, or a finished text.
struct stShown {
    std::string text;
    bool isId = true;
    std::string from;  // who puts it there
};

// A box of text as the demo has it on one of its screens.
struct stTextBox {
    std::string file;  // the demo file it is written in
    std::string path;  // the names of the objects from the screen's root down to it
    cObject* owner = nullptr;
    cGraphics* graphics = nullptr;  // null: the owner is a text object
    std::vector<stShown> shown;

    std::string Name() const {
        return file + ": " + path + (graphics ? ", text graphic \"" + graphics->GetName() + "\"" : ", text object");
    }
    std::string GraphicsName() const { return graphics ? graphics->GetName() : std::string(); }
};

// A text laid out in its box: where its lines stand (box coordinates) and the box's size.
struct stLaidOut {
    std::string text;
    GX50::TRect lines;
    int width = 0;
    int height = 0;
    unsigned size = 0;

    bool Fits() const {
        return text.empty() || (lines.left >= 0 && lines.top >= 0 && lines.right <= width && lines.bottom <= height);
    }
};

// The text as the engine shows it in the box, laid out as it is drawn at scale 1. A text that
// appears letter by letter is laid out whole, as it stands at the end.
stLaidOut LayOut(const stTextBox& box, const stShown& shown) {
    stLaidOut out;
    if (box.graphics) {
        box.graphics->SetText(shown.text, shown.isId, true);
        cTextKindPart* part = box.graphics->GetTextPart();
        if (GX50::TTextGraphic* text = part->GetFrameworkText()) {
            if (part->appearOn) text->SetText(part->fullText);
            text->GetTextBounds(&out.lines);
            out.text = text->GetPlainText();
            out.width = int(text->GetWidth());
            out.height = int(text->GetHeight());
            out.size = text->GetFontSize();
        } else if (cTextGraphic* text = part->GetBitmapText()) {
            if (part->appearOn) text->SetText(part->fullText);
            text->GetTextBounds(&out.lines, 1.0f);
            out.text = text->GetPlainText();
            out.width = text->GetBoxWidth();
            out.height = text->GetBoxHeight();
            out.size = text->GetSize();
        }
    } else {
        auto* label = static_cast<GUI::cStaticText*>(box.owner);
        label->SetText(shown.text, shown.isId);
        GX50::TTextGraphic* text = label->GetTextGraphic();
        text->GetTextBounds(&out.lines);
        out.text = text->GetPlainText();
        out.width = label->GetBoxWidth();
        out.height = label->GetBoxHeight();
        out.size = text->GetFontSize();
    }
    return out;
}

std::string Describe(const stTextBox& box, const stShown& shown, const stLaidOut& laid) {
    std::ostringstream s;
    s << box.Name() << " (" << laid.width << " x " << laid.height << ", size " << laid.size << "): \"" << laid.text
      << "\"";
    if (shown.isId) s << " (" << shown.text << ")";
    s << ", " << shown.from << ": its lines stand at [" << laid.lines.left << "," << laid.lines.top << " - "
      << laid.lines.right << "," << laid.lines.bottom << "]";
    return s.str();
}

// --- The demo's files ---

// Every XML file of the demo, parsed, by its name in the game folder.
class DemoFiles {
public:
    DemoFiles() {
        const std::filesystem::path root = std::filesystem::path(TestEnv::DataDir()) / ".." / ".." / "demo";
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file() && entry.path().extension() == ".xml")
                names.push_back(std::filesystem::relative(entry.path(), root).generic_string());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            auto doc = std::make_unique<stXmlDoc>();
            XmlLoadDocument(doc.get(), name.c_str());
            if (doc->loaded && doc->document) mDocs.emplace_back(name, std::move(doc));
        }
    }
    ~DemoFiles() {
        for (auto& [name, doc] : mDocs) XmlFreeDocument(doc.get());
    }
    // Calls f(file, element) for every element of every file.
    template <class F>
    void ForEachElement(F f) const {
        for (const auto& [name, doc] : mDocs) Visit(name, doc->document, f, 0);
    }
    size_t Count() const { return mDocs.size(); }

private:
    template <class F>
    static void Visit(const std::string& file, TiXmlNode* node, F& f, int depth) {
        if (depth > 256) return;
        for (TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
            f(file, e);
            Visit(file, e, f, depth + 1);
        }
    }
    std::vector<std::pair<std::string, std::unique_ptr<stXmlDoc>>> mDocs;
};

std::string Attr(TiXmlElement* e, const char* name) {
    const char* value = e->Attribute(name);
    return value ? value : "";
}

// The name of the nearest element above e that has one: the object a graphics element belongs to.
std::string OwnerName(TiXmlElement* e) {
    for (TiXmlNode* n = e->Parent(); n; n = n->Parent())
        if (TiXmlElement* p = n->ToElement(); p && p->Attribute("name")) return p->Attribute("name");
    return "";
}

// A text element of a demo file: a text graphic (its owner's name and its own) or a text object
// (its name and "").
using TextKey = std::pair<std::string, std::string>;

std::string Lookup(const std::string& id) { return GX50::TPlatform::GetStringTable()->GetString(id).std_string(); }
bool Known(const std::string& id) { return GX50::TPlatform::GetStringTable()->StringExists(id); }

class DemoTextsFit : public DemoNewGame {
protected:
    void PrepareStart() override {
        DemoNewGame::PrepareStart();
        // The screens the states load from their own files.
        for (int id : {StateId::kAchievements, StateId::kShop})
            if (app.mStates[id]) app.mStates[id]->LoadGui();
    }
    void TearDown() override {
        loading.reset();
        calendar.reset();
        DemoNewGame::TearDown();
    }

    // --- The screens and their boxes ---

    void AddScreen(const std::string& file, cObject* root) {
        ASSERT_NE(root, nullptr) << file;
        screens.emplace_back(file, root);
        Collect(file, root, "", 0);
    }
    void Collect(const std::string& file, cObject* object, const std::string& above, int depth) {
        if (depth > 256) return;
        const std::string path = above.empty() ? object->GetName() : above + "/" + object->GetName();
        if (dynamic_cast<GUI::cStaticText*>(object)) AddBox(file, path, object, nullptr);
        for (cGraphics* g : object->GetGraphics())
            if (g->GetTextPart()) AddBox(file, path, object, g);
        for (cObject* child : object->GetChildren()) Collect(file, child, path, depth + 1);
    }
    void AddBox(const std::string& screenFile, const std::string& path, cObject* owner, cGraphics* graphics) {
        stTextBox box;
        box.owner = owner;
        box.graphics = graphics;
        box.path = path;
        // Written in the screen's file, unless only another file has it (an inserted part).
        const TextKey key(owner->GetName(), graphics ? graphics->GetName() : std::string());
        box.file = screenFile;
        const auto written = writtenIn.find(key);
        if (written != writtenIn.end() && !written->second.count(screenFile) && written->second.size() == 1)
            box.file = *written->second.begin();
        reached.insert({box.file, key});
        // What it holds now, as loaded and entered: its file's text.
        std::string now;
        if (graphics) {
            cTextKindPart* part = graphics->GetTextPart();
            now = part->appearOn ? part->fullText : part->GetShownText();
        } else {
            now = static_cast<GUI::cStaticText*>(owner)->GetTextGraphic()->GetText();
        }
        if (!now.empty()) box.shown.push_back({now, false, "as written"});
        boxes.push_back(std::move(box));
    }

    // Every box of text on the screens whose owner is named owner (any name when empty) and
    // whose graphic is named graphics ("" for a text object), within the subtree of within
    // when it is given.
    std::vector<stTextBox*> Boxes(const std::string& owner, const std::string& graphics, cObject* within = nullptr) {
        std::vector<stTextBox*> found;
        for (stTextBox& box : boxes)
            if ((owner.empty() || box.owner->GetName() == owner) && box.GraphicsName() == graphics &&
                (!within || box.owner == within || box.owner->IsDescendantOf(within)))
                found.push_back(&box);
        return found;
    }
    // Adds a string to those boxes; a feed that reaches no box is reported.
    void Feed(const std::vector<stTextBox*>& targets, const stShown& shown, const std::string& where) {
        EXPECT_FALSE(targets.empty()) << where << ": no box of text takes \"" << shown.text << "\" (" << shown.from << ")";
        for (stTextBox* box : targets) box->shown.push_back(shown);
    }

    // --- What fills the boxes ---

    void ReadFiles() {
        files = std::make_unique<DemoFiles>();
        files->ForEachElement([&](const std::string& file, TiXmlElement* e) {
            const std::string tag = e->ValueStr();
            if (tag == "graphics" && Attr(e, "type") == "text") writtenIn[{OwnerName(e), Attr(e, "name")}].insert(file);
            else if (tag == "object" && Attr(e, "type") == "text") writtenIn[{Attr(e, "name"), ""}].insert(file);
        });
    }

    // The strings the demo's scripts put into boxes.
    void FeedScripts() {
        files->ForEachElement([&](const std::string& file, TiXmlElement* e) {
            if (e->ValueStr() != "action") return;
            const std::string type = Attr(e, "type"), where = file + ": action " + type;
            const std::string from = "shown by " + type + " in " + file;
            if (type == "ShowText") {
                // "location:object" names an object of another location (a cutscene's words).
                const std::string object = Attr(e, "object");
                const size_t colon = object.find(':');
                const auto targets = colon == std::string::npos
                                         ? Boxes(object, Attr(e, "graphics"))
                                         : Boxes(object.substr(colon + 1), Attr(e, "graphics"),
                                                 controller->GetLocationRoot(object.substr(0, colon)));
                Feed(targets, {Attr(e, "text"), true, from}, where);
            } else if (type == "ShowMessage") {
                const std::string panel = e->Attribute("msg_object") ? Attr(e, "msg_object") : "message";
                std::vector<stTextBox*> targets;
                for (cObject* message : Named(panel))
                    for (stTextBox* box : Boxes("", "", message))
                        if (box->owner->GetName() == "text") targets.push_back(box);
                for (cObject* message : Named(panel))
                    for (stTextBox* box : Boxes("", "text", message)) targets.push_back(box);
                Feed(targets, {Attr(e, "text"), true, from}, where);
            } else if (type == "ShowMessagePager") {
                const std::string text = Attr(e, "text");
                if (text == "prev_page" || text == "next_page") return;
                Feed(Boxes(Attr(e, "object"), "text"), {text, true, from}, where);
                Feed(Boxes(Attr(e, "object"), "sender"), {e->Attribute("sender") ? Attr(e, "sender") : "unknown", true, from},
                     where);
                ++pagerMessages[Attr(e, "object")];
            } else if (type == "ShowTutorialMessage") {
                Feed(Boxes("tutorial_message", "text"), {Attr(e, "text"), true, from}, where);
                if (e->Attribute("action_text"))
                    Feed(Boxes("tutorial_message", "action_text"), {Attr(e, "action_text"), true, from}, where);
            } else if (type == "AddGoal") {
                // The goals' rows name the goal; the task board's rows its long text while open
                // and its "done" text once reached.
                const std::string goal = Attr(e, "goal");
                Feed(Boxes("", "text", Gui("goals")), {goal, true, from}, where);
                Feed(Boxes("", "text", Gui("tasks")), {Known(goal + "_full") ? goal + "_full" : goal, true, from}, where);
                if (Known(goal + "_done")) Feed(Boxes("", "text", Gui("tasks")), {goal + "_done", true, from}, where);
            } else if (type == "AddToInventory") {
                if (e->Attribute("notify_message"))
                    Feed(Boxes("add_to_inventory", "message"), {Attr(e, "notify_message"), true, from}, where);
                if (Attr(e, "show_name") == "true")
                    Feed(Boxes("add_to_inventory", "item_name"), {Attr(e, "item"), true, from}, where);
            }
        });
    }

    // The screens that exist only for a while: the inventory's slots (one per item held), the
    // loading screen, the credits' roll and the calendar of a wallpaper.
    void AddOtherScreens() {
        controller->mInventory.AddItem("inv_coin", 3, true);
        ASSERT_FALSE(controller->mInventory.GetSlots().empty());
        AddScreen("gui/inventory_slots.xml", controller->mInventory.GetSlots().front());

        stXmlDoc config;
        XmlLoadDocument(&config, "assets/config.xml");
        ASSERT_TRUE(config.loaded);
        stLoadingScreenSettings settings;
        settings.Read(XmlFindPath(config.document, "root/loading"));
        XmlFreeDocument(&config);
        loading = std::make_unique<cLoadingScreen>(settings);
        AddScreen("gui/loading.xml", loading->GetScene());

        cObject* credits = controller->GetLocationRoot("credits");
        ASSERT_NE(credits, nullptr);
        ASSERT_NE(GetCreditsContent(), nullptr);
        cCreditsState::BuildCredits(credits->FindChild("credits_content", true), *GetCreditsContent());
        AddScreen("extras/credits/credits.xml", credits->FindChild("credits_content", true));

        // Each month's caption takes the width of the grid's week.
        calendar = std::make_unique<stCalendarWallpaper>("d1.jpg");
        ASSERT_TRUE(calendar->Load());
        calendar->LayOutGrid(6);
        for (int month = 1; month <= 12; ++month) calendar->FillMonth(2030, month);
        AddScreen("extras/calendar/calendar.xml", calendar->calendar.get());
        for (stTextBox* cell : Boxes("", "text", calendar->Find(calendar->gridName)))
            for (int day = 1; day <= 31; ++day) cell->shown.push_back({std::to_string(day), false, "written by the engine: a day"});
    }

    // The strings the engine writes into the demo's boxes, from the demo's data.
    void FeedEngine() {
        auto feed = [&](const std::vector<stTextBox*>& targets, const std::string& text, bool isId, const std::string& from) {
            Feed(targets, {text, isId, "written by the engine: " + from}, from);
        };
        TiXmlElement* root = controller->mGameConfig->document->RootElement();

        // Awards: announced by name; the screen's tooltip tells how to earn one and counts the
        // steps of an award of several.
        for (TiXmlElement* e = XmlFindPath(root, "achievements")->ToElement()->FirstChildElement("award"); e;
             e = e->NextSiblingElement("award")) {
            const std::string award = Attr(e, "name");
            feed(Boxes("award_message", "text"), award, true, "the award announced");
            feed(Boxes("tooltip", "text", cAchievementsState::Get()->GetScreen()), award + "_tooltip", true,
                 "the tooltip of an award");
            const int target = std::atoi(Attr(e, "value").c_str());
            if (target >= 2)
                feed(Boxes("tooltip", "count", cAchievementsState::Get()->GetScreen()),
                     GX50::StrFormat("%d / %d", target, target).std_string(), false, "the steps of an award");
        }
        // Collections: the page's progress.
        feed(Boxes("collections_message", "text"), "2 / 2", false, "the progress of a collection");
        // The shop: the money held and the price under the mouse.
        feed(Boxes("shop_money_count", ""), "100", false, "the money held");
        feed(Boxes("tooltip", "count", cShopState::Get()->GetScreen()), "5", false, "the price of a ware");

        // The places: a door's tooltip names where it leads; the hint's window the place where
        // something waits.
        for (const auto& [id, record] : controller->mLocations) {
            if (!Known(id)) continue;
            const std::string to = GX50::TPlatform::GetStringTable()->GetString("LOCATION_TOOLTIP", Lookup(id)).std_string();
            feed(Boxes("location_label", ""), to, false, "the place a door leads to");
            feed(Boxes("location_name", "text"), id, true, "the place the hint names");
        }
        // The items: their names in the inventory's tooltip, a stack's count in its slot; the
        // abilities' names in the same tooltip.
        files->ForEachElement([&](const std::string& file, TiXmlElement* e) {
            if (file != "items.xml" || e->ValueStr() != "item") return;
            feed(Boxes("tooltip_text", ""), Attr(e, "name"), true, "the name of an item");
            const int most = std::atoi(Attr(e, "max_count").c_str());
            if (most > 1) feed(Boxes("slot", "count"), GX50::StrFormat("%d/%d", most, most).std_string(), false, "a stack's count");
        });
        for (const auto& ability : controller->mAbilities.GetAbilities())
            feed(Boxes("tooltip_text", ""), ability.name, true, "the name of an ability");
        feed(Boxes("hint_percent", "text"), "99%", false, "the hint's charge");

        // The lists of the hidden-object rooms: each line names a thing, or a kind of thing with
        // the count left of it; the count of things left beyond the lines; the forms' counts;
        // the sets of pairs left.
        std::vector<stTextBox*> lines;
        for (stTextBox* box : Boxes("", "", Gui("ho_list")))
            if (box->owner->GetName().rfind("ho_slot_", 0) == 0) lines.push_back(box);
        for (const auto& [id, record] : controller->mLocations) {
            std::vector<stHoGroup> groups;
            int found = 0, total = 0;
            CollectHoGroups(controller->GetLocationRoot(id), groups, &found, &total);
            if (groups.empty()) continue;
            const std::string state = LocationState(id);
            for (const stHoGroup& group : groups) {
                if (state == "hog") {
                    if (group.objects.size() == 1) feed(lines, group.name, true, "a line of the list of " + id);
                    for (size_t left = 0; group.objects.size() > 1 && left <= group.objects.size(); ++left)
                        feed(lines, StrFormatCStrInt("%s_%02d", group.name.c_str(), int(left)).c_str(), true,
                             "a line of the list of " + id);
                } else if (state == "hog_by_form" && group.objects.size() > 1) {
                    feed(Boxes("ho_form_counters", "ho_form_counter_"), "x " + std::to_string(group.objects.size()), false,
                         "the count of a form of " + id);
                }
            }
            if (state == "hog" || state == "hog_by_form")
                feed(Boxes("ho_objects_cnt", ""), std::to_string(total), false, "the things left in " + id);
            for (int sets = 1; state == "hog_pairs" && Known(id + "_pick_" + std::to_string(sets)); ++sets)
                feed(Boxes("pairs_info", ""), id + "_pick_" + std::to_string(sets), true, "the sets of pairs left");
        }

        // Pages: the diary's and the pager's counts (the task board shows none).
        feed(Boxes("page_counter", "", Gui("diary")), "9 / 9", false, "the diary's page");
        for (const auto& [pager, messages] : pagerMessages)
            feed(Boxes(pager, "count"), GX50::StrFormat("%d/%d", messages, messages).std_string(), false, "the pager's page");
        // The guide: each of its pages shown by the guide itself.
        for (int page = 0; page < GetGuide().GetPageCount(); ++page) {
            ASSERT_TRUE(GetGuide().ShowPage(page));
            for (stTextBox* box : Boxes("", "title", Gui("guide_content")))
                box->shown.push_back({box->graphics->GetTextPart()->GetShownText(), false, "the guide's page " + std::to_string(page)});
            for (const char* part : {"text", "page_number"})
                for (stTextBox* box : Boxes("", part, Gui("guide")))
                    box->shown.push_back({box->graphics->GetTextPart()->GetShownText(), false, "the guide's page " + std::to_string(page)});
        }

        // The cellar's calendar: every month and day (it shows no weekday); the bars' numbers; a
        // route's gauge.
        for (const char* month : {"january", "february", "march", "april", "may", "june", "july", "august", "september",
                                  "october", "november", "december"})
            feed(Boxes("", "month"), month, true, "a calendar's month");
        for (int day = 1; day <= 31; ++day) feed(Boxes("", "day"), std::to_string(day), false, "a calendar's day");
        for (stTextBox& box : boxes) {
            auto* bar = dynamic_cast<GUI::cCooldown*>(box.owner);
            if (!bar || !bar->IsBarMode() || !box.graphics || box.graphics->GetName().find("_text") == std::string::npos) continue;
            for (int n = 1; n <= bar->max_value; ++n) box.shown.push_back({std::to_string(n), false, "written by the engine: a bar's count"});
        }
        files->ForEachElement([&](const std::string& file, TiXmlElement* e) {
            if (e->ValueStr() != "percent_indicator") return;
            for (int percent : {0, 100})
                feed(Boxes(Attr(e, "name"), "text"), GX50::StrFormat(Lookup(Attr(e, "format")), percent).std_string(), false,
                     "a gauge's percent (" + file + ")");
        });
        // The match-three board: the chips to collect (it counts no mud).
        for (stTextBox* box : Boxes("", "count", Gui("game_goals"))) box->shown.push_back({"9/9", false, "written by the engine: a goal's count"});

        // The loading screen's percentage.
        feed(Boxes("percent", "text"), GX50::StrFormat(Lookup("percent_load_format"), 100).std_string(), false,
             "the loading's percentage");

        // The title: a player's name, as long as the name box takes, in the list and on the title;
        // the extras' notes of where the files went.
        std::string name;
        files->ForEachElement([&](const std::string& file, TiXmlElement* e) {
            if (file == "locations/main_menu/main_menu.xml" && e->ValueStr() == "edit" && OwnerName(e) == "player_name")
                name = std::string(size_t(std::atoi(Attr(e, "max_length").c_str())), 'M');
        });
        ASSERT_FALSE(name.empty());
        feed(Boxes("", "player_name"), name, false, "a player's name");
        const std::string where = Lookup("DOCUMENTS") + "/" + GameName() + "/";
        const struct {
            const char* dialog;
            const char* id;
            std::string place;
        } notes[] = {{"wallpaper_set_dlg", "WALLPAPER_SET", where + "Wallpapers"},
                     {"wallpaper_failed_dlg", "WALLPAPER_FAILED", where + "Wallpapers/d1.jpg"},
                     {"music_save_dlg", "MUSIC_SAVE", where + "Music"}};
        for (const auto& note : notes)
            feed(Boxes(note.dialog, "text"), GX50::TPlatform::GetStringTable()->GetString(note.id, note.place).std_string(),
                 false, "where the extras' files went");
    }

    std::string LocationState(const std::string& id) {
        std::string state;
        files->ForEachElement([&](const std::string& file, TiXmlElement* e) {
            if (file == "locations.xml" && e->ValueStr() == "location" && Attr(e, "id") == id) state = Attr(e, "game_state");
        });
        return state;
    }
    // The game's name, as the player's folders are named after it.
    std::string GameName() {
        std::string name;
        files->ForEachElement([&](const std::string& file, TiXmlElement* e) {
            if (file == "assets/config.xml" && e->ValueStr() == "project") name = Attr(e, "name");
        });
        return name;
    }

    // Objects of that name on the screens.
    std::vector<cObject*> Named(const std::string& name) {
        std::vector<cObject*> found;
        for (auto& [file, root] : screens) {
            if (root->GetName() == name) found.push_back(root);
            else if (cObject* o = root->FindChild(name, true)) found.push_back(o);
        }
        return found;
    }

    cObject* Gui(const std::string& name) { return controller->mGuiRoot->FindChild(name, true); }

    std::unique_ptr<DemoFiles> files;
    std::map<TextKey, std::set<std::string>> writtenIn;
    std::set<std::pair<std::string, TextKey>> reached;
    std::map<std::string, int> pagerMessages;
    std::vector<std::pair<std::string, cObject*>> screens;
    std::vector<stTextBox> boxes;
    std::unique_ptr<cLoadingScreen> loading;
    std::unique_ptr<stCalendarWallpaper> calendar;
};

TEST_F(DemoTextsFit, EveryTextOfTheDemoStandsWholeInItsBox) {
    ReadFiles();
    ASSERT_GT(files->Count(), 30u);

    AddScreen("gui/interface.xml", controller->mGuiRoot);
    for (auto& [id, record] : controller->mLocations)
        if (cObject* root = controller->GetLocationRoot(id)) AddScreen(record.source, root);
    AddScreen("gui/achievements.xml", cAchievementsState::Get()->GetScreen());
    AddScreen("gui/shop.xml", cShopState::Get()->GetScreen());
    AddScreen("gui/ingame_menu.xml", controller->mIngameMenu);
    // The tutorial takes its card out of the interface.
    AddScreen("gui/interface.xml", GetTutorial().message_object);
    AddOtherScreens();

    FeedScripts();
    FeedEngine();

    size_t laidOut = 0;
    for (const stTextBox& box : boxes) {
        for (const stShown& shown : box.shown) {
            const stLaidOut laid = LayOut(box, shown);
            ++laidOut;
            EXPECT_TRUE(laid.Fits()) << Describe(box, shown, laid);
        }
    }
    EXPECT_GT(laidOut, 100u);

    // The cutscenes' lines, each in the box the cutscene draws it in, at scale 1: a click shows
    // the next line.
    app.mDisplayMatrix[0] = app.mDisplayMatrix[5] = 1.0f;
    app.mVideoWidth = 800;  // the demo's picture, as its configuration sets it
    app.mVideoHeight = 600;
    app.mWidescreen = false;
    auto* cutscenes = dynamic_cast<cCutsceneState*>(app.mStates[StateId::kCutscene]);
    ASSERT_NE(cutscenes, nullptr);
    files->ForEachElement([&](const std::string& file, TiXmlElement* e) {
        if (e->ValueStr() != "action" || Attr(e, "type") != "StartCutscene") return;
        const std::string cutscene = Attr(e, "filename");
        std::vector<std::string> lines;
        files->ForEachElement([&](const std::string& other, TiXmlElement* line) {
            if (other == cutscene && line->ValueStr() == "subtitle") lines.push_back(Lookup(Attr(line, "text")));
        });
        Replay("", 30);
        cutscenes->StartCutscene(cutscene);
        // The words the cutscene's own objects hold (its panel and its buttons), laid out while
        // the cutscene lives: they go with it.
        if (cCutscene* playing = cutscenes->GetCutscene()) {
            const size_t first = boxes.size(), screensBefore = screens.size();
            for (cObject* object : {playing->GetPanelObject(), playing->GetNextButton(), playing->GetSkipAllButton()})
                if (object) AddScreen(cutscene, object);
            for (size_t i = first; i < boxes.size(); ++i)
                for (const stShown& shown : boxes[i].shown) {
                    const stLaidOut laid = LayOut(boxes[i], shown);
                    EXPECT_TRUE(laid.Fits()) << Describe(boxes[i], shown, laid);
                }
            boxes.resize(first);
            screens.resize(screensBefore);
        }
        std::set<std::string> seen;
        for (size_t i = 0; i < lines.size(); ++i) {
            Replay(i == 0 ? std::string() : ReplayLine(1, "down", 400, 300) + ReplayLine(3, "up", 400, 300), 90);
            ASSERT_NE(cutscenes->GetCutscene(), nullptr) << cutscene;
            GX50::TTextGraphic* text = cutscenes->GetCutscene()->GetTextRenderer();
            ASSERT_NE(text, nullptr) << cutscene;
            stLaidOut laid;
            text->GetTextBounds(&laid.lines);
            laid.text = text->GetPlainText();
            laid.width = int(text->GetWidth());
            laid.height = int(text->GetHeight());
            laid.size = text->GetFontSize();
            seen.insert(laid.text);
            EXPECT_TRUE(laid.Fits()) << cutscene << ": subtitle (" << laid.width << " x " << laid.height << ", size "
                                     << laid.size << "): \"" << laid.text << "\", started in " << file
                                     << ": its lines stand at [" << laid.lines.left << "," << laid.lines.top << " - "
                                     << laid.lines.right << "," << laid.lines.bottom << "]";
        }
        for (const std::string& line : lines) EXPECT_TRUE(seen.count(line)) << cutscene << ": \"" << line << "\" was not shown";
        Replay(ReplayLine(1, "down", 400, 300) + ReplayLine(3, "up", 400, 300), 60);
    });

    // Every text element of the demo's files stands on a screen walked here.
    for (const auto& [key, inFiles] : writtenIn)
        for (const std::string& file : inFiles)
            EXPECT_TRUE(reached.count({file, key}))
                << file << ": " << (key.second.empty() ? "text object \"" + key.first + "\""
                                                       : "object \"" + key.first + "\", text graphic \"" + key.second + "\"")
                << " is on no screen this test lays out";
}

// A tooltip that a screen places over one of its marks stands inside the screen's panel: one
// sticking out past the panel's edge stands over the game, cut off from its panel. The screens
// open at their buttons, and the mouse rests on each award of the awards screen and each ware of
// the shop.
TEST_F(DemoTextsFit, EachTooltipOfAScreenStandsInsideItsPanel) {
    // The picture fills the screen at scale 1: replayed positions are the game's.
    app.mDisplayMatrix[0] = app.mDisplayMatrix[5] = 1.0f;
    app.mVideoWidth = 800;
    Replay("", 30);
    auto centre = [](cObject* object) {
        const GX50::TRect r = ScreenRect(object);
        return std::make_pair((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    auto click = [&](cObject* object) {
        const auto [x, y] = centre(object);
        unsigned f = 1;
        Replay(ReplayClick(f, x, y, 3, 0), 60);
    };
    const struct {
        const char* button;
        const char* file;
        cObject* screen;
        const char* settings;  // the block of game_config.xml that lists the marks
        const char* mark;
    } cases[] = {{"awards_button", "gui/achievements.xml", cAchievementsState::Get()->GetScreen(), "achievements", "award"},
                 {"shop_button", "gui/shop.xml", cShopState::Get()->GetScreen(), "shop", "item"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_NE(c.screen, nullptr);
        click(Gui(c.button));
        ASSERT_TRUE(c.screen->IsVisibleInHierarchy());
        cGraphics* back = c.screen->FindGraphics("back");
        cObject* tooltip = c.screen->FindChild("tooltip", true);
        ASSERT_NE(back, nullptr);
        ASSERT_NE(tooltip, nullptr);
        const GX50::TRect panel = back->GetScreenRect();
        size_t marks = 0;
        TiXmlElement* block = XmlFindPath(controller->mGameConfig->document->RootElement(), c.settings)->ToElement();
        for (TiXmlElement* e = block->FirstChildElement(c.mark); e; e = e->NextSiblingElement(c.mark), ++marks) {
            cObject* mark = c.screen->FindChild(Attr(e, "name"), true);
            ASSERT_NE(mark, nullptr) << Attr(e, "name");
            const auto [x, y] = centre(mark);
            Replay(ReplayLine(1, "move", x, y), 20);
            ASSERT_TRUE(tooltip->IsVisibleInHierarchy()) << Attr(e, "name");
            const GX50::TRect r = ScreenRect(tooltip);
            EXPECT_TRUE(r.left >= panel.left && r.top >= panel.top && r.right <= panel.right && r.bottom <= panel.bottom)
                << c.file << ": the tooltip over \"" << Attr(e, "name") << "\" stands at [" << r.left << "," << r.top << " - "
                << r.right << "," << r.bottom << "], its panel at [" << panel.left << "," << panel.top << " - " << panel.right
                << "," << panel.bottom << "]";
        }
        EXPECT_GT(marks, 0u);
        click(c.screen->FindChild("close", true));
        ASSERT_FALSE(c.screen->IsVisibleInHierarchy());
    }
}

} // namespace
