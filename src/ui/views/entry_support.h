#pragma once

#include <QString>
#include <optional>

class QComboBox;

// Small pieces the stock entry screens share.
namespace tolvane {

class Repositories;

// A trimmed text as an optional column value: empty means null.
std::optional<QString> text_or_null(const QString &text);

// Keeps the typed operator, or takes the most recently remembered one when the
// field is empty, refills the remembered operators (newest first) and puts
// that text back.
void refill_operator_combo(QComboBox *combo, Repositories &repos);

}  // namespace tolvane
