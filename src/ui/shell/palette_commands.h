#pragma once

#include "models/records.h"
#include "ui/shell/navigation.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace tolvane {

class Repositories;

inline constexpr int ITEM_LIMIT = 6;
inline constexpr int PARTNER_LIMIT = 6;
inline constexpr int WORK_ORDER_LIMIT = 5;
inline constexpr int SERIAL_LIMIT = 1;

// One candidate of the quick search.
struct PaletteCommand {
    QString title;
    QString subtitle {};  // the row's tooltip
    std::function<void()> run {};
    QString icon = QStringLiteral("mdi6.arrow-right");
};

// What the candidates need from the main window.
struct PaletteContext {
    Repositories &repos;
    const std::vector<NavEntry> &entries;  // sidebar order
    std::function<QString(const NavEntry &)> label_of;
    std::function<void(const QString &key)> navigate;
    std::function<void(const QString &key, const std::function<void(QWidget *)> &action)> navigate_and_locate;
};

// Each provider takes the trimmed query.
QList<PaletteCommand> page_commands(const QString &query, const PaletteContext &context);
QList<PaletteCommand> item_commands(const QString &query, const PaletteContext &context);
QList<PaletteCommand> partner_commands(const QString &query, const PaletteContext &context);
QList<PaletteCommand> work_order_commands(const QString &query, const PaletteContext &context);
QList<PaletteCommand> serial_commands(const QString &query, const PaletteContext &context);

// Blank: every page. Otherwise items, partners, work orders, the serial
// number, then pages: business records before pages.
QList<PaletteCommand> build_palette_commands(const QString &query, const PaletteContext &context);

}  // namespace tolvane
