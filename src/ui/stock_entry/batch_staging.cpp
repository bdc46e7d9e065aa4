/*
 * Manages a batch of entries staged under an input form until they are submitted together. The
 * form is read and filled, and entries are stored and committed, through hooks such as
 * collect_into, fill_at, erase_at and commit_at; this class handles the table, the buttons and the
 * messages. Two pieces of state steer it: _editing holds the row loaded in the form, and
 * _submitting blocks the other actions while a batch is being written. After the entries change,
 * _redraw must run, because rows and their remove buttons are bound to positions.
 */
#include "ui/stock_entry/batch_staging.h"

#include "services/text_rules.h"
#include "ui/kit/data_bus.h"
#include "ui/kit/guard.h"
#include "ui/kit/theme.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/sections.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTableWidget>

#include <exception>

Q_LOGGING_CATEGORY(lcBatchStaging, "ui.batch_staging")

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(BatchStaging)
};
}  // namespace

namespace {

// The bytes of what() are read as UTF-8, so exceptions with non-ASCII texts must carry them in
// that encoding.
QString error_text(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// Log text of a staging action that failed past its own checks.
QString action_failed()
{
    return QStringLiteral("暫存操作失敗");
}

QString submit_text(int count)
{
    return fill_named(Tr::tr("送出全部 ({count} 筆)"), {{u"count", QString::number(count)}});
}

// Yields two headers more than there are data columns, "#" in front and the actions at the end.
// The constructor sizes the table by the same rule.
QStringList table_headers(const QList<BatchColumn> &columns)
{
    QStringList headers {QStringLiteral("#")};
    for (const BatchColumn &column : columns)
        headers << column.label;
    headers << Tr::tr("操作");
    return headers;
}

// The first column marked stretch wins and further marks are ignored. Data column 0 is table
// column 1, because "#" takes column 0.
std::optional<int> stretch_column(const QList<BatchColumn> &columns)
{
    for (int index = 0; index < columns.size(); ++index) {
        if (columns.at(index).stretch)
            return index + 1;  // after "#"
    }
    return std::nullopt;
}

}  // namespace

// The widgets are children of parent, not of this object. The focus callback may be empty, as
// submit tests it, but clear and status are called without a test and must be set.
BatchStagingBase::BatchStagingBase(QWidget *parent, const BatchStagingOptions &options, std::function<void()> clear,
    Status status, std::function<void()> focus)
    : QObject(parent)
    , table(new QTableWidget(0, int(options.columns.size()) + 2, parent))
    , card(new Card(Tr::tr("批次暫存"),
          Tr::tr("已加入的料件會列在這裡。點某列可載回上方表單修改;"
                 "「✕」刪除該筆;按「送出全部」一次送出整批。"),
          nullptr, parent))
    , submit_button(primary_button(submit_text(0), QIcon(), parent))
    , save_button(primary_button(Tr::tr("儲存"), QIcon(), parent))
    , update_button(primary_button(Tr::tr("✓ 更新此筆"), QIcon(), parent))
    , cancel_button(secondary_button(Tr::tr("取消編輯"), parent))
    , _noun(options.noun)
    , _success_hint(options.success_hint)
    , _clear(std::move(clear))
    , _status(std::move(status))
    , _focus(std::move(focus))
{
    Q_ASSERT(parent);
    table->setObjectName(QStringLiteral("stagingTable"));
    table->setHorizontalHeaderLabels(table_headers(options.columns));
    configure_compact_table(table,
        {.max_visible_rows = options.max_visible_rows,
            .stretch_column = stretch_column(options.columns),
            .selectable = true});
    card->add_widget(table);
    card->hide();

    apply_themed_icon(submit_button, QStringLiteral("mdi6.tray-arrow-down"), QStringLiteral("on_accent"));
    apply_themed_icon(save_button, QStringLiteral("mdi6.content-save-outline"), QStringLiteral("on_accent"));
    // Together with the hidden card this is the state _redraw produces for zero entries; _redraw
    // itself is not called during construction.
    submit_button->hide();
    submit_button->setEnabled(false);
    update_button->hide();
    cancel_button->hide();
    // With autoDefault set, Enter clicks the focused button, so the form can be worked from the
    // keyboard.
    for (QPushButton *button : {save_button, update_button, cancel_button, submit_button})
        button->setAutoDefault(true);

    // Passing this as the context object ends the connection when this object dies, even if the
    // button lives on under its parent.
    connect(save_button, &QPushButton::clicked, this,
        [this] { guard(lcBatchStaging(), action_failed(), _status, [this] { add_current(); }); });
    connect(update_button, &QPushButton::clicked, this,
        [this] { guard(lcBatchStaging(), action_failed(), _status, [this] { update_current(); }); });
    connect(cancel_button, &QPushButton::clicked, this,
        [this] { guard(lcBatchStaging(), action_failed(), _status, [this] { cancel_edit(); }); });
    connect(submit_button, &QPushButton::clicked, this,
        [this] { guard(lcBatchStaging(), action_failed(), _status, [this] { submit(); }); });
    connect(table, &QTableWidget::cellClicked, this,
        [this](int row, int) { guard(lcBatchStaging(), action_failed(), _status, [this, row] { row_clicked(row); }); });
    // Covers opening a row from the keyboard. Where a click also activates a cell, row_clicked can
    // run twice for the same row and simply loads it again.
    connect(table, &QTableWidget::cellActivated, this,
        [this](int row, int) { guard(lcBatchStaging(), action_failed(), _status, [this, row] { row_clicked(row); }); });
    // The widget context limits the shortcut to when the table itself has focus, so Delete in a
    // form field still edits text. Without a current row currentRow() is -1, which remove ignores.
    auto *remove_current = new QShortcut(QKeySequence::Delete, table, nullptr, nullptr, Qt::WidgetShortcut);
    connect(remove_current, &QShortcut::activated, this,
        [this] { guard(lcBatchStaging(), action_failed(), _status, [this] { remove(table->currentRow()); }); });
}

// Places only the card and the submit button, the latter pushed right by the stretch. The buttons
// that belong beside the form come from edit_buttons.
void BatchStagingBase::add_to_layout(QBoxLayout *layout)
{
    layout->addWidget(card);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(submit_button);
    layout->addLayout(row);
}

QList<QPushButton *> BatchStagingBase::edit_buttons() const
{
    return {save_button, update_button, cancel_button};
}

bool BatchStagingBase::add_current()
{
    if (_submitting)
        return false;
    try {
        // nullopt asks for a new entry, an index for replacing that one. If this throws, the form
        // is not cleared, so the input can be corrected and added again.
        collect_into(std::nullopt);
    } catch (const std::exception &error) {
        _status(
            fill_named(Tr::tr("加入{noun}失敗：{error}"), {{u"noun", _noun}, {u"error", error_text(error)}}), false);
        return false;
    }
    _redraw();
    _clear();
    // After clear, so it replaces whatever the screen reported while clearing.
    _status(fill_named(Tr::tr("已加入批次,共 {count} 筆 —— 繼續輸入下一筆,或按「送出全部」一次送出。"),
                {{u"count", QString::number(entry_count())}}),
        true);
    return true;
}

void BatchStagingBase::row_clicked(int row)
{
    if (_submitting || row < 0 || row >= entry_count())
        return;
    // Clicking another row during an edit moves the edit there; form changes not yet stored with
    // the update button are not written back first.
    _enter_edit(row);
    fill_at(row);
    _status(fill_named(Tr::tr("編輯中:第 {row} 筆 —— 修改後按「✓ 更新此筆」儲存,或按「取消編輯」放棄變更。"),
                {{u"row", QString::number(row + 1)}}),
        true);
}

void BatchStagingBase::update_current()
{
    if (_submitting || !_editing)
        return;
    try {
        // On failure the edit stays open on the same row, so the user can correct the form and try
        // again.
        collect_into(*_editing);
    } catch (const std::exception &error) {
        _status(fill_named(Tr::tr("更新失敗：{error}"), {{u"error", error_text(error)}}), false);
        return;
    }
    _leave_edit();
    _redraw();
    _clear();
    _status(Tr::tr("已更新該筆暫存。"), true);
}

void BatchStagingBase::cancel_edit()
{
    if (_submitting)
        return;
    // The staged entry was not touched by the edit, so the table needs no redraw.
    _leave_edit();
    _clear();
    _status(Tr::tr("已取消編輯。"), true);
}

void BatchStagingBase::remove(int row)
{
    if (_submitting || row < 0 || row >= entry_count())
        return;
    erase_at(row);
    // Later entries move up by one, so the edited index must follow before _redraw selects it.
    // With row 3 in edit, removing row 1 makes it 2, removing row 3 ends the edit and clears the
    // form, and removing row 5 changes nothing.
    if (_editing && *_editing == row) {
        _leave_edit();
        _clear();
    } else if (_editing && *_editing > row) {
        _editing = *_editing - 1;
    }
    _redraw();
    _status(fill_named(Tr::tr("已刪除一筆,暫存剩 {count} 筆。"), {{u"count", QString::number(entry_count())}}), true);
}

void BatchStagingBase::submit()
{
    const int total = entry_count();
    if (_submitting || total == 0)
        return;

    // Positions that failed, in ascending order. With 5 entries where positions 1 and 3 throw,
    // kept is {1, 3} and 3 entries count as written.
    QList<int> kept;
    std::optional<QString> first_error;
    {
        // A commit that spins the event loop (a dialog) must not start a second submit.
        _submitting = true;
        // Resets the flag on every way out of the block, exceptions included; a flag left set
        // would make all later actions return at once.
        const auto done = qScopeGuard([this] { _submitting = false; });
        for (int position = 0; position < total; ++position) {
            // Each entry is committed on its own, so one failure does not stop the rest. Only the
            // first error is kept for the message.
            try {
                commit_at(position);
            } catch (const std::exception &error) {
                kept << position;
                if (!first_error)
                    first_error = _failure_text(position, error);
            }
        }
        // Done after the loop, since dropping entries earlier would shift the positions still to
        // be committed. The shift also makes an edit index meaningless, hence the end of the edit.
        keep_only(kept);
        _leave_edit();
        _redraw();
    }
    const int written = total - int(kept.size());

    // A handler of changed() may destroy this object. The QPointer then turns null and the
    // function returns before touching a member.
    QPointer<BatchStagingBase> alive(this);
    if (written > 0)
        Q_EMIT data_bus().changed();  // every built screen reloads before the message
    if (!alive)
        return;
    if (_focus)
        _focus();

    const QString total_text = QString::number(total);
    // The cases are all written, some written and none written. With 5 entries and 2 failures the
    // second message reports 3/5 and 2 kept.
    if (!first_error) {
        _status(fill_named(Tr::tr("已送出整批 {total} 筆{noun}。{hint}"),
                    {{u"total", total_text}, {u"noun", _noun}, {u"hint", _success_hint}}),
            true);
    } else if (written > 0) {
        _status(fill_named(Tr::tr("已送出 {success}/{total} 筆;{failed} 筆失敗保留在暫存區。首筆錯誤:{error}"),
                    {{u"success", QString::number(written)}, {u"total", total_text},
                        {u"failed", QString::number(kept.size())}, {u"error", *first_error}}),
            false);
    } else {
        _status(fill_named(Tr::tr("批次送出失敗,{total} 筆全保留在暫存區。錯誤:{error}"),
                    {{u"total", total_text}, {u"error", *first_error}}),
            false);
    }
}

QString BatchStagingBase::_failure_text(int position, const std::exception &error) const
{
    QString label;
    // This runs inside the catch block of submit. An exception escaping from here would skip
    // keep_only, and entries already written would stay staged and be submitted again.
    try {
        label = label_at(position);
    } catch (const std::exception &) {
        // an entry that cannot be named is reported by its error alone
    }
    if (label.isEmpty())
        return error_text(error);
    return fill_named(Tr::tr("「{label}」: {error}"), {{u"label", label}, {u"error", error_text(error)}});
}

void BatchStagingBase::_redraw()
{
    const int count = entry_count();
    // Without "#" and the action column: a table of 5 columns has 3 for data. The cut by mid()
    // keeps surplus cells from reaching the action column.
    const int data_columns = table->columnCount() - 2;
    table->setRowCount(count);
    for (int position = 0; position < count; ++position) {
        QStringList values {QString::number(position + 1)};
        values << cells_at(position).mid(0, data_columns);
        set_table_row(table, position, values);
        QPushButton *remove_button = make_row_action_button({.tooltip = Tr::tr("刪除此筆"),
            .icon = themed_icon(QStringLiteral("mdi6.close"), QStringLiteral("muted"))});
        remove_button->setFocusPolicy(Qt::NoFocus);  // Delete on the row does it from the keyboard
        // The button remembers its position by value. That holds only because every redraw gives
        // each row a new button with the current position.
        connect(remove_button, &QPushButton::clicked, this, [this, position] {
            guard(lcBatchStaging(), action_failed(), _status, [this, position] { remove(position); });
        });
        table->setCellWidget(position, table->columnCount() - 1, remove_button);
    }
    fit_compact_table_height(table);

    card->setVisible(count > 0);
    submit_button->setVisible(count > 0);
    submit_button->setEnabled(count > 0);
    submit_button->setText(submit_text(count));
    // Selects the edited row again after the rebuild, so the table shows which entry the form
    // holds.
    if (_editing)
        table->selectRow(*_editing);
    else
        table->clearSelection();
}

// Expects a valid position, which row_clicked has checked. Saving as new is hidden meanwhile, so
// the form offers update or cancel.
void BatchStagingBase::_enter_edit(int position)
{
    _editing = position;
    save_button->hide();
    update_button->show();
    cancel_button->show();
    table->selectRow(position);
}

// Also works when no edit is open; submit relies on that and calls it unconditionally. The form
// keeps its content, so callers that want it empty call _clear themselves.
void BatchStagingBase::_leave_edit()
{
    _editing.reset();
    save_button->show();
    update_button->hide();
    cancel_button->hide();
    table->clearSelection();
}

}  // namespace tolvane
