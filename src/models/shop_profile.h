#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace tolvane {

// The shop's own details printed on customer documents. A preference of this
// computer (settings store), not business data. Empty text means "not set":
// documents leave that place out.
struct ShopProfile {
    QString shop_name {};
    QString owner {};
    QString phone {};
    QString address {};
    QString tax_id {};
    QString email {};
    QString footer_note {};  // may span several lines

    // The seven fields in their stored order.
    nlohmann::ordered_json to_dict() const;
    // Missing keys and null, false, zero or empty values read as empty text;
    // any other value as its text form (123 gives "123"). Other keys are
    // ignored, and a value that is not an object gives the empty profile.
    static ShopProfile from_dict(const nlohmann::json &map);

    bool operator==(const ShopProfile &) const = default;
};

inline const ShopProfile DEFAULT_SHOP_PROFILE {};

}  // namespace tolvane
