#include "scene/TextConstants.h"

#include "app/cApplication.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "game/cGameController.h"

namespace {

const std::string kUserName = "$USERNAME$";

int IntVar(const std::string& name) {
    const cGameController* controller = GetGameController();
    return controller ? controller->GetIntVar(name) : 0;
}

// Each pass replaces one token by digits, so every pass removes a "$" for good.
void ReplaceTokens(std::string& text, const std::string& marker, bool keepMarkerInName) {
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        const size_t end = text.find(' ', at);
        const size_t length = (end == std::string::npos ? text.size() : end) - at;
        const std::string token = text.substr(at, length);
        const std::string value = std::to_string(IntVar(keepMarkerInName ? token : token.substr(marker.size())));
        text.replace(at, length, value);
        at += value.size();
    }
}

void ReplaceVariables(std::string& text) {
    ReplaceTokens(text, "_$", false);
    ReplaceTokens(text, "$", true);
}

} // namespace

void ReplaceTextConstants(std::string& text) {
    size_t at = text.find(kUserName);
    if (at == std::string::npos) {
        ReplaceVariables(text);
        return;
    }
    // The pieces between the names are replaced on their own: a token never reaches into the
    // name, and the name itself is never read as a token.
    const std::string name = gApplication ? gApplication->mPrefs.GetCurrentProfileName() : std::string();
    std::string result;
    size_t from = 0;
    for (;;) {
        std::string piece = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        ReplaceVariables(piece);
        result += piece;
        if (at == std::string::npos) break;
        result += name;
        from = at + kUserName.size();
        at = text.find(kUserName, from);
    }
    text = std::move(result);
}

std::string LookupStringId(const std::string& id, bool* found) {
    GX50::TStringTable* table = GX50::TPlatform::GetStringTable();
    std::string text = table ? std::string(table->GetString(id)) : std::string(GX50::TStringTable::kMissing);
    if (found) *found = text != GX50::TStringTable::kMissing;
    return text;
}
