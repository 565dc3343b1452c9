/*
 * Parses a script condition's text into a list of terms, evaluates it against the game state, and
 * gathers names from conditions for use elsewhere. ParseCondition turns each parenthesised group
 * into a nested term list. It then reads the words in turn: an optional link, an optional "not",
 * and one operand, which is a flag, an inventory item, an object's visible or enabled flag, or a
 * comparison. EvaluateTerms folds the terms strictly left to right, asking each term's Evaluate,
 * which reads the game controller and the application. The collectors walk an object's OnUseItem
 * blocks for the names of terms that are not negated, and ClickOpensModal finds the first modal
 * dialog an action list shows.
 */
#include "script/cScriptBlock.h"

#include "app/cApplication.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/ScriptText.h"
#include "script/EventNames.h"
#include "script/cEvent.h"
#include "states/cGameState.h"

#include <array>

namespace {

const char* const kBrackets = "$BRACKETS";
const char* const kCurrentLocation = "$current_location";
const char* const kPrevLocation = "$prev_location";
const char* const kCurrentState = "$current_state";

// Index of word among the comparison operators, or -1.
int OperatorIndex(const std::string& word) {
    // The array's order is the offset added to kEqual in ParseCondition, so it must follow the
    // order of the comparison kinds.
    static const std::array<std::string, 5> operators = {"=", ">", ">=", "<", "<="};
    for (size_t i = 0; i < operators.size(); ++i) {
        if (word == operators[i]) return int(i);
    }
    return -1;
}

bool IsLocationOrStateKeyword(const std::string& word) {
    return word == kCurrentLocation || word == kCurrentState || word == kPrevLocation;
}

// Compares a name answered by the game with the side of the term that is not the keyword.
bool CompareWithKeyword(const stConditionTerm& term, const char* keyword, const std::string& actual) {
    // Either side may hold the keyword, so "$current_location = hall" and "hall =
    // $current_location" both compare the location's name with "hall".
    const std::string& other = term.operand == keyword ? term.name : term.operand;
    return actual == other;
}

// "x.visible", "x#g.enabled", "#g.visible": the visible or enabled flag of an object or of one
// of its graphics, names seen from the context object (else the input receiver).
bool EvaluateObjectTerm(const stConditionTerm& term, cObject* context, cGameController* controller) {
    cObject* base = context ? context : (controller ? controller->GetInputReceiver(false) : nullptr);
    if (!base) return false;
    const bool wantVisible = term.kind == stConditionTerm::kVisible;
    // With '#', the first piece names an object resolved from the location root and the last piece
    // names one of its graphics. With a single piece, or a name the root cannot resolve, the base
    // object's graphics is used.
    if (term.name.find('#') != std::string::npos) {
        std::vector<std::string> pieces;
        SplitWords(term.name, '#', &pieces);
        if (pieces.empty()) return false;
        cObject* object = nullptr;
        cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr;
        if (pieces.size() >= 2 && root) object = root->ResolveActionTarget(pieces.front().c_str());
        if (!object) object = base;
        const cGraphics* graphics = object->FindGraphics(pieces.back());
        if (!graphics) return false;
        return wantVisible ? graphics->IsVisible() : graphics->IsEnabled();
    }
    // Without '#', the name is resolved from the base object, so it is read relative to the
    // context.
    const cObject* object = base->ResolveActionTarget(term.name.c_str());
    if (!object) return false;
    return wantVisible ? object->visible : object->enabled;
}

} // namespace

void cScriptBlock::ParseCondition(std::string text) {
    // Bracket groups first: each outermost group is parsed on its own and replaced by a
    // "$BRACKETS" word that takes the group's terms in order. Unbalanced brackets disable
    // grouping for the whole text.
    std::vector<std::vector<stConditionTerm>> groups;
    const stBracketCount brackets = CountBrackets(text);
    if (text.find('(') != std::string::npos && brackets.open == brackets.close && !brackets.closeAhead) {
        size_t open;
        // Earlier groups are already replaced, so the first '(' opens an outermost group. The
        // depth count stops at its matching ')', and groups nested inside are left to the
        // recursive parse. "$BRACKETS" holds no '(', so the loop ends.
        while ((open = text.find('(')) != std::string::npos) {
            int depth = 0;
            size_t close = open;
            for (; close < text.size(); ++close) {
                if (text[close] == '(') ++depth;
                else if (text[close] == ')' && --depth == 0) break;
            }
            cScriptBlock group;
            // A temporary block parses the inner text, and its terms are moved out as the group.
            group.ParseCondition(text.substr(open + 1, close - open - 1));
            groups.push_back(std::move(group.mTerms));
            text.replace(open, close - open + 1, kBrackets);
        }
    }

    std::vector<std::string> words;
    SplitWords(text, ' ', &words);

    size_t nextGroup = 0;
    size_t i = 0;
    while (i < words.size()) {
        stConditionTerm term;
        if (!mTerms.empty()) {
            // Any word stands where a link is expected; only "and" and "or" link.
            if (words[i] == "and") term.link = stConditionTerm::kLinkAnd;
            else if (words[i] == "or") term.link = stConditionTerm::kLinkOr;
            // The word is consumed even when it is neither link, so such a term keeps the default
            // link.
            ++i;
        }
        if (i < words.size()) {
            if (words[i] == "not") {
                term.negate = true;
                ++i;
            }
            // The guard gives a literal "$BRACKETS" word no sub-terms when no group is left for
            // it.
            if (i < words.size() && words[i] == kBrackets && nextGroup < groups.size()) {
                term.subTerms = std::move(groups[nextGroup++]);
            }
        }
        if (i < words.size()) {
            const std::string& word = words[i];
            const size_t dot = word.find('.');
            int op = -1;
            if (dot != std::string::npos) {
                const std::string before = word.substr(0, dot);
                const std::string after = word.substr(dot + 1);
                if (before == "inv" || before == "inventory") {
                    term.kind = stConditionTerm::kInventory;
                    term.name = after;
                } else {
                    term.name = before;
                    if (after == "visible") term.kind = stConditionTerm::kVisible;
                    else if (after == "enabled") term.kind = stConditionTerm::kEnabled;
                }
            } else if (i + 1 < words.size() && (op = OperatorIndex(words[i + 1])) >= 0) {
                // Trace of "gold >= 3 and not door.visible". In the first term, ">=" is operator
                // 2, so the kind is kEqual + 2. The index moves to "3", number becomes 3, and the
                // ++i below steps past it. In the second term, "and" sets kLinkAnd, "not" negates,
                // and "door.visible" gives the name door with kind kVisible.
                term.kind = stConditionTerm::kEqual + op;
                term.name = word;
                i += 2;
                if (i < words.size()) {
                    int value = 0;
                    if (StrIsInteger(words[i], &value)) term.number = value;
                    else term.operand = words[i];
                }
            } else {
                // A bare word, "$BRACKETS" included, keeps the default kind; Evaluate treats
                // "$BRACKETS" as its sub-terms.
                term.name = word;
            }
        }
        mTerms.push_back(std::move(term));
        ++i;
    }
}

// There is no precedence: "a or b and c" gives (a or b) and c. A term linked by neither word, such
// as the first, replaces the result so far. An empty list gives false.
bool EvaluateTerms(const std::vector<stConditionTerm>& terms, cObject* context) {
    bool result = false;
    for (const stConditionTerm& term : terms) {
        bool value = term.Evaluate(context);
        if (term.negate) value = !value;
        switch (term.link) {
        case stConditionTerm::kLinkAnd: result = result && value; break;
        case stConditionTerm::kLinkOr: result = result || value; break;
        default: result = value; break;
        }
    }
    return result;
}

bool cScriptBlock::EvaluateCondition(cObject* context) const { return EvaluateTerms(mTerms, context); }

int stConditionTerm::GetLeftValue() const {
    if (cGameController* controller = GetGameController()) {
        bool found = false;
        // A variable of that name wins; otherwise the name is read as an integer literal, so "5 >
        // x" compares 5. Any other name gives 0.
        const int value = controller->FindIntVar(name, &found);
        if (found) return value;
    }
    int value = 0;
    if (StrIsInteger(name, &value)) return value;
    return 0;
}

bool stConditionTerm::Evaluate(cObject* context) const {
    cGameController* controller = GetGameController();

    int right = number;
    // An operand that is not a keyword names an integer variable, and its value replaces number;
    // without a controller it counts as 0. Keyword operands are compared by name under kEqual.
    if (!operand.empty() && !IsLocationOrStateKeyword(operand)) right = controller ? controller->GetIntVar(operand) : 0;

    switch (kind) {
    case kFlag:
        if (name == kBrackets) return EvaluateTerms(subTerms, context);
        return controller && controller->GetFlag(name);
    case kVisible:
    case kEnabled:
        // "$input.visible" and "$input.enabled" both ask whether the controller accepts input.
        if (name == "$input") return controller && controller->mAllowInput;
        return EvaluateObjectTerm(*this, context, controller);
    case kInventory:
        return controller && controller->mInventory.IsHeldItemComplete(name);
    case kEqual:
        if (name == kCurrentLocation || operand == kCurrentLocation)
            return CompareWithKeyword(*this, kCurrentLocation, controller ? controller->GetCurrentLocationName() : "");
        if (name == kPrevLocation || operand == kPrevLocation)
            return CompareWithKeyword(*this, kPrevLocation, controller ? controller->GetPrevLocationName() : "");
        if (name == kCurrentState || operand == kCurrentState) {
            // The term is false without an application or a current state.
            const cGameState* state = gApplication ? gApplication->mCurrentState : nullptr;
            return state && CompareWithKeyword(*this, kCurrentState, state->GetName());
        }
        return GetLeftValue() == right;
    case kGreater: return GetLeftValue() > right;
    case kGreaterEqual: return GetLeftValue() >= right;
    case kLess: return GetLeftValue() < right;
    case kLessEqual: return GetLeftValue() <= right;
    default: return false;
    }
}

namespace {

void CollectTermNames(const std::vector<stConditionTerm>& terms, std::vector<std::string>* names) {
    for (const stConditionTerm& term : terms) {
        // Negated terms, negated groups included, add no names. A bracket group adds its members'
        // names instead of "$BRACKETS".
        if (term.negate) continue;
        if (term.kind == stConditionTerm::kFlag && term.name == kBrackets) CollectTermNames(term.subTerms, names);
        else names->push_back(term.name);
    }
}

void CollectBlockNames(const cScriptBlock& block, std::vector<std::string>* names) {
    CollectTermNames(block.mTerms, names);
    // Nested blocks and elif blocks are walked too, so names come from every branch.
    for (const auto& nested : block.mBlocks) CollectBlockNames(*nested, names);
    for (const auto& elif : block.mElifBlocks) CollectBlockNames(*elif, names);
}

} // namespace

void CollectUseItemNames(const cObject* object, std::vector<std::string>* names) {
    if (!object || !names) return;
    const std::shared_ptr<cEvent>& event = object->GetEvent(EventType::OnUseItem);
    if (!event) return;
    // Names are appended: duplicates stay and earlier contents of names are kept.
    for (const auto& block : event->mBlocks) CollectBlockNames(*block, names);
}

bool ClickOpensModal(cObject* context, const cActionList& list, cObject** out) {
    if (!context) return false;
    for (const cAction* action : list) {
        // Only ShowObject actions with a nonzero value count. The first whose target is modal and
        // has a close button wins, and it is written to out when out is given.
        if (!action || action->type != ActionType::ShowObject || !action->value) continue;
        cObject* shown = context->ResolveActionTarget(action->object.c_str());
        if (!shown || !shown->modal || !shown->GetCloseButton()) continue;
        if (out) *out = shown;
        return true;
    }
    return false;
}
