#pragma once

#include "models/records.h"
#include "ui/shell/screen.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;

namespace tolvane {

class ItemPicker;
class Repositories;

// Identifies a scanned or typed code: an item by exact SKU (retired ones too),
// else a serial unit by its number. Every outcome goes to the status line,
// never a box, since scanning is frequent. A shown result is not redrawn on
// data changes; the next search shows the new state.
class LookupView : public QWidget, public Locatable {
    Q_OBJECT

public:
    using Clock = std::function<QDate()>;

    // Movements shown, and the visible rows of their table.
    static constexpr int HISTORY_LIMIT = 10;
    // The widest the search row and the results grow (px).
    static constexpr int RESULT_MAX_WIDTH = 1120;

    explicit LookupView(Repositories &repos, QWidget *parent = nullptr);

    void locate(const QString &text) override;
    // Today for warranty states; the system date unless replaced.
    void set_clock(Clock clock) { _today = std::move(clock); }

    // The value shown in an information or serial row, by its key.
    QString info_value(const QString &key) const;
    QString serial_value(const QString &key) const;
    // The movements table, for reading what is shown.
    QTableWidget *movement_table() const { return _movements; }
    bool item_results_visible() const;
    bool serial_result_visible() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _on_search_clicked();
    void _on_item_resolved(const std::optional<Item> &item);
    void _show_not_found(const QString &text);
    void _show_item(const Item &item);
    void _show_photo(const Item &item);
    void _show_stock(const Item &item);
    void _show_movements(const Item &item);
    void _show_serial(const ItemSerial &unit);
    QString _supplier_lines(const Item &item);
    void _on_movement_double_clicked(int row);

    Repositories &_repos;
    Clock _today;
    QLineEdit *_search;
    ItemPicker *_picker;
    QLabel *_status;
    QLabel *_empty_hint;
    QScrollArea *_item_host;
    QWidget *_serial_host;
    QLabel *_banner;
    QPushButton *_thumb;
    QLabel *_hero_name;
    QLabel *_meta;
    QLabel *_stock_number;
    QLabel *_stock_warning;
    QLabel *_split;
    QTableWidget *_movements;
    QLabel *_warranty;
    QHash<QString, QLabel *> _info_values;
    QHash<QString, QLabel *> _serial_values;
    QList<qint64> _shown_movements;
    QSet<qint64> _with_photos;
    std::optional<QString> _photo_path;
};

}  // namespace tolvane
