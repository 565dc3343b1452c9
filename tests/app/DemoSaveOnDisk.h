#pragma once
// A player's save as the next start reads it from disk: every entry of the player's profile in
// the preferences file, each saved document flattened to its members ("game_shop/money" -> "0"),
// the other entries under their own names in brackets ("[save]" -> "1"). For tests that compare
// what two ends of the game leave behind.
#include "DemoLocationFiles.h"

#include "core/cPrefs.h"
#include "core/cSaveDocument.h"
#include "framework/TPrefsDB.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace DemoSaveDetail {

inline void Flatten(const std::string& prefix, const cSaveDocument::Value& value, std::map<std::string, std::string>& out) {
    if (value.IsObject()) {
        for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m)
            Flatten(prefix + "/" + m->name.GetString(), m->value, out);
        return;
    }
    if (value.IsArray()) {
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i) Flatten(prefix + "/" + std::to_string(i), value[i], out);
        return;
    }
    std::string text;
    if (value.IsBool()) text = value.GetBool() ? "true" : "false";
    else if (value.IsInt()) text = std::to_string(value.GetInt());
    else if (value.IsNumber()) text = std::to_string(value.GetDouble());
    else if (value.IsString()) text = value.GetString();
    else if (value.IsNull()) text = "null";
    else text = "?";
    out[prefix] = text;
}

// The names and types (1 int, 2 string, 3 binary) of the entries of one profile of a preferences
// file, read by the file's layout (docs/prefsdb.md); the values are read through the database.
// False when the bytes do not hold that profile whole.
inline bool ProfileEntries(const std::string& bytes, int profile, std::map<std::string, int>* entries) {
    size_t at = 20;  // the header: magic, version, payload size, checksum
    auto u32 = [&](uint32_t* value) {
        if (at + 4 > bytes.size()) return false;
        *value = uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
                 uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
        at += 4;
        return true;
    };
    uint32_t profiles = 0, current = 0;
    if (!u32(&profiles) || !u32(&current) || profile < 0 || uint32_t(profile) >= profiles) return false;
    // The shared section first, then the profiles in order.
    for (uint32_t section = 0; section <= uint32_t(profile) + 1; ++section) {
        uint32_t count = 0;
        if (!u32(&count)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            if (at >= bytes.size()) return false;
            const int type = uint8_t(bytes[at++]);
            uint32_t length = 0;
            if (!u32(&length) || at + length > bytes.size()) return false;
            const std::string name = bytes.substr(at, length);
            at += length;
            uint32_t size = 4;
            if (type != 1 && !u32(&size)) return false;
            if (at + size > bytes.size()) return false;
            at += size;
            if (section == uint32_t(profile) + 1) (*entries)[name] = type;
        }
    }
    return true;
}

} // namespace DemoSaveDetail

// Every entry of the player's profile in the preferences file at path; empty when the file holds
// no such player.
inline std::map<std::string, std::string> SavedOnDisk(const std::string& path, const std::string& player) {
    std::map<std::string, std::string> saved;
    cPrefs prefs;
    prefs.Load();
    const int index = prefs.FindProfile(player);
    if (index < 0 || !prefs.GetDatabase()->SetCurrentUser(index)) return saved;
    GX50::TPrefsDB* database = prefs.GetDatabase();
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::map<std::string, int> entries;
    if (!DemoSaveDetail::ProfileEntries(bytes, index, &entries)) return saved;

    // A document is stored in chunks: "<key>_size" holds their count, "<key>_<i>" each chunk.
    std::set<std::string> chunks;
    for (const auto& [name, type] : entries) {
        const std::string suffix = "_size";
        if (type != 1 || name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string key = name.substr(0, name.size() - suffix.size());
        cSaveDocument document;
        if (!prefs.LoadDocument(key, &document) || !document.GetCurrentObject()) continue;
        DemoSaveDetail::Flatten(key, *document.GetCurrentObject(), saved);
        chunks.insert(name);
        const int count = database->GetInt(name, 0);
        for (int i = 0; i < count; ++i) chunks.insert(key + "_" + std::to_string(i));
    }
    for (const auto& [name, type] : entries) {
        if (chunks.count(name)) continue;
        std::string text;
        if (type == 1) {
            text = std::to_string(database->GetInt(name, 0));
        } else if (type == 2) {
            text = database->GetStr(name, "");
        } else {
            const int size = database->GetBinary(name, nullptr, 0);
            text = "(" + std::to_string(size) + " bytes)";
        }
        saved["[" + name + "]"] = text;
    }
    return saved;
}

// A document of a player's save on disk changed by edit (given the document as read), and the
// file written again: a save as another build of the game left it. False when the player or the
// document is missing or the file is not written.
template <class Edit>
bool EditSavedDocument(const std::string& player, const std::string& key, Edit edit) {
    cPrefs prefs;
    prefs.Load();
    const int index = prefs.FindProfile(player);
    cSaveDocument document;
    if (index < 0 || !prefs.GetDatabase()->SetCurrentUser(index) || !prefs.LoadDocument(key, &document)) return false;
    edit(document);
    return prefs.SaveDocument(key, &document) && prefs.Save();
}

namespace DemoSaveDetail {

// Whether a key matches a pattern of its path, in which "*" stands for one name of the path or a
// part of one, and "**" for any run of names.
inline bool Matches(const char* pattern, const char* key) {
    if (*pattern == '\0') return *key == '\0';
    if (pattern[0] == '*' && pattern[1] == '*')
        return Matches(pattern + 2, key) || (*key != '\0' && Matches(pattern, key + 1));
    if (*pattern == '*') return Matches(pattern + 1, key) || (*key != '\0' && *key != '/' && Matches(pattern, key + 1));
    return *key == *pattern && Matches(pattern + 1, key + 1);
}

} // namespace DemoSaveDetail

// What of a save depends on the moment the game ended rather than on what the player did: the
// hint's charge, the music's place in its playlist, the animations' clocks, and whether a
// location is the one on screen (its root shown, faded in, loaded: a location restored waits
// hidden for its entry, which fades it in).
inline const char* const kMomentFields[] = {
    "game_controller/hint_time",
    "music_manager/music_track_*",
    "**/graphic_*/time",
    "*/transformation/.opacity",
    "*/loaded",
};

// Whether each location is the one on screen is a moment field too: "<location id>/visible" for
// the ids of the demo's locations.xml. The "visible" of any other document is what the player
// left open (the item maker's, "inventory_objects/visible").
inline std::set<std::string> LocationVisibleFields() {
    std::set<std::string> fields;
    ForEachDemoLocationEntry(
        [&](const std::string& id, const std::string&, const std::string&) { fields.insert(id + "/visible"); });
    return fields;
}

inline bool IsMomentField(const std::string& key, const std::set<std::string>& locationVisible) {
    if (locationVisible.count(key)) return true;
    for (const char* field : kMomentFields)
        if (DemoSaveDetail::Matches(field, key.c_str())) return true;
    return false;
}

// Each entry the two saves hold differently, but for the moment's fields: one line naming it.
inline std::vector<std::string> SaveDifferences(const std::map<std::string, std::string>& saved,
                                                const std::map<std::string, std::string>& expected) {
    std::vector<std::string> differences;
    const std::set<std::string> locationVisible = LocationVisibleFields();
    if (locationVisible.empty()) differences.push_back("locations.xml of the demo not read");
    for (const auto& [key, value] : expected) {
        if (IsMomentField(key, locationVisible)) continue;
        const auto found = saved.find(key);
        if (found == saved.end() || found->second != value)
            differences.push_back(key + ": saved " + (found == saved.end() ? std::string("nothing") : found->second) +
                                  ", expected " + value);
    }
    for (const auto& [key, value] : saved)
        if (!IsMomentField(key, locationVisible) && !expected.count(key))
            differences.push_back(key + ": saved " + value + ", not expected");
    return differences;
}

// Each entry the two saves hold differently, but for the moment's fields: one failure naming it.
inline void ExpectTheSameSave(const std::map<std::string, std::string>& saved,
                              const std::map<std::string, std::string>& expected) {
    for (const std::string& difference : SaveDifferences(saved, expected)) ADD_FAILURE() << difference;
}
