/*
 * Maps image paths to a rectangle inside an atlas texture, reading a folder's "atlas.xml" the
 * first time a path in that folder misses. Lookup searches the cached entries, then loads the
 * path's folder once and searches only what that load appended. LoadFolder prefixes every id and
 * source with the folder, so stored ids compare against full paths. mLoadedFolders keeps a folder
 * from being read twice, and Clear empties it together with the entries.
 */
#include "media/cTextureAtlas.h"

#include "core/XmlHelpers.h"
#include "framework/kvWriteDbg.h"

#include <algorithm>
#include <climits>

namespace {

// The path up to and including its last separator; empty when it has none.
std::string FolderOf(const std::string& path) {
    // Both separators count, so "ui\\menu/a.png" gives "ui\\menu/". A bare file name gives an
    // empty folder, whose atlas is then read as plain "atlas.xml".
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

cTextureAtlas::cTextureAtlas() {
    mEntries.reserve(64);
    mLoadedFolders.reserve(4);
}

bool cTextureAtlas::FindIn(const std::vector<stEntry>& entries, size_t from, const std::string& path,
                           size_t* index) {
    // A linear scan that stops at the first match, so an entry with a repeated id never wins over
    // the earlier one.
    for (size_t i = from; i < entries.size(); ++i) {
        if (entries[i].id == path) {
            *index = i;
            return true;
        }
    }
    return false;
}

bool cTextureAtlas::Lookup(std::string& path, int rect[4]) {
    size_t index = 0;
    bool found = FindIn(mEntries, 0, path, &index);
    if (!found) {
        mFolder = FolderOf(path);
        bool known = std::find(mLoadedFolders.begin(), mLoadedFolders.end(), mFolder) != mLoadedFolders.end();
        if (!known) {
            // The entries before this index were already searched above and missed, so only the
            // ones the load appends are scanned.
            size_t firstNew = mEntries.size();
            // A folder that fails to load is not recorded, so the next miss in it tries the file
            // again.
            if (LoadFolder(mFolder)) {
                mLoadedFolders.push_back(mFolder);
                found = FindIn(mEntries, firstNew, path, &index);
            }
        }
    }
    if (!found) return false;
    const stEntry& entry = mEntries[index];
    path = entry.source;
    rect[0] = entry.left;
    rect[1] = entry.top;
    rect[2] = entry.right;
    rect[3] = entry.bottom;
    return true;
}

void cTextureAtlas::Clear() {
    mEntries.clear();
    mLoadedFolders.clear();
}

bool cTextureAtlas::LoadFolder(const std::string& folder) {
    std::string fileName = folder + "atlas.xml";
    stXmlDoc doc;
    XmlLoadDocument(&doc, fileName.c_str());
    // A folder without an atlas is the common case and not worth a log line; a document that
    // does not parse was logged by the loader.
    TiXmlNode* root = doc.loaded ? XmlFindPath(doc.document, "root") : nullptr;
    if (doc.loaded && !root) kvWriteDbgLine(fileName + ": no \"root\" element; atlas ignored");
    if (!root) {
        XmlFreeDocument(&doc);
        return false;
    }

    for (TiXmlElement* item = root->FirstChildElement(); item; item = item->NextSiblingElement()) {
        stEntry entry;
        std::string id, source;
        XmlAttrString(item, "id", &id);
        XmlAttrString(item, "source", &source);
        entry.id = folder + id;
        entry.source = folder + source;
        const GX50::TRect rect = XmlAttrRectXYWH(item);
        entry.left = rect.left;
        entry.top = rect.top;
        entry.right = rect.right;
        entry.bottom = rect.bottom;
        mEntries.push_back(std::move(entry));
    }
    XmlFreeDocument(&doc);
    return true;
}
