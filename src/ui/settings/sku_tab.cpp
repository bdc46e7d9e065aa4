/*
 * Edits the rule by which new items get their SKU and shows a live sample of the result. The
 * chosen mode decides which text box is visible, how the preview is made and which text is
 * validated on saving. The preview works from the unsaved contents of the controls, while the
 * stored policy changes only in save(). Errors in a template appear in the preview during typing,
 * but stop the save when the button is pressed.
 */
#include "ui/settings/sku_tab.h"

#include "db/repository/repositories.h"
#include "models/errors.h"
#include "services/sku_template.h"
#include "stores/sku_policy_store.h"
#include "ui/kit/guard.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/settings/settings_log.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/sections.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvane {

namespace {

// The context must equal the "SkuTab" given to QT_TRANSLATE_NOOP below, or the lookup misses and
// the source text is shown.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(SkuTab)
};

const QString SAMPLE_SUPPLIER_CODE = QStringLiteral("ABC");
const QString SAMPLE_CATEGORY_CODE = QStringLiteral("CAP");
// Only marked for translation here and translated at use, because static data is initialised
// before a translator can be installed.
const char *const SAMPLE_CATEGORY = QT_TRANSLATE_NOOP("SkuTab", "電容");

// Each pair is the label and the mode value. The value becomes the item data that is compared with
// the SkuPolicy constants and saved, so it must match them and stay untranslated. The first entry
// is also the fallback for an unknown stored mode.
const char *const MODE_CHOICES[][2] = {
    {QT_TRANSLATE_NOOP("SkuTab", "流水號（接續最大號，自動遞增）"), "sequence"},
    {QT_TRANSLATE_NOOP("SkuTab", "隨機碼（前綴 + 5 碼英數）"), "random"},
    {QT_TRANSLATE_NOOP("SkuTab", "樣板（供應商代碼 / 分類代碼 / 年月 + 流水號）"), "template"},
    {QT_TRANSLATE_NOOP("SkuTab", "不自動填（一律自己打 / 掃碼）"), "none"},
};

// placeholder_hint() picks these by position: 0 is the heading, 1 to 5 the placeholders, 6 and 7
// the notes. Inserting or moving a line means changing the indices there.
const char *const PLACEHOLDER_HINT_LINES[] = {
    QT_TRANSLATE_NOOP("SkuTab", "只有下列欄位可當佔位符（用大括號包住；其餘字元如分隔符「-」原樣保留）："),
    QT_TRANSLATE_NOOP("SkuTab", "•  {supplier_code}  —  進貨當下所選供應商的代碼（在「往來對象」畫面設定）"),
    QT_TRANSLATE_NOOP("SkuTab", "•  {category_code}  —  進貨當下所選分類的代碼（在「設定 → 分類」設定，限英數）"),
    QT_TRANSLATE_NOOP("SkuTab", "•  {category}  —  進貨當下所選的分類名稱（中文分類名慎用，見下）"),
    QT_TRANSLATE_NOOP("SkuTab", "•  {year_month}  —  當月年月，格式 YYMM（例 2607）"),
    QT_TRANSLATE_NOOP("SkuTab", "•  {seq}  —  自動遞增號；寫成 {seq:4} 可指定補零寬度（0001）"),
    QT_TRANSLATE_NOOP("SkuTab",
        "未填的佔位符會留空。編號需編進條碼、限英數，故品名 / "
        "規格等中文欄位不能當佔位符；分類名多為中文，建議改用「分類代碼」（英數短碼），避免中文進 SKU 把條碼撐爆。"),
    QT_TRANSLATE_NOOP("SkuTab", "舊版的中文佔位符（{流水號} 等）仍可用，會自動對應到上列名稱。"),
};

QString placeholder_hint()
{
    // Groups: the heading, the five placeholders, then each note on its own.
    QStringList lines;
    lines << Tr::tr(PLACEHOLDER_HINT_LINES[0]) << QString();
    for (int i = 1; i <= 5; ++i)
        lines << Tr::tr(PLACEHOLDER_HINT_LINES[i]);
    lines << QString() << Tr::tr(PLACEHOLDER_HINT_LINES[6]) << QString() << Tr::tr(PLACEHOLDER_HINT_LINES[7]);
    return lines.join(QLatin1Char('\n'));
}

// Tests the code range only, so "-" and spaces pass and "é" (0xE9, above 0x7F) fails. Empty text
// passes.
bool is_ascii(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() > 0x7F)
            return false;
    }
    return true;
}

}  // namespace

SkuTab::SkuTab(Repositories &repositories, QWidget *parent)
    : QWidget(parent)
    , _repositories(repositories)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(TAB_MARGINS);
    root->setSpacing(SECTION_SPACING);
    auto *card = new Card(Tr::tr("編號規則"), placeholder_hint());

    auto *form_host = new QWidget;
    form_host->setObjectName(QStringLiteral("fieldSection"));  // transparent inside the card
    _form = new QFormLayout(form_host);
    configure_form(_form);
    _prefix_edit = new QLineEdit;
    _prefix_edit->setPlaceholderText(Tr::tr("如 PRT-（英數，可留空）"));
    _mode_combo = pick_combo();
    for (const auto &choice : MODE_CHOICES)
        _mode_combo->addItem(Tr::tr(choice[0]), QString::fromLatin1(choice[1]));
    _template_edit = new QLineEdit;
    _template_edit->setPlaceholderText(Tr::tr("如 {supplier_code}-{seq:4}"));
    _form->addRow(Tr::tr("前綴"), _prefix_edit);
    _form->addRow(Tr::tr("產生方式"), _mode_combo);
    _form->addRow(Tr::tr("樣板"), _template_edit);
    card->add_widget(form_host);

    // User text goes into the preview: shown as plain text.
    _preview = hint_label(QString(), true);
    _preview->setTextFormat(Qt::PlainText);
    card->add_widget(_preview);
    QPushButton *save_button = primary_button(
        Tr::tr("儲存編號設定"), themed_icon(QStringLiteral("mdi6.content-save-outline"), QStringLiteral("on_accent")));
    ActionBarOptions bar;
    bar.left = {save_button};
    bar.align = BarAlign::center;
    card->add_layout(form_action_bar(bar));
    _status = new QLabel;
    _status->setWordWrap(true);
    card->add_widget(_status);
    root->addWidget(card);
    root->addStretch(1);

    // The stored values go in before the signals are connected, so filling the controls does not
    // run the preview for each one; the two calls below bring rows and preview up to date once.
    const SkuPolicy policy = load_sku_policy();
    _prefix_edit->setText(policy.prefix);
    _template_edit->setText(policy.template_text);
    const int index = _mode_combo->findData(policy.mode);
    // findData() gives -1 for a mode not in the list; selecting that would leave the combo blank,
    // so the first choice is taken.
    _mode_combo->setCurrentIndex(index >= 0 ? index : 0);
    apply_row_visibility();
    refresh_preview();

    connect(_prefix_edit, &QLineEdit::textChanged, this, [this] { refresh_preview(); });
    connect(_template_edit, &QLineEdit::textChanged, this, [this] { refresh_preview(); });
    connect(_mode_combo, &QComboBox::currentIndexChanged, this, [this] {
        apply_row_visibility();
        refresh_preview();
    });
    // save() lets validation errors escape, and the guard around it is given the status label to
    // report on.
    connect(save_button, &QPushButton::clicked, this,
        [this] { guard(lcSettings(), QStringLiteral("settings action failed"), _status, [this] { save(); }); });
}

QString SkuTab::current_mode() const
{
    const QString mode = _mode_combo->currentData().toString();
    // Without a current item the data is empty, which counts as sequential.
    return mode.isEmpty() ? QString(SkuPolicy::SEQUENTIAL) : mode;
}

// Hides the label together with its box. With no automatic number both rows disappear; a hidden
// box keeps its text, and save() still stores it.
void SkuTab::apply_row_visibility()
{
    const QString mode = current_mode();
    _form->setRowVisible(_prefix_edit, mode == SkuPolicy::SEQUENTIAL || mode == SkuPolicy::RANDOM);
    _form->setRowVisible(_template_edit, mode == SkuPolicy::TEMPLATE);
}

// Runs on every edit and again when the settings screen refreshes its tabs, as the next number
// depends on the items in the database. The modes without a database lookup return early.
void SkuTab::refresh_preview()
{
    const QString mode = current_mode();
    const QString prefix = _prefix_edit->text().trimmed();
    const QString template_text = _template_edit->text().trimmed();
    if (mode == SkuPolicy::NONE) {
        _preview->setText(Tr::tr("下一個編號：（不自動填，SKU 欄留空自己打）"));
        return;
    }
    if (mode == SkuPolicy::TEMPLATE) {
        try {
            // Must come before rendering: a half-typed template is normal here, so its error
            // becomes the preview text.
            validate_template(template_text);
        } catch (const ValidationError &error) {
            _preview->setText(Tr::tr("樣板有誤：%1").arg(error.message()));
            return;
        }
        SkuContext context;
        context.supplier_code = SAMPLE_SUPPLIER_CODE;
        context.category_code = SAMPLE_CATEGORY_CODE;
        context.category = Tr::tr(SAMPLE_CATEGORY);
        context.year_month = QDate::currentDate().toString(QStringLiteral("yyMM"));
        // Qualified because QWidget::render would otherwise hide the free function. The sequence
        // number is fixed at 1, so "{supplier_code}-{seq:4}" previews as ABC-0001 whatever numbers
        // are in use.
        const QString sku = tolvane::render(template_text, context, 1);
        const QString note = Tr::tr("（範例值：供應商代碼 %1、分類代碼 %2；實際進貨時帶入所選值）")
                                 .arg(SAMPLE_SUPPLIER_CODE, SAMPLE_CATEGORY_CODE);
        // The sample is still shown, with a warning added. A template with {category} gets here
        // through the Chinese sample name.
        if (!is_ascii(sku)) {
            _preview->setText(Tr::tr("編號範例：%1").arg(sku) + QLatin1Char('\n')
                + Tr::tr("⚠ 含非英數字元，條碼可能無法列印 %1").arg(note));
        } else {
            _preview->setText(Tr::tr("編號範例：%1").arg(sku) + QLatin1Char('\n') + note);
        }
        return;
    }
    // Returns before the repository is asked, so no number is looked up for such a prefix.
    if (!is_ascii(prefix)) {
        _preview->setText(Tr::tr("下一個編號：前綴含非英數字元，條碼無法列印。"));
        return;
    }
    const bool sequential = mode == SkuPolicy::SEQUENTIAL;
    // If the lookup throws, setText() is skipped and the label keeps its previous text. A random
    // code is labelled as an example, since a later draw can differ.
    guard_log(lcSettings(), QStringLiteral("SKU preview failed"), [&] {
        const QString sku = _repositories.item.next_auto_sku(prefix, sequential);
        _preview->setText(sequential ? Tr::tr("下一個編號：%1").arg(sku) : Tr::tr("下一個編號（範例）：%1").arg(sku));
    });
}

void SkuTab::save()
{
    SkuPolicy policy;
    policy.prefix = _prefix_edit->text().trimmed();
    policy.mode = current_mode();
    policy.template_text = _template_edit->text().trimmed();
    // Template mode checks the template, the other modes the prefix. Either check runs before the
    // store is touched, so a throw leaves the saved policy as it was.
    if (policy.mode == SkuPolicy::TEMPLATE)
        validate_template(policy.template_text);
    else
        validate_prefix(policy.prefix);
    save_sku_policy(policy);
    set_status(_status, Tr::tr("已儲存 —— 進貨登錄的新料件 SKU 將套用此設定。"), true);
}

}  // namespace tolvane
