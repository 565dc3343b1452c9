#include "game/cInventory.h"

#include "core/cSaveDocument.h"
#include "framework/kvWriteDbg.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace {

constexpr int kMaxStoredCount = 65535;   // the low 16 bits
constexpr int kMaxStoredUsed = 32767;    // keeps count + used x 65536 a positive int

bool IsPartMarker(const char* name) { return std::strncmp(name, "sub", 3) == 0; }

} // namespace

void cInventory::SaveItems(cSaveDocument* doc) const {
    if (!doc) return;
    for (const stItemDef* def : mHeldItems) {
        for (const auto& [part, collected] : def->parts)
            if (collected) doc->PutBool("sub" + part->GetName(), true);
        const std::string& name = def->item->GetName();
        int count = def->count;
        if (count > kMaxStoredCount) {
            // More would spill into the used half of the stored value.
            kvWriteDbg("inventory: item \"%s\": count %d saved as %d", name.c_str(), count, kMaxStoredCount);
            count = kMaxStoredCount;
        }
        const int used = std::clamp(def->used, 0, kMaxStoredUsed);
        doc->PutInt(name, used > 0 ? count + used * 65536 : count);
    }
}

void cInventory::RestoreItems(cSaveDocument* doc) {
    if (!doc || !doc->GetCurrentObject() || !doc->GetCurrentObject()->IsObject()) return;
    cSaveDocument::Value* section = doc->GetCurrentObject();
    // Items read so far, each with whether its repetition was logged: a name stored twice
    // counts once, as the document's lookup finds the first.
    std::unordered_map<std::string_view, bool> read;
    for (auto m = section->MemberBegin(); m != section->MemberEnd(); ++m) {
        const char* name = m->name.GetString();
        // Part markers are the booleans; an integer member is an item whatever its name.
        if (m->value.IsBool() && IsPartMarker(name)) continue;
        if (!m->value.IsInt()) continue;
        const int value = m->value.GetInt();
        stItemDef* def = FindItemDef(name);
        if (!def) continue;
        const auto [seen, first] = read.emplace(name, false);
        if (!first) {
            if (!seen->second)
                kvWriteDbg("inventory: saved item \"%s\": stored more than once; the first copy counts", name);
            seen->second = true;
            continue;
        }
        if (value < 0) {
            kvWriteDbg("inventory: saved item \"%s\": negative value %d; skipped", name, value);
            continue;
        }
        const int count = value % 65536;
        int used = value / 65536;
        if (used > def->max_count) {
            kvWriteDbg("inventory: saved item \"%s\": used %d above max_count %d; clamped", name, used, def->max_count);
            used = std::max(def->max_count, 0);
        }
        if (used != 0) def->used = used;
        for (auto& [part, collected] : def->parts) {
            const cSaveDocument::Value* marker = doc->FindValue("sub" + part->GetName());
            if (marker && marker->IsBool()) collected = marker->GetBool();
        }
        // The whole count in one call: a stored count is up to 65,535 units.
        if (count > 0) AddItem(name, count, false);
    }
    // Every slot at its place at once.
    UpdateScroll(std::numeric_limits<float>::max());
}
