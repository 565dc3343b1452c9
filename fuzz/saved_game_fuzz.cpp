// A saved game's documents: the input is stored through the preferences database as a blob
// of the current profile under "k", read back as the document of that key and handed to every
// loader of a saved game's parts: a diary, a diary with narratives, the video collector, the
// goals list, the task board, the inventory and an object tree's state.
#include "FuzzSupport.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "core/cPrefs.h"
#include "core/cSaveDocument.h"
#include "game/cDiaryMultipleNarratives.h"
#include "game/cGameController.h"
#include "game/cGoalsList.h"
#include "game/cInventory.h"
#include "game/cTaskBoard.h"
#include "game/cVideoCollector.h"
#include "scene/cObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

const char* kItems = R"(<root>
  <item name="key" max_count="9"/>
  <item name="coin" max_count="3"/>
  <item name="lamp" max_count="2"/>
  <item name="lamp_glass" parent_item="lamp"/>
  <icon name="lamp_glass"/>
</root>)";

// A tree named like the pages, videos and objects the corpus's documents name.
std::unique_ptr<cObject> MakeTree(const char* rootName) {
    auto root = std::make_unique<cObject>();
    root->name = rootName;
    for (const char* name : {"j1", "j2", "p1", "p2", "n1", "n2", "v1", "v2", "diary_next", "diary_prev"}) {
        auto* child = new cObject();
        child->name = name;
        root->AddChild(child, true);
    }
    return root;
}

} // namespace

#ifdef KV_LIBFUZZER
// Mutates the JSON text inside the stored form (see FuzzSupport.h).
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int) {
    return FuzzSupport::MutateDeflatedText(data, size, maxSize, cSaveDocument::SizeWordFor);
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    static cApplication app;
    static cGameController controller{std::string()};
    app.mGameController = &controller;
    static cPrefs* prefs = [] {
        auto* made = new cPrefs();
        made->Load();
        made->CreateProfile("fuzz");
        return made;
    }();
    if (!prefs->StoreBlob("k", data, size)) return 0;
    cSaveDocument document;
    if (!prefs->LoadDocument("k", &document) || !document.GetCurrentObject()) return 0;

    auto pages = MakeTree("pages");
    cDiary diary;
    diary.Init(pages.get());
    diary.Load(document);
    cDiaryMultipleNarratives narratives;
    narratives.Init(pages.get());
    narratives.Load(document);
    narratives.Clear();
    diary.Clear();
    cVideoCollector& videos = cVideoCollector::Instance();
    videos.Init(pages.get());
    videos.Load(document);
    videos.Forget();

    cGoalsList::Instance().Load(document);
    cGoalsList::Instance().Clear();
    cTaskBoard::Instance().Load(document);
    cTaskBoard::Instance().Clear();

    cInventory inventory;
    stXmlDoc items;
    XmlParseDocument(&items, kItems);
    inventory.LoadItemsFromDocument(&items);
    XmlFreeDocument(&items);
    inventory.RestoreItems(&document);

    auto objects = MakeTree("o");
    objects->LoadState(document);
    return 0;
}
