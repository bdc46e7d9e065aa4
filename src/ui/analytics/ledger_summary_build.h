#pragma once

class QWidget;

namespace tolvane {

class Repositories;

// Checks the ledger summary on a worker (db/ledger_summary.h) and, when it is
// missing or does not match the ledger, rebuilds it there behind a small
// progress window that leaves the main window usable; the result is stored
// on the GUI thread. Meanwhile every reader sums the ledger, so the figures
// shown stay the same. At start-up (after the first paint) and after a
// restore.
void refresh_ledger_summary(QWidget *window, Repositories &repositories);

}  // namespace tolvane
