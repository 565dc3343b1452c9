#include "game/cGameController.h"

#include "app/cApplication.h"

#include <cstdint>

void cGameController::ModifyIntVar(const std::string& name, int value, int operation) {
    if (name.empty()) return;
    auto& vars = IntVars();
    auto it = vars.find(name);
    const bool exists = it != vars.end();
    // Arithmetic wraps at 32 bits: done unsigned, where overflow is defined.
    const uint32_t old = exists ? uint32_t(it->second) : 0u;
    const uint32_t operand = uint32_t(value);
    uint32_t result = old;
    switch (operation) {
    case 0: result = operand; break;
    case 1: result = old + operand; break;
    case 2: result = old - operand; break;
    case 3: result = old * operand; break;
    case 4:
        // INT_MIN / -1 cannot happen: only positive divisors are used.
        if (value > 0) result = uint32_t(int(old) / value);
        break;
    case 5:
        if (value > 0) result = uint32_t(int(old) % value);
        break;
    case 6:
        // A modulo by 0 has no result: the variable stays as it is.
        if (operand != 0 && gApplication) result = gApplication->mRandom.Rand32() % operand;
        break;
    default: break;
    }
    // A missing variable is created even when the operation leaves it at 0 (3, 4, 5, others).
    vars[name] = int(result);
}

bool cGameController::IsInHandFlag(const std::string& name) const {
    return mInventory.FindItemDef(name) || mAbilities.HasAbility(name);
}

void cGameController::ClearFlags() {
    for (auto& [name, value] : mFlags)
        if (name.empty() || name[0] != '$') value = false;
}

void cGameController::ClearIntVars() {
    for (auto& [name, value] : mIntVars)
        if (name.empty() || name[0] != '$') value = 0;
}
