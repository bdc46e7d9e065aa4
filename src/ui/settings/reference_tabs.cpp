/*
 * Builds three settings tabs for the shop's reference data: item categories, warehouses, and the
 * remembered values offered for a few text fields. A click or Return runs a handler inside guard;
 * the handler reads the repository afresh, throws ValidationError for refused input, stores the
 * change, rebuilds the rows and reports on the tab's status line. The category and warehouse tabs
 * share the rename and remove templates and keep a text signature of the rows on screen, so an
 * unchanged load leaves the table alone. The options tab instead refills the list of the field
 * that changed.
 */
#include "ui/settings/reference_tabs.h"

#include "db/repository/field_option_repository.h"
#include "db/repository/repositories.h"
#include "models/errors.h"
#include "ui/kit/guard.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/settings/settings_log.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/sections.h"
#include "ui/widgets/tables.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

namespace tolvane {

namespace {

// These three wrappers give the free helpers below a tr() with a fixed context name, which
// category_texts, warehouse_texts and check_code could not get from a widget class. The context
// string is part of the lookup key, so renaming it loses the existing translations.
struct CategoryTr {
    Q_DECLARE_TR_FUNCTIONS(CategoryTab)
};
struct WarehouseTr {
    Q_DECLARE_TR_FUNCTIONS(WarehouseTab)
};
struct OptionsTr {
    Q_DECLARE_TR_FUNCTIONS(OptionsTab)
};

// A floor, not a fixed height: put_actions raises a row above it when the buttons need more room.
constexpr int MIN_ROW_HEIGHT = 36;
constexpr int EMPTY_ROW_HEIGHT = 46;
constexpr int ROW_VPAD = 10;
// Rows beyond this count add nothing to the height in reload_field, so a longer list scrolls.
constexpr int LIST_VISIBLE_ROWS = 6;

// The first column is the key passed to the field option repository, so changing it would cut a
// field off from its stored values. The second is display text: the macro merely marks it for
// extraction under "OptionsTab", and the OptionsTab constructor translates it through OptionsTr,
// whose context has to be the same.
const char *const OPTION_FIELDS[][2] = {
    {"unit", QT_TRANSLATE_NOOP("OptionsTab", "單位")},
    {"location", QT_TRANSLATE_NOOP("OptionsTab", "存放位置")},
    {"operator", QT_TRANSLATE_NOOP("OptionsTab", "操作人員")},
};

// The layout is constructed on the tab, which installs it and makes the tab its owner; callers
// just add to the returned pointer.
QVBoxLayout *tab_root(QWidget *tab)
{
    auto *root = new QVBoxLayout(tab);
    root->setContentsMargins(TAB_MARGINS);
    root->setSpacing(SECTION_SPACING);
    return root;
}

// What one row shows, as one text to compare with the last load.
QString row_signature(const QStringList &fields)
{
    // The unit separator, a control character not expected in typed names, keeps field borders
    // distinct: "AB" with code "C" and "A" with code "BC" would otherwise join to the same text
    // and hide a change.
    return fields.join(QChar(0x1F));
}

// Rows share their icons: one glyph rendering per reload, not per row.
QIcon row_icon(const QString &name)
{
    // Both statics live as long as the program and are shared by the category and warehouse
    // tables, so this belongs on the GUI thread.
    static QHash<QString, QIcon> icons;
    static QString palette_key;
    // The muted colour stands for the whole palette here. When a theme switch changes it, the
    // cached glyphs are dropped and drawn again on demand; HexArgb includes alpha, so a change in
    // opacity alone counts too.
    const QString key = icon_role_color(QStringLiteral("muted")).name(QColor::HexArgb);
    if (key != palette_key) {
        icons.clear();
        palette_key = key;
    }
    auto found = icons.find(name);
    if (found == icons.end())
        found = icons.insert(name, themed_icon(name, QStringLiteral("muted"), true));
    return *found;
}

// Callers pass a tooltip for the disabled state as well, where it tells the user why the action is
// not available.
QPushButton *action_button(const QString &icon, const QString &tooltip, bool enabled = true)
{
    RowActionOptions options;
    options.icon = row_icon(icon);
    options.tooltip = tooltip;
    options.size = SETTINGS_ACTION_BUTTON_SIZE;
    QPushButton *button = make_row_action_button(options);
    button->setEnabled(enabled);
    return button;
}

// The centred box of a row's action buttons; the row grows to hold it.
void put_actions(QTableWidget *table, int row, int column, const QList<QPushButton *> &buttons)
{
    // The box has no parent yet; setCellWidget hands it to the table, which deletes it when the
    // row goes. That is how the buttons of an earlier load disappear.
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("listRow"));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(12);
    layout->addStretch(1);
    for (QPushButton *button : buttons)
        layout->addWidget(button);
    layout->addStretch(1);
    table->setCellWidget(row, column, box);
    // Six pixels are spare room around the box. A box 28 high asks for 34 and gets the minimum of
    // 36; one 34 high makes the row 40.
    table->setRowHeight(row, std::max(MIN_ROW_HEIGHT, box->sizeHint().height() + 6));
}

// A row button's click, guarded with failures shown on status, and queued:
// the handler rebuilds the table, which must not delete the sending button
// while it is still emitting.
template <class Action> void on_row_click(QPushButton *button, QObject *context, QLabel *status, Action action)
{
    // The tab serves as context object, so a queued click is dropped if the tab is destroyed
    // before it is delivered. The action is copied into the connection, hence callers capture ids
    // and texts by value rather than references to loop variables.
    QObject::connect(
        button, &QPushButton::clicked, context,
        [status, action] { guard(lcSettings(), QStringLiteral("settings action failed"), status, action); },
        Qt::QueuedConnection);
}

// An empty optional means cancelled, while confirming an empty field gives an empty string.
// edit_code depends on the difference: the first changes nothing, the second clears the code.
std::optional<QString> ask_text(QWidget *parent, const QString &title, const QString &label, const QString &initial)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

// The texts of renaming and removing a named row (a category, a warehouse),
// translated in the tab's own context; %1 is the name.
struct NamedRowTexts {
    QString rename_title;
    QString rename_label;
    // This text and the next are thrown as ValidationError messages by rename_row; the blank one
    // takes no %1, the clash one gets the refused name.
    QString blank;
    QString clash;
    // Here %1 is the new name, whereas the removal texts get the stored one.
    QString renamed;
    QString remove_title;
    QString remove_button;
    QString remove_question;
    // Appended to the question on a line of its own, without a %1.
    QString remove_note;
    QString removed;
};

// Both reload the tab and show the outcome on its status line; nothing
// happens when the row is gone or the user cancels. A refused name raises
// ValidationError.
template <class Repository>
void rename_row(QWidget *tab, Repository &repository, qint64 id, const NamedRowTexts &texts,
    const std::function<void()> &reload, QLabel *status)
{
    // The row is read again by id because the click arrives queued and the table may show an older
    // state.
    const auto stored = repository.get(id);
    if (!stored)
        return;
    const auto answer = ask_text(tab, texts.rename_title, texts.rename_label, stored->name);
    if (!answer)
        return;
    const QString name = answer->trimmed();
    if (name.isEmpty())
        throw ValidationError(texts.blank);
    // Finding the row itself is no clash, so confirming the unchanged name goes through as an
    // ordinary update.
    const auto clash = repository.get_by_name(name);
    if (clash && clash->id != stored->id)
        throw ValidationError(texts.clash.arg(name));
    // Changing a copy of the stored record carries its other fields, such as a category's code or
    // a warehouse's flags, through the update unchanged.
    auto changed = *stored;
    changed.name = name;
    repository.update(changed);
    reload();
    set_status(status, texts.renamed.arg(name), true);
}

// Expects a row that may be deleted: the tabs enable the remove button just for rows their reload
// found unused. The record is fetched before the question, and its name is still needed for the
// status text once the row is gone.
template <class Repository>
void remove_row(QWidget *tab, Repository &repository, qint64 id, const NamedRowTexts &texts,
    const std::function<void()> &reload, QLabel *status)
{
    const auto stored = repository.get(id);
    if (!stored)
        return;
    ConfirmOptions options;
    options.confirm_text = texts.remove_button;
    const QString question = texts.remove_question.arg(stored->name) + QLatin1Char('\n') + texts.remove_note;
    if (!confirm_destructive(tab, texts.remove_title, question, options))
        return;
    repository.delete_(id);
    // Reloading comes before the status text, so the outcome appears next to a table that already
    // reflects it.
    reload();
    set_status(status, texts.removed.arg(stored->name), true);
}

// Built anew for each rename or removal, so the texts follow the language in force at that moment.
// Designated initialisers must keep the order in which NamedRowTexts declares its members.
NamedRowTexts category_texts()
{
    return {.rename_title = CategoryTr::tr("重新命名分類"),
        .rename_label = CategoryTr::tr("新分類名稱："),
        .blank = CategoryTr::tr("分類名稱不可空白。"),
        .clash = CategoryTr::tr("已有同名分類「%1」。"),
        .renamed = CategoryTr::tr("已將分類改名為「%1」。"),
        .remove_title = CategoryTr::tr("確認刪除"),
        .remove_button = CategoryTr::tr("刪除分類"),
        .remove_question = CategoryTr::tr("確定要刪除分類「%1」嗎？"),
        .remove_note = CategoryTr::tr("（此分類沒有任何料件歸屬，可安全刪除；有料件的只能改名。）"),
        .removed = CategoryTr::tr("已刪除分類「%1」。")};
}

NamedRowTexts warehouse_texts()
{
    return {.rename_title = WarehouseTr::tr("重新命名倉庫"),
        .rename_label = WarehouseTr::tr("新倉庫名稱："),
        .blank = WarehouseTr::tr("倉庫名稱不可空白。"),
        .clash = WarehouseTr::tr("已有同名倉庫「%1」。"),
        .renamed = WarehouseTr::tr("已將倉庫改名為「%1」。"),
        .remove_title = WarehouseTr::tr("確認刪除"),
        .remove_button = WarehouseTr::tr("刪除倉庫"),
        .remove_question = WarehouseTr::tr("確定要刪除倉庫「%1」嗎？"),
        .remove_note = WarehouseTr::tr("（此倉沒有任何庫存異動，可安全刪除；有歷史的倉只能停用。）"),
        .removed = WarehouseTr::tr("已刪除倉庫「%1」。")};
}

// Tests UTF-16 units. A character outside the basic plane is stored as two surrogates, both far
// above 0x7F, so it is refused like any other non-ASCII text.
bool is_ascii(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() > 0x7F)
            return false;
    }
    return true;
}

// Codes go into SKUs and Code 128 bars: printable ASCII without blanks.
void check_code(const QString &code)
{
    // An empty code passes, since neither loop finds anything to refuse; this keeps the code
    // optional. "AB-1" passes, "A 1" fails on the blank (0x20, just under the lower bound), and a
    // full-width letter already fails in is_ascii.
    bool ok = is_ascii(code);
    for (const QChar ch : code)
        ok = ok && ch.unicode() >= 0x21 && ch.unicode() <= 0x7E;
    if (!ok)
        throw ValidationError(CategoryTr::tr("分類代碼限英數（要編進條碼），請勿使用中文 / 全形字元。"));
}

}  // namespace

// Lays out the table, the entry line and the status label in one card. The widgets are created
// without a parent and get one as they are placed in the card and the tab's layout.
CategoryTab::CategoryTab(Repositories &repositories, QWidget *parent)
    : QWidget(parent)
    , _repositories(repositories)
{
    QVBoxLayout *root = tab_root(this);
    auto *card = new Card;
    _table = make_readonly_table({CategoryTr::tr("分類名稱"), CategoryTr::tr("代碼"), CategoryTr::tr("動作")});
    card->add_widget(_table, 1);

    auto *entry = new QHBoxLayout;
    entry->setSpacing(GROUP_SPACING);
    _name_edit = new QLineEdit;
    _name_edit->setPlaceholderText(CategoryTr::tr("輸入新分類名稱"));
    _code_edit = new QLineEdit;
    _code_edit->setPlaceholderText(CategoryTr::tr("代碼（英數，選填）"));
    _code_edit->setMaximumWidth(160);
    fit_placeholder(_code_edit);
    QPushButton *add = primary_button(
        CategoryTr::tr("新增分類"), themed_icon(QStringLiteral("mdi6.plus"), QStringLiteral("on_accent")));
    entry->addWidget(_name_edit, 1);
    entry->addWidget(_code_edit);
    entry->addWidget(add);
    card->add_layout(entry);
    _status = new QLabel;
    _status->setWordWrap(true);
    card->add_widget(_status);
    // A long list takes the page's height; a short one no more than its rows.
    root->addWidget(card, 1);
    root->addStretch(0);

    // Add button and Return in either field share this one handler, so a refusal thrown by
    // add_category ends up on the status line whichever way it was started.
    const auto on_add = [this] {
        guard(lcSettings(), QStringLiteral("settings action failed"), _status, [this] { add_category(); });
    };
    // A direct connection is enough here, unlike for the row buttons: reload rebuilds the table
    // but leaves the entry fields and this button in place.
    connect(add, &QPushButton::clicked, this, on_add);
    connect(_name_edit, &QLineEdit::returnPressed, this, on_add);
    connect(_code_edit, &QLineEdit::returnPressed, this, on_add);
}

// Works in two passes: the first collects what the rows would show, the second rebuilds the table
// if that differs from the last load. Call it after any change that may affect categories or their
// use by items.
void CategoryTab::reload()
{
    const QList<Category> categories = _repositories.category.list_all();
    QList<bool> deletable_rows;
    QStringList shown;
    for (const Category &category : categories) {
        // Whether items use the category belongs to the signature, because assigning the first
        // item to it must disable the remove button although the category record itself is
        // unchanged.
        deletable_rows << !_repositories.category.has_items(*category.id);
        shown << row_signature({QString::number(*category.id), category.name, category.code.value_or(QString()),
            QString::number(deletable_rows.back())});
    }
    // Most data changes touch no category: the rows on screen stay.
    if (shown == _shown_rows && _table->rowCount() == categories.size())
        return;
    _shown_rows = shown;
    // One relayout at the end instead of one per row.
    _table->setUpdatesEnabled(false);
    const auto updates_back = qScopeGuard([this] { _table->setUpdatesEnabled(true); });
    // Going through zero rows discards the old cell widgets, so no button bound to an earlier
    // row's id survives into the new table.
    _table->setRowCount(0);
    _table->setRowCount(int(categories.size()));
    for (int row = 0; row < categories.size(); ++row) {
        const Category &category = categories[row];
        const qint64 id = *category.id;
        // A missing code and an empty one both show as the dash; the dereference is reached only
        // when there is a non-empty code.
        set_table_row(_table, row,
            {category.name, category.code.value_or(QString()).isEmpty() ? PLACEHOLDER_DASH : *category.code});
        const bool deletable = deletable_rows[row];
        QPushButton *code = action_button(
            QStringLiteral("mdi6.tag-outline"), CategoryTr::tr("設定 / 修改分類代碼（SKU 樣板 {category_code} 引用）"));
        QPushButton *rename = action_button(QStringLiteral("mdi6.pencil-outline"), CategoryTr::tr("重新命名"));
        QPushButton *remove = action_button(QStringLiteral("mdi6.trash-can-outline"),
            deletable ? CategoryTr::tr("刪除") : CategoryTr::tr("已有料件歸屬此分類 —— 只能改名 / 清代碼，不能刪除"),
            deletable);
        on_row_click(code, this, _status, [this, id] { edit_code(id); });
        // The explicit this-> is needed: the local button of the same name hides the method, and
        // the same holds for remove below.
        on_row_click(rename, this, _status, [this, id] { this->rename(id); });
        on_row_click(remove, this, _status, [this, id] { this->remove(id); });
        put_actions(_table, row, 2, {code, rename, remove});
    }
    // Must follow the loop, since put_actions sets the row heights being summed. The table's own
    // minimum height wins when the rows need less.
    _table->setMaximumHeight(std::max(_table->minimumHeight(), height_for_all_rows(_table)));
}

// All checks run before anything is stored, and the fields are cleared after the add has
// succeeded, so a refused entry stays there to be corrected. Surrounding blanks are trimmed first,
// which makes a name of blanks count as empty.
void CategoryTab::add_category()
{
    const QString name = _name_edit->text().trimmed();
    const QString code = _code_edit->text().trimmed();
    if (name.isEmpty())
        throw ValidationError(CategoryTr::tr("請輸入分類名稱。"));
    if (_repositories.category.get_by_name(name))
        throw ValidationError(CategoryTr::tr("已有同名分類「%1」。").arg(name));
    check_code(code);
    Category category;
    category.name = name;
    if (!code.isEmpty())
        category.code = code;
    _repositories.category.add(category);
    _name_edit->clear();
    _code_edit->clear();
    reload();
    set_status(_status, CategoryTr::tr("已新增分類「%1」。").arg(name), true);
}

// Sets, changes or clears the code. The stored code is offered as the initial text, so confirming
// without editing writes the same value back.
void CategoryTab::edit_code(qint64 category_id)
{
    const auto stored = _repositories.category.get(category_id);
    if (!stored)
        return;
    const auto answer = ask_text(this, CategoryTr::tr("設定分類代碼"),
        CategoryTr::tr("「%1」的代碼（英數，留空可清除）：").arg(stored->name), stored->code.value_or(QString()));
    if (!answer)
        return;
    const QString code = answer->trimmed();
    check_code(code);
    Category changed = *stored;
    // A blank answer is stored as no code rather than as an empty string, as add_category does.
    changed.code = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    _repositories.category.update(changed);
    reload();
    // The two-argument form of arg fills both places in one pass, so a category name that itself
    // contains "%2" is not mistaken for the second placeholder.
    set_status(_status,
        code.isEmpty() ? CategoryTr::tr("已清除「%1」的代碼。").arg(stored->name)
                       : CategoryTr::tr("已設定「%1」代碼為 %2。").arg(stored->name, code),
        true);
}

void CategoryTab::rename(qint64 category_id)
{
    rename_row(
        this, _repositories.category, category_id, category_texts(), [this] { reload(); }, _status);
}

void CategoryTab::remove(qint64 category_id)
{
    remove_row(
        this, _repositories.category, category_id, category_texts(), [this] { reload(); }, _status);
}

WarehouseTab::WarehouseTab(Repositories &repositories, QWidget *parent)
    : QWidget(parent)
    , _repositories(repositories)
{
    QVBoxLayout *root = tab_root(this);
    auto *card = new Card;
    _table = make_readonly_table({WarehouseTr::tr("倉庫名稱"), WarehouseTr::tr("狀態"), WarehouseTr::tr("動作")});
    card->add_widget(_table, 1);
    auto *entry = new QHBoxLayout;
    entry->setSpacing(GROUP_SPACING);
    _name_edit = new QLineEdit;
    _name_edit->setPlaceholderText(WarehouseTr::tr("輸入新倉庫名稱"));
    QPushButton *add = primary_button(
        WarehouseTr::tr("新增倉庫"), themed_icon(QStringLiteral("mdi6.plus"), QStringLiteral("on_accent")));
    entry->addWidget(_name_edit, 1);
    entry->addWidget(add);
    card->add_layout(entry);
    _status = new QLabel;
    _status->setWordWrap(true);
    card->add_widget(_status);
    // A long list takes the page's height; a short one no more than its rows.
    root->addWidget(card, 1);
    root->addStretch(0);

    const auto on_add = [this] {
        guard(lcSettings(), QStringLiteral("settings action failed"), _status, [this] { add_warehouse(); });
    };
    connect(add, &QPushButton::clicked, this, on_add);
    connect(_name_edit, &QLineEdit::returnPressed, this, on_add);
    // Comes last because reload fills _table and passes the current value of _status to the row
    // buttons; both must exist by then.
    reload();
}

// Follows the same compare-then-rebuild scheme as the category table, with the active and default
// flags added to the signature because they decide tags, icons, tooltips and enabled buttons.
void WarehouseTab::reload()
{
    const QList<Warehouse> warehouses = _repositories.warehouse.list_all();
    QList<bool> deletable_rows;
    QStringList shown;
    for (const Warehouse &warehouse : warehouses) {
        // The default warehouse is never deletable, and the short circuit spares it the
        // transaction query. For an active default named "Main" with id 1 the signature fields are
        // 1, Main, 1, 1, 0.
        deletable_rows << (!warehouse.is_default && !_repositories.warehouse.has_transactions(*warehouse.id));
        shown << row_signature({QString::number(*warehouse.id), warehouse.name, QString::number(warehouse.is_active),
            QString::number(warehouse.is_default), QString::number(deletable_rows.back())});
    }
    if (shown == _shown_rows && _table->rowCount() == warehouses.size())
        return;
    _shown_rows = shown;
    _table->setRowCount(0);
    _table->setRowCount(int(warehouses.size()));
    for (int row = 0; row < warehouses.size(); ++row) {
        const Warehouse &warehouse = warehouses[row];
        const qint64 id = *warehouse.id;
        QStringList tags;
        if (warehouse.is_default)
            tags << WarehouseTr::tr("預設");
        tags << (warehouse.is_active ? WarehouseTr::tr("啟用中") : WarehouseTr::tr("已停用"));
        set_table_row(_table, row, {warehouse.name, tags.join(QStringLiteral(" · "))});

        const bool is_default = warehouse.is_default;
        // The star is disabled for the default row alone; an inactive warehouse keeps it enabled,
        // and make_default answers that click with an explanation.
        QPushButton *star = action_button(QStringLiteral("mdi6.star-outline"),
            is_default ? WarehouseTr::tr("此倉已是預設倉") : WarehouseTr::tr("設為預設倉"), !is_default);
        QString pause_tip
            = warehouse.is_active ? WarehouseTr::tr("停用（不再出現在選倉下拉）") : WarehouseTr::tr("重新啟用");
        // Overrides the tip chosen from the active flag, since the button is disabled for the
        // default row and the tip must give the reason.
        if (is_default)
            pause_tip = WarehouseTr::tr("預設倉不可停用（先把別的倉設為預設）");
        QPushButton *pause = action_button(warehouse.is_active ? QStringLiteral("mdi6.pause-circle-outline")
                                                               : QStringLiteral("mdi6.play-circle-outline"),
            pause_tip, !is_default);
        QPushButton *rename = action_button(QStringLiteral("mdi6.pencil-outline"), WarehouseTr::tr("重新命名"));
        const bool deletable = deletable_rows[row];
        QPushButton *remove = action_button(QStringLiteral("mdi6.trash-can-outline"),
            deletable ? WarehouseTr::tr("刪除") : WarehouseTr::tr("有庫存異動紀錄或為預設倉 —— 只能停用，不能刪除"),
            deletable);
        on_row_click(star, this, _status, [this, id] { make_default(id); });
        on_row_click(pause, this, _status, [this, id] { toggle_active(id); });
        on_row_click(rename, this, _status, [this, id] { this->rename(id); });
        on_row_click(remove, this, _status, [this, id] { this->remove(id); });
        put_actions(_table, row, 2, {star, pause, rename, remove});
    }
    _table->setMaximumHeight(std::max(_table->minimumHeight(), height_for_all_rows(_table)));
}

// Same order as add_category: check, store, then clear the field, so a refused name remains
// editable.
void WarehouseTab::add_warehouse()
{
    const QString name = _name_edit->text().trimmed();
    if (name.isEmpty())
        throw ValidationError(WarehouseTr::tr("請輸入倉庫名稱。"));
    if (_repositories.warehouse.get_by_name(name))
        throw ValidationError(WarehouseTr::tr("已有同名倉庫「%1」。").arg(name));
    _repositories.warehouse.add(name, true, false);
    _name_edit->clear();
    reload();
    set_status(_status, WarehouseTr::tr("已新增倉庫「%1」。").arg(name), true);
}

// Reads the current record first: a warehouse that has vanished is ignored, and an inactive one is
// refused so that the default stays a usable choice. The reload then moves the tag and the
// disabled buttons to the new default row.
void WarehouseTab::make_default(qint64 warehouse_id)
{
    const auto stored = _repositories.warehouse.get(warehouse_id);
    if (!stored)
        return;
    if (!stored->is_active)
        throw ValidationError(WarehouseTr::tr("已停用的倉庫不能設為預設,請先啟用。"));
    _repositories.warehouse.set_default(warehouse_id);
    reload();
    set_status(_status, WarehouseTr::tr("已將「%1」設為預設倉。").arg(stored->name), true);
}

// The direction comes from the stored flag, not from the icon that was clicked, so a row out of
// date on screen switches from its real state. Switching off goes through the repository's
// deactivate, switching on through a plain update of a changed copy.
void WarehouseTab::toggle_active(qint64 warehouse_id)
{
    const auto stored = _repositories.warehouse.get(warehouse_id);
    if (!stored)
        return;
    if (stored->is_active) {
        _repositories.warehouse.deactivate(warehouse_id);
        reload();
        set_status(_status, WarehouseTr::tr("已停用倉庫「%1」。").arg(stored->name), true);
        return;
    }
    Warehouse changed = *stored;
    changed.is_active = true;
    _repositories.warehouse.update(changed);
    reload();
    set_status(_status, WarehouseTr::tr("已啟用倉庫「%1」。").arg(stored->name), true);
}

void WarehouseTab::rename(qint64 warehouse_id)
{
    rename_row(
        this, _repositories.warehouse, warehouse_id, warehouse_texts(), [this] { reload(); }, _status);
}

void WarehouseTab::remove(qint64 warehouse_id)
{
    remove_row(
        this, _repositories.warehouse, warehouse_id, warehouse_texts(), [this] { reload(); }, _status);
}

// Builds one section for each entry of OPTION_FIELDS and remembers its key, list and input in
// _sections, which the other methods search by key. Adding a field to that table is enough to get
// its section here.
OptionsTab::OptionsTab(Repositories &repositories, QWidget *parent)
    : QWidget(parent)
    , _repositories(repositories)
{
    QVBoxLayout *root = tab_root(this);
    auto *card = new Card;
    for (const auto &field : OPTION_FIELDS) {
        const QString key = QString::fromLatin1(field[0]);
        const QString label = OptionsTr::tr(field[1]);
        auto *section = new QWidget;
        section->setObjectName(QStringLiteral("fieldSection"));
        auto *layout = new QVBoxLayout(section);
        layout->setContentsMargins(0, 8, 0, 8);
        layout->setSpacing(8);
        layout->addWidget(section_label(label));
        auto *list = new QListWidget;
        list->setObjectName(QStringLiteral("settingsList"));
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setFocusPolicy(Qt::NoFocus);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        layout->addWidget(list);
        auto *entry = new QHBoxLayout;
        entry->setSpacing(GROUP_SPACING);
        auto *edit = new QLineEdit;
        edit->setPlaceholderText(OptionsTr::tr("輸入要新增的%1").arg(label));
        QPushButton *add = secondary_button(OptionsTr::tr("新增"));
        entry->addWidget(edit, 1);
        entry->addWidget(add);
        layout->addLayout(entry);
        card->add_widget(section);
        _sections.append({key, list, edit});
        // The key is copied because the loop variable is gone when the click comes. The label is
        // reached through this at click time, so it may be created after the loop.
        const auto on_add = [this, key] {
            guard(lcSettings(), QStringLiteral("settings action failed"), _status, [&] { add_value(key); });
        };
        connect(add, &QPushButton::clicked, this, on_add);
        connect(edit, &QLineEdit::returnPressed, this, on_add);
    }
    _status = new QLabel;
    _status->setWordWrap(true);
    card->add_widget(_status);
    root->addWidget(card);
    root->addStretch(1);
    // Has to wait until _status exists: reload_field passes the pointer's current value to each
    // remove button.
    reload();
}

void OptionsTab::reload()
{
    for (const Section &section : std::as_const(_sections))
        reload_field(section);
}

// Null for a key that has no section; edit_of behaves the same.
QWidget *OptionsTab::list_of(const QString &field) const
{
    const Section *section = section_of(field);
    return section ? section->list : nullptr;
}

QLineEdit *OptionsTab::edit_of(const QString &field) const
{
    const Section *section = section_of(field);
    return section ? section->edit : nullptr;
}

// The result points into _sections, so it holds just as long as that list is not changed; here the
// constructor alone appends to it.
const OptionsTab::Section *OptionsTab::section_of(const QString &field) const
{
    for (const Section &section : _sections) {
        if (section.field == field)
            return &section;
    }
    return nullptr;
}

// Rebuilds one field's list from the repository without comparing it to the last load. Clearing
// deletes the old row widgets, including the button whose click may have led here, which is why
// those clicks are queued.
void OptionsTab::reload_field(const Section &section)
{
    // The cast relies on the constructor, which stores a QListWidget in every section.
    auto *list = static_cast<QListWidget *>(section.list);
    list->clear();
    const QList<QString> values = _repositories.field_option.list_values(section.field);
    int height = 0;
    if (values.isEmpty()) {
        // A placeholder row stands in for an empty list; without item flags it can be neither
        // selected nor activated.
        auto *item = new QListWidgetItem(OptionsTr::tr("（尚無常用值 —— 在下方新增，或登錄時用過即自動記入）"));
        item->setFlags(Qt::NoItemFlags);
        item->setTextAlignment(Qt::AlignCenter);
        item->setSizeHint(QSize(0, EMPTY_ROW_HEIGHT));
        list->addItem(item);
        height = EMPTY_ROW_HEIGHT;
    }
    for (int index = 0; index < values.size(); ++index) {
        const QString value = values[index];
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("listRow"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(4, ROW_VPAD, 4, ROW_VPAD);
        RowActionOptions options;
        options.icon = themed_icon(QStringLiteral("mdi6.close"), QStringLiteral("muted"));
        options.tooltip = OptionsTr::tr("移除這個常用值");
        QPushButton *remove = make_row_action_button(options);
        // A blank as wide as the button keeps the text truly centred.
        layout->addSpacing(remove->sizeHint().width());
        auto *text = new QLabel(value);
        // Plain text keeps a value such as "<b>" visible as typed instead of being read as markup.
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignCenter);
        layout->addWidget(text, 1);
        layout->addWidget(remove);
        auto *item = new QListWidgetItem;
        item->setFlags(Qt::ItemIsEnabled);
        item->setSizeHint(QSize(0, row->sizeHint().height()));
        list->addItem(item);
        // The list takes over the row widget and deletes it with the item. The size hint set above
        // is what gives the item the height of its widget.
        list->setItemWidget(item, row);
        // Sums the real heights of the first six rows. With eight values at 46 pixels each the
        // list becomes 276 high plus its frame, and the last two are reached by scrolling.
        if (index < LIST_VISIBLE_ROWS)
            height += row->sizeHint().height();
        const QString field = section.field;
        on_row_click(remove, this, _status, [this, field, value] { remove_value(field, value); });
    }
    // The frame is drawn inside the fixed height, at top and bottom, so leaving it out would cut
    // into the last visible row.
    list->setFixedHeight(height + 2 * list->frameWidth());
}

// Ignores an unknown key and refuses a blank value. Just the one section is refilled, so the
// scroll positions and half-typed inputs of the others stay as they are.
void OptionsTab::add_value(const QString &field)
{
    const Section *section = section_of(field);
    if (!section)
        return;
    const QString value = section->edit->text().trimmed();
    if (value.isEmpty())
        throw ValidationError(OptionsTr::tr("請輸入要新增的值。"));
    _repositories.field_option.remember(field, value);
    section->edit->clear();
    reload_field(*section);
    set_status(_status, OptionsTr::tr("已新增「%1」。").arg(value), true);
}

// Deletes by the text itself, as these values carry no id here. Both arguments refer to copies
// held by the click handler, so they do not depend on the row that the refill deletes.
void OptionsTab::remove_value(const QString &field, const QString &value)
{
    const Section *section = section_of(field);
    if (!section)
        return;
    _repositories.field_option.delete_(field, value);
    reload_field(*section);
    set_status(_status, OptionsTr::tr("已移除「%1」。").arg(value), true);
}

}  // namespace tolvane
