// The kit gallery as a program: every kit widget in one window, with a theme
// toggle. Built with the tests, never installed.
#include "ui/gallery/gallery.h"

#include "ui/combo_style.h"
#include "ui/theme.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(new tolvane::CenteredComboStyle(QStringLiteral("Fusion")));
    // A throw-away settings file: the gallery never touches the user's theme.
    QTemporaryDir dir;
    QSettings settings(dir.filePath("gallery.ini"), QSettings::IniFormat);
    if (app.arguments().contains("--dark"))
        settings.setValue("ui/theme", "dark");
    tolvane::ThemeManager theme(&app, &settings);
    std::unique_ptr<QWidget> window(tolvane::gallery::build_gallery(&theme));
    window->show();
    return app.exec();
}
