#include "script/ExecuteActions.h"

eActionResult RunObjectAction(cObject* /*context*/, cAction& /*action*/, int /*eventType*/) {
    return eActionResult::NotHandled;
}
