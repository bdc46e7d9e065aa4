/*
 * Moves the SKU policy between its struct and three separate settings keys, and checks a prefix
 * before it is used. Loading repairs the mode and migrates the template in the returned copy,
 * while saving neither checks nor repairs.
 */
#include "stores/sku_policy_store.h"

#include "models/errors.h"
#include "services/sku_template.h"
#include "services/text_rules.h"

#include <QCoreApplication>
#include <QSettings>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(SkuPolicy)
};
}  // namespace

namespace {

// Only a missing key gives the fallback. A stored empty text is returned as it is, so a prefix the
// user cleared stays empty and does not turn back into PRT-.
QString text_value(const QSettings &settings, QLatin1StringView key, const QString &missing)
{
    const QVariant value = settings.value(key);
    return value.isValid() ? value.toString() : missing;
}

}  // namespace

SkuPolicy load_sku_policy(const QSettings &settings)
{
    const SkuPolicy defaults;
    SkuPolicy policy;
    policy.prefix = text_value(settings, SKU_PREFIX_KEY, defaults.prefix);
    const QString mode = text_value(settings, SKU_MODE_KEY, defaults.mode);
    const bool known = mode == SkuPolicy::SEQUENTIAL || mode == SkuPolicy::RANDOM || mode == SkuPolicy::NONE
        || mode == SkuPolicy::TEMPLATE;
    policy.mode = known ? mode : QString(SkuPolicy::SEQUENTIAL);
    policy.template_text = migrate_template(text_value(settings, SKU_TEMPLATE_KEY, defaults.template_text));
    return policy;
}

SkuPolicy load_sku_policy()
{
    const QSettings settings;
    return load_sku_policy(settings);
}

void save_sku_policy(const SkuPolicy &policy, QSettings &settings)
{
    settings.setValue(SKU_PREFIX_KEY, policy.prefix);
    settings.setValue(SKU_MODE_KEY, policy.mode);
    settings.setValue(SKU_TEMPLATE_KEY, policy.template_text);
}

void save_sku_policy(const SkuPolicy &policy)
{
    QSettings settings;
    save_sku_policy(policy, settings);
}

void validate_prefix(const QString &prefix)
{
    // The whole prefix is checked for non-ASCII first, so a full-width space (U+3000) gets this
    // message and not the white space one.
    for (const QChar ch : prefix) {
        if (ch.unicode() > 0x7f)
            throw ValidationError(Tr::tr("前綴只能用英數字元 —— 條碼（Code128）無法印中文。"));
    }
    for (const QChar ch : prefix) {
        if (is_white_space(ch.unicode()))
            throw ValidationError(Tr::tr("前綴不可包含空白。"));
    }
}

}  // namespace tolvane
