// Rarity names.
#include "store/rarity_type.h"

namespace gw {

// Converts rarities to names and back; a number outside the enum becomes "Unknown".
const char* RarityTypeName(RarityType rarity) {
    switch (rarity) {
        case RarityType::Common:
            return "Common";
        case RarityType::Rare:
            return "Rare";
        case RarityType::Legend:
            return "Legend";
    }
    return "Unknown";
}

std::optional<RarityType> RarityTypeFromName(std::string_view name) {
    // Compares with the names above, so both directions agree. Case matters: "rare" finds nothing.
    for (RarityType r : {RarityType::Common, RarityType::Rare, RarityType::Legend}) {
        if (name == RarityTypeName(r)) return r;
    }
    return std::nullopt;
}

}  // namespace gw
