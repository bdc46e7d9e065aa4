#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTableWidget;
class QVBoxLayout;

// The three settings tabs over reference data in the database: categories,
// warehouses and the remembered input values. Each writes through the
// repositories, reloads only itself and broadcasts nothing; the other screens
// read the new data when they are next shown.
namespace tolvane {

class Repositories;

// The side of the row action buttons of the category and warehouse tables.
inline constexpr int SETTINGS_ACTION_BUTTON_SIZE = 32;

class CategoryTab : public QWidget {
    Q_OBJECT

public:
    // Empty until the first reload: a row holds three buttons, and hundreds
    // of them are built only once the table is to be seen.
    explicit CategoryTab(Repositories &repositories, QWidget *parent = nullptr);
    void reload();

    QTableWidget *table() const { return _table; }
    QLineEdit *name_edit() const { return _name_edit; }
    QLineEdit *code_edit() const { return _code_edit; }
    QLabel *status_label() const { return _status; }

    void add_category();
    void edit_code(qint64 category_id);
    void rename(qint64 category_id);
    void remove(qint64 category_id);

private:
    Repositories &_repositories;
    QTableWidget *_table;
    QStringList _shown_rows;  // what the rows show, to skip rebuilding them unchanged
    QLineEdit *_name_edit;
    QLineEdit *_code_edit;
    QLabel *_status;
};

class WarehouseTab : public QWidget {
    Q_OBJECT

public:
    explicit WarehouseTab(Repositories &repositories, QWidget *parent = nullptr);
    void reload();

    QTableWidget *table() const { return _table; }
    QLineEdit *name_edit() const { return _name_edit; }
    QLabel *status_label() const { return _status; }

    void add_warehouse();
    void make_default(qint64 warehouse_id);
    void toggle_active(qint64 warehouse_id);
    void rename(qint64 warehouse_id);
    void remove(qint64 warehouse_id);

private:
    Repositories &_repositories;
    QTableWidget *_table;
    QStringList _shown_rows;  // what the rows show, to skip rebuilding them unchanged
    QLineEdit *_name_edit;
    QLabel *_status;
};

class OptionsTab : public QWidget {
    Q_OBJECT

public:
    explicit OptionsTab(Repositories &repositories, QWidget *parent = nullptr);
    void reload();

    // The list widget and entry box of a field key ("unit", "location", "operator").
    QWidget *list_of(const QString &field) const;
    QLineEdit *edit_of(const QString &field) const;
    QLabel *status_label() const { return _status; }

    void add_value(const QString &field);
    void remove_value(const QString &field, const QString &value);

private:
    struct Section {
        QString field;
        QWidget *list = nullptr;
        QLineEdit *edit = nullptr;
    };
    void reload_field(const Section &section);
    const Section *section_of(const QString &field) const;

    Repositories &_repositories;
    QList<Section> _sections;
    QLabel *_status;
};

}  // namespace tolvane
