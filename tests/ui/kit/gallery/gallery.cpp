/*
 * Builds one window that shows the kit's widgets side by side with fixed sample data. A function
 * for each card or section creates its widgets and returns it without a parent; build_gallery then
 * places them in a two-column grid between a banner and a footer, and the layouts take over
 * ownership. Many widgets get an object name or a dynamic property, through which a stylesheet can
 * select their look. These are set during construction, before the widgets are first polished. The
 * theme manager is optional and adds a toggle button to the footer.
 */
#include "ui/kit/gallery/gallery.h"

#include "ui/kit/delegates.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/widgets/banner.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/contact_form.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/search_bar.h"
#include "ui/widgets/sections.h"
#include "ui/widgets/table_pager.h"
#include "ui/widgets/tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tolvane::gallery {

namespace {

// Lays the widgets out from the left at their natural width; the stretch at the end takes up the
// remaining space. The layout reparents them to the row, but the row itself has no parent, so the
// caller has to add it to something. An empty list gives an empty row.
QWidget *row_of(const QList<QWidget *> &widgets, int spacing = GROUP_SPACING)
{
    auto *row = new QWidget;
    row->setObjectName("listRow");
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(NO_MARGINS);
    layout->setSpacing(spacing);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    layout->addStretch(1);
    return row;
}

// Gives the label the name and, optionally, the one property that stylesheet rules can match. A
// property changed after the label has been polished would need a repolish to show.
QLabel *named_label(const QString &text, const char *name, const char *property = nullptr, const char *value = nullptr)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    if (property)
        label->setProperty(property, value);
    return label;
}

Card *buttons_card()
{
    auto *card = new Card("按鈕 Buttons", "主要動作用強調色按鈕。\n\n• 次要動作用一般按鈕\n• 連結按鈕通往完整頁面");
    auto *save = primary_button("儲存 Save", themed_icon("mdi6.content-save-outline", "on_accent"));
    auto *disabled = primary_button("停用 Disabled");
    disabled->setEnabled(false);
    auto *danger = secondary_button("刪除 Delete");
    // Set after creation, so it replaces any object name the helper gave the button.
    danger->setObjectName("dangerButton");
    card->add_widget(row_of({save, secondary_button("取消 Cancel"), danger, disabled}));

    auto *remove = make_row_action_button({.tooltip = "移除"});
    auto *broom
        = make_row_action_button({.tooltip = "清除表單", .icon = themed_icon("mdi6.broom", "muted"), .size = 34});
    card->add_widget(row_of({link_button("查看全部 →"), remove, broom}));

    auto *segments = new SegmentedControl({{"7 天", 7}, {"30 天", 30}, {"90 天", 90}, {"一年", 365}}, 30);
    card->add_widget(row_of({segments}));

    QList<QWidget *> icons;
    // Three roles times four icons give twelve buttons in one row, grouped by role, which makes
    // the tints easy to compare.
    for (const char *role : {"text", "muted", "accent"}) {
        for (const char *name : {"mdi6.gauge", "mdi6.barcode-scan", "mdi6.wrench-outline", "mdi6.cog-outline"}) {
            auto *button = make_row_action_button({.size = 30});
            button->setText(QString());
            button->setIconSize(QSize(20, 20));
            apply_themed_icon(button, name, role);
            icons << button;
        }
    }
    card->add_widget(row_of(icons, 2));
    return card;
}

Card *inputs_card()
{
    auto *card = new Card("輸入欄位 Inputs");
    auto *form = new QFormLayout;
    configure_form(form);
    auto *name = new QLineEdit;
    name->setPlaceholderText("料件名稱");
    form->addRow(required_label("名稱"), name);
    form->addRow("單位", option_combo({"個", "片", "組"}, "個"));
    QComboBox *pick = pick_combo();
    // The label is stored as the item's data too, so a lookup by data finds the same string as the
    // visible text.
    for (const char *text : {"維修中 Repairing", "待取件", "已結案"})
        pick->addItem(text, QString::fromUtf8(text));
    form->addRow("狀態", pick);
    auto *qty = new QSpinBox;
    // The range goes first because setValue clamps to the current range, and a new QSpinBox stops
    // at 99.
    qty->setRange(1, 1000000);
    qty->setValue(12);
    flat_spinbox(qty);
    form->addRow("數量", qty);
    auto *date = new QDateEdit(QDate(2024, 5, 17));
    auto *popup_date = new QDateEdit(QDate(2024, 5, 31));
    popup_date->setCalendarPopup(true);
    auto *dates = new QHBoxLayout;
    dates->addWidget(date);
    dates->addWidget(popup_date);
    form->addRow("日期", dates);
    auto *check = new QCheckBox("追蹤序號 Track serials");
    check->setChecked(true);
    form->addRow("序號", centered_field(check));
    form->addRow("成本", value_label("$ 1,280"));
    auto *off = new QLineEdit("停用的欄位");
    off->setEnabled(false);
    form->addRow("停用", off);
    auto *note = new QPlainTextEdit("多行備註：螢幕破裂，觸控正常。\nSecond line in English.");
    note->setFixedHeight(70);
    form->addRow("備註", note);
    card->add_layout(form);
    // The tag is deliberate sample text: it makes visible whether the label shows markup as typed.
    card->add_widget(hint_label("說明文字 hint_label：<b> 照原樣顯示。"));
    return card;
}

QWidget *stats_section()
{
    auto *card = new Card;
    auto *row = new QHBoxLayout;
    // The three arrays are read with the same index and must stay the same length as the loop
    // count. A null tone leaves the first tile without the property, so it shows the default look.
    const char *tones[] = {nullptr, "success", "warning", "danger", "neutral"};
    const char *captions[] = {"今日進貨", "今日出貨", "低庫存", "逾期工單", "庫存品項"};
    const char *values[] = {"12", "$ 8,460", "5", "2", "1,024"};
    for (int i = 0; i < 5; ++i) {
        const StatTile tile = stat_tile(captions[i], values[i]);
        if (tones[i])
            tile.number->setProperty("tone", tones[i]);
        auto *frame = new QFrame;
        frame->setObjectName("statCard");
        auto *inner = new QVBoxLayout(frame);
        inner->setContentsMargins(12, 12, 12, 12);
        inner->addWidget(tile.tile);
        row->addWidget(frame);
    }
    card->add_layout(row);
    return titled_section("今日概況 Today", card,
        {.caption = "每 5 分鐘更新", .right_widget = named_label("更新於 10:42", "fieldCaption")});
}

Card *status_card()
{
    auto *card = new Card("狀態 Status", QString(), status_pill("右側 header", "accent"));
    QList<QWidget *> pills;
    for (const char *tone : {"success", "warning", "danger", "accent", "neutral"})
        pills << status_pill(QString::fromLatin1(tone), QString::fromLatin1(tone));
    card->add_widget(row_of(pills));
    // These labels have no pill around them, so the row uses a spacing of 16 to keep them apart.
    card->add_widget(row_of({named_label("已儲存 Saved", "statusLabel", "role", "success"),
                                named_label("庫存不足，無法出貨", "statusLabel", "role", "danger"),
                                named_label("保固 30 天內到期", "warrantyBadge", "role", "warning"),
                                named_label("新料件", "skuStatus", "state", "new")},
        16));
    QList<QWidget *> toasts;
    for (const char *tone : {"success", "danger", "warning", "accent", "neutral"})
        toasts << named_label(QStringLiteral("提示 ") + tone, "toast", "tone", tone);
    card->add_widget(row_of(toasts));
    card->add_widget(named_label("此料件已停用 Deactivated", "deactivatedBanner"));
    card->add_widget(empty_state_label("目前沒有資料 Nothing here yet"));
    return card;
}

Card *contact_card()
{
    auto *card = new Card("聯絡資料 Contact");
    // A plain heap object without a QObject parent, deleted from the card's destroyed signal. That
    // signal is emitted after ~QWidget has deleted the card's child widgets, so the block's
    // destructor must not touch the form fields.
    auto *block = new ContactFormBlock(ContactFormOptions {.name_placeholder = "客戶或供應商名稱"});
    card->add_layout(block->build_form());
    block->name_edit->setText("王小明 <b>not bold</b>");
    // The block is not a widget; it lives as long as the card.
    QObject::connect(card, &QObject::destroyed, [block] { delete block; });
    return card;
}

Card *settings_card()
{
    auto *card = new Card("設定列 Settings rows");
    card->add_widget(settings_row("自動備份", {secondary_button("立即備份")},
        {.help_text = "每小時備份一次資料庫。", .description = "還原會覆蓋目前所有資料。"}));
    card->add_widget(settings_row(
        "備份資料夾", {secondary_button("選擇…")}, {.value_widget = value_label("C:/Users/店長/Tolvane/backups")}));
    return card;
}

Card *table_card()
{
    auto *card = new Card("表格 Table", "每一格都置中，數字也一樣。");
    auto *search = new SearchBar("搜尋 SKU、名稱…");
    card->add_widget(search);
    // Starts with no rows and fixes four columns; the card as parent keeps the model alive as long
    // as the view that reads it.
    auto *model = new QStandardItemModel(0, 4, card);
    model->setHorizontalHeaderLabels({"SKU", "名稱", "數量", "狀態"});
    // The fourth entry is a tone name, not display text; the loop below derives both the visible
    // word and the pill colour from it.
    const char *rows[][4] = {{"PRT-0001", "iPhone 13 螢幕", "4", "success"},
        {"PRT-0002", "USB-C 充電孔", "0", "danger"}, {"PRT-0003", "Galaxy S22 電池", "2", "warning"}};
    for (const auto &r : rows) {
        QList<QStandardItem *> items;
        for (int c = 0; c < 4; ++c) {
            // For the status column the first letter of the tone picks the word: "success" gives
            // 正常, "danger" gives 缺貨 and everything else, here "warning", gives 偏低. A new tone
            // starting with s or d would therefore get one of the first two words.
            auto *item = new QStandardItem(QString::fromUtf8(c == 3 ? (r[3][0] == 's' ? "正常"
                                                                     : r[3][0] == 'd' ? "缺貨"
                                                                                      : "偏低")
                                                                    : r[c]));
            item->setTextAlignment(Qt::AlignCenter);
            // The delegate is set on the whole view, but this role is filled in the status column
            // alone; cells without a tone are drawn as plain cells.
            if (c == 3)
                item->setData(QString::fromLatin1(r[3]), PILL_TONE_ROLE);
            items << item;
        }
        model->appendRow(items);
    }
    auto *proxy = new QSortFilterProxyModel(card);
    proxy->setSourceModel(model);
    auto *view = new GridTableView;
    view->setModel(proxy);
    // A view does not take ownership of its delegate, so the view is passed as its parent.
    view->setItemDelegate(new StatusPillDelegate(view));
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    // Must come after setModel, which installs a fresh selection model and would discard an
    // earlier selection.
    view->selectRow(1);
    view->setFixedHeight(150);
    card->add_widget(view);
    // Both lists follow the model's column order: the first holds a key per column, the second its
    // heading. A change to the columns has to be made in both.
    card->add_widget(
        new TablePager(view, proxy, "gallery", {"sku", "name", "qty", "state"}, {"SKU", "名稱", "數量", "狀態"}));
    return card;
}

}  // namespace

// Returns a window without a parent and not yet shown, so the caller has to show and delete it. A
// null theme is allowed and leaves out the toggle button.
QWidget *build_gallery(ThemeManager *theme)
{
    auto *window = new QWidget;
    window->setWindowTitle("Tolvane kit gallery");
    auto *root = new QVBoxLayout(window);
    root->setContentsMargins(NO_MARGINS);
    root->setSpacing(0);

    auto *banner = new AccentBanner("updateBanner", "updateBannerText");
    banner->set_message("有新版本 v0.5.0 可以更新 — A new version is available.");
    banner->add_action(primary_button("立即更新"));
    banner->add_action(link_button("稍後"));
    root->addWidget(banner);

    auto *page = new QWidget;
    page->setObjectName("formHost");
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(PAGE_MARGINS);
    grid->setHorizontalSpacing(SECTION_SPACING * 2);
    grid->setVerticalSpacing(SECTION_SPACING);
    grid->addWidget(section_label("元件一覽 Kit gallery 繁體中文"), 0, 0, 1, 2);
    grid->addWidget(buttons_card(), 1, 0);
    // Spans rows 2 and 3, so the tall form stands beside both the status and the settings card.
    grid->addWidget(inputs_card(), 2, 0, 2, 1);
    grid->addWidget(stats_section(), 1, 1);
    grid->addWidget(status_card(), 2, 1);
    grid->addWidget(settings_card(), 3, 1);
    grid->addWidget(contact_card(), 4, 0);
    grid->addWidget(table_card(), 4, 1);
    // Equal stretch on both columns shares spare width evenly between them.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // The page is the one item with a stretch factor, so extra height goes to it while the banner
    // and footer keep their own.
    root->addWidget(page, 1);

    auto *clear
        = make_row_action_button({.tooltip = "清除表單", .icon = themed_icon("mdi6.broom", "muted"), .size = 34});
    QList<QAbstractButton *> main_group {primary_button("送出 Submit"), secondary_button("暫存")};
    if (theme) {
        // The label names the theme a click leads to, not the current one, which is why the
        // handler sets it again after toggling.
        auto *toggle = new QPushButton(theme->is_dark() ? "淺色 Light" : "深色 Dark");
        toggle->setObjectName("themeToggle");
        // With the theme as context object, the connection ends when either the button or the
        // theme is destroyed, so neither captured pointer is used after that.
        QObject::connect(toggle, &QPushButton::clicked, theme, [theme, toggle] {
            theme->toggle();
            toggle->setText(theme->is_dark() ? "淺色 Light" : "深色 Dark");
        });
        main_group << toggle;
    }
    auto *footer = new QWidget;
    auto *footer_layout = new QVBoxLayout(footer);
    footer_layout->setContentsMargins(20, 0, 20, 16);
    footer_layout->addLayout(
        form_action_bar({.left = main_group, .trailing = clear, .separator = true, .align = BarAlign::center}));
    root->addWidget(footer);
    return window;
}

}  // namespace tolvane::gallery
