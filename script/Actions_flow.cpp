#include "script/ExecuteActions.h"

eActionResult RunFlowAction(cObject* /*context*/, cAction& /*action*/, int /*eventType*/) {
    return eActionResult::NotHandled;
}
