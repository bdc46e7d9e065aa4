/*
 * Turns the shop profile into JSON text for one settings key and back. Saving goes through
 * shop_profile_text, so a caller that compares texts sees the same form that is stored.
 */
#include "stores/shop_profile_store.h"

#include "services/json_text.h"

#include <QSettings>

namespace tolvane {

ShopProfile load_shop_profile(const QSettings &settings)
{
    const QString text = settings.value(SHOP_PROFILE_KEY).toString();
    if (text.isEmpty())
        return DEFAULT_SHOP_PROFILE;
    // Parsing without exceptions gives a discarded value for malformed text, which the next check
    // turns into the default.
    const nlohmann::json parsed = nlohmann::json::parse(text.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return DEFAULT_SHOP_PROFILE;
    return ShopProfile::from_dict(parsed);
}

ShopProfile load_shop_profile()
{
    const QSettings settings;
    return load_shop_profile(settings);
}

QString shop_profile_text(const ShopProfile &profile)
{
    return json_qstring(profile.to_dict());
}

void save_shop_profile(const ShopProfile &profile, QSettings &settings)
{
    settings.setValue(SHOP_PROFILE_KEY, shop_profile_text(profile));
}

void save_shop_profile(const ShopProfile &profile)
{
    QSettings settings;
    save_shop_profile(profile, settings);
}

}  // namespace tolvane
