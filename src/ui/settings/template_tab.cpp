/*
 * Edits the label template through a list of text lines and a set of layout controls, and draws a
 * live preview of the result. A template flows into the controls through set_controls and back out
 * through template_from_controls; preview and save both use that second path, so the picture shows
 * what a save would store. Row and control signals end in _redraw_preview, which _loading silences
 * while a whole template is being filled in. A focus filter on each row's text field remembers
 * where the next placeholder goes. Nothing reaches the store until save runs.
 */
#include "ui/settings/template_tab.h"

#include "config.h"
#include "services/barcode/label_image.h"
#include "stores/label_template_store.h"
#include "ui/kit/guard.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/settings/settings_log.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/sections.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace tolvane {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(TemplateTab)
};

// Row texts are looked up under their own translation context, apart from the tab's. The context
// string is part of the lookup key, so changing it orphans the existing translations.
struct RowTr {
    Q_DECLARE_TR_FUNCTIONS(_LineRow)
};

constexpr double PREVIEW_WIDTH_MM = 50.0;
constexpr double PREVIEW_HEIGHT_MM = 30.0;
constexpr int PREVIEW_MAX_WIDTH = 340;
constexpr int NEW_ROW_FONT_SIZE = 18;
// Stands in whenever a template would have no lines, both when reading the controls and when
// filling them. That is why set_controls can count on at least one row.
const LabelField FALLBACK_FIELD {QStringLiteral("[name]"), 26};

struct FontChoice {
    const char *label;
    const char *path;  // nullptr: the system label font
};
// The labels are only marked for translation here and translated when the combo is filled, so
// their context must stay the one Tr uses. The first entry is also where select_data lands for a
// path not in this list.
const FontChoice FONT_CHOICES[] = {
    {QT_TRANSLATE_NOOP("TemplateTab", "微軟正黑體（預設）"), nullptr},
    {QT_TRANSLATE_NOOP("TemplateTab", "標楷體"), "C:/Windows/Fonts/kaiu.ttf"},
    {QT_TRANSLATE_NOOP("TemplateTab", "微軟雅黑"), "C:/Windows/Fonts/msyh.ttc"},
};

// Fills the five fields that the card's hint text names, so none of those placeholders comes out
// blank in the preview. It is built anew for each redraw.
Item sample_item()
{
    Item item;
    item.sku = QStringLiteral("DEMO-A1B2C");
    item.name = Tr::tr("電解電容 100µF");
    item.spec = Tr::tr("100µF / 25V 低阻抗");
    item.location = QStringLiteral("A-03");
    item.unit = Tr::tr("個");
    return item;
}

QSpinBox *spin(int minimum, int maximum)
{
    auto *box = new QSpinBox;
    box->setRange(minimum, maximum);
    flat_spinbox(box);
    return box;
}

// findData gives -1 for an unknown value, and the first entry is then chosen instead of leaving
// the combo empty. A stored font path missing from FONT_CHOICES therefore shows as the default
// font, and the next save writes the template without that path.
void select_data(QComboBox *combo, const QString &data)
{
    const int index = combo->findData(data);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

QPushButton *row_button(const char *icon, const QString &tooltip)
{
    RowActionOptions options;
    options.icon = themed_icon(QString::fromLatin1(icon), QStringLiteral("muted"));
    options.tooltip = tooltip;
    return make_row_action_button(options);
}

}  // namespace

LineRow::LineRow(QWidget *parent)
    : QWidget(parent)
{
    // The object name is a hook for style sheets and lookups, not a visible text.
    setObjectName(QStringLiteral("listRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(NO_MARGINS);
    row->setSpacing(TIGHT_SPACING);
    _text = new QLineEdit;
    _text->setPlaceholderText(RowTr::tr("輸入文字，或從「插入欄位」加上 [name] 等"));
    _size = spin(8, 96);
    _size->setValue(NEW_ROW_FONT_SIZE);
    _up = row_button("mdi6.chevron-up", RowTr::tr("上移此行"));
    _down = row_button("mdi6.chevron-down", RowTr::tr("下移此行"));
    _delete = row_button("mdi6.close", RowTr::tr("刪除此行"));
    row->addWidget(_text, 1);
    row->addWidget(new QLabel(RowTr::tr("字級（px）")));
    row->addWidget(_size);
    row->addWidget(_up);
    row->addWidget(_down);
    row->addWidget(_delete);

    connect(_text, &QLineEdit::textChanged, this, &LineRow::changed);
    connect(_size, &QSpinBox::valueChanged, this, &LineRow::changed);
    connect(_up, &QPushButton::clicked, this, &LineRow::move_up_requested);
    connect(_down, &QPushButton::clicked, this, &LineRow::move_down_requested);
    connect(_delete, &QPushButton::clicked, this, &LineRow::delete_requested);
}

// The size is held to the spin box's range of 8 to 96, so a stored 120 would show, and later be
// saved, as 96. Both setters can emit changed, which is why _append_row calls this before it
// connects that signal.
void LineRow::set_field(const LabelField &field)
{
    _text->setText(field.text);
    _size->setValue(field.font_size);
}

LabelField LineRow::to_field() const
{
    return {_text->text(), _size->value()};
}

bool FocusTracker::eventFilter(QObject *watched, QEvent *event)
{
    // Only line edits are reported, and focus leaving a field is ignored. The last field thus
    // stays known after a click on a button has moved the focus elsewhere.
    if (event->type() == QEvent::FocusIn) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            Q_EMIT focused(edit);
    }
    return QObject::eventFilter(watched, event);
}

TemplateTab::TemplateTab(QWidget *parent)
    : QWidget(parent)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(TAB_MARGINS);
    root->setSpacing(SECTION_SPACING);

    // Must exist before the first row is made, because _append_row installs it on each new text
    // field.
    _focus_tracker = new FocusTracker(this);
    connect(_focus_tracker, &FocusTracker::focused, this, [this](QLineEdit *edit) { _insert_target = edit; });

    // 1. Lines.
    auto *lines_card = new Card(Tr::tr("標籤行內容"),
        Tr::tr(
            "每一列代表標籤上印一行。在文字裡插入 [name] / [spec] / [sku] / [location] / [unit] "
            "等佔位符會替換成料件對應值（用下方「插入欄位」鈕最快）；空欄位的鄰接連接符（空白 · - , 等）會自動清掉。"));
    _lines_host = new QWidget;
    _lines_host->setObjectName(QStringLiteral("linesHost"));
    _lines_layout = new QVBoxLayout(_lines_host);
    _lines_layout->setContentsMargins(NO_MARGINS);
    _lines_layout->setSpacing(TIGHT_SPACING);
    lines_card->add_widget(_lines_host);

    _add_row_button = secondary_button(Tr::tr("新增一行"));
    apply_themed_icon(_add_row_button, QStringLiteral("mdi6.plus"));
    _insert_button = secondary_button(Tr::tr("插入欄位 ▾"));
    auto *menu = new QMenu(_insert_button);
    for (const LabelFieldSource source : LABEL_FIELD_SOURCES) {
        QAction *action = menu->addAction(field_label(source) + QStringLiteral("    ") + placeholder_for(source));
        // The source is captured by value, since the loop variable is gone by the time the menu
        // entry is clicked.
        connect(action, &QAction::triggered, this, [this, source] { insert_field(source); });
    }
    _insert_button->setMenu(menu);
    auto *line_actions = new QHBoxLayout;
    line_actions->setSpacing(GROUP_SPACING);
    line_actions->addWidget(_add_row_button);
    line_actions->addWidget(_insert_button);
    line_actions->addStretch(1);
    lines_card->add_layout(line_actions);
    root->addWidget(lines_card);

    // 2. Layout and font.
    auto *style_card = new Card(Tr::tr("排版與字體"),
        Tr::tr(
            "文字對齊：「左右對齊」會分散每行字距，讓左右兩緣對齊（字少時會有較大間隙，故預設為置中）。\n"
            "邊界留白（mm）：標籤四周的安全留白。若列印時左右兩邊被切掉，多半是印表機的「不可列印區」吃掉了邊緣 "
            "—— 把此值調大（建議 2～3mm），並在印表機驅動裡把邊界 / unprintable 設為 0、以「實際大小 / 100%」列印。"));
    auto *form_host = new QWidget;
    form_host->setObjectName(QStringLiteral("fieldSection"));  // transparent inside the card
    auto *form = new QFormLayout(form_host);
    configure_form(form);
    _type_combo = pick_combo();
    _type_combo->addItem(Tr::tr("一維條碼（Code128）"), to_text(BarcodeType::CODE128));
    _type_combo->addItem(QStringLiteral("QR Code"), to_text(BarcodeType::QR));
    _placement_combo = pick_combo();
    _placement_combo->addItem(Tr::tr("條碼在上方"), to_text(BarcodePlacement::TOP));
    _placement_combo->addItem(Tr::tr("條碼在左側"), to_text(BarcodePlacement::LEFT));
    _area_spin = spin(20, 80);
    _height_spin = spin(30, 100);
    _gap_spin = spin(0, 40);
    _align_combo = pick_combo();
    _align_combo->addItem(Tr::tr("置中對齊"), to_text(TextAlign::CENTER));
    _align_combo->addItem(Tr::tr("左右對齊"), to_text(TextAlign::JUSTIFY));
    _margin_spin = spin(0, 5);
    _font_combo = pick_combo();
    for (const FontChoice &choice : FONT_CHOICES)
        _font_combo->addItem(Tr::tr(choice.label), choice.path ? QString::fromLatin1(choice.path) : QString());
    form->addRow(Tr::tr("條碼類型"), _type_combo);
    form->addRow(Tr::tr("條碼位置"), _placement_combo);
    form->addRow(Tr::tr("條碼區佔比（%）"), _area_spin);
    form->addRow(Tr::tr("條碼高度（%）"), _height_spin);
    form->addRow(Tr::tr("行間隔（px）"), _gap_spin);
    form->addRow(Tr::tr("文字對齊"), _align_combo);
    form->addRow(Tr::tr("邊界留白（mm）"), _margin_spin);
    form->addRow(Tr::tr("標籤字體"), _font_combo);
    style_card->add_widget(form_host);
    root->addWidget(style_card);

    // 3. Preview.
    auto *preview_card = new Card(Tr::tr("範本預覽（範例料件）"),
        Tr::tr("以範例料件即時預覽。實際印出的紙張尺寸由標籤紙規格決定，範本只控制內容與排版。"));
    _preview = new QLabel;
    _preview->setObjectName(QStringLiteral("previewLabel"));
    _preview->setAlignment(Qt::AlignCenter);
    // The width equals PREVIEW_MAX_WIDTH, so the widest scaled picture fits without pushing the
    // card wider.
    _preview->setMinimumSize(340, 280);
    preview_card->add_widget(_preview);
    root->addWidget(preview_card);

    // 4. Actions.
    _save_button = primary_button(
        Tr::tr("儲存範本"), themed_icon(QStringLiteral("mdi6.content-save-outline"), QStringLiteral("on_accent")));
    _reset_button = row_button("mdi6.backup-restore", Tr::tr("還原預設範本"));
    ActionBarOptions bar;
    bar.left = {_save_button};
    bar.trailing = _reset_button;
    bar.align = BarAlign::center;
    root->addLayout(form_action_bar(bar));

    // 5. Status.
    _status = new QLabel;
    _status->setWordWrap(true);
    _status->setTextFormat(Qt::PlainText);
    root->addWidget(_status);
    root->addStretch(1);

    // Connected only after the combos and spin boxes are set up: adding the first item to an empty
    // combo already changes its index and would set off a redraw.
    const auto redraw = [this] {
        _redraw_preview();
    };
    connect(_type_combo, &QComboBox::currentIndexChanged, this, redraw);
    connect(_placement_combo, &QComboBox::currentIndexChanged, this, redraw);
    connect(_align_combo, &QComboBox::currentIndexChanged, this, redraw);
    connect(_font_combo, &QComboBox::currentIndexChanged, this, redraw);
    for (QSpinBox *box : {_area_spin, _height_spin, _gap_spin, _margin_spin})
        connect(box, &QSpinBox::valueChanged, this, redraw);
    connect(_add_row_button, &QPushButton::clicked, this, [this] { add_row(); });
    // The guard wraps the whole save, so an exception from the store is handled with the status
    // label at hand and does not escape into Qt's event loop.
    connect(_save_button, &QPushButton::clicked, this,
        [this] { guard(lcSettings(), QStringLiteral("label template save failed"), _status, [this] { save(); }); });
    connect(_reset_button, &QPushButton::clicked, this, [this] {
        guard(lcSettings(), QStringLiteral("label template reset failed"), _status, [this] { reset_to_default(); });
    });

    // Comes last because set_controls writes to every control and then draws into the preview
    // label.
    reload();
}

void TemplateTab::reload()
{
    set_controls(load_template());
}

// Blank lines are dropped, and trimming serves only that test: a kept line retains its outer
// spaces. Rows reading "[name]", "  " and "[sku]" give two fields; if all are blank, the fallback
// line takes their place.
LabelTemplate TemplateTab::template_from_controls() const
{
    LabelTemplate t;
    for (const LineRow *row : _rows) {
        const LabelField field = row->to_field();
        if (!field.text.trimmed().isEmpty())
            t.fields.append(field);
    }
    if (t.fields.isEmpty())
        t.fields = {FALLBACK_FIELD};
    t.barcode_type = barcode_type_from_text(_type_combo->currentData().toString());
    // The combo holds the text form of the value, and anything other than LEFT counts as TOP.
    t.barcode_placement = _placement_combo->currentData().toString() == to_text(BarcodePlacement::LEFT)
        ? BarcodePlacement::LEFT
        : BarcodePlacement::TOP;
    t.text_align = _align_combo->currentData().toString() == to_text(TextAlign::JUSTIFY) ? TextAlign::JUSTIFY
                                                                                         : TextAlign::CENTER;
    // No control edits the scale, so a save always writes 1.0, whatever the loaded template held.
    t.barcode_scale = 1.0;
    // Dividing by 100.0 keeps the fraction: 35 becomes 0.35, where integer division would give 0.
    t.barcode_area_ratio = _area_spin->value() / 100.0;
    t.barcode_height_ratio = _height_spin->value() / 100.0;
    t.line_gap = _gap_spin->value();
    t.margin_mm = _margin_spin->value();
    const QString font = _font_combo->currentData().toString();
    // Empty data means the system label font; font_path then keeps its initial value.
    if (!font.isEmpty())
        t.font_path = font;
    return t;
}

// Replaces all rows and settings with those of the template. Every setter below can emit a change
// signal, so _loading holds back the previews of half-filled controls and one redraw follows at
// the end.
void TemplateTab::set_controls(const LabelTemplate &t)
{
    _loading = true;
    for (LineRow *row : std::as_const(_rows))
        row->deleteLater();
    // deleteLater leaves the old rows alive until the event loop runs again, so they are taken out
    // of the layout now and the new rows do not line up beneath them.
    for (LineRow *row : std::as_const(_rows))
        _lines_layout->removeWidget(row);
    _rows.clear();
    // Set by the loop below in every case, since an empty field list is swapped for the fallback
    // line.
    LineRow *last = nullptr;
    for (const LabelField &field : t.fields.isEmpty() ? QList<LabelField> {FALLBACK_FIELD} : t.fields)
        last = _append_row(field);
    select_data(_type_combo, to_text(t.barcode_type));
    select_data(_placement_combo, to_text(t.barcode_placement));
    select_data(_align_combo, to_text(t.text_align));
    // setValue holds values beyond the range at its nearest end.
    _area_spin->setValue(static_cast<int>(std::lround(t.barcode_area_ratio * 100)));
    _height_spin->setValue(static_cast<int>(std::lround(t.barcode_height_ratio * 100)));
    _gap_spin->setValue(t.line_gap);
    // The control works in whole millimetres, so a stored 2.4 shows as 2 and is saved as 2.
    _margin_spin->setValue(static_cast<int>(std::lround(t.margin_mm)));
    select_data(_font_combo, t.font_path.value_or(QString()));
    // The old target belonged to a row that is going away, so insertion restarts at the last new
    // line.
    _insert_target = last->text_edit();
    _loading = false;
    _redraw_preview();
}

// Gives each row its focus filter and signal connections. The lambdas hold the row pointer, which
// is sound because the row is also the sender: its connections end when it is destroyed. Callers
// redraw themselves, as set_field runs before changed is connected.
LineRow *TemplateTab::_append_row(const LabelField &field)
{
    auto *row = new LineRow(_lines_host);
    row->set_field(field);
    row->text_edit()->installEventFilter(_focus_tracker);
    _lines_layout->addWidget(row);
    _rows.append(row);
    connect(row, &LineRow::changed, this, [this] { _redraw_preview(); });
    connect(row, &LineRow::move_up_requested, this, [this, row] { _move_row(row, -1); });
    connect(row, &LineRow::move_down_requested, this, [this, row] { _move_row(row, +1); });
    connect(row, &LineRow::delete_requested, this, [this, row] { _remove_row(row); });
    return row;
}

void TemplateTab::add_row()
{
    LineRow *row = _append_row({QString(), NEW_ROW_FONT_SIZE});
    row->text_edit()->setFocus();
    _redraw_preview();
}

void TemplateTab::_remove_row(LineRow *row)
{
    if (_rows.size() <= 1)
        return;  // a template keeps at least one line
    // Must be worked out by hand, because the QPointer clears itself only when the field is really
    // destroyed, which deleteLater puts off.
    const bool was_target = _insert_target == row->text_edit();
    _rows.removeOne(row);
    _lines_layout->removeWidget(row);
    // This runs inside a click on the row's own delete button, so deleting the row at once would
    // destroy the sender in the middle of its signal.
    row->deleteLater();
    if (was_target || !_insert_target)
        _insert_target = _rows.last()->text_edit();
    _redraw_preview();
}

// A step of -1 moves up and +1 down. The first row moving up gives to = -1 and the last of three
// moving down gives 3; both leave the order alone, as does a row no longer in the list.
void TemplateTab::_move_row(LineRow *row, int step)
{
    const qsizetype from = _rows.indexOf(row);
    const qsizetype to = from + step;
    if (from < 0 || to < 0 || to >= _rows.size())
        return;
    _rows.swapItemsAt(from, to);
    _relayout_rows();
    _redraw_preview();
}

// A box layout keeps the order in which widgets were added, so all rows are taken out and added
// again in the order of _rows. The widgets themselves, with their text and cursor, are untouched.
void TemplateTab::_relayout_rows()
{
    for (LineRow *row : std::as_const(_rows))
        _lines_layout->removeWidget(row);
    for (LineRow *row : std::as_const(_rows))
        _lines_layout->addWidget(row);
}

void TemplateTab::insert_field(LabelFieldSource source)
{
    // Falls back to the last row when the remembered field has been destroyed; _rows is never
    // empty once the tab is built.
    QLineEdit *target = _insert_target ? _insert_target.data() : _rows.last()->text_edit();
    // Inserts at the cursor and replaces any selected text. The field's textChanged signal then
    // redraws the preview, so no call is needed here.
    target->insert(placeholder_for(source));
    target->setFocus();
}

void TemplateTab::_redraw_preview()
{
    if (_loading)
        return;
    guard_log(lcSettings(), QStringLiteral("label template preview failed"), [this] {
        QPixmap pixmap = QPixmap::fromImage(
            make_label(sample_item(), template_from_controls(), PREVIEW_WIDTH_MM, PREVIEW_HEIGHT_MM));
        // Only shrinks, keeping the proportions: a picture 400 by 240 becomes 340 by 204, while a
        // narrower one is shown at its own size.
        if (pixmap.width() > PREVIEW_MAX_WIDTH)
            pixmap = pixmap.scaledToWidth(PREVIEW_MAX_WIDTH, Qt::SmoothTransformation);
        _preview->setPixmap(pixmap);
    });
}

void TemplateTab::save()
{
    // If this throws, the success message below is not reached. Blank rows stay on screen although
    // they are not part of what is stored.
    save_template(template_from_controls());
    set_status(_status, Tr::tr("已儲存標籤範本"), true);
}

// Touches the controls alone, so reload still brings back the stored template until the user
// saves.
void TemplateTab::reset_to_default()
{
    set_controls(DEFAULT_LABEL_TEMPLATE);
    set_status(_status, Tr::tr("已還原為預設範本 —— 按「儲存範本」才會生效。"), true);
}

}  // namespace tolvane
