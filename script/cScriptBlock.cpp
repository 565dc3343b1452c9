/*
 * Loads and evaluates "if" and "elif" blocks. Load parses the condition and then distributes the
 * children: actions, nested "if" blocks, "elif" blocks, and the first "else". Nested and elif
 * blocks load recursively through the same Load. At run time SelectActions picks a branch and
 * fills mSelection, a list of borrowed pointers. For the then-branch it recurses into the nested
 * blocks, and each nested block overwrites its own selection.
 */
#include "script/cScriptBlock.h"

#include "core/XmlHelpers.h"
#include "core/cLoadDepthGuard.h"
#include "framework/kvWriteDbg.h"

cScriptBlock::cScriptBlock() {
    // These reservations are capacity hints only. Clone builds through this constructor too, so
    // copies get the same capacity.
    mActions.reserve(8);
    mElseActions.reserve(8);
    mSelection.reserve(16);
}

cScriptBlock::~cScriptBlock() {
    for (cAction* action : mActions) delete action;
    for (cAction* action : mElseActions) delete action;
}

void cScriptBlock::Load(TiXmlNode* element) {
    // The counter is static, so it is shared by every recursive Load call. The guard therefore
    // sees how deep the current "if"/"elif" nesting is.
    static int depth = 0;
    const cLoadDepthGuard guard(depth);
    if (guard.IsTooDeep()) {
        kvWriteDbg("%s: row %d: \"if\" blocks nested deeper than %d levels; the inner ones are skipped",
                   XmlNodeDocName(element).c_str(), element ? element->Row() : 0, GX50::kMaxXmlDepth);
        return;
    }
    std::string condition;
    // Without a condition attribute the block has no terms, and EvaluateCondition is false for it.
    if (XmlAttrString(element, "condition", &condition)) ParseCondition(condition);

    // Must be false while the direct children load, so that LoadActionChild puts them into
    // mActions. It is set to true just before the else-child's actions load, so those go to
    // mElseActions.
    mHasElse = false;
    XmlForEachChild(nullptr, element, "action", &cScriptBlock::LoadActionChild, this);
    XmlForEachChild(nullptr, element, "if", &cScriptBlock::LoadBlockChild, this);
    XmlForEachChild(nullptr, element, "elif", &cScriptBlock::LoadElifChild, this);

    // Only the first "else" counts.
    if (TiXmlNode* elseNode = XmlFindPath(element, "else")) {
        mHasElse = true;
        XmlForEachChild(nullptr, elseNode, "action", &cScriptBlock::LoadActionChild, this);
    }
}

bool cScriptBlock::LoadActionChild(stXmlDoc*, TiXmlNode* node, void* context) {
    auto* block = static_cast<cScriptBlock*>(context);
    auto* action = new cAction();
    // The list is chosen by mHasElse at the moment each action is loaded, not by where the node
    // sits.
    action->Load(node);
    (block->mHasElse ? block->mElseActions : block->mActions).push_back(action);
    return true;
}

bool cScriptBlock::LoadBlockChild(stXmlDoc*, TiXmlNode* node, void* context) {
    auto block = std::make_unique<cScriptBlock>();
    block->Load(node);
    static_cast<cScriptBlock*>(context)->mBlocks.push_back(std::move(block));
    return true;
}

bool cScriptBlock::LoadElifChild(stXmlDoc*, TiXmlNode* node, void* context) {
    auto block = std::make_unique<cScriptBlock>();
    block->Load(node);
    static_cast<cScriptBlock*>(context)->mElifBlocks.push_back(std::move(block));
    return true;
}

const cActionList& cScriptBlock::SelectActions(cObject* context) {
    cScriptBlock* chosen = this;
    // A block without a condition evaluates false, so it always falls through to its elifs or
    // else.
    if (!EvaluateCondition(context)) {
        chosen = nullptr;
        // Only this block's elifs are tried, in order. The elifs of a chosen elif are not
        // consulted.
        for (const auto& elif : mElifBlocks) {
            if (elif->EvaluateCondition(context)) {
                chosen = elif.get();
                break;
            }
        }
        if (!chosen) {
            // Nested blocks belong to the then-branch: they are not visited here.
            mSelection.assign(mElseActions.begin(), mElseActions.end());
            return mSelection;
        }
    }
    // chosen is either this block or an elif. Only the chosen block's own actions and nested
    // blocks go into this block's mSelection.
    FillSelection(chosen, context);
    return mSelection;
}

void cScriptBlock::FillSelection(cScriptBlock* chosen, cObject* context) {
    // A chosen elif's actions are collected here, in the selection of the block that was asked.
    mSelection.assign(chosen->mActions.begin(), chosen->mActions.end());
    for (const auto& nested : chosen->mBlocks) {
        // The nested call overwrites that block's own mSelection. Its contents are copied into
        // this block's selection immediately, before any further call can change them.
        const cActionList& inner = nested->SelectActions(context);
        mSelection.insert(mSelection.end(), inner.begin(), inner.end());
    }
}

std::unique_ptr<cScriptBlock> cScriptBlock::Clone() const {
    auto copy = std::make_unique<cScriptBlock>();
    // mSelection is not copied, so the copy starts with an empty selection.
    copy->mHasElse = mHasElse;
    for (const cAction* action : mActions) copy->mActions.push_back(new cAction(*action));
    for (const cAction* action : mElseActions) copy->mElseActions.push_back(new cAction(*action));
    for (const auto& block : mBlocks) copy->mBlocks.push_back(block->Clone());
    for (const auto& block : mElifBlocks) copy->mElifBlocks.push_back(block->Clone());
    copy->mTerms = mTerms;
    return copy;
}
