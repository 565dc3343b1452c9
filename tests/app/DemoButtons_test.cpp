// Every button of the demo shows its states: a picture for normal, hover and pressed, and one
// for disabled where the button can be disabled. The state pictures are the button's first
// graphics, so a button with fewer pictures vanishes on hover or press.
#include "support/TestEnv.h"

#include <tinyxml.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Every element below root, depth first.
void Walk(TiXmlElement* root, const std::function<void(TiXmlElement*)>& visit) {
    for (TiXmlElement* e = root ? root->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        visit(e);
        Walk(e, visit);
    }
}

struct DemoFile {
    std::string name;
    std::unique_ptr<TiXmlDocument> document;
};

std::vector<DemoFile> DemoXmlFiles() {
    const std::string demo = TestEnv::DataDir() + "/../../demo";
    std::vector<DemoFile> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(demo)) {
        if (entry.path().extension() != ".xml") continue;
        DemoFile file{std::filesystem::relative(entry.path(), demo).string(), std::make_unique<TiXmlDocument>()};
        EXPECT_TRUE(file.document->LoadFile(entry.path().string().c_str())) << file.name;
        files.push_back(std::move(file));
    }
    return files;
}

bool IsPicture(TiXmlElement* graphics) {
    const char* type = graphics->Attribute("type");
    return graphics->Attribute("source") && (!type || std::string(type) == "image");
}

TEST(DemoButtons, EveryButtonHasAPictureForEachStateItCanTake) {
    const std::vector<DemoFile> files = DemoXmlFiles();
    ASSERT_FALSE(files.empty());
    // The objects a script disables.
    std::set<std::string> disabled;
    for (const DemoFile& file : files)
        Walk(file.document->RootElement(), [&](TiXmlElement* e) {
            const char* type = e->Attribute("type");
            const char* value = e->Attribute("value");
            if (std::string(e->Value()) == "action" && type && std::string(type) == "EnableObject" && value &&
                std::string(value) == "false" && e->Attribute("object"))
                disabled.insert(e->Attribute("object"));
        });
    int buttons = 0;
    for (const DemoFile& file : files)
        Walk(file.document->RootElement(), [&](TiXmlElement* e) {
            const char* type = e->Attribute("type");
            if (!type || std::string(type) != "button") return;
            ++buttons;
            const std::string name = e->Attribute("name") ? e->Attribute("name") : "";
            const char* enabled = e->Attribute("enabled");
            const bool canBeDisabled = (enabled && std::string(enabled) == "false") || disabled.count(name);
            std::vector<TiXmlElement*> graphics;
            for (TiXmlElement* g = e->FirstChildElement("graphics"); g; g = g->NextSiblingElement("graphics"))
                graphics.push_back(g);
            const size_t states = canBeDisabled ? 4 : 3;
            ASSERT_GE(graphics.size(), states) << file.name << ": button \"" << name << "\"";
            for (size_t i = 0; i < states; ++i)
                EXPECT_TRUE(IsPicture(graphics[i])) << file.name << ": button \"" << name << "\": graphics " << i;
        });
    EXPECT_GT(buttons, 20);
}

// The objects that work as buttons (named so, and clicked) are buttons, so that they answer
// the mouse: the menus' buttons among them.
TEST(DemoButtons, ObjectsNamedAsButtonsAreButtons) {
    for (const DemoFile& file : DemoXmlFiles())
        Walk(file.document->RootElement(), [&](TiXmlElement* e) {
            const char* name = e->Attribute("name");
            if (std::string(e->Value()) != "object" || !name) return;
            const std::string n = name;
            if (n.size() < 4 || n.compare(n.size() - 4, 4, "_btn") != 0) return;
            bool clicked = false;
            for (TiXmlElement* ev = e->FirstChildElement("event"); ev; ev = ev->NextSiblingElement("event"))
                clicked = clicked || (ev->Attribute("type") && std::string(ev->Attribute("type")) == "OnMouseClick");
            if (!clicked) return;
            const char* type = e->Attribute("type");
            const std::string kind = type ? type : "";
            EXPECT_TRUE(kind == "button" || kind == "cooldown") << file.name << ": \"" << n << "\" is a plain object";
        });
}

// The hand cursor promises a click: every object that shows it takes one, by an event of its
// own or as a widget that answers the mouse itself. A thing that only names itself while the
// mouse rests on it keeps the arrow.
TEST(DemoButtons, EveryThingThatShowsTheHandTakesAClick) {
    const std::set<std::string> widgets = {"button", "cooldown", "dragged", "route", "spinner", "slider", "editbox", "calendar"};
    int hands = 0;
    for (const DemoFile& file : DemoXmlFiles())
        Walk(file.document->RootElement(), [&](TiXmlElement* e) {
            const char* cursor = e->Attribute("cursor");
            if (std::string(e->Value()) != "object" || !cursor || std::string(cursor) != "hand") return;
            ++hands;
            const char* type = e->Attribute("type");
            if (type && widgets.count(type)) return;
            bool clicked = false;
            for (TiXmlElement* ev = e->FirstChildElement("event"); ev; ev = ev->NextSiblingElement("event")) {
                const std::string kind = ev->Attribute("type") ? ev->Attribute("type") : "";
                clicked = clicked || kind == "OnMouseClick" || kind == "OnMouseDown" || kind == "OnUseItem";
            }
            EXPECT_TRUE(clicked) << file.name << ": \"" << (e->Attribute("name") ? e->Attribute("name") : "")
                                 << "\" shows the hand but takes no click";
        });
    EXPECT_GT(hands, 40);
}

} // namespace
