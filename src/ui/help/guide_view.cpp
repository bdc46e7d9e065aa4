/*
 * Builds a static help page and a small scanner test in one scrolling column. The constructor
 * stacks an introduction, the numbered steps, the feature list and the test card, taking the texts
 * of the middle two from constant tables that are translated while the page is built. After that
 * the one live path is Enter in the scan box: it runs the check under a guard, and the outcome
 * goes to the label below the box. Nothing is read from or written to storage.
 */
#include "ui/help/guide_view.h"

#include "ui/kit/guard.h"
#include "ui/kit/spacing.h"
#include "ui/shell/app_icon.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/sections.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

Q_LOGGING_CATEGORY(lcGuideView, "ui.guide_view")

namespace tolvane {

namespace {

// Gives the free functions below a tr() in the "GuideView" context. The tables mark their texts
// with the same context, and a mismatch would leave them untranslated.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(GuideView)
};

// Holds untranslated source text, since the table is set up before a translator can be installed.
// The badge is read as Latin-1, so it must stay within that range; the other two go through tr().
struct Step {
    const char *badge;
    const char *title;
    const char *description;
};
// Shown in array order, while the badge numbers are typed by hand: moving or inserting a step
// means renumbering. QT_TRANSLATE_NOOP just marks the text for extraction, so each use still needs
// Tr::tr.
const Step STEPS[] = {
    {"1", QT_TRANSLATE_NOOP("GuideView", "進貨登錄"),
        QT_TRANSLATE_NOOP("GuideView", "進貨後到「進貨登錄」頁，輸入料件資料與本次進貨數量。")},
    {"2", QT_TRANSLATE_NOOP("GuideView", "列印標籤"),
        QT_TRANSLATE_NOOP("GuideView", "登錄後即時預覽條碼，設定份數，用熱感標籤機或 A4 貼紙印出。")},
    {"3", QT_TRANSLATE_NOOP("GuideView", "貼到商品"),
        QT_TRANSLATE_NOOP("GuideView", "把印好的條碼標籤貼到對應的料件或料件盒上。")},
    {"4", QT_TRANSLATE_NOOP("GuideView", "掃碼查詢"),
        QT_TRANSLATE_NOOP("GuideView", "日後用掃描槍掃條碼，到「掃碼查詢」頁立即看到資料與庫存。")},
    {"5", QT_TRANSLATE_NOOP("GuideView", "出庫與維修"),
        QT_TRANSLATE_NOOP("GuideView",
            "維修領料時到「出庫登錄」扣庫存，可綁定維修工單；「維修工單」頁彙總每張單的料件耗用與成本，「分析看板」看庫"
            "存健康。")},
};

struct Feature {
    const char *name;
    const char *description;
};
const Feature FEATURES[] = {
    {QT_TRANSLATE_NOOP("GuideView", "進貨登錄"),
        QT_TRANSLATE_NOOP("GuideView", "建立料件、登錄進貨數量，並列印條碼標籤。")},
    {QT_TRANSLATE_NOOP("GuideView", "出庫登錄"),
        QT_TRANSLATE_NOOP("GuideView", "登錄出貨 / 領用 / 報廢；維修領料可綁定維修工單。")},
    {QT_TRANSLATE_NOOP("GuideView", "盤點調整"),
        QT_TRANSLATE_NOOP("GuideView", "清點後修正系統帳面與實物庫存的落差。")},
    {QT_TRANSLATE_NOOP("GuideView", "掃碼查詢"),
        QT_TRANSLATE_NOOP("GuideView", "用掃描槍掃條碼，查單一料件的完整資料與庫存。")},
    {QT_TRANSLATE_NOOP("GuideView", "庫存清單"),
        QT_TRANSLATE_NOOP("GuideView", "表格瀏覽所有料件即時庫存，可篩選、自選欄位、匯出 CSV。")},
    {QT_TRANSLATE_NOOP("GuideView", "維修工單"),
        QT_TRANSLATE_NOOP("GuideView", "管理維修工單，彙總每張單的料件耗用與估計成本。")},
    {QT_TRANSLATE_NOOP("GuideView", "出入庫紀錄"), QT_TRANSLATE_NOOP("GuideView", "全店所有料件的進出庫流水帳。")},
    {QT_TRANSLATE_NOOP("GuideView", "分析看板"),
        QT_TRANSLATE_NOOP("GuideView", "庫存健康、分類佔比、進貨成本、供應商、滯銷、週轉率分析。")},
    {QT_TRANSLATE_NOOP("GuideView", "設定"), QT_TRANSLATE_NOOP("GuideView", "標籤範本與標籤紙規格、資料備份 / 還原。")},
};

// The label has no parent yet, so the caller must put it in a layout or card that takes it over.
// Plain text format keeps content with tags from being rendered as rich text. Object names repeat
// across labels, so they can't identify a single one.
QLabel *named_label(const QString &text, const char *object_name, bool wrap = false)
{
    auto *label = new QLabel(text);
    label->setObjectName(QLatin1String(object_name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

QWidget *intro()
{
    auto *host = new QWidget;
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(NO_MARGINS);
    row->setSpacing(14);
    auto *icon = new QLabel;
    icon->setPixmap(build_app_icon().pixmap(72, 72));
    icon->setFixedSize(72, 72);
    // QIcon may return a pixmap smaller than requested; scaling makes it fill the fixed 72 px box
    // anyway.
    icon->setScaledContents(true);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(named_label(Tr::tr("維修工作室庫存管理系統"), "appName"));
    column->addWidget(
        named_label(Tr::tr("進貨、條碼標籤、掃碼查詢、出庫領料、維修工單與庫存分析 —— 一條龍管理你的維修料件庫存。"),
            "stepDesc", true));
    row->addLayout(column, 1);
    return host;
}

QWidget *steps_section()
{
    auto *card = new Card;
    for (const Step &step : STEPS) {
        auto *row_widget = new QWidget;
        row_widget->setObjectName(QStringLiteral("stepRow"));
        auto *row = new QHBoxLayout(row_widget);
        row->setContentsMargins(NO_MARGINS);
        row->setSpacing(12);
        QLabel *badge = named_label(QString::fromLatin1(step.badge), "stepBadge");
        badge->setFixedSize(28, 28);
        badge->setAlignment(Qt::AlignCenter);
        row->addWidget(badge, 0, Qt::AlignTop);
        auto *text = new QVBoxLayout;
        text->setSpacing(1);
        text->addWidget(named_label(Tr::tr(step.title), "stepTitle"));
        text->addWidget(named_label(Tr::tr(step.description), "stepDesc", true));
        // The stretch hands the text all width left beside the fixed badge, so long descriptions
        // wrap there.
        row->addLayout(text, 1);
        card->add_widget(row_widget);
    }
    return titled_section(Tr::tr("操作流程"), card);
}

// Minimum width in pixels; longer names widen the column.
constexpr int FEATURE_NAME_WIDTH = 84;

QWidget *features_section()
{
    auto *card = new Card;
    card->add_widget(named_label(Tr::tr("左側選單依「想做什麼」分組，以下是每個畫面的用途："), "stepDesc", true));
    QList<QLabel *> names;
    for (const Feature &feature : FEATURES) {
        auto *row_widget = new QWidget;
        row_widget->setObjectName(QStringLiteral("stepRow"));
        auto *row = new QHBoxLayout(row_widget);
        row->setContentsMargins(NO_MARGINS);
        row->setSpacing(12);
        QLabel *name = named_label(Tr::tr(feature.name), "stepTitle");
        names << name;
        row->addWidget(name, 0, Qt::AlignTop);
        row->addWidget(named_label(Tr::tr(feature.description), "stepDesc", true), 1);
        card->add_widget(row_widget);
    }
    // One column for the names, as wide as the longest (English names run longer).
    int name_width = FEATURE_NAME_WIDTH;
    // Polishing first applies the style's font, without which the size hint could be too narrow.
    // Hints of 60 and 110 give 84, then 110, and the second loop sets every name to 110. It has to
    // be a separate pass, as the maximum is known only after the last name.
    for (QLabel *name : names) {
        name->ensurePolished();
        name_width = std::max(name_width, name->sizeHint().width());
    }
    for (QLabel *name : names)
        name->setFixedWidth(name_width);
    return titled_section(Tr::tr("功能總覽"), card);
}

}  // namespace

// The repositories parameter is unnamed because the page uses no stored data.
GuideView::GuideView(Repositories &, QWidget *parent)
    : QWidget(parent)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(PAGE_MARGINS);
    root->setSpacing(SECTION_SPACING);
    auto *scroll = new QScrollArea;
    // Lets the content follow the viewport's width, so wrapped labels reflow when the window is
    // resized.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    root->addWidget(scroll);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("formHost"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(NO_MARGINS);
    column->setSpacing(12);
    column->addWidget(intro());
    column->addWidget(steps_section());
    column->addWidget(features_section());

    auto *scanner = new Card;
    scanner->add_widget(named_label(
        Tr::tr("拿掃描槍對著任意一個條碼掃一下（或手動輸入後按 Enter），確認掃描槍運作正常："), "stepDesc", true));
    _scan_box = new QLineEdit;
    _scan_box->setObjectName(QStringLiteral("searchEdit"));
    _scan_box->setPlaceholderText(Tr::tr("等待掃描…"));
    scanner->add_widget(_scan_box);
    _result_label = named_label(QString(), "statusLabel", true);
    scanner->add_widget(_result_label);
    column->addWidget(titled_section(Tr::tr("掃描槍測試"), scanner));
    // Takes up spare height, keeping the sections at the top of a tall window.
    column->addStretch(1);
    scroll->setWidget(content);

    // Characters alone trigger nothing; the check waits for Enter, so a scanner that doesn't send
    // it leaves the label unchanged.
    connect(_scan_box, &QLineEdit::returnPressed, this,
        [this] { guard(lcGuideView(), QStringLiteral("掃描槍測試失敗"), _result_label, [this] { _on_scan(); }); });
}

void GuideView::_on_scan()
{
    // Enter on an empty box or on spaces alone counts as nothing received. The trimmed text is
    // also what gets shown and counted.
    const QString content = _scan_box->text().trimmed();
    if (content.isEmpty()) {
        set_status(_result_label, Tr::tr("沒有收到任何內容 —— 請確認掃描槍已插上 USB，對準條碼再掃一次。"), false);
        return;
    }
    // Counting UCS-4 code points makes a character outside the basic plane count once: "A1" plus
    // an emoji gives 3, where QString::size() would give 4. Translations must keep both
    // placeholders, or the values are dropped.
    set_status(_result_label,
        Tr::tr("✓ 掃描槍運作正常 —— 收到「{content}」，共 {count} 個字元並偵測到 Enter。")
            // The count first, so braces in the scanned text stay as scanned.
            .replace(QStringLiteral("{count}"), QString::number(content.toUcs4().size()))
            .replace(QStringLiteral("{content}"), content),
        true);
    // With the text selected, the next scan replaces it instead of being appended to it.
    _scan_box->selectAll();
}

}  // namespace tolvane
