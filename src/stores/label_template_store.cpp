/*
 * Keeps one label template in the settings as JSON text under a single key. The overloads without
 * a store argument open a default QSettings and pass it on, so parsing and writing each have one
 * path.
 */
#include "stores/label_template_store.h"

#include "services/json_text.h"

#include <QSettings>

namespace tolvane {

LabelTemplate load_template(const QSettings &settings)
{
    const QString text = settings.value(LABEL_TEMPLATE_KEY).toString();
    if (text.isEmpty())
        return DEFAULT_LABEL_TEMPLATE;
    // The false argument turns off exceptions, so malformed text comes back as a discarded value
    // for the check below.
    const auto data = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (data.is_discarded() || !data.is_object())
        return DEFAULT_LABEL_TEMPLATE;
    return template_from_dict(data);
}

LabelTemplate load_template()
{
    const QSettings settings;
    return load_template(settings);
}

void save_template(const LabelTemplate &label_template, QSettings &settings)
{
    settings.setValue(LABEL_TEMPLATE_KEY, json_qstring(template_to_dict(label_template)));
}

void save_template(const LabelTemplate &label_template)
{
    QSettings settings;
    save_template(label_template, settings);
}

}  // namespace tolvane
