/*
 * Fills a stylesheet template from one of two palettes and switches the look at run time.
 * ThemeManager gives the application the sheet of the first theme; later switches put a sheet on
 * registered root widgets, each tagged with the generation it last received, so a differing number
 * marks a stale root. The manager's event filter registers windows as roots and refreshes them
 * when shown, while a zero timer works through the hidden ones. Icons of registered buttons are
 * rebuilt on each switch. The state is global and has no lock, so it belongs to the GUI thread.
 */
#include "ui/kit/theme.h"

#include "ui/kit/icons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QLayout>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <array>
#include <vector>

Q_LOGGING_CATEGORY(lcTheme, "ui.theme")

// The resource lives in a static library: its initialiser must be pulled in.
static void init_theme_resources()
{
    // At global scope because the macro does not work inside a namespace.
    Q_INIT_RESOURCE(theme);
}

namespace tolvane {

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

// palette_by_name compares the stored setting with this name, so renaming it would turn saved
// choices of "dark" into LIGHT.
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

// A pointer to member lets one table serve both palettes: the lookup reads the named field from
// whichever palette it is called on.
struct TokenField {
    QLatin1StringView name;
    QString Palette::*field;
};

// A new colour needs a row here and a larger array size, or its placeholder stays unreplaced in
// the sheet. Palette::name has no row, so it cannot be used as a token.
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

struct ScaleEntry {
    QLatin1StringView name;
    QLatin1StringView value;
};

// Sizes are the same in both themes. They are inserted as text, unit included, and looked up after
// the palette, so a colour token of the same name would hide one.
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

// On QColor's scale of 0 to 255, so about 27 percent opaque.
constexpr int DISABLED_ALPHA = 70;

// The stylesheet's text, from the resource compiled into the program.
QString stylesheet_template()
{
    // Read once. A failed open is remembered as an empty text, so the error is logged once and the
    // sheets built from it are empty.
    static const QString text = [] {
        init_theme_resources();
        QFile file(QStringLiteral(":/tolvane/theme/stylesheet.qss"));
        if (!file.open(QIODevice::ReadOnly)) {
            qCCritical(lcTheme) << "stylesheet resource missing:" << file.errorString();
            return QString();
        }
        return QString::fromUtf8(file.readAll());
    }();
    return text;
}

// ASCII lower case, digits and underscore. "$accent;" ends at the semicolon, and a capital letter
// ends a token too.
bool is_token_char(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Not null at any time: LIGHT applies until a manager is made. The address is kept, so a palette
// put here must live as long as the program, as the two globals do.
const Palette *g_active = &LIGHT;

// Buttons do not unregister themselves; the QPointer turns null when one is destroyed and the
// entry is swept out later.
struct ThemedButton {
    QPointer<QAbstractButton> button;
    QString name;
    QString role;
};

std::vector<ThemedButton> &themed_buttons()
{
    static std::vector<ThemedButton> registry;
    return registry;
}

void recolor_themed_icons()
{
    auto &registry = themed_buttons();
    // Entries of destroyed buttons must go first, because the loop below dereferences each pointer
    // unchecked.
    std::erase_if(registry, [](const ThemedButton &entry) { return entry.button.isNull(); });
    for (const ThemedButton &entry : registry)
        entry.button->setIcon(themed_icon(entry.name, entry.role));
}

// Anything other than "dark" gives LIGHT, including an empty name from a missing setting.
const Palette &palette_by_name(const QString &name)
{
    return name == DARK.name ? DARK : LIGHT;
}

const QString THEME_KEY = QStringLiteral("ui/theme");

// Every live style root and the theme generation its sheet is of.
struct StyleRoots {
    // For the roots: empty while the theme in effect is the application's.
    QString sheet;
    // Counts applications of a theme, not themes: light, dark and light again are three
    // generations, so a root that missed the middle one is still compared with the latest sheet.
    quint64 generation = 0;
    QHash<const QObject *, quint64> applied;
    QSet<const QObject *> automatic;  // windows that became roots on their own
    QSet<const QObject *> split;  // windows whose parts are the roots
    const QObject *manager = nullptr;  // the one that applied a theme last
};

StyleRoots &style_roots()
{
    static StyleRoots roots;
    return roots;
}

// Does nothing for a widget that is not a root or is up to date. The generation is stored before
// the sheet is set, so events raised by the restyling find the root already marked as current.
void apply_sheet(QWidget *root)
{
    StyleRoots &roots = style_roots();
    auto it = roots.applied.find(root);
    if (it == roots.applied.end() || *it == roots.generation)
        return;
    *it = roots.generation;
    // Setting a stylesheet restyles the widget and its children even when the text is the same,
    // hence the comparison.
    if (root->styleSheet() != roots.sheet)
        root->setStyleSheet(roots.sheet);
}

void register_root(QWidget *widget, bool automatic)
{
    StyleRoots &roots = style_roots();
    if (!roots.applied.contains(widget)) {
        // Any number other than the current one marks the root as stale, so apply_sheet below acts
        // on it. At generation 0 the unsigned subtraction wraps to the largest value, which
        // differs as well.
        roots.applied.insert(widget, roots.generation - 1);
        // When destroyed is emitted the QWidget part is already gone, so the pointer serves as a
        // key and is not dereferenced. Without the removal, later loops over the roots would reach
        // a dead widget.
        QObject::connect(widget, &QObject::destroyed, [](QObject *gone) {
            style_roots().applied.remove(gone);
            style_roots().automatic.remove(gone);
        });
    }
    // An explicit registration clears the automatic mark, which keeps split_style_roots and the
    // ParentChange case from dropping that root.
    if (automatic)
        roots.automatic.insert(widget);
    else
        roots.automatic.remove(widget);
    apply_sheet(widget);
}

// The parent a widget takes its style from: tool tips name theirs in a property.
const QObject *style_parent(const QObject *object)
{
    const bool tool_tip = object->isWidgetType() && static_cast<const QWidget *>(object)->windowType() == Qt::ToolTip;
    // A property that is unset or holds a null object falls through to the ordinary parent.
    if (const QVariant named = tool_tip ? object->property("_q_stylesheet_parent") : QVariant(); named.isValid()) {
        if (auto *parent = named.value<QObject *>())
            return parent;
    }
    return object->parent();
}

// Starts above the widget, so its own registration does not count. The walk crosses window
// borders: a dialog whose parent is inside a styled window counts as styled.
bool has_styled_ancestor(const QWidget *widget)
{
    const StyleRoots &roots = style_roots();
    for (const QObject *up = style_parent(widget); up; up = style_parent(up)) {
        if (roots.applied.contains(up))
            return true;
    }
    return false;
}

// False for a window that is a root, that was split, or that gets the sheet from an ancestor; a
// sheet of its own would be redundant or unwanted in these cases.
bool wants_own_sheet(const QWidget *window)
{
    const StyleRoots &roots = style_roots();
    return !roots.applied.contains(window) && !roots.split.contains(window) && !has_styled_ancestor(window);
}

// Forgets the root before clearing its sheet, so apply_sheet ignores it from here on. The widget
// then takes its look from its ancestors or the application.
void drop_root(QWidget *widget)
{
    style_roots().applied.remove(widget);
    style_roots().automatic.remove(widget);
    if (!widget->styleSheet().isEmpty())
        widget->setStyleSheet(QString());
}

}  // namespace

// Gives the widget the current sheet at once if it needs one. Calling it again for a root repeats
// no styling unless a theme change was missed.
void make_style_root(QWidget *widget)
{
    if (widget)
        register_root(widget, false);
}

// After this the event filter leaves the window alone, and it does not register the parts either:
// each part has to be passed to make_style_root. A root that was made explicitly stays one.
void split_style_roots(QWidget *window)
{
    if (!window || style_roots().split.contains(window))
        return;
    // Styled already if one of its widgets was polished while it was built.
    if (style_roots().automatic.contains(window))
        drop_root(window);
    style_roots().split.insert(window);
    QObject::connect(window, &QObject::destroyed, [](QObject *gone) { style_roots().split.remove(gone); });
}

bool style_is_current(const QWidget *widget)
{
    const StyleRoots &roots = style_roots();
    // Starts at the widget itself, and the nearest root decides; a root further up is not
    // consulted even if its generation is the current one.
    for (const QObject *up = widget; up; up = style_parent(up)) {
        if (auto it = roots.applied.constFind(up); it != roots.applied.cend())
            return *it == roots.generation;
    }
    return roots.sheet.isEmpty();  // the application's sheet is the theme in effect
}

// A null string means unknown, which build_stylesheet tests with isNull to go on to the scale.
QString Palette::value(QStringView token) const
{
    for (const TokenField &entry : TOKEN_FIELDS) {
        if (entry.name == token)
            return this->*entry.field;
    }
    return QString();
}

// In the order of TOKEN_FIELDS; the size tokens of SCALE are not included.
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

QString scale_value(QStringView token)
{
    for (const ScaleEntry &entry : SCALE) {
        if (entry.name == token)
            return QString(entry.value);
    }
    return QString();
}

QString build_stylesheet(const Palette &palette)
{
    // Dollar placeholders, so the braces of the stylesheet need no escaping. A
    // placeholder runs to the end of its identifier: "$text_muted" is one token,
    // never "$text" followed by "_muted".
    const QString source = stylesheet_template();
    QString out;
    // Room for an eighth more than the template, so 8000 characters reserve 9000 and most growth
    // needs no new allocation.
    out.reserve(source.size() + source.size() / 8);
    qsizetype i = 0;
    while (i < source.size()) {
        // With "color: $text;" the dollar is at 7 and end stops at 12, on the semicolon. The token
        // is the 4 characters from 8, "text"; LIGHT turns it into #1e2430, and the scan goes on at
        // 12.
        const qsizetype dollar = source.indexOf(u'$', i);
        if (dollar < 0) {
            out += QStringView(source).mid(i);
            break;
        }
        out += QStringView(source).mid(i, dollar - i);
        qsizetype end = dollar + 1;
        while (end < source.size() && is_token_char(source.at(end)))
            ++end;
        const QStringView token = QStringView(source).mid(dollar + 1, end - dollar - 1);
        QString value = palette.value(token);
        if (value.isNull())
            value = scale_value(token);
        // The placeholder is copied unchanged, dollar included. A lone dollar takes this way with
        // an empty token, and since end is at least one past the dollar, the loop still advances.
        if (value.isNull()) {
            qCWarning(lcTheme) << "stylesheet: unknown token" << token;
            out += QStringView(source).mid(dollar, end - dollar);
        } else {
            out += value;
        }
        i = end;
    }
    return out;
}

// The reference stays on the palette in effect at the call; it does not follow a later switch.
const Palette &active_palette()
{
    return *g_active;
}

QColor icon_role_color(const QString &role, const Palette &palette)
{
    if (role == u"muted")
        return QColor(palette.text_muted);
    if (role == u"accent")
        return QColor(palette.accent);
    if (role == u"on_accent")
        return QColor(palette.accent_text);
    // Any other role, an empty one included, gets the text colour.
    return QColor(palette.text);
}

QIcon themed_icon(const QString &name, const QString &role, bool dim_when_disabled)
{
    const QColor colour = icon_role_color(role);
    // Left invalid, it makes glyph_icon hand the disabled look to the style. Otherwise the icon
    // keeps its own colour and becomes mostly transparent.
    QColor disabled;
    if (dim_when_disabled) {
        disabled = colour;
        disabled.setAlpha(DISABLED_ALPHA);
    }
    return glyph_icon(name, colour, disabled);
}

// Sets the icon now and records the button, so recolor_themed_icons can rebuild it after a switch.
// An icon set on the button by other means is replaced at that point.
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
        if (entry.button == button) {
            entry.name = name;
            entry.role = role;
            return;
        }
    }
    registry.push_back({QPointer<QAbstractButton>(button), name, role});
}

// Includes buttons destroyed since the last sweep, which happens on registering a button and on
// applying a theme.
int themed_icon_registry_size()
{
    return static_cast<int>(themed_buttons().size());
}

ThemeManager::ThemeManager(QApplication *application, QSettings *settings, QObject *parent)
    : QObject(parent)
    , _application(application)
    , _settings(settings)
    , _restyle_timer(new QTimer(this))
{
    // One hidden root per turn of the event loop, so no turn is long.
    _restyle_timer->setSingleShot(true);
    _restyle_timer->setInterval(0);
    connect(_restyle_timer, &QTimer::timeout, this, &ThemeManager::_restyle_next_hidden);
    const QString stored = _settings ? _settings->value(THEME_KEY).toString() : QString();
    // Not set_theme: starting up neither writes the setting nor emits theme_changed. The timer
    // must exist by now because _apply starts it.
    _apply(palette_by_name(stored));
    if (_application)
        _application->installEventFilter(this);
}

ThemeManager::~ThemeManager()
{
    // Nothing made later takes a sheet no manager keeps current.
    if (style_roots().manager == this) {
        // With no manager set, the event filter of another ThemeManager registers no roots until
        // that one applies a theme.
        style_roots().manager = nullptr;
        style_roots().sheet.clear();
        ++style_roots().generation;
    }
}

const Palette &ThemeManager::palette() const
{
    return active_palette();
}

bool ThemeManager::is_dark() const
{
    return active_palette().name == DARK.name;
}

// Goes through set_theme, so the choice is stored and announced as well.
void ThemeManager::toggle()
{
    set_theme(is_dark() ? LIGHT.name : DARK.name);
}

void ThemeManager::set_theme(const QString &name)
{
    const Palette &palette = palette_by_name(name);
    // Stores the name of the palette chosen, not the argument, so an unknown name such as "blue"
    // is saved as "light".
    if (_settings)
        _settings->setValue(THEME_KEY, palette.name);
    _apply(palette);
    // Emitted after _apply, so slots that read active_palette get the new colours. It is emitted
    // even when the theme stays the same.
    Q_EMIT theme_changed(palette.name);
}

void ThemeManager::_apply(const Palette &palette)
{
    g_active = &palette;
    StyleRoots &roots = style_roots();
    roots.manager = this;
    // The application keeps the sheet of the first theme for good: every
    // widget has its look, sizes included, from the moment it is made. A
    // switch puts the new sheet on the roots instead, where it wins.
    if (_application && _application_theme.isEmpty()) {
        _application_theme = palette.name;
        _application->setStyleSheet(build_stylesheet(palette));
    }
    // Started in light, a switch to dark gives the roots the dark sheet. Switching back gives an
    // empty one, which clears the roots and lets the application's light sheet show again.
    roots.sheet = !_application || palette.name == _application_theme ? QString() : build_stylesheet(palette);
    // Raised after the sheet is in place and before the loop, since apply_sheet compares with this
    // number and then reads that text.
    ++roots.generation;
    // Shown roots now, hidden ones when shown or when the loop is idle.
    for (auto it = roots.applied.cbegin(); it != roots.applied.cend(); ++it) {
        // register_root takes a QWidget, so each key is one and the cast holds; const comes from
        // the key type.
        auto *root = static_cast<QWidget *>(const_cast<QObject *>(it.key()));
        if (root->isVisible())
            apply_sheet(root);
    }
    recolor_themed_icons();
    // Also started when no root is hidden; the first tick then finds nothing stale and does not
    // start it again.
    _restyle_timer->start();
}

// Restyles one stale root, starts the timer again and leaves the loop at once, so the iterator is
// not used after styling. Three hidden roots take three turns, and a fourth finds none and stops.
// The order is that of the hash, not of registration.
void ThemeManager::_restyle_next_hidden()
{
    const StyleRoots &roots = style_roots();
    for (auto it = roots.applied.cbegin(); it != roots.applied.cend(); ++it) {
        if (it.value() != roots.generation) {
            apply_sheet(static_cast<QWidget *>(const_cast<QObject *>(it.key())));
            _restyle_timer->start();
            return;
        }
    }
}

bool ThemeManager::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application and sees the events of all its objects, so the cheap test
    // of the type comes before any lookup.
    switch (event->type()) {
    case QEvent::Polish:
        // A dialog or main window becomes a root when the first of its widgets
        // is polished. Any other widget without a parent is mostly a part on
        // its way into a window: it becomes one only when shown as a window.
        if (watched->isWidgetType() && style_roots().manager) {
            // The polished widget may be a child deep inside; window() leads to the top-level
            // widget whose class is checked below.
            QWidget *window = static_cast<QWidget *>(watched)->window();
            if ((qobject_cast<QDialog *>(window) || qobject_cast<QMainWindow *>(window)) && wants_own_sheet(window))
                register_root(window, true);
        }
        break;
    case QEvent::Show:
        if (watched->isWidgetType() && style_roots().manager) {
            auto *widget = static_cast<QWidget *>(watched);
            // A root hidden during a switch catches up here if the timer has not reached it yet,
            // so it does not appear in the old theme.
            if (style_roots().applied.contains(widget))
                apply_sheet(widget);
            else if (widget->isWindow() && wants_own_sheet(widget))
                register_root(widget, true);
        }
        break;
    case QEvent::ParentChange:
        // Polished while it had no parent, now inside a styled window: it
        // would carry a second copy of the sheet.
        if (style_roots().automatic.contains(watched)) {
            auto *widget = static_cast<QWidget *>(watched);
            // A widget that is still a window keeps its sheet, and so does one whose new ancestors
            // include no root, as nothing above would supply the theme.
            if (!widget->isWindow() && has_styled_ancestor(widget))
                drop_root(widget);
        }
        break;
    default:
        break;
    }

    // Fusion puts a transparent spacer above and below the popup list; on a
    // dark theme those bands show light. The style re-adds them on every show.
    if (event->type() == QEvent::Show && watched->isWidgetType()
        && qstrcmp(watched->metaObject()->className(), "QComboBoxPrivateContainer") == 0) {
        // The container's class is private to Qt, so it is recognised by its class name and
        // handled as a plain QWidget.
        auto *container = static_cast<QWidget *>(watched);
        if (QLayout *layout = container->layout()) {
            for (int i = 0; i < layout->count(); ++i) {
                // spacerItem() is null for items holding a widget or a layout, which are left as
                // they are.
                if (QSpacerItem *spacer = layout->itemAt(i)->spacerItem())
                    spacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
            }
            // changeSize does not tell the layout, so it has to be invalidated before activate can
            // apply the new sizes.
            layout->invalidate();
            layout->activate();
        }
        // Set on each show from the active palette, so the popup follows a theme switch without
        // being registered anywhere.
        QPalette pal = container->palette();
        pal.setColor(QPalette::Window, QColor(active_palette().surface));
        container->setPalette(pal);
        container->setAutoFillBackground(true);
    }
    // The base class returns false, so the event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvane
