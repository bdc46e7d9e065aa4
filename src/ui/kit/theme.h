#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QApplication;
class QSettings;
class QTimer;
class QWidget;

namespace tolvane {

// One theme: a name and its colour tokens, each "#rrggbb".
struct Palette {
    QString name;
    QString window_bg;
    QString surface;
    QString surface_alt;
    QString border;
    QString text;
    QString text_muted;
    QString accent;
    QString accent_hover;
    QString accent_text;
    QString accent_soft;
    QString field_bg;
    QString sidebar_bg;
    QString sidebar_text;
    QString sidebar_hover;
    QString sidebar_sel_bg;
    QString sidebar_sel_text;
    QString success;
    QString success_soft;
    QString warning;
    QString warning_soft;
    QString danger;
    QString danger_soft;

    // The value of a colour token by its name; a null string for an unknown name.
    QString value(QStringView token) const;
    // The colour of a token; an invalid colour for an unknown name.
    QColor color(QStringView token) const { return QColor(value(token)); }
};

extern const Palette LIGHT;
extern const Palette DARK;

// Names of the colour tokens, in table order (22 of them).
const QStringList &palette_token_names();

// Type and corner-radius scale shared by both themes ("text_md" -> "11pt");
// a null string for an unknown name.
QString scale_value(QStringView token);

// The stylesheet of the whole application with every $token of the template
// replaced by the palette's or the scale's value.
QString build_stylesheet(const Palette &palette);

// The stylesheet is carried by style roots, not by the application: on a
// switch Qt re-styles an application sheet once per ancestor of every widget,
// a widget's own sheet once per widget, and a hidden root can wait until it
// is shown. A window with no styled ancestor becomes a root when it is first
// polished; the main window instead splits itself into roots (its side bar,
// its help row and each screen), so a switch leaves the hidden screens for
// later.
//
// Makes the widget a root: it carries the sheet in effect from now on.
void make_style_root(QWidget *widget);
// The window carries no sheet of its own; its parts are made roots instead.
void split_style_roots(QWidget *window);
// Whether the widget carries the sheet of the theme in effect.
bool style_is_current(const QWidget *widget);

// The palette in effect; LIGHT until a theme manager applies one.
const Palette &active_palette();

// Icon roles: "text", "muted", "accent", "on_accent"; any other role tints
// with "text".
QColor icon_role_color(const QString &role, const Palette &palette = active_palette());

// A glyph of the icon font ("mdi6.<name>") tinted with the role's colour of the
// palette in effect. With dim_when_disabled the disabled state shows the same
// colour at low alpha. Not renewed on a theme switch: for short-lived widgets.
QIcon themed_icon(const QString &name, const QString &role = QStringLiteral("text"), bool dim_when_disabled = false);

// Sets themed_icon(name, role) on a long-lived button and keeps it renewed on
// every theme switch. The registry holds no ownership.
void apply_themed_icon(QAbstractButton *button, const QString &name, const QString &role = QStringLiteral("text"));

// Applies the stored theme to the application, switches and stores it
// (settings key "ui/theme"), and repairs the combo popup frame.
class ThemeManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool is_dark READ is_dark NOTIFY theme_changed)

public:
    ThemeManager(QApplication *application, QSettings *settings, QObject *parent = nullptr);
    ~ThemeManager() override;

    const Palette &palette() const;
    bool is_dark() const;

    void toggle();
    // An unknown name gives light.
    void set_theme(const QString &name);

Q_SIGNALS:
    void theme_changed(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _apply(const Palette &palette);
    void _restyle_next_hidden();

    QApplication *_application;
    QSettings *_settings;
    QTimer *_restyle_timer;
};

// Entries in the themed-button registry; dead ones count until the next
// registration or switch drops them.
int themed_icon_registry_size();

}  // namespace tolvane
