#pragma once
#include "script/ActionNames.h"

#include <string>
#include <vector>

class TiXmlNode;

// One step of a script, read from an "action" element: the action type, the name of the
// object it works on, the "deffered" flag of the four move actions, and the arguments of its
// type. Each argument is a field named after its XML key; types that read the same key of
// the same kind share the field (ShowObject and EnableObject both read "value" into value,
// PauseSounds keeps its flag in pause). Where one key has different kinds in different types,
// the field name carries the kind (value, value_int, value_float).
//
// A plain record: copying it gives an independent action. Fields a type does not read stay
// empty, zero or false.
class cAction {
public:
    // A text attribute of this many characters or more reads as missing.
    static constexpr size_t kMaxTextLength = 512;

    // Fills the record from an "action" element (see cAction_load.cpp). Expects a new record
    // (type kNone). Without a "type" attribute the record keeps type kNone and nothing else
    // is read; a type text that names no action becomes a CallFunction of that name.
    void Load(TiXmlNode* element);

    int type = ActionType::kNone;
    std::string object;
    bool deffered = true;

    // Texts.
    std::string graphics;
    std::string script;
    std::string state;
    std::string source;
    std::string id;
    std::string flag;
    std::string item;
    std::string notify_message;
    std::string location;
    std::string function;
    std::string arguments;
    std::string text;
    std::string filename;
    std::string sound_id;
    std::string msg_object;
    std::string action_text;
    std::string target;
    std::string event;
    std::string diary;
    std::string page;
    std::string music_id;
    std::string ambient_id;
    std::string cursor;
    std::string playlist;
    std::string url;
    std::string message;
    std::string award;
    std::string goal;
    std::string collection;
    std::string group;
    std::string position;  // SetObjectOnCursor: object name
    std::string bounding;
    std::string video;
    std::string template_name;  // "template" (CreateMinigame)
    std::string name;
    std::string narrative;
    std::string sender;
    std::string panel;
    std::string slot;
    std::string target_graphic;
    std::string target_object;
    std::string drop_src;
    std::string tooltip;  // SetObjectTooltip: "object" read a second time
    std::string operand;  // SetVar: variable whose value is the right-hand side

    // Flags.
    bool value = false;
    bool recurent = false;
    bool loop = false;
    bool spline = false;
    bool reverse = false;
    bool append = false;
    bool auto_take = false;
    bool show_name = false;
    bool drop_effect = false;
    bool keep_instance = false;
    bool highlighted = false;
    bool click_anywhere = false;
    bool play = false;
    bool multiple = false;
    bool restart = false;
    bool search_in_location = false;
    bool drop_sender = false;
    bool immediate = false;
    bool allow = false;
    bool auto_resume = false;
    bool show = false;
    bool pause = false;
    bool reset = false;
    bool notify = false;
    bool show_message = false;
    bool reset_on_click = false;
    bool reset_on_right_click = false;
    bool auto_zoom = false;
    bool lock = false;
    bool saving_enabled = false;

    // Numbers.
    int count = 0;
    int track = 0;
    int hint_priority = 0;
    int value_int = 0;     // IncAwardValue, IncCollectionValue, IncMoneyValue: "value"
    int needed_page = 0;
    int scroll = 0;        // GotoLocation: 0 none, 1 left, 2 right, 3 up, 4 down
    int prop_type = 0;     // SetTransform: 0 pivot .. 4 opacity, 5 none
    int op = 0;            // SetVar: 0 "=" .. 6 "random"
    int number = 0;        // SetVar: right-hand number when operand is empty
    float fade_time = 0.0f;
    float appear_time = 0.0f;
    float speed = 0.0f;
    float period = 0.0f;
    float duration = 0.0f;
    float random = 0.0f;
    float delay = 0.0f;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;  // SetColor, SetShadowParams, and SetOpacity's "value"
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    float arrow_x = 0.0f;
    float arrow_y = 0.0f;
    float arrow_angle = 0.0f;
    float disable_time = 0.0f;
    float time = 0.0f;
    float snap_time = 0.0f;
    float volume = 0.0f;
    float scale = 0.0f;
    float value_float = 0.0f;     // SetRoutePosition: "value"
    float position_float = 0.0f;  // SetSliderPosition: "position"
};

// An ordered list of actions as the interpreter runs it. In an event or a script block the
// list owns its records (the holder deletes them); a block's selection only points into such
// lists.
using cActionList = std::vector<cAction*>;
