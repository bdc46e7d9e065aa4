#pragma once

#include "models/shop_profile.h"

#include <QLatin1StringView>

class QSettings;

namespace tolvane {

inline constexpr QLatin1StringView SHOP_PROFILE_KEY {"shop/profile"};

// Reads shop/profile. Unset, empty, unparsable or non-object text reads as the
// empty profile, silently: a broken preference must never stop printing.
ShopProfile load_shop_profile(const QSettings &settings);
ShopProfile load_shop_profile();  // the application's settings store

// Stores the whole profile as the one byte-exact JSON text; no trimming here.
void save_shop_profile(const ShopProfile &profile, QSettings &settings);
void save_shop_profile(const ShopProfile &profile);

// The stored text of a profile, as kept under shop/profile.
QString shop_profile_text(const ShopProfile &profile);

}  // namespace tolvane
