/*
 * Fills the hint-teleport window for one location. It stores the location and the target in the
 * record, then shows the window while a "$"-prefixed location flag is set for its show scripts. It
 * writes the name into the caption text and leaves visible only the entry named after the
 * location.
 */
#include "game/LocationCaption.h"

#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

void ShowLocationCaption(stHintTeleportTarget& record, cObject* locationRoot, cObject* target) {
    cObject* window = record.window;
    if (!window || !locationRoot) return;
    const std::string name = locationRoot->GetName();
    record.location = name;
    record.target = target;

    cGameController* controller = GetGameController();
    // Example: a root named "attic" sets "$attic". The flag is on only while the window is shown,
    // either by refiring OnShow or by an immediate show with fade 0, and is cleared right
    // afterwards.
    const std::string flag = "$" + name;
    if (controller) controller->SetFlag(flag, true);
    window->SetOpacity(1.0f);
    // Shown again for another location: its scripts see the new flag.
    if (window->visible) window->FireEvent(EventType::OnShow, false);
    else window->SetVisible(true, 0.0f, false);
    if (controller) controller->SetFlag(flag, false);

    if (cObject* caption = window->FindChild("location_name", true))
        if (cGraphics* text = caption->FindGraphics("text")) text->SetText(name, true, false);
    if (record.container) {
        for (cObject* entry : record.container->GetChildren()) {
            // Entries are direct children. Only those whose visibility differs are touched, so the
            // others get no show or hide call.
            const bool show = entry->GetName() == name;
            if (entry->visible != show) entry->SetVisible(show, 0.0f, false);
        }
    }
}

bool HasLocationEntry(const stHintTeleportTarget& record, const std::string& location) {
    return record.container && record.container->FindChild(location, true) != nullptr;
}
