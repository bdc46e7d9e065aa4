/*
 * Converts a shop profile to a JSON object and back. Both directions spell out the same keys by
 * hand, so a field added to one but not the other is lost between saving and loading.
 */
#include "models/shop_profile.h"

#include <string>

namespace tolvane {

namespace {

QString field_text(const nlohmann::json &map, const char *key)
{
    const auto found = map.find(key);
    if (found == map.end())
        return {};
    const nlohmann::json &value = *found;
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QString();
    // Reading as double covers integers and fractions alike; without this test 0 would come out as
    // the text "0".
    if (value.is_number() && value.get<double>() == 0.0)
        return {};
    if ((value.is_array() || value.is_object()) && value.empty())
        return {};
    // Strings have returned above because dump() would put quotes around them; here [1,2] gives
    // "[1,2]".
    return QString::fromStdString(value.dump());
}

}  // namespace

nlohmann::ordered_json ShopProfile::to_dict() const
{
    // ordered_json keeps insertion order, so the order of these assignments is the stored order.
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["shop_name"] = shop_name.toStdString();
    map["owner"] = owner.toStdString();
    map["phone"] = phone.toStdString();
    map["address"] = address.toStdString();
    map["tax_id"] = tax_id.toStdString();
    map["email"] = email.toStdString();
    map["footer_note"] = footer_note.toStdString();
    return map;
}

ShopProfile ShopProfile::from_dict(const nlohmann::json &map)
{
    if (!map.is_object())
        return {};
    ShopProfile profile;
    profile.shop_name = field_text(map, "shop_name");
    profile.owner = field_text(map, "owner");
    profile.phone = field_text(map, "phone");
    profile.address = field_text(map, "address");
    profile.tax_id = field_text(map, "tax_id");
    profile.email = field_text(map, "email");
    profile.footer_note = field_text(map, "footer_note");
    return profile;
}

}  // namespace tolvane
