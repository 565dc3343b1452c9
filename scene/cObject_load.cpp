/*
 * Builds an object from its XML element. LoadBase applies an optional template first, then the
 * element's attributes, settings, area, graphics, children and events, and finishes with ordering,
 * the modal close-button lookup, the widescreen shift and the mask sequence. Templates and child
 * objects both come back into LoadBase, so a static depth guard and a chain of template paths stop
 * runaway nesting. The substitution table and the controller's load folder are shared state that
 * LoadBase and LoadTemplate swap out and put back around the part they apply to.
 */
#include "scene/cObject.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "core/XmlHelpers.h"
#include "core/cLoadDepthGuard.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "script/cEvent.h"
#include "script/cScriptBlock.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Templates being loaded, outermost first. A template that names itself (directly, through
// another template, or through a child object) would otherwise recurse without end.
std::vector<std::string>& TemplateChain() {
    // Entries are the resolved paths that LoadTemplate pushes before its nested LoadBase and pops
    // after it returns.
    static std::vector<std::string> chain;
    return chain;
}
// This counts templates open at once: with 16 open, a 17th is refused whatever its path.
constexpr size_t kMaxTemplateDepth = 16;

// An element's index is the position it takes; unindexed elements keep their document order
// around the placed ones.
template <class T>
void PlaceByIndex(std::vector<T*>& list) {
    std::vector<T*> placed;
    std::vector<T*> result;
    result.reserve(list.size());
    for (T* e : list) (e->index >= 0 ? placed : result).push_back(e);
    if (placed.empty()) return;
    std::stable_sort(placed.begin(), placed.end(), [](const T* a, const T* b) { return a->index < b->index; });
    size_t cursor = 0;
    int count = 0;
    // For A, B and D unindexed and C with index 1, result starts as A, B, D; the cursor moves to 1
    // and C goes in there, giving A, C, B, D. An index past the end is clamped to the current end.
    // Two elements with the same index are both inserted at the same cursor, so the later one ends
    // up first.
    for (T* e : placed) {
        if (e->index > count) {
            cursor = std::min(cursor + size_t(e->index - count), result.size());
            count = e->index;
        }
        result.insert(result.begin() + std::ptrdiff_t(cursor), e);
    }
    list.swap(result);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    // The trailing separator is kept: "a/b/t.xml" gives "a/b/", and a bare file name gives an
    // empty folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

void cObject::Load(stXmlDoc* doc, TiXmlElement* element) { LoadBase(doc, element); }

void cObject::LoadBase(stXmlDoc* doc, TiXmlElement* element) {
    if (!element) return;
    // Children and templates both recurse through here.
    static int depth = 0;
    // The counter is one static for every LoadBase call, so it measures the nesting of objects and
    // templates together.
    const cLoadDepthGuard guard(depth);
    if (guard.IsTooDeep()) {
        const char* label = element->Attribute("name");
        kvWriteDbg("%s: object \"%s\": objects nested deeper than %d levels; its content is skipped",
                   XmlDocName(doc), label ? label : "", GX50::kMaxXmlDepth);
        // This returns before the substitution table is touched, so nothing needs restoring.
        return;
    }

    // 1. User data: this object's own substitutions replace the table for its subtree.
    std::vector<stXmlSubstitution> userData;
    std::string value;
    // A plain user_data attribute becomes a substitution for the pattern "@". Each user_data child
    // adds its own pattern and replacement pair.
    if (XmlAttrString(element, "user_data", &value) && !value.empty()) userData.push_back({"@", value});
    for (TiXmlElement* ud = element->FirstChildElement("user_data"); ud; ud = ud->NextSiblingElement("user_data")) {
        stXmlSubstitution entry;
        XmlAttrString(ud, "f", &entry.pattern);
        XmlAttrString(ud, "val", &entry.replacement);
        userData.push_back(std::move(entry));
    }
    const bool replaceTable = !userData.empty();
    std::vector<stXmlSubstitution> savedTable;
    if (replaceTable) {
        // The table is swapped rather than merged: the template and children loaded below see only
        // this object's entries, and the outer table waits in savedTable until step 15 swaps it
        // back.
        savedTable.swap(XmlSubstitutionTable);
        XmlSubstitutionTable.swap(userData);
    }

    // 2. Template: everything it gives comes before the object's own element.
    std::string templatePath;
    if (XmlAttrString(element, "template", &templatePath) && !templatePath.empty()) {
        // The object's own name is not read yet: the log names the element's.
        const char* label = element->Attribute("name");
        // The template loads into this same object, so its graphics, children and events come
        // before the element's own, and the element's attributes are read after it.
        LoadTemplate(templatePath, std::string(XmlDocName(doc)) + ": object \"" + (label ? label : "") + "\"");
    }

    // 3. Attributes.
    bool childrenInversion = false;
    bool graphicsInversion = false;
    XmlAttrInt(element, "index", &index);
    XmlAttrString(element, "name", &name);
    XmlAttrBool(element, "visible", &visible);
    XmlAttrBool(element, "enabled", &enabled);
    XmlAttrBool(element, "modal", &modal);
    XmlAttrBool(element, "pickable", &pickable);
    XmlAttrBool(element, "tool", &tool);
    XmlAttrString(element, "pickable_group", &pickable_group);
    XmlAttrString(element, "cursor", &cursor);
    XmlAttrInt(element, "hint_priority", &hint_priority);
    XmlAttrBool(element, "clip_by_bbox", &clip_by_bbox);
    XmlAttrBool(element, "use_render_target", &use_render_target);
    XmlAttrBool(element, "tracking_mouse_by_self", &tracking_mouse_by_self);
    XmlAttrBool(element, "saving_enabled", &saving_enabled);
    XmlAttrBool(element, "gears_sound", &gears_sound);
    XmlAttrBool(element, "ignore_in_bbox", &ignore_in_bbox);
    XmlChildVec2(element, "hint_offset", &hint_offset);
    XmlAttrString(element, "hint_scroller_up", &hint_scroller_up);
    XmlAttrString(element, "hint_scroller_down", &hint_scroller_down);
    XmlAttrString(element, "hint_scroller_left", &hint_scroller_left);
    XmlAttrString(element, "hint_scroller_right", &hint_scroller_right);
    XmlAttrBool(element, "children_inversion", &childrenInversion);
    XmlAttrBool(element, "graphics_inversion", &graphicsInversion);

    // 4-6.
    SetOpacity(visible ? 1.0f : 0.0f);
    if (TiXmlNode* transform = XmlFindPath(element, "transform")) cTransformation::LoadFromXml(transform, this, doc);
    LoadSettings(doc, element);

    // 7. Area: right and bottom arrive as width and height.
    if (TiXmlNode* area = XmlFindPath(element, "area")) {
        XmlAttrInt(area, "x", &mArea.left);
        XmlAttrInt(area, "y", &mArea.top);
        XmlAttrInt(area, "w", &mArea.right);
        XmlAttrInt(area, "h", &mArea.bottom);
        // Summed wide: a file's width and height may be anything an int holds.
        mArea.right = SaturatingAdd(mArea.right, mArea.left);
        // For y 5 and h 20 the area runs down to 25, just as right becomes x plus w.
        mArea.bottom = SaturatingAdd(mArea.bottom, mArea.top);
        XmlAttrBool(area, "relative", &mAreaRelative);
        InvalidateBounds();
    }

    // 8-10. Graphics, children, events, in document order each.
    for (TiXmlElement* g = element->FirstChildElement("graphics"); g; g = g->NextSiblingElement("graphics"))
        LoadGraphicsElement(doc, g);
    // Placement runs once everything from the template and the element is in the list, so indexes
    // count positions across both.
    PlaceGraphicsByIndex();
    for (TiXmlElement* o = element->FirstChildElement("object"); o; o = o->NextSiblingElement("object"))
        LoadChildElement(doc, o);
    PlaceChildrenByIndex();
    for (TiXmlElement* e = element->FirstChildElement("event"); e; e = e->NextSiblingElement("event"))
        LoadEvent(doc, e);

    // 11. The inversions come after the placement, so they reverse the index order too.
    if (childrenInversion) std::reverse(mChildren.begin(), mChildren.end());
    if (graphicsInversion) std::reverse(mGraphics.begin(), mGraphics.end());

    // 12-14.
    bool preload = false;
    XmlAttrBool(element, "preload", &preload);
    if (preload) Activate();
    // The search is breadth-first over the subtree, so the nearest button whose name contains
    // "close" wins.
    if (modal) mCloseButton = FindDescendantByType("close", kTypeButton);
    mBackRenderTarget = FindGraphics("back_render_target");
    if (mBackRenderTarget && gApplication && gApplication->mModeHeight != 0) {
        // Divided as floating point: in whole numbers every mode would count as narrow.
        const double aspect = double(gApplication->mModeWidth) / double(gApplication->mModeHeight);
        // A mode of 1024 by 768 gives 1.3333333, which is below the bound, so the object shifts.
        // 1280 by 720 gives 1.78 and the object stays.
        if (aspect <= 1.3333333730697632) {
            SetPosition(GetPosition() + gApplication->mWidescreenOffset);
        }
    }

    // 15.
    if (replaceTable) XmlSubstitutionTable.swap(savedTable);

    // 16. Mask sequence: names split at commas, blanks removed.
    std::string masks;
    if (XmlAttrString(element, "mask_sequence", &masks)) {
        mMaskSequence.names.clear();
        size_t start = 0;
        // The <= bound reads the part after the last comma: "a, b," gives "a", "b" and an empty
        // name, and an empty attribute gives one empty name.
        while (start <= masks.size()) {
            size_t comma = masks.find(',', start);
            if (comma == std::string::npos) comma = masks.size();
            std::string part = masks.substr(start, comma - start);
            part.erase(std::remove_if(part.begin(), part.end(), [](char c) { return c == ' ' || c == '\t'; }),
                       part.end());
            mMaskSequence.names.push_back(std::move(part));
            start = comma + 1;
        }
        // A mask_sequence attribute that is present turns the sequence on, replacing any names
        // read before.
        mMaskSequence.active = true;
    }
}

// Text values under a settings child are applied after the element's attributes and the template.
void cObject::LoadSettings(stXmlDoc* /*doc*/, TiXmlElement* element) {
    TiXmlNode* settings = XmlFindPath(element, "settings");
    if (!settings) return;
    XmlChildTextBool(settings, "visible", &visible);
    XmlChildTextBool(settings, "enabled", &enabled);
    XmlChildTextBool(settings, "modal", &modal);
    XmlChildTextBool(settings, "pickable", &pickable);
    XmlChildTextBool(settings, "tool", &tool);
    XmlChildTextString(settings, "pickable_group", &pickable_group);
    XmlChildTextString(settings, "cursor", &cursor);
    XmlChildTextInt(settings, "hint_priority", &hint_priority);
    XmlChildTextBool(settings, "clip_by_bbox", &clip_by_bbox);
    XmlChildTextBool(settings, "use_render_target", &use_render_target);
    XmlChildTextBool(settings, "tracking_mouse_by_self", &tracking_mouse_by_self);
    XmlChildTextBool(settings, "saving_enabled", &saving_enabled);
}

// Returns false when the template is skipped: its path is already in the chain, the chain is 16
// deep, or the document has no root/object. Each case logs with the given context.
bool cObject::LoadTemplate(const std::string& path, const std::string& context) {
    cGameController* controller = GetGameController();
    std::string resolved = path;
    ResolveResourcePath(controller, resolved);

    std::vector<std::string>& chain = TemplateChain();
    // The resolved path is compared against every template still open above this one.
    if (std::find(chain.begin(), chain.end(), resolved) != chain.end()) {
        kvWriteDbg("%s: template \"%s\" includes itself; skipped", context.c_str(), resolved.c_str());
        return false;
    }
    if (chain.size() >= kMaxTemplateDepth) {
        kvWriteDbg("%s: template \"%s\" nested more than %zu deep; skipped", context.c_str(), resolved.c_str(),
                   kMaxTemplateDepth);
        return false;
    }

    stXmlDoc doc;
    XmlLoadDocument(&doc, resolved.c_str());
    TiXmlElement* root = nullptr;
    if (doc.loaded) {
        if (TiXmlNode* node = XmlFindPath(doc.document, "root/object")) root = node->ToElement();
    }
    if (!root) {
        kvWriteDbg("%s: template \"%s\" not loaded (%s); ignored", context.c_str(), resolved.c_str(),
                   doc.loaded ? "no \"root/object\"" : XmlDescribeError(doc).c_str());
        XmlFreeDocument(&doc);
        return false;
    }

    // The template's own relative file names resolve against its folder.
    std::string savedFolder;
    // The folder is saved and restored around the nested LoadBase, so the including file's folder
    // is back in force for the rest of its element.
    if (controller) {
        savedFolder = controller->mLoadFolder;
        controller->mLoadFolder = FolderOf(resolved);
    }
    // The path is pushed only for the length of the nested load, so one template included twice
    // side by side is not a cycle.
    chain.push_back(resolved);
    LoadBase(&doc, root);
    chain.pop_back();
    if (controller) controller->mLoadFolder = savedFolder;
    XmlFreeDocument(&doc);
    return true;
}

cGraphics* cObject::LoadGraphicsElement(stXmlDoc* doc, TiXmlElement* element) {
    // The graphic is attached before it loads, so it is already in mGraphics while LoadFromXml
    // reads its element.
    cGraphics* g = new cGraphics;
    AttachGraphics(g, true);
    g->LoadFromXml(doc, element);
    return g;
}

cObject* cObject::LoadChildElement(stXmlDoc* doc, TiXmlElement* element) {
    std::string type;
    XmlAttrString(element, "type", &type);
    // When this returns null, the element is skipped with a log and nothing is added to mChildren.
    cObject* child = CreateByTypeName(type);
    if (!child) {
        kvWriteDbg("%s: object \"%s\": no memory for a child of type \"%s\"; skipped", XmlDocName(doc), name.c_str(),
                   type.c_str());
        return nullptr;
    }
    // The child knows its parent while it loads.
    AddChild(child, true);
    child->Load(doc, element);
    return child;
}

void cObject::PlaceGraphicsByIndex() {
    PlaceByIndex(mGraphics);
    InvalidateBounds();
}

void cObject::PlaceChildrenByIndex() { PlaceByIndex(mChildren); }

void cObject::LoadEvent(stXmlDoc* /*doc*/, TiXmlElement* element) {
    auto event = std::make_shared<cEvent>();
    event->Load(element);
    // The glint check runs before the slot range check. It only looks at click events with a
    // collecting action, and only while gGlintOnCollectables is set.
    if (event->mType == EventType::OnMouseClick && gGlintOnCollectables && IsCollectEvent(*event)) AddDefaultGlint();
    // Only the 43 named types have a slot.
    if (event->mType < 0 || event->mType >= kEventCount) return;
    std::shared_ptr<cEvent>& slot = mEvents[event->mType];
    // A second element of the same type is appended to the first event rather than replacing it.
    if (slot) slot->Append(*event);
    else slot = std::move(event);
}

bool cObject::IsCollectEvent(const cEvent& event) {
    // Only the event's plain actions are checked; actions inside its blocks do not count.
    for (const cAction* action : event.mActions) {
        if (action && (action->type == ActionType::AddToInventory || action->type == ActionType::IncCollectionValue))
            return true;
    }
    return false;
}

// An object with any graphic reporting IsGlint or IsGlintHo gets no default glint.
void cObject::AddDefaultGlint() {
    for (const cGraphics* g : mGraphics)
        if (g->IsGlint() || g->IsGlintHo()) return;
    cGameController* controller = GetGameController();
    if (!controller || !controller->mGameConfig || !controller->mGameConfig->loaded) return;
    TiXmlNode* node = XmlFindPath(controller->mGameConfig->document, "root/default_glint");
    TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element) return;
    // The glint is loaded with the game config as its document, through the same path as the
    // object's own graphics.
    LoadGraphicsElement(controller->mGameConfig, element);
}
