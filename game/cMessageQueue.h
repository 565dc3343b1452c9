#pragma once
#include "framework/TVec2.h"
#include "scene/cObjectHandle.h"

#include <string>
#include <vector>

class cGraphics;
class cObject;

// One notice of the message panels.
struct stQueuedMessage {
    cGraphics* icon = nullptr;  // the item's picture (not owned); null for a text-only notice
    std::string text;           // string-table id or plain text
    bool show_item_name = false;
    int panel = 0;              // 0 the item panel, 1 the goal panel
};

// Shows short notices in panels of the interface, one at a time and in the order asked for:
// an item added to the inventory (its picture and, optionally, its name) in panel 0 and a goal
// completed (text only) in panel 1. The game controller owns the one queue, updates it every
// frame and lets it draw the item picture over its panel. When an item notice closes, the
// picture flies from the panel into the inventory; once it has landed, the location that was
// current when the notice closed receives "OnNotifyMessageClose".
//
// The first queued record is the current notice. Panels and icons are not owned: panels are
// held weakly (a panel deleted with its interface reads as unregistered), icons belong to the
// inventory's item definitions, which outlive the queue.
class cMessageQueue {
public:
    // An empty queue with panel registered at index.
    cMessageQueue(cObject* panel, int index);
    ~cMessageQueue();
    cMessageQueue(const cMessageQueue&) = delete;
    cMessageQueue& operator=(const cMessageQueue&) = delete;

    // Registers panel at index (null unregisters it); the list grows as needed.
    void SetPanel(cObject* panel, int index);
    // The registered panel of index; null when none.
    cObject* GetPanel(int index) const;

    // Queues the notice unless it equals the current one (same icon and text), then shows the
    // current notice when its panel is free. False when the current notice's panel is not
    // registered (that notice is dropped and the next one tried); true otherwise, also when the
    // notice waits for a panel still moving.
    bool ShowQueuedMessage(cGraphics* icon, const std::string& text, bool show_item_name, int panel);
    // The current panel is registered and shown or still moving.
    bool IsBusy() const;
    // Hides the current panel at once when shown; with showNext the next notice follows.
    void HidePanel(bool showNext);
    // Drops the current notice and shows the next one, if any.
    void ShowNext();
    // Shows the current notice's panel again at once (entering a location).
    void ShowCurrentPanel();
    // Forgets every notice (the panels stay registered).
    void Clear();
    bool IsEmpty() const { return queue.empty(); }

    // Once a frame: the icon animates; a closed notice starts its item's flight (or ends the
    // goal notice) and the next one shows; a panel without "ok_btn" closes on a release of
    // the left button.
    void Update(float dt);
    // The panels' draw hook: the current item picture over the panel drawn.
    void DrawIcon(cObject* drawn);
    // The item of the last item notice has landed in the inventory.
    void OnItemLanded();

    GX50::TVec2 icon_pos;
    GX50::TVec2 icon_scale = GX50::TVec2(1.0f, 1.0f);
    // The current notice: a copy of the first queued record.
    cGraphics* icon = nullptr;
    std::string text;
    bool show_item_name = false;
    int panel = 0;
    std::vector<stQueuedMessage> queue;
    bool has_ok_button = false;
    bool input_was_enabled = true;
    cObjectHandle location_root;
    std::vector<cObjectHandle> panels;

private:
    // location_root was taken (it may have been destroyed since: then it reads null).
    bool mLocationRootSet = false;
    cObject* CurrentPanel() const { return GetPanel(panel); }
    void MakeFirstCurrent();
};
