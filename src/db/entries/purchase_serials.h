#pragma once

#include <QString>
#include <QStringList>

namespace tolvane {

class Repositories;

// The serial numbers typed or scanned into the serial box: one per line,
// trimmed, blank lines dropped, in input order; nothing else changes (case,
// inner spaces and repeats stay).
QStringList parse_serials(const QString &text);

// The serials unchanged, or a ValidationError (context PurchaseView) when
// their count is not quantity, two are equal (case counts), or a stored unit
// of any item and status already has one (the first such is named).
QStringList validate_serials(Repositories &repos, const QStringList &serials, int quantity);

}  // namespace tolvane
