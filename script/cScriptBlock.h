#pragma once
#include "script/cAction.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlNode;
class cObject;
struct stXmlDoc;

// One term of a parsed condition. Terms combine left to right with their link, without
// precedence: "a or b and c" is "(a or b) and c". Brackets are the only grouping; a bracket
// group is a term named "$BRACKETS" whose sub-terms are the group's content.
struct stConditionTerm {
    enum Kind {
        kFlag = 0,      // a flag, or a bracket group
        kVisible = 1,   // "name.visible", "object#graphics.visible"
        kEnabled = 2,   // "name.enabled"
        kInventory = 3, // "inv.item", "inventory.item"
        kEqual = 4,     // kEqual + the operator's index: "=", ">", ">=", "<", "<="
        kGreater = 5,
        kGreaterEqual = 6,
        kLess = 7,
        kLessEqual = 8,
    };
    enum Link { kLinkNone = 0, kLinkAnd = 1, kLinkOr = 2 };

    int kind = kFlag;
    int link = kLinkNone;  // none replaces the result so far
    int number = 0;        // right side of a comparison when it is an integer
    bool negate = false;   // "not"
    std::string name;      // flag, object or item name, "$BRACKETS", or a comparison's left side
    std::string operand;   // right side of a comparison when it is not an integer
    std::vector<stConditionTerm> subTerms;

    // The term's value (before negate) for the object whose event runs (may be null).
    bool Evaluate(cObject* context) const;
    // Left side of a comparison: the integer variable of that name when it exists, else the
    // name read as an integer, else 0.
    int GetLeftValue() const;
};

// Terms evaluated in order and combined by their links; no terms give false. Every term is
// evaluated (nothing short-circuits).
bool EvaluateTerms(const std::vector<stConditionTerm>& terms, cObject* context);

// Appends the names of the terms (not negated; bracket groups give their content) of the
// object's "OnUseItem" blocks, their nested and elif blocks, in order: the items that the
// object accepts. Nothing for a null object or one without the event.
void CollectUseItemNames(const cObject* object, std::vector<std::string>* names);

// True when list holds a "ShowObject" with "value" true whose object, resolved from context,
// is modal and has a close button (a click that opens a close-up); out (may be null) receives
// that object.
bool ClickOpensModal(cObject* context, const cActionList& list, cObject** out);

// One conditional part of an event, read from an "if" or "elif" element: a condition, the
// actions that run when it holds, nested "if" blocks, "elif" alternatives and the actions of
// an "else" child.
//
// The block owns its actions and nested blocks. Loading fills it once; afterwards only the
// selection changes, overwritten by each SelectActions call.
class cScriptBlock {
public:
    cScriptBlock();
    ~cScriptBlock();
    cScriptBlock(const cScriptBlock&) = delete;
    cScriptBlock& operator=(const cScriptBlock&) = delete;

    void Load(TiXmlNode* element);
    // Parses a condition text and appends its terms.
    void ParseCondition(std::string text);
    // False for a block without condition.
    bool EvaluateCondition(cObject* context) const;
    // The actions the block would run now: when the condition holds, its then-actions followed
    // by each nested block's selection; else those of the first elif whose condition holds;
    // else the else-actions. The list points into this block and its nested blocks and stays
    // valid until the next call.
    const cActionList& SelectActions(cObject* context);
    // A deep copy; its selection starts empty.
    std::unique_ptr<cScriptBlock> Clone() const;

    cActionList mActions;      // owned: then-actions
    cActionList mElseActions;  // owned
    std::vector<std::unique_ptr<cScriptBlock>> mBlocks;      // nested "if"
    std::vector<std::unique_ptr<cScriptBlock>> mElifBlocks;  // "elif"
    bool mHasElse = false;
    cActionList mSelection;    // not owned
    std::vector<stConditionTerm> mTerms;

private:
    void FillSelection(cScriptBlock* chosen, cObject* context);
    static bool LoadActionChild(stXmlDoc* doc, TiXmlNode* node, void* context);
    static bool LoadBlockChild(stXmlDoc* doc, TiXmlNode* node, void* context);
    static bool LoadElifChild(stXmlDoc* doc, TiXmlNode* node, void* context);
};
