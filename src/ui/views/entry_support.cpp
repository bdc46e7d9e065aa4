/*
 * Turns empty text into a null column value and refills an operator drop-down around the text it
 * holds.
 */
#include "ui/views/entry_support.h"

#include "db/repository/repositories.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace tolvane {

std::optional<QString> text_or_null(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

void refill_operator_combo(QComboBox *combo, Repositories &repos)
{
    QString text = combo->currentText();
    if (text.isEmpty())
        text = repos.field_option.most_recent(FIELD_OPERATOR).value_or(QString());
    const QList<QString> values = repos.field_option.list_values(FIELD_OPERATOR);
    // The text is read beforehand because clear drops it. Blocking signals keeps listeners from
    // seeing the field empty and then filled again.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(values);
    combo->setCurrentText(text);
}

}  // namespace tolvane
