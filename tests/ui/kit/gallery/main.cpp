// The kit gallery as a program: every kit widget in one window, with a theme
// toggle. Built with the tests, never installed.
#include "ui/kit/gallery/gallery.h"

#include "ui/kit/combo_style.h"
#include "ui/kit/theme.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A throw-away settings store: the gallery never touches the user's
    // theme or list settings.
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    QApplication::setOrganizationName(QStringLiteral("Tolvane"));
    QApplication::setApplicationName(QStringLiteral("Tolvane-gallery"));
    QApplication::setStyle(new tolvane::CenteredComboStyle(QStringLiteral("Fusion")));
    QSettings settings;
    if (app.arguments().contains("--dark"))
        settings.setValue("ui/theme", "dark");
    tolvane::ThemeManager theme(&app, &settings);
    std::unique_ptr<QWidget> window(tolvane::gallery::build_gallery(&theme));
    window->show();
    return app.exec();
}
