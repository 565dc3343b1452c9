/*
 * Builds controllers from controller files. LoadController takes the parsed document from
 * cControllerRegistry, looks under "root/objects" for the object whose id matches, takes a
 * controller from the pool and has ParseObject fill its five channels from that object's
 * "Transform" element. The caller owns the returned reference.
 */
#include "scene/cController.h"

#include "core/XmlHelpers.h"
#include "framework/kvWriteDbg.h"
#include "scene/cControllerRegistry.h"

namespace {

// Channel elements of "Transform", in channel order.
const char* const kChannelNames[cController::kChannelCount] = {"AnchorPoint", "Position", "Scale", "Rotation",
                                                               "Opacity"};

} // namespace

void cController::ParseObject(stXmlDoc* doc, TiXmlNode* object) {
    std::string blend;
    XmlAttrString(object, "BlendingMode", &blend);
    // An attribute that is missing or has any other value gives blend mode 0; "add" gives 2 and
    // "multiply" gives 4.
    mBlendMode = blend == "add" ? 2 : blend == "multiply" ? 4 : 0;

    TiXmlNode* transform = XmlFindPath(object, "Transform");
    if (!transform) return;
    for (int c = 0; c < kChannelCount; ++c) {
        TiXmlNode* node = XmlFindPath(transform, kChannelNames[c]);
        if (!node) continue;
        stControllerChannel& ch = mChannels[c];
        // The reserve adds to the current size, so parsing into a channel that already has keys
        // appends the new keys after the old ones.
        ch.keys.reserve(ch.keys.size() + XmlCountNodes(doc, node, "key"));
        // Keys stay in file order: the file lists them by ascending time.
        XmlForEachChildFunctor(doc, node, "key", [&](TiXmlNode* key) {
            stControllerKey k;
            XmlAttrFloat(key, "time", &k.time);
            XmlAttrFloat(key, "x", &k.value.x);
            XmlAttrFloat(key, "y", &k.value.y);
            ch.keys.push_back(k);
            ch.spline.AddPoint(k.value);
        });
        // In reverse the index starts at the last key, because reverse evaluation walks the keys
        // backward. An empty channel keeps 0.
        ch.current = mReverse && !ch.keys.empty() ? static_cast<int>(ch.keys.size()) - 1 : 0;
        // The duration only grows: channels ending at 1.5 and 2.0 give 2.0, whatever order they
        // are read in.
        if (!ch.keys.empty() && ch.keys.back().time > mDuration) mDuration = ch.keys.back().time;
    }
}

cController* LoadController(const std::string& file, const std::string& id) {
    stXmlDoc* doc = cControllerRegistry::Get(file);
    // The document is registered even when its file is missing or fails to parse; the registry has
    // already logged that case.
    if (!doc->loaded) return nullptr;

    cController* found = nullptr;
    TiXmlNode* objects = XmlFindPath(doc->document, "root/objects");
    XmlForEachChildFunctor(doc, objects, "object", [&](TiXmlNode* object) {
        // Only the first object with the id is used; later objects with the same id are skipped.
        if (found) return;
        std::string objectId;
        if (!XmlAttrString(object, "id", &objectId) || objectId != id) return;
        found = cController::FromPool();
        found->ParseObject(doc, object);
    });
    if (!found) {
        kvWriteDbgLine(file + ": no controller object \"" + id + "\"");
        return nullptr;
    }
    found->SetSource(file, id);
    return found;
}
