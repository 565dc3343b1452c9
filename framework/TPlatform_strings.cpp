#include "TPlatform.h"
#include "TStringTable.h"

namespace GX50 {

TStringTable* TPlatform::GetStringTable() {
    // Loads "strings.xml" on its first lookup, after the configuration is in place.
    static TStringTable table;
    return &table;
}

} // namespace GX50
