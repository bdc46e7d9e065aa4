#pragma once

#include "ui/widgets/tables.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

class QBoxLayout;
class QPushButton;
class QTableWidget;
class QWidget;

namespace tolvane {

class Card;

// One data column of the staging table.
struct BatchColumn {
    QString label;
    bool stretch = false;  // takes the spare width (the first flagged column)
};

struct BatchStagingOptions {
    QList<BatchColumn> columns {};
    QString noun {};  // one entry in the screen's words ("進貨"), translated
    QString success_hint {};  // appended to the full-success message
    int max_visible_rows = COMPACT_TABLE_MAX_ROWS;
};

// The mechanism of staging many entries and submitting them at once: the
// staging table in its card, the edit state and the save, update,
// cancel-edit and submit-all buttons. Entries are seen through their
// positions; BatchStaging<Entry> below holds them. The widgets are public
// for the screen to place: card with add_to_layout, the three edit buttons in
// its footer. For the keyboard the table is one Tab stop: the arrows move in
// it, Enter loads the current row and Delete removes it; Enter also presses a
// focused button.
class BatchStagingBase : public QObject {
    Q_OBJECT

public:
    using Status = std::function<void(const QString &message, bool ok)>;

    QTableWidget *const table;
    Card *const card;
    QPushButton *const submit_button;
    QPushButton *const save_button;
    QPushButton *const update_button;
    QPushButton *const cancel_button;

    // The card, then under it a row holding the right-aligned submit button.
    void add_to_layout(QBoxLayout *layout);
    // save, update, cancel: the left group of the screen's footer bar.
    QList<QPushButton *> edit_buttons() const;

    // Each reports through the screen's status callback.
    bool add_current();
    void update_current();
    void cancel_edit();
    void row_clicked(int row);
    void remove(int row);
    // Commits the entries in staging order, one after another; the failed ones
    // stay staged. data_bus().changed() is emitted once when any was written.
    void submit();

    std::optional<int> editing_index() const { return _editing; }
    int count() const { return entry_count(); }

protected:
    // parent must not be null: every widget starts as its child until placed.
    BatchStagingBase(QWidget *parent, const BatchStagingOptions &options, std::function<void()> clear, Status status,
        std::function<void()> focus);

    virtual int entry_count() const = 0;
    // Collects the form (throws with the user-facing reason) into a new entry
    // at the end, or in place of the one at `position`.
    virtual void collect_into(std::optional<int> position) = 0;
    virtual void erase_at(int position) = 0;
    virtual QStringList cells_at(int position) const = 0;
    virtual void fill_at(int position) = 0;
    // Writes the entry; throws with the user-facing reason.
    virtual void commit_at(int position) = 0;
    // Names the entry in a failed submit's message; empty for none.
    virtual QString label_at(int position) const = 0;
    // Keeps the entries at these positions (ascending), in order.
    virtual void keep_only(const QList<int> &positions) = 0;

private:
    QString _failure_text(int position, const std::exception &error) const;
    void _redraw();
    void _enter_edit(int position);
    void _leave_edit();

    QString _noun;
    QString _success_hint;
    std::function<void()> _clear;
    Status _status;
    std::function<void()> _focus;
    std::optional<int> _editing;
    bool _submitting = false;
};

// What the screen injects. An entry is an immutable value of the screen's own
// type. commit writes one entry all or nothing: it runs its writes inside
// repos.unit_of_work() and commits at its end, so an entry that fails wrote
// nothing and submitting it again cannot record it twice.
template <typename Entry> struct BatchStagingHooks {
    std::function<Entry()> collect {};  // throws when the form is not valid
    std::function<void(const Entry &)> commit {};  // throws when it cannot write
    std::function<QStringList(const Entry &)> cells {};  // the data columns' texts
    std::function<void(const Entry &)> fill {};  // loads the entry into the form
    std::function<void()> clear {};  // resets the form, focus to the SKU field
    std::function<void()> focus {};  // after a submit: focus to the SKU field, its text selected
    BatchStagingBase::Status status {};  // forwards to set_status
    std::function<QString(const Entry &)> entry_label {};  // optional: names an entry in errors
};

template <typename Entry> class BatchStaging final : public BatchStagingBase {
public:
    BatchStaging(QWidget *parent, const BatchStagingOptions &options, BatchStagingHooks<Entry> hooks)
        : BatchStagingBase(parent, options, hooks.clear, hooks.status, hooks.focus)
        , _hooks(std::move(hooks))
    {
    }

    // In staging order; purchase entry reads them to keep auto-numbered SKUs apart.
    const QList<Entry> &entries() const { return _entries; }

protected:
    int entry_count() const override { return int(_entries.size()); }
    void collect_into(std::optional<int> position) override
    {
        Entry entry = _hooks.collect();
        if (position)
            _entries.replace(*position, std::move(entry));
        else
            _entries.append(std::move(entry));
    }
    void erase_at(int position) override { _entries.removeAt(position); }
    QStringList cells_at(int position) const override { return _hooks.cells(_entries.at(position)); }
    void fill_at(int position) override { _hooks.fill(_entries.at(position)); }
    void commit_at(int position) override { _hooks.commit(_entries.at(position)); }
    QString label_at(int position) const override
    {
        return _hooks.entry_label ? _hooks.entry_label(_entries.at(position)) : QString();
    }
    void keep_only(const QList<int> &positions) override
    {
        QList<Entry> kept;
        kept.reserve(positions.size());
        for (int position : positions)
            kept.append(_entries.at(position));
        _entries = std::move(kept);
    }

private:
    BatchStagingHooks<Entry> _hooks;
    QList<Entry> _entries;
};

}  // namespace tolvane
