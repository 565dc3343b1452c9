#include "script/ExecuteActions.h"

eActionResult RunMediaAction(cObject* /*context*/, cAction& /*action*/, int /*eventType*/) {
    return eActionResult::NotHandled;
}
