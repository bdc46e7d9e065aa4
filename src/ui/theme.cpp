/*
 * Holds the light and dark colour sets, builds the application stylesheet from them and keeps
 * button icons in the matching colour. The active palette is one process-wide pointer, read by
 * icon drawing and popup styling. ThemeManager resolves a theme name to a palette, switches the
 * pointer, sets the new stylesheet and then redraws the registered icons; the order matters
 * because the redraw reads the pointer. Stylesheet text is a template whose dollar tokens are
 * looked up first among the palette colours, then in a fixed scale of sizes and radii. Only icons
 * set through apply_themed_icon() follow a later switch.
 */
#include "ui/theme.h"

#include "ui/icons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QLoggingCategory>
#include <QPointer>
#include <QSettings>
#include <QWidget>
#include <array>
#include <vector>

Q_LOGGING_CATEGORY(lcTheme, "ui.theme")

namespace tolvane {

// The default theme, used at startup and for each name that is not "dark". The name is also the
// value written to the settings, so changing it affects what stored choices resolve to. Colours
// are "#rrggbb" strings because they go into the stylesheet as they are and are also parsed by
// QColor.
const Palette LIGHT {
    .name = QStringLiteral("light"),
    .window_bg = QStringLiteral("#f1f3f7"),
    .surface = QStringLiteral("#ffffff"),
    .surface_alt = QStringLiteral("#f5f7fa"),
    .border = QStringLiteral("#e4e7ee"),
    .text = QStringLiteral("#1e2430"),
    .text_muted = QStringLiteral("#6c7480"),
    .accent = QStringLiteral("#3b5bd9"),
    .accent_hover = QStringLiteral("#2f49b8"),
    .accent_text = QStringLiteral("#ffffff"),
    .accent_soft = QStringLiteral("#e9edfb"),
    .field_bg = QStringLiteral("#ffffff"),
    .sidebar_bg = QStringLiteral("#e7eaf0"),
    .sidebar_text = QStringLiteral("#404757"),
    .sidebar_hover = QStringLiteral("#dadee7"),
    .sidebar_sel_bg = QStringLiteral("#3b5bd9"),
    .sidebar_sel_text = QStringLiteral("#ffffff"),
    .success = QStringLiteral("#15803d"),
    .success_soft = QStringLiteral("#e4f3ea"),
    .warning = QStringLiteral("#b45309"),
    .warning_soft = QStringLiteral("#fbefda"),
    .danger = QStringLiteral("#dc2626"),
    .danger_soft = QStringLiteral("#fbe7e7"),
};

// Must fill the same fields as LIGHT: a colour left out would be a null string, which
// build_stylesheet() treats as an unknown token. The accent is lighter than in the light theme and
// its hover shade is lighter still, whereas the light theme darkens on hover. The soft colours are
// dark tints, meant to sit behind the bright text of the same tone.
const Palette DARK {
    .name = QStringLiteral("dark"),
    .window_bg = QStringLiteral("#13151b"),
    .surface = QStringLiteral("#1e222b"),
    .surface_alt = QStringLiteral("#272c38"),
    .border = QStringLiteral("#404757"),
    .text = QStringLiteral("#e6e8ec"),
    .text_muted = QStringLiteral("#99a1b0"),
    .accent = QStringLiteral("#5577ec"),
    .accent_hover = QStringLiteral("#7090f2"),
    .accent_text = QStringLiteral("#ffffff"),
    .accent_soft = QStringLiteral("#26304a"),
    .field_bg = QStringLiteral("#272c38"),
    .sidebar_bg = QStringLiteral("#0e1015"),
    .sidebar_text = QStringLiteral("#aab0bd"),
    .sidebar_hover = QStringLiteral("#1e222b"),
    .sidebar_sel_bg = QStringLiteral("#5577ec"),
    .sidebar_sel_text = QStringLiteral("#ffffff"),
    .success = QStringLiteral("#4ade80"),
    .success_soft = QStringLiteral("#1d3327"),
    .warning = QStringLiteral("#fbbf24"),
    .warning_soft = QStringLiteral("#3a2f17"),
    .danger = QStringLiteral("#f87171"),
    .danger_soft = QStringLiteral("#3a2323"),
};

namespace {

// Ties a token name to a member of Palette, not to a value, so one table serves both themes.
struct TokenField {
    QLatin1StringView name;
    QString Palette::*field;
};

// The colour tokens the stylesheet may use. A new colour needs a Palette member, a value in both
// themes, a row here and a higher count. Too many rows fail to compile, but a count above the
// number of rows compiles and leaves an entry with an empty name and a null member pointer. The
// palette's own name is left out, so it is no token.
const std::array<TokenField, 22> TOKEN_FIELDS {{
    {QLatin1StringView("window_bg"), &Palette::window_bg},
    {QLatin1StringView("surface"), &Palette::surface},
    {QLatin1StringView("surface_alt"), &Palette::surface_alt},
    {QLatin1StringView("border"), &Palette::border},
    {QLatin1StringView("text"), &Palette::text},
    {QLatin1StringView("text_muted"), &Palette::text_muted},
    {QLatin1StringView("accent"), &Palette::accent},
    {QLatin1StringView("accent_hover"), &Palette::accent_hover},
    {QLatin1StringView("accent_text"), &Palette::accent_text},
    {QLatin1StringView("accent_soft"), &Palette::accent_soft},
    {QLatin1StringView("field_bg"), &Palette::field_bg},
    {QLatin1StringView("sidebar_bg"), &Palette::sidebar_bg},
    {QLatin1StringView("sidebar_text"), &Palette::sidebar_text},
    {QLatin1StringView("sidebar_hover"), &Palette::sidebar_hover},
    {QLatin1StringView("sidebar_sel_bg"), &Palette::sidebar_sel_bg},
    {QLatin1StringView("sidebar_sel_text"), &Palette::sidebar_sel_text},
    {QLatin1StringView("success"), &Palette::success},
    {QLatin1StringView("success_soft"), &Palette::success_soft},
    {QLatin1StringView("warning"), &Palette::warning},
    {QLatin1StringView("warning_soft"), &Palette::warning_soft},
    {QLatin1StringView("danger"), &Palette::danger},
    {QLatin1StringView("danger_soft"), &Palette::danger_soft},
}};

// Plain text on both sides: the value carries its unit and is pasted into the stylesheet
// unchanged.
struct ScaleEntry {
    QLatin1StringView name;
    QLatin1StringView value;
};

// Sizes and corner radii that do not depend on the theme. Only rules that name a token follow a
// change here; several rules in the template hold literal sizes, such as the 10pt of the base
// QWidget rule, and must be edited there.
const std::array<ScaleEntry, 11> SCALE {{
    {QLatin1StringView("text_xs"), QLatin1StringView("9pt")},
    {QLatin1StringView("text_sm"), QLatin1StringView("10pt")},
    {QLatin1StringView("text_md"), QLatin1StringView("11pt")},
    {QLatin1StringView("text_lg"), QLatin1StringView("13pt")},
    {QLatin1StringView("text_xl"), QLatin1StringView("16pt")},
    {QLatin1StringView("text_2xl"), QLatin1StringView("20pt")},
    {QLatin1StringView("text_3xl"), QLatin1StringView("24pt")},
    {QLatin1StringView("radius_sm"), QLatin1StringView("6px")},
    {QLatin1StringView("radius_md"), QLatin1StringView("8px")},
    {QLatin1StringView("radius_lg"), QLatin1StringView("12px")},
    {QLatin1StringView("radius_pill"), QLatin1StringView("13px")},
}};

// Opacity of a dimmed icon out of 255, about 27 percent. The hue stays that of the icon's role.
constexpr int DISABLED_ALPHA = 70;

// Dollar placeholders, so the braces of the stylesheet need no escaping. A
// placeholder runs to the end of its identifier: "$text_muted" is one token,
// never "$text" followed by "_muted".
// Arrows are triangles drawn with borders. Qt mitres a border corner only
// against an opaque neighbour, so the side borders take the field colour:
// transparent ones would draw a bar.
const char QSS_TEMPLATE[] = R"qss(
QWidget {
    font-family: "Microsoft JhengHei", "Segoe UI", "Noto Sans CJK TC", sans-serif;
    font-size: 10pt;
    background-color: $window_bg;
    color: $text;
}
QLabel, QLineEdit, QComboBox, QAbstractSpinBox, QPushButton, QListWidget {
    font-weight: normal;
}
QLabel {
    background: transparent;
}
QToolTip {
    background-color: $surface;
    color: $text;
    border: 1px solid $border;
    padding: 4px 6px;
}
QScrollArea, #formHost {
    background-color: $window_bg;
    border: none;
}
#skuRow, #stepRow, #settingsRow, #centeredField, #fieldSection, #listRow, #linesHost,
#sectionHeader, #photoRows, #photoActionRow, #statTile, #sectionLabel {
    background: transparent;
}

QLineEdit, QAbstractSpinBox, QComboBox {
    background-color: $field_bg;
    border: 1px solid $border;
    border-radius: 6px;
    padding: 6px 8px;
    min-height: 22px;
    selection-background-color: $accent;
    selection-color: $accent_text;
}
QLineEdit, QAbstractSpinBox {
    qproperty-alignment: AlignCenter;
}
QLineEdit:focus, QAbstractSpinBox:focus, QComboBox:focus {
    border-color: $accent;
}
QLineEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled {
    background-color: $surface_alt;
    color: $text_muted;
}
QTextEdit, QPlainTextEdit {
    background-color: $field_bg;
    border: 1px solid $border;
    border-radius: 6px;
    padding: 6px 8px;
    selection-background-color: $accent;
    selection-color: $accent_text;
}
QTextEdit:focus, QPlainTextEdit:focus {
    border-color: $accent;
}
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: center right;
    width: 22px;
    border: none;
    background: transparent;
}
QComboBox::down-arrow {
    image: none;
    width: 0px;
    height: 0px;
    border-left: 5px solid $field_bg;
    border-right: 5px solid $field_bg;
    border-top: 6px solid $text;
    margin-right: 8px;
}
QComboBox::down-arrow:disabled {
    border-left-color: $surface_alt;
    border-right-color: $surface_alt;
    border-top-color: $text_muted;
}
QDateTimeEdit::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: center right;
    width: 22px;
    border: none;
    background: transparent;
}
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button {
    subcontrol-origin: border;
    width: 20px;
    border: none;
    background: transparent;
}
QAbstractSpinBox::up-button {
    subcontrol-position: top right;
    margin: 4px 4px 0px 0px;
}
QAbstractSpinBox::down-button {
    subcontrol-position: bottom right;
    margin: 0px 4px 4px 0px;
}
QAbstractSpinBox::up-arrow {
    image: none;
    width: 0px;
    height: 0px;
    border-left: 4px solid $field_bg;
    border-right: 4px solid $field_bg;
    border-bottom: 5px solid $text_muted;
}
QAbstractSpinBox::down-arrow {
    image: none;
    width: 0px;
    height: 0px;
    border-left: 4px solid $field_bg;
    border-right: 4px solid $field_bg;
    border-top: 5px solid $text_muted;
}
QAbstractSpinBox::up-arrow:hover { border-bottom-color: $accent; }
QAbstractSpinBox::down-arrow:hover { border-top-color: $accent; }
QDateTimeEdit[calendarPopup="true"]::down-arrow {
    border-left: 5px solid $field_bg;
    border-right: 5px solid $field_bg;
    border-top: 6px solid $text;
    margin-right: 8px;
}
QComboBox QAbstractItemView {
    background-color: $surface;
    border: 1px solid $border;
    border-radius: 6px;
    padding: 4px;
    outline: none;
    selection-background-color: $accent;
    selection-color: $accent_text;
}
QComboBox QAbstractItemView::item {
    min-height: 30px;
    padding: 4px 10px;
    border-radius: 4px;
}
QComboBox QAbstractItemView::item:hover {
    background-color: $accent_soft;
    color: $text;
}
QComboBox QAbstractItemView::item:selected {
    background-color: $accent;
    color: $accent_text;
}

QCheckBox {
    background: transparent;
    spacing: 8px;
    color: $text_muted;
}
QCheckBox::indicator {
    width: 18px;
    height: 18px;
    border: 1px solid $border;
    border-radius: 4px;
    background-color: $field_bg;
}
QCheckBox::indicator:hover {
    border-color: $accent;
}
QCheckBox::indicator:checked {
    background-color: $accent;
    border-color: $accent;
}
QCheckBox::indicator:disabled {
    background-color: $surface_alt;
}

QTableView {
    background-color: $surface;
    border: none;
    gridline-color: $border;
    selection-background-color: $accent_soft;
    selection-color: $text;
}
QTableView::item {
    padding: 4px 6px;
}
QTableView::item:selected {
    background-color: $accent_soft;
    color: $text;
}
QHeaderView {
    background-color: $surface_alt;
    border: none;
}
QHeaderView::section {
    background-color: $surface_alt;
    color: $text_muted;
    font-weight: bold;
    padding: 6px 8px;
    border: none;
    border-bottom: 1px solid $border;
}
QTableCornerButton::section {
    background-color: $surface_alt;
    border: none;
}

QMenu {
    background-color: $surface;
    border: 1px solid $border;
    padding: 4px;
}
QMenu::item {
    padding: 6px 18px;
    border-radius: 4px;
}
QMenu::item:selected {
    background-color: $accent_soft;
    color: $text;
}

QPushButton {
    background-color: $surface;
    border: 1px solid $border;
    border-radius: 6px;
    padding: 8px 18px;
    min-height: 20px;
}
QPushButton:hover {
    background-color: $surface_alt;
}
QPushButton:pressed {
    background-color: $border;
}
QPushButton:disabled {
    color: $text_muted;
}
QPushButton::menu-indicator {
    image: none;
    width: 0px;
    height: 0px;
}

QScrollBar:vertical {
    background: transparent;
    width: 10px;
    margin: 2px;
}
QScrollBar:horizontal {
    background: transparent;
    height: 10px;
    margin: 2px;
}
QScrollBar::handle:vertical {
    background-color: $border;
    border-radius: 4px;
    min-height: 28px;
}
QScrollBar::handle:horizontal {
    background-color: $border;
    border-radius: 4px;
    min-width: 28px;
}
QScrollBar::handle:hover {
    background-color: $text_muted;
}
QScrollBar::add-line, QScrollBar::sub-line {
    width: 0px;
    height: 0px;
    border: none;
    background: none;
}
QScrollBar::add-page, QScrollBar::sub-page {
    background: none;
}

QPushButton#primaryButton {
    background-color: $accent;
    border: 1px solid $accent;
    color: $accent_text;
    font-weight: bold;
}
QPushButton#primaryButton:hover {
    background-color: $accent_hover;
    border-color: $accent_hover;
}
QPushButton#primaryButton:disabled {
    background-color: $border;
    border-color: $border;
    color: $text_muted;
}
QPushButton#dangerButton {
    color: $danger;
    border: 1px solid $danger;
}
QPushButton#dangerButton:hover {
    background-color: $danger;
    color: $accent_text;
}
QPushButton#linkButton {
    background: transparent;
    border: none;
    padding: 2px 4px;
    min-height: 0px;
    color: $accent;
    font-weight: bold;
}
QPushButton#linkButton:hover {
    color: $accent_hover;
}
QPushButton#rowActionButton {
    background: transparent;
    border: none;
    border-radius: 4px;
    padding: 0px;
    min-width: 0px;
    min-height: 0px;
    color: $text_muted;
    font-weight: bold;
}
QPushButton#rowActionButton:hover {
    color: $danger;
    background-color: $surface_alt;
}
QPushButton#helpButton {
    background: transparent;
    border: none;
    padding: 2px;
    min-width: 0px;
    min-height: 0px;
}
QPushButton#helpButton:hover, QPushButton#helpButton:checked {
    background-color: $surface_alt;
    border-radius: 13px;
}
QPushButton#themeToggle {
    background: transparent;
    border: 1px solid $sidebar_hover;
    color: $sidebar_text;
    text-align: center;
    padding: 8px 10px;
}
QPushButton#themeToggle:hover {
    background-color: $sidebar_hover;
}
#segGroup {
    background-color: $surface_alt;
    border: 1px solid $border;
    border-radius: $radius_md;
}
QPushButton#segButton {
    background: transparent;
    border: none;
    border-radius: $radius_sm;
    padding: 4px 16px;
    min-height: 16px;
    color: $text_muted;
    font-size: 10pt;
}
QPushButton#segButton:hover {
    color: $text;
}
QPushButton#segButton:checked {
    background-color: $accent_soft;
    color: $accent;
    font-weight: bold;
}
QPushButton#thumbButton {
    background-color: $surface;
    border: 1px solid $border;
    border-radius: 6px;
    padding: 2px;
}
QPushButton#thumbButton:hover {
    border-color: $accent;
}
#addPhotoTile {
    border: 2px dashed $border;
    border-radius: 8px;
    background: transparent;
    color: $text_muted;
    padding: 10px;
}
#addPhotoTile:hover {
    border-color: $accent;
    color: $accent;
}

#sidebar {
    background-color: $sidebar_bg;
}
#navList {
    background: transparent;
    border: none;
    outline: none;
    padding: 4px;
}
#navList::item {
    color: $sidebar_text;
    padding: 10px 12px;
    border-radius: 6px;
    margin: 2px 0px;
}
#navList::item:hover {
    background-color: $sidebar_hover;
}
#navList::item:selected {
    background-color: $sidebar_sel_bg;
    color: $sidebar_sel_text;
}
#navList::item:disabled {
    color: $text_muted;
    background: transparent;
    font-weight: bold;
    padding: 14px 12px 4px 12px;
}

#card {
    background-color: $surface;
    border: 1px solid $border;
    border-radius: $radius_lg;
}
QLabel#cardTitle {
    font-size: $text_md;
    font-weight: bold;
}
#statCard {
    background-color: $surface;
    border: 1px solid $border;
    border-radius: $radius_lg;
}
#statCard:hover {
    background-color: $accent_soft;
    border-color: $accent;
}
QLabel#statNumber {
    font-size: $text_2xl;
    font-weight: bold;
    color: $accent;
}
QLabel#statNumber[tone="success"] { color: $success; }
QLabel#statNumber[tone="warning"] { color: $warning; }
QLabel#statNumber[tone="danger"] { color: $danger; }
QLabel#statNumber[tone="neutral"] { color: $text; }
QLabel#stockNumber {
    font-size: $text_3xl;
    font-weight: bold;
    color: $accent;
}
QLabel#sectionTitle, QLabel#lookupHeroName {
    font-size: $text_xl;
    font-weight: bold;
}
QLabel#sectionLabelText, QLabel#changelogVersion {
    font-size: $text_md;
    font-weight: bold;
}
QLabel#bandLabel {
    font-size: $text_lg;
    font-weight: bold;
    padding: 10px 2px 2px 2px;
}
QLabel#appName {
    font-size: 13pt;
    font-weight: bold;
}
QLabel#panelTitle, QLabel#stepTitle, QLabel#settingsRowTitle {
    font-weight: bold;
}
QLabel#statusLabel {
    font-weight: bold;
}
QLabel#statusLabel[role="success"] { color: $success; }
QLabel#statusLabel[role="warning"] { color: $warning; }
QLabel#statusLabel[role="danger"] { color: $danger; }
QLabel#statusPill {
    font-size: $text_xs;
    font-weight: bold;
    padding: 2px 10px;
    border-radius: $radius_pill;
    background-color: $surface_alt;
    color: $text_muted;
}
QLabel#statusPill[tone="success"] { background-color: $success_soft; color: $success; }
QLabel#statusPill[tone="warning"] { background-color: $warning_soft; color: $warning; }
QLabel#statusPill[tone="danger"] { background-color: $danger_soft; color: $danger; }
QLabel#statusPill[tone="accent"] { background-color: $accent_soft; color: $accent; }
QLabel#statusPill[tone="neutral"] { background-color: $surface_alt; color: $text_muted; }
QLabel#toast {
    font-size: $text_md;
    padding: 12px 20px;
    border-radius: $radius_lg;
    border: 1px solid $border;
    background-color: $surface;
    color: $text;
}
QLabel#toast[tone="success"] { background-color: $success_soft; border-color: $success; color: $success; }
QLabel#toast[tone="danger"] { background-color: $danger_soft; border-color: $danger; color: $danger; }
QLabel#toast[tone="warning"] { background-color: $warning_soft; border-color: $warning; color: $warning; }
QLabel#toast[tone="accent"] { background-color: $accent_soft; border-color: $accent; color: $accent; }
QLabel#stockWarning {
    font-weight: bold;
    padding: 6px 0px;
    min-height: 22px;
    border: 1px solid transparent;
}
QLabel#stockWarning[role="success"] { color: $success; }
QLabel#stockWarning[role="warning"] { color: $warning; }
QLabel#stockWarning[role="danger"] { color: $danger; }
QLabel#warrantyBadge {
    font-weight: bold;
}
QLabel#warrantyBadge[role="success"] { color: $success; }
QLabel#warrantyBadge[role="warning"] { color: $warning; }
QLabel#warrantyBadge[role="danger"] { color: $danger; }
QLabel#warrantyBadge[role="muted"] { color: $text_muted; }
QLabel#skuStatus[state="new"] { color: $success; }
QLabel#skuStatus[state="restock"] { color: $accent; }
QLabel#fieldValue {
    padding: 6px 0px;
    min-height: 22px;
    border: 1px solid transparent;
}
QLabel#previewLabel {
    background-color: $surface;
    border: 1px solid $border;
    border-radius: 8px;
    color: $text_muted;
}
QLabel#emptyHint {
    color: $text_muted;
    font-size: 11pt;
}
QLabel#fieldCaption, QLabel#stepDesc {
    color: $text_muted;
}
QLabel#stepBadge {
    background-color: $accent;
    color: $accent_text;
    border-radius: 14px;
    font-weight: bold;
}
#deactivatedBanner {
    color: $danger;
    border: 1px solid $danger;
    border-radius: 6px;
    padding: 8px 12px;
    font-weight: bold;
}
#updateBanner {
    background-color: $accent_soft;
    border: none;
    border-bottom: 1px solid $accent;
}
#updateBannerText {
    background: transparent;
}
#formActionSeparator, #hDivider {
    background-color: $border;
    border: none;
}
QLabel#dangerHeading {
    color: $danger;
    font-weight: bold;
}
#settingsList {
    background-color: $surface;
    border: 1px solid $border;
    border-radius: 6px;
}
#settingsList::item {
    border-bottom: 1px solid $surface_alt;
}
#serialList {
    background-color: $field_bg;
    border: 1px solid $border;
    border-radius: 6px;
    padding: 4px;
}
#serialList::item {
    padding: 4px 6px;
}
QTabWidget#settingsTabs::pane {
    border: none;
    background-color: $window_bg;
    top: -1px;
}
QTabWidget#settingsTabs::tab-bar {
    alignment: center;
}
QTabWidget#settingsTabs > QTabBar {
    qproperty-drawBase: 0;
    background: transparent;
}
QTabWidget#settingsTabs > QTabBar::tab {
    background: transparent;
    color: $text_muted;
    padding: 8px 18px;
    margin-right: 2px;
    border: none;
    border-bottom: 2px solid transparent;
}
QTabWidget#settingsTabs > QTabBar::tab:hover {
    color: $text;
}
QTabWidget#settingsTabs > QTabBar::tab:selected {
    color: $accent;
    font-weight: bold;
    border-bottom: 2px solid $accent;
}
QLineEdit#searchEdit {
    font-size: 12pt;
    padding: 10px 12px;
}
#commandPalette {
    background-color: $surface;
    border: 1px solid $border;
    border-radius: 10px;
}
QLineEdit#paletteSearch {
    font-size: 13pt;
    padding: 14px 16px;
    border: none;
    border-bottom: 1px solid $border;
    border-radius: 0px;
    background-color: $surface;
    qproperty-alignment: 'AlignLeft | AlignVCenter';
}
#paletteResults {
    border: none;
    background-color: $surface;
    padding: 6px;
    outline: none;
}
#paletteResults::item {
    padding: 9px 10px;
    border-radius: 6px;
    color: $text;
}
#paletteResults::item:selected {
    background-color: $accent_soft;
    color: $accent;
}
QLabel#paletteCount {
    padding: 8px 16px;
    color: $text_muted;
    font-size: 9pt;
    border-top: 1px solid $border;
}
#helpPanel {
    background-color: $surface_alt;
    border: 1px solid $border;
    border-radius: 8px;
}
QLabel#helpText {
    color: $text_muted;
    background: transparent;
}
#attachmentRow {
    background-color: $surface_alt;
    border-radius: 8px;
}
#attachmentRow[selected="true"] {
    background-color: $accent_soft;
}
#inboxScroll, #inboxScroll > QWidget, #inboxScroll > QWidget > QWidget {
    background: transparent;
}
#changelogScroll, #changelogScroll > QWidget, #changelogScroll > QWidget > QWidget, #changelogList {
    background: transparent;
    border: none;
}
#changelogEntry {
    background-color: $surface_alt;
    border: 1px solid $border;
    border-radius: $radius_md;
}
)qss";

// Decides where a placeholder ends. Lower-case ASCII letters, digits and the underscore belong to
// it, so "$text_2xl;" gives text_2xl. A capital or a hyphen ends it: "$fieldBg" would be read as
// the token field followed by the plain text Bg. New token names must keep to these characters.
bool is_token_char(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Never null: it starts at LIGHT and _apply() only points it at another palette. It owns nothing,
// so what it points to must live as long as the program, as LIGHT and DARK do. There is no lock
// around it.
const Palette *g_active = &LIGHT;

// What is needed to draw a button's icon again after a switch. The QPointer turns null when the
// button is destroyed, so an entry neither owns the button nor keeps it alive.
struct ThemedButton {
    QPointer<QAbstractButton> button;
    QString name;
    QString role;
};

// Returns the one shared list by reference, so callers change it in place. It is created on first
// use, which makes it independent of the order in which globals are set up.
std::vector<ThemedButton> &themed_buttons()
{
    static std::vector<ThemedButton> registry;
    return registry;
}

// Draws each registered icon again in the colours of the active palette, so the palette must be
// switched before this is called.
void recolor_themed_icons()
{
    auto &registry = themed_buttons();
    // Dead entries go first, because the loop below uses each pointer without a check.
    std::erase_if(registry, [](const ThemedButton &entry) { return entry.button.isNull(); });
    for (const ThemedButton &entry : registry)
        entry.button->setIcon(themed_icon(entry.name, entry.role));
}

// Total lookup: "dark" gives DARK, and an empty, unknown or differently cased name gives LIGHT. It
// returns the global object itself, not a copy, which lets _apply() keep its address.
const Palette &palette_by_name(const QString &name)
{
    return name == DARK.name ? DARK : LIGHT;
}

// Read once at construction and written on each set_theme(); both must use the same key for a
// choice to survive a restart.
const QString THEME_KEY = QStringLiteral("ui/theme");

}  // namespace

// Returns a null string for a name that is not in the table. Callers test isNull() to tell an
// unknown token from a value, so the final return must stay null and not become an empty literal.
QString Palette::value(QStringView token) const
{
    for (const TokenField &entry : TOKEN_FIELDS) {
        // Applies the stored member pointer to this palette, so "accent" yields "#3b5bd9" on LIGHT
        // and "#5577ec" on DARK.
        if (entry.name == token)
            return this->*entry.field;
    }
    return QString();
}

// Colour tokens only, in table order; the scale tokens are not part of it. The list is built on
// the first call and the same object is returned from then on.
const QStringList &palette_token_names()
{
    static const QStringList names = [] {
        QStringList list;
        for (const TokenField &entry : TOKEN_FIELDS)
            list << QString(entry.name);
        return list;
    }();
    return names;
}

// Follows the same contract as Palette::value(): null means unknown. It takes no palette, since
// the scale is the same in both themes.
QString scale_value(QStringView token)
{
    for (const ScaleEntry &entry : SCALE) {
        if (entry.name == token)
            return QString(entry.value);
    }
    return QString();
}

// Copies the template and replaces each dollar token in a single pass. With "color: $text;" and
// LIGHT, the dollar is at 7, so "color: " is copied; the token ends at 12, before the semicolon,
// "#1e2430" is added, and the scan goes on from 12. The result depends only on the palette passed
// in, not on the active one.
QString build_stylesheet(const Palette &palette)
{
    const QString source = QString::fromUtf8(QSS_TEMPLATE);
    QString out;
    // Values are often longer than their tokens, so an eighth is added to save regrowth. It is
    // only a hint; the string still grows if needed.
    out.reserve(source.size() + source.size() / 8);
    qsizetype i = 0;
    while (i < source.size()) {
        const qsizetype dollar = source.indexOf(u'$', i);
        // No dollar is left, so the rest is plain text. Without this copy, the rules after the
        // last token would be lost.
        if (dollar < 0) {
            out += QStringView(source).mid(i);
            break;
        }
        out += QStringView(source).mid(i, dollar - i);
        // Starting behind the dollar means end is always at least dollar + 1, so each round moves
        // forward, even for a dollar with no name after it.
        qsizetype end = dollar + 1;
        while (end < source.size() && is_token_char(source.at(end)))
            ++end;
        // A view into source, valid because source is const and outlives the loop. The dollar
        // itself is not part of the token.
        const QStringView token = QStringView(source).mid(dollar + 1, end - dollar - 1);
        // Colours win over the scale, so a scale entry with the name of a colour would never be
        // reached.
        QString value = palette.value(token);
        if (value.isNull())
            value = scale_value(token);
        if (value.isNull()) {
            // An unknown token does not stop the build. It is logged and left in the output with
            // its dollar, where it can be found; the Qt stylesheet parser then meets it as
            // written.
            qCWarning(lcTheme) << "stylesheet: unknown token" << token;
            out += QStringView(source).mid(dollar, end - dollar);
        } else {
            out += value;
        }
        // Goes on behind the token in the source, so inserted values are not themselves searched
        // for tokens.
        i = end;
    }
    return out;
}

// The reference stays valid after a switch but keeps showing the palette it was taken from. Code
// that must follow the theme has to call this again and not hold on to the result.
const Palette &active_palette()
{
    return *g_active;
}

// Maps the role of an icon to a palette colour. A role that is not listed, including an empty one,
// gets the normal text colour and no warning, so a misspelt role shows up only as a wrong colour.
QColor icon_role_color(const QString &role, const Palette &palette)
{
    if (role == u"muted")
        return QColor(palette.text_muted);
    if (role == u"accent")
        return QColor(palette.accent);
    if (role == u"on_accent")
        return QColor(palette.accent_text);
    return QColor(palette.text);
}

// Draws the icon in the colours in force at the time of the call. The returned icon does not
// change with the theme; for a button that should follow a switch, use apply_themed_icon().
QIcon themed_icon(const QString &name, const QString &role, bool dim_when_disabled)
{
    const QColor colour = icon_role_color(role);
    // A default QColor is invalid, and that is what is passed on when no dimming is asked for.
    // Otherwise it is the same colour with a lower alpha.
    QColor disabled;
    if (dim_when_disabled) {
        disabled = colour;
        disabled.setAlpha(DISABLED_ALPHA);
    }
    return glyph_icon(name, colour, disabled);
}

// Sets the icon and remembers how to draw it again at the next switch. Call it again to change the
// glyph: an icon set directly on a registered button is replaced by the remembered one when the
// theme changes. Dimming is not remembered, so both the first drawing and the redraw use the
// declared default of themed_icon().
void apply_themed_icon(QAbstractButton *button, const QString &name, const QString &role)
{
    if (!button)
        return;
    button->setIcon(themed_icon(name, role));
    auto &registry = themed_buttons();
    // Buttons of closed dialogs would otherwise pile up until the next switch.
    std::erase_if(registry, [](const ThemedButton &entry) { return entry.button.isNull(); });
    // A button whose glyph changes (a toggle) keeps one entry, not one per call.
    for (ThemedButton &entry : registry) {
        // Dead entries are null, so a new button that happens to get the address of a destroyed
        // one cannot match its old entry.
        if (entry.button == button) {
            entry.name = name;
            entry.role = role;
            return;
        }
    }
    // Reached only when the button has no entry yet, which keeps the list at one entry per button.
    registry.push_back({QPointer<QAbstractButton>(button), name, role});
}

// Counts entries, not living buttons: a destroyed button is included until the next apply or theme
// switch removes it.
int themed_icon_registry_size()
{
    return static_cast<int>(themed_buttons().size());
}

// Applies the stored theme at once, so widgets created afterwards start with the right colours.
// Both pointers may be null: without settings the theme is light and choices are not saved, and
// without an application no stylesheet is set and no popups are adjusted. theme_changed is not
// emitted here, as nothing can be connected to this object yet.
ThemeManager::ThemeManager(QApplication *application, QSettings *settings, QObject *parent)
    : QObject(parent)
    , _application(application)
    , _settings(settings)
{
    // A key that was never written gives an empty string, which resolves to the light theme.
    const QString stored = _settings ? _settings->value(THEME_KEY).toString() : QString();
    _apply(palette_by_name(stored));
    if (_application)
        _application->installEventFilter(this);
}

// QObject's own destructor takes the event filter off the application. The stylesheet and the
// active palette stay as they were last set.
ThemeManager::~ThemeManager() = default;

// Reads the shared pointer and no member, so it agrees with what the icons use.
const Palette &ThemeManager::palette() const
{
    return active_palette();
}

bool ThemeManager::is_dark() const
{
    // Compares names, the same test by which palette_by_name() picks DARK.
    return active_palette().name == DARK.name;
}

// Goes through set_theme(), so a toggle is saved and announced like a direct choice.
void ThemeManager::toggle()
{
    set_theme(is_dark() ? LIGHT.name : DARK.name);
}

// Saves, applies and announces a theme. Choosing the theme already in force is not skipped: the
// stylesheet is built again and the signal is emitted again.
void ThemeManager::set_theme(const QString &name)
{
    // Resolved first, so that only a real theme name is stored and sent. For example,
    // set_theme("blue") saves and emits "light".
    const Palette &palette = palette_by_name(name);
    if (_settings)
        _settings->setValue(THEME_KEY, palette.name);
    _apply(palette);
    // Comes last, so that receivers which read active_palette() or draw icons already get the new
    // colours.
    Q_EMIT theme_changed(palette.name);
}

// Makes a palette current for the whole process. It keeps the address of its argument, so pass
// LIGHT or DARK and never a temporary copy.
void ThemeManager::_apply(const Palette &palette)
{
    // Must precede the icon redraw, which takes its colours from this pointer. The stylesheet
    // below uses the argument instead.
    g_active = &palette;
    // Replaces the whole application stylesheet, so a rule added elsewhere at application level
    // would be lost on a switch.
    if (_application)
        _application->setStyleSheet(build_stylesheet(palette));
    // Needed as a separate step because a stylesheet does not recolour icons that are already
    // drawn. It runs without an application too.
    recolor_themed_icons();
}

// Installed on the application, so it sees the events of other objects as well and runs very
// often. The cheap test of the event type comes first and the class name is compared only for
// widgets being shown. The container class is private to Qt and can be recognised only by name; if
// the name does not match, popups simply keep their default look.
bool ThemeManager::eventFilter(QObject *watched, QEvent *event)
{
    // Fusion puts a transparent spacer above and below the popup list; on a
    // dark theme those bands show light. The style re-adds them on every show.
    if (event->type() == QEvent::Show && watched->isWidgetType()
        && qstrcmp(watched->metaObject()->className(), "QComboBoxPrivateContainer") == 0) {
        // The cast needs no runtime check, since isWidgetType() has just confirmed that the object
        // is a widget.
        auto *container = static_cast<QWidget *>(watched);
        if (QLayout *layout = container->layout()) {
            for (int i = 0; i < layout->count(); ++i) {
                // spacerItem() is null for items that hold a widget, so the list itself keeps its
                // size and only the spacers shrink to nothing.
                if (QSpacerItem *spacer = layout->itemAt(i)->spacerItem())
                    spacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
            }
            // A layout caches its sizes, so the changed spacers count only after invalidate();
            // activate() then lays the popup out at once.
            layout->invalidate();
            layout->activate();
        }
        // Paints whatever area is left around the list in the surface colour, the same one the
        // stylesheet gives the list. The colour is read on each show, so a popup opened after a
        // switch has the new theme.
        QPalette pal = container->palette();
        pal.setColor(QPalette::Window, QColor(active_palette().surface));
        container->setPalette(pal);
        // Without this, the window colour set above could stay unpainted, as a child widget does
        // not fill its background by default.
        container->setAutoFillBackground(true);
    }
    // The event is only observed: the base version returns false, so the show event still reaches
    // the popup.
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvane
