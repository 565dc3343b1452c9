/*
 * Turns one "action" XML element into a cAction record. Load reads the type text and the shared
 * "object" and "deffered" attributes through a cAttrReader, then ReadTypeAttributes switches on
 * the type and reads only the keys that type uses, each with its own default. SetVar parses its
 * "expr" text through ParseSetVar instead. Text values that are too long are logged with file and
 * row and read as empty. A few types call into the game controller while loading: fade-time
 * defaults, linked locations, and preloading of transform sources.
 */
#include "script/cAction.h"

#include "app/cApplication.h"
#include "core/StringHelpers.h"
#include "core/XmlHelpers.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cControllerRegistry.h"
#include "script/ScriptText.h"

#include <cfloat>
#include <cstring>

namespace {

// The controller's configured defaults at the moment an action loads; the construction
// defaults without a controller.
struct stLoadDefaults {
    float fadeTime = 0.0f;
    float locationFadeTime = 0.3f;
    float locationAppearTime = 0.3f;
};

// Asks the controller on every call, so an action picks up whatever defaults are configured when
// it loads. Without a controller the struct's initial values (0, 0.3, 0.3) apply.
stLoadDefaults LoadDefaults() {
    stLoadDefaults defaults;
    if (const cGameController* controller = GetGameController()) {
        defaults.fadeTime = controller->mDefaultFadeTime;
        defaults.locationFadeTime = controller->mDefaultLocationTimes.x;
        defaults.locationAppearTime = controller->mDefaultLocationTimes.y;
    }
    return defaults;
}

std::string FileOf(const TiXmlNode* node) { return XmlNodeDocName(node); }

// A null node reports row 0 instead of being dereferenced.
int RowOf(const TiXmlNode* node) { return node ? node->Row() : 0; }

// The beginning of an over-long text, enough to find it in the file.
std::string Excerpt(const std::string& text) {
    // A 600-character text becomes its first 40 characters plus "...", which is 43 characters in
    // the log line.
    return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

// Reads the attributes of one element into one record; each reader writes its default when
// the attribute is missing, so every field the type lists is written exactly once.
class cAttrReader {
public:
    // mTypeText is held by reference, so the reader must not outlive the string it was built from.
    // In cAction::Load that string is the local typeText, which outlives the reader.
    cAttrReader(TiXmlNode* element, const std::string& typeText) : mElement(element), mTypeText(typeText) {}

    // Text fields hold at most 511 characters: a longer value reads as missing (empty).
    void Text(const char* key, std::string* out) const {
        std::string value;
        // A missing attribute clears out, so a field is never left holding an earlier value.
        if (!XmlAttrString(mElement, key, &value)) {
            out->clear();
            return;
        }
        // With the limit at 512, a 511-character value is kept and a 512-character value is logged
        // and stored as empty.
        if (value.size() >= cAction::kMaxTextLength) {
            kvWriteDbg("%s:%d: action \"%s\": attribute \"%s\" is %zu characters long (at most %zu); read as empty",
                       FileOf(mElement).c_str(), RowOf(mElement), Excerpt(mTypeText).c_str(), key, value.size(),
                       cAction::kMaxTextLength - 1);
            out->clear();
            return;
        }
        *out = std::move(value);
    }
    // When XmlAttrBool reports failure, out is overwritten with the fallback, whatever it may have
    // written.
    void Bool(const char* key, bool* out, bool fallback) const {
        if (!XmlAttrBool(mElement, key, out)) *out = fallback;
    }
    // A present value that is not a number reads as 0, not as the default.
    void Int(const char* key, int* out, int fallback) const {
        if (!XmlAttrInt(mElement, key, out)) *out = fallback;
    }
    void Float(const char* key, float* out, float fallback) const {
        if (!XmlAttrFloat(mElement, key, out)) *out = fallback;
    }
    // firstValue plus the index of the value among words; a missing or unlisted word gives
    // noneValue.
    void Word(const char* key, int* out, std::initializer_list<const char*> words, int firstValue,
              int noneValue) const {
        // noneValue is written first, so every early return leaves the "missing or unlisted"
        // result.
        std::string value;
        *out = noneValue;
        if (!XmlAttrString(mElement, key, &value)) return;
        // For GotoLocation's scroll ({"left","right","up","down"}, first 1), "up" gives 1 + 2 = 3.
        // For SetTransform's prop_type (first 0, none 5), "scale" gives 2 and "Scale" gives 5,
        // because the match is exact.
        int index = firstValue;
        for (const char* word : words) {
            if (value == word) {
                *out = index;
                return;
            }
            ++index;
        }
    }

private:
    // Not owned. It must stay valid for as long as the reader is used.
    TiXmlNode* mElement;
    const std::string& mTypeText;
};

// "expr" of SetVar: three words, variable name, operator and operand. Anything else sets
// no field.
void ParseSetVar(TiXmlNode* element, cAction* action) {
    // A missing or empty expr returns before any field is set, so object keeps the text read from
    // the "object" attribute.
    std::string expr;
    if (!XmlAttrString(element, "expr", &expr) || expr.empty()) return;
    std::vector<std::string> words;
    // Empty pieces are dropped, so "score  +=  5" with doubled spaces still gives three words.
    SplitWords(expr, ' ', &words);
    // "a = b c" has four words and sets nothing here.
    if (words.size() != 3) return;

    // The name would not fit the engine's fixed name field: rather than a truncated name that
    // changes some other variable, the action gets no name and so does nothing.
    if (words[0].size() >= cAction::kMaxTextLength) {
        kvWriteDbg("%s:%d: SetVar: variable name \"%s\" is %zu characters long (at most %zu); the action does nothing",
                   FileOf(element).c_str(), RowOf(element), Excerpt(words[0]).c_str(), words[0].size(),
                   cAction::kMaxTextLength - 1);
        action->object.clear();
    } else {
        action->object = words[0];
    }

    // "score += 5" gives number 5 and an empty operand. "score = bonus" gives operand "bonus" and
    // number 0. A very large digit string saturates, for example to INT_MAX.
    if (StrIsNumber(words[2])) {
        action->number = StrToIntSaturated(words[2]);
        action->operand.clear();
    } else {
        action->number = 0;
        action->operand = words[2];
    }

    // op is the index in this list, matching the order documented on cAction::op.
    static const std::vector<std::string> operators = {"=", "+=", "-=", "*=", "/=", "%=", "random"};
    // An operator that is not in the list leaves op at 0, which is the "=" case.
    action->op = 0;
    for (size_t i = 0; i < operators.size(); ++i) {
        if (words[1] == operators[i]) {
            action->op = int(i);
            break;
        }
    }
}

// Shared by the explicit CallFunction type and by an unknown type text that Load turns into a
// CallFunction.
void ReadCallFunction(const cAttrReader& in, cAction* a) {
    in.Text("arguments", &a->arguments);
    in.Text("state", &a->state);
}

// The attributes of each type, in the order they were laid out in the engine's records.
void ReadTypeAttributes(TiXmlNode* element, const cAttrReader& in, cAction* a) {
    using namespace ActionType;
    // Fields that the chosen case does not read keep their values from construction.
    switch (a->type) {
    case ShowObject:
        in.Bool("value", &a->value, true);
        // A missing fade_time takes the controller's default at load time. Later changes to that
        // default do not affect actions already loaded.
        in.Float("fade_time", &a->fade_time, LoadDefaults().fadeTime);
        in.Bool("recurent", &a->recurent, false);
        break;
    case ShowGraphics:
        in.Text("graphics", &a->graphics);
        in.Bool("value", &a->value, true);
        in.Float("fade_time", &a->fade_time, 0.0f);
        break;
    case RunScript: in.Text("script", &a->script); break;
    case SetGameState: in.Text("state", &a->state); break;
    case StartTransform:
        in.Text("graphics", &a->graphics);
        in.Text("source", &a->source);
        in.Text("id", &a->id);
        in.Bool("loop", &a->loop, false);
        in.Bool("spline", &a->spline, false);
        // A missing speed gives 1.0.
        in.Float("speed", &a->speed, 1.0f);
        in.Bool("reverse", &a->reverse, false);
        in.Bool("append", &a->append, false);
        // Parsed now, so that starting the transform later reads no file.
        if (!a->source.empty()) {
            ResolveResourcePath(GetGameController(), a->source);
            cControllerRegistry::Preload(a->source);
        }
        break;
    case StopTransform:
    case ResumeTransform:
    case RestartGraphics:
    case StopAnim: in.Text("graphics", &a->graphics); break;
    case SetFlag:
        in.Text("flag", &a->flag);
        in.Bool("value", &a->value, true);
        break;
    case AddToInventory:
        in.Text("item", &a->item);
        in.Int("count", &a->count, 1);
        in.Bool("auto_take", &a->auto_take, true);
        in.Text("notify_message", &a->notify_message);
        in.Bool("show_name", &a->show_name, false);
        in.Bool("drop_effect", &a->drop_effect, true);
        break;
    case RemoveFromInventory:
        in.Text("item", &a->item);
        in.Bool("keep_instance", &a->keep_instance, true);
        break;
    case GotoLocation:
        in.Text("location", &a->location);
        // A missing fade_time or appear_time takes the controller's location defaults, 0.3 each
        // without a controller.
        in.Float("fade_time", &a->fade_time, LoadDefaults().locationFadeTime);
        in.Float("appear_time", &a->appear_time, LoadDefaults().locationAppearTime);
        in.Bool("auto_zoom", &a->auto_zoom, false);
        // Missing or unrecognised gives 0 (none). "left" gives 1 and "down" gives 4.
        in.Word("scroll", &a->scroll, {"left", "right", "up", "down"}, 1, 0);
        // The location this leads to is a link of the location being loaded.
        if (cGameController* controller = GetGameController()) controller->AddLinkedLocation(a->location);
        break;
    case EnableObject:
        in.Bool("value", &a->value, true);
        in.Bool("recurent", &a->recurent, false);
        break;
    case CallFunction:
        in.Text("function", &a->function);
        ReadCallFunction(in, a);
        break;
    case StartTimer:
        in.Float("period", &a->period, 1.0f);
        // A missing duration gives FLT_MAX.
        in.Float("duration", &a->duration, FLT_MAX);
        in.Float("random", &a->random, 0.0f);
        break;
    case PlayAnim:
        in.Text("graphics", &a->graphics);
        in.Bool("reverse", &a->reverse, false);
        break;
    case ShowText:
        in.Text("graphics", &a->graphics);
        in.Text("text", &a->text);
        break;
    case StartCutscene:
    case PlayVOFromCutscene: in.Text("filename", &a->filename); break;
    case SetOpacity:
        in.Text("graphics", &a->graphics);
        // The opacity goes into the alpha field a, unscaled. A missing value gives 1.0.
        in.Float("value", &a->a, 1.0f);
        break;
    case SetColor:
        in.Text("graphics", &a->graphics);
        // The XML gives channels on a 0..255 scale. A missing channel defaults to 255, which
        // becomes 1.0 after the scaling below.
        in.Float("r", &a->r, 255.0f);
        in.Float("g", &a->g, 255.0f);
        in.Float("b", &a->b, 255.0f);
        in.Float("a", &a->a, 255.0f);
        // Maps 0..255 to 0..1. For example, r="128" gives about 0.502.
        a->r *= 1.0f / 255.0f;
        a->g *= 1.0f / 255.0f;
        a->b *= 1.0f / 255.0f;
        a->a *= 1.0f / 255.0f;
        break;
    case PlaySound:
        in.Text("sound_id", &a->sound_id);
        in.Bool("play", &a->play, true);
        in.Bool("multiple", &a->multiple, true);
        in.Float("delay", &a->delay, 0.0f);
        in.Bool("restart", &a->restart, false);
        break;
    case ShowMessage:
        in.Text("text", &a->text);
        in.Float("duration", &a->duration, 0.0f);
        in.Text("msg_object", &a->msg_object);
        in.Bool("search_in_location", &a->search_in_location, false);
        // Both a missing duration (default 0) and an explicit zero or negative one lead to an
        // estimate from the text.
        if (a->duration <= 0.0f) {
            // A quarter of a second per character of the text the player will read.
            const GX50::str shown = GX50::TPlatform::GetStringTable()->GetString(GX50::str(a->text));
            // The text is first looked up in the string table, so the length counted is that of
            // the displayed string. For example, 20 characters give 5 seconds.
            a->duration = float(shown.length_u()) * 0.25f;
        }
        break;
    case ShowTutorialMessage:
        in.Text("text", &a->text);
        in.Text("action_text", &a->action_text);
        in.Text("target", &a->target);
        in.Bool("highlighted", &a->highlighted, true);
        in.Bool("click_anywhere", &a->click_anywhere, false);
        // -1 is the default for both x and y when they are missing.
        in.Float("x", &a->x, -1.0f);
        in.Float("y", &a->y, -1.0f);
        in.Float("arrow_x", &a->arrow_x, 0.0f);
        in.Float("arrow_y", &a->arrow_y, 0.0f);
        in.Float("arrow_angle", &a->arrow_angle, 0.0f);
        break;
    case SendEvent:
        in.Text("event", &a->event);
        in.Bool("recurent", &a->recurent, false);
        break;
    case UnlockDiaryPage:
        in.Text("diary", &a->diary);
        in.Text("page", &a->page);
        in.Bool("drop_sender", &a->drop_sender, true);
        break;
    case NextDiaryPage:
    case PrevDiaryPage: in.Text("diary", &a->diary); break;
    case PlayMusic:
        in.Text("music_id", &a->music_id);
        in.Int("track", &a->track, 0);
        break;
    case PlayAmbient:
        in.Text("ambient_id", &a->ambient_id);
        in.Int("track", &a->track, 0);
        break;
    case EnableGraphics:
        in.Text("graphics", &a->graphics);
        in.Bool("value", &a->value, true);
        break;
    case SetCursor: in.Text("cursor", &a->cursor); break;
    case PlayMusicList:
        in.Text("playlist", &a->playlist);
        in.Bool("immediate", &a->immediate, false);
        in.Bool("loop", &a->loop, false);
        break;
    case OpenURL: in.Text("url", &a->url); break;
    case AllowInput:
        in.Bool("allow", &a->allow, true);
        in.Bool("auto_resume", &a->auto_resume, false);
        // A missing disable_time gives 20.
        in.Float("disable_time", &a->disable_time, 20.0f);
        break;
    case ShowItemOnCursor: in.Bool("show", &a->show, true); break;
    case PauseGame:
    case PauseSounds:
    case PausePlaylist:
    case PauseAmbients:
    case PauseVOFromCutscene: in.Bool("pause", &a->pause, true); break;
    case SendMessage:
        in.Bool("recurent", &a->recurent, true);
        in.Text("message", &a->message);
        break;
    case SetTransform:
        in.Text("graphics", &a->graphics);
        // A missing or unknown prop_type gives 5 (none).
        in.Word("prop_type", &a->prop_type, {"pivot", "position", "scale", "rotation", "opacity"}, 0, 5);
        in.Float("x", &a->x, 0.0f);
        in.Float("y", &a->y, 0.0f);
        in.Float("time", &a->time, 0.0f);
        in.Bool("append", &a->append, false);
        in.Bool("spline", &a->spline, false);
        in.Bool("reverse", &a->reverse, false);
        break;
    case SetUVDirection:
        in.Text("graphics", &a->graphics);
        in.Float("u", &a->u, 0.0f);
        in.Float("v", &a->v, 0.0f);
        break;
    // A missing hint_priority gives 100.
    case SetHintPriority: in.Int("hint_priority", &a->hint_priority, 100); break;
    case IncAwardValue:
        in.Text("award", &a->award);
        in.Int("value", &a->value_int, 1);
        in.Bool("show_message", &a->show_message, true);
        break;
    case AddTutorialTarget:
        in.Text("target", &a->target);
        in.Float("arrow_x", &a->arrow_x, 0.0f);
        in.Float("arrow_y", &a->arrow_y, 0.0f);
        in.Float("arrow_angle", &a->arrow_angle, 0.0f);
        break;
    case AddGoal:
        in.Text("goal", &a->goal);
        in.Bool("reset", &a->reset, false);
        break;
    case RemoveGoal:
        in.Text("goal", &a->goal);
        in.Bool("notify", &a->notify, false);
        break;
    case IncCollectionValue:
        in.Text("collection", &a->collection);
        in.Int("value", &a->value_int, 1);
        in.Bool("drop_sender", &a->drop_sender, true);
        in.Bool("notify", &a->notify, true);
        break;
    case PauseSoundGroup:
        in.Text("group", &a->group);
        in.Bool("pause", &a->pause, true);
        in.Bool("immediate", &a->immediate, false);
        break;
    case SetObjectOnCursor:
        in.Float("snap_time", &a->snap_time, 0.0f);
        in.Text("position", &a->position);
        in.Text("bounding", &a->bounding);
        in.Bool("reset_on_click", &a->reset_on_click, false);
        in.Bool("reset_on_right_click", &a->reset_on_right_click, true);
        break;
    case UnlockVideo: in.Text("video", &a->video); break;
    // Overwrites object, which Load has already filled from the "object" attribute.
    case ResetGameState:
        // The state's name takes the place of the object name.
        in.Text("state", &a->object);
        break;
    case CreateMinigame:
        // "name" also overwrites the object text that Load read.
        in.Text("template", &a->template_name);
        in.Text("name", &a->object);
        break;
    case SetShadowParams:
        in.Text("graphics", &a->graphics);
        in.Float("x", &a->x, 0.0f);
        in.Float("y", &a->y, 0.0f);
        in.Float("r", &a->r, 0.0f);
        in.Float("g", &a->g, 0.0f);
        in.Float("b", &a->b, 0.0f);
        in.Float("a", &a->a, 1.0f);
        a->r /= 255.0f;
        a->g /= 255.0f;
        a->b /= 255.0f;
        a->a /= 255.0f;
        break;
    // Reads "expr" only. The result goes into object, op, number and operand.
    case SetVar: ParseSetVar(element, a); break;
    case SetMusicVolume:
        in.Float("volume", &a->volume, 1.0f);
        in.Float("fade_time", &a->fade_time, 0.0f);
        // A missing track gives -1.
        in.Int("track", &a->track, -1);
        break;
    case SetPickable:
    case ShowCursor:
    case EnableSoundEngine: in.Bool("value", &a->value, true); break;
    case IncMoneyValue: in.Int("value", &a->value_int, 1); break;
    case LockLocationOnMap:
        in.Bool("lock", &a->lock, true);
        in.Text("location", &a->location);
        break;
    case StartAnimation:
        in.Text("name", &a->name);
        in.Bool("loop", &a->loop, false);
        in.Bool("restart", &a->restart, true);
        in.Float("speed", &a->speed, 1.0f);
        break;
    case UnlockDiaryNarrative:
        in.Text("diary", &a->diary);
        in.Text("narrative", &a->narrative);
        in.Bool("drop_sender", &a->drop_sender, true);
        break;
    case SetSliderPosition: in.Float("position", &a->position_float, 0.0f); break;
    case ShowMessagePager:
        in.Text("text", &a->text);
        in.Text("sender", &a->sender);
        break;
    case SetAirVector:
        in.Text("graphics", &a->graphics);
        in.Float("x", &a->x, 0.0f);
        in.Float("y", &a->y, 0.0f);
        in.Float("z", &a->z, 0.0f);
        break;
    case SetRoutePosition:
        in.Float("value", &a->value_float, 0.0f);
        in.Bool("append", &a->append, false);
        break;
    case ReloadLocation: in.Text("location", &a->location); break;
    case SyncCursorObjectWithTarget: in.Float("scale", &a->scale, 1.0f); break;
    case TurnDiaryPage:
        in.Text("diary", &a->diary);
        in.Int("needed_page", &a->needed_page, 1);
        break;
    case SetSavingEnabledObject: in.Bool("saving_enabled", &a->saving_enabled, true); break;
    case AddToHOPanel:
        in.Text("panel", &a->panel);
        in.Text("slot", &a->slot);
        in.Text("target_graphic", &a->target_graphic);
        in.Text("target_object", &a->target_object);
        in.Text("drop_src", &a->drop_src);
        break;
    // Reads the same "object" key that Load has already stored in object, so tooltip and object
    // hold the same text.
    case SetObjectTooltip: in.Text("object", &a->tooltip); break;
    default:
        // StopTimer, StopSounds, HideTutorialMessage, KeepItemOnCursor, ClearDiary, StopMusic,
        // StopAmbient, UnloadObject, SaveGame, SyncTransform, the move actions, Break,
        // ShowMap, DropAbility, ClearGoalsList, PopGameState, StopAnimation,
        // RestoreCurrentTutorialMessage, SaveFlags, SetObjectOnMousePosition,
        // ResetObjectTooltip, IncM3LinkValue, ResetM3Link and CompleteSurvey read nothing.
        break;
    }
}

} // namespace

// The element must be a new record. Fields that the type does not read are not reset here.
void cAction::Load(TiXmlNode* element) {
    std::string typeText;
    // Without "type", the record is left as constructed: even "object" and "deffered" are not
    // read.
    if (!XmlAttrString(element, "type", &typeText)) return;

    // The reader keeps a reference to typeText, which lives until this function returns.
    const cAttrReader in(element, typeText);
    in.Text("object", &object);
    in.Bool("deffered", &deffered, true);

    // Known names read only their own attributes.
    type = ActionTypeFromName(typeText);
    if (type != ActionType::kNone) {
        ReadTypeAttributes(element, in, this);
        return;
    }

    // A type text that names no action calls the named handler of that name.
    if (typeText.size() >= kMaxTextLength) {
        // Too long for a handler name: rather than calling some truncated name, the record
        // stays typeless and stops its list, as an action without a type does.
        kvWriteDbg("%s:%d: action type \"%s\" is %zu characters long (at most %zu); the action stops its list",
                   FileOf(element).c_str(), RowOf(element), Excerpt(typeText).c_str(), typeText.size(),
                   kMaxTextLength - 1);
        *this = cAction();
        return;
    }
    // For example, type="OpenShop" becomes a CallFunction with function "OpenShop". Its
    // "arguments" and "state" attributes are read, and the object and deffered values already read
    // are kept.
    type = ActionType::CallFunction;
    function = typeText;
    ReadCallFunction(in, this);
}
