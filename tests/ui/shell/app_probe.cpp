// The program's own start-up, run as a child process by ui_app_test. It
// answers every message box and closes every main window as soon as it shows,
// printing one line for each on stdout:
//   box <icon> <title>|<text, line breaks as \n>
//   window <route key>
// The exit code is run_app's.
#include "ui/shell/app.h"
#include "ui/shell/main_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

namespace {

void print_line(const QString &line)
{
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

class Answerer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            const QString icon = box->icon() == QMessageBox::Critical ? QStringLiteral("critical")
                : box->icon() == QMessageBox::Information             ? QStringLiteral("information")
                                                                      : QStringLiteral("other");
            print_line(QStringLiteral("box ") + icon + u' ' + box->windowTitle() + u'|'
                + QString(box->text()).replace(u'\n', QStringLiteral("\\n")));
            QTimer::singleShot(0, box, [box] { box->done(0); });
        } else if (auto *window = qobject_cast<tolvane::MainWindow *>(watched)) {
            print_line(QStringLiteral("window ") + window->current_nav_key());
            QTimer::singleShot(0, window, [window] { window->close(); });
        }
        return false;
    }
};

// Runs inside the QApplication constructor of run_app.
void install_answerer()
{
    QCoreApplication::instance()->installEventFilter(new Answerer(QCoreApplication::instance()));
}

}  // namespace

int main(int argc, char **argv)
{
    qAddPreRoutine(install_answerer);
    return tolvane::run_app(argc, argv);
}
