// The yardstick of the start-up timing: a bare Qt Widgets main window with a
// list, no data folder, no database. startup_timing.sh measures it beside the
// program to their first mapped windows.

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QMainWindow window;
    auto *list = new QListWidget(&window);
    for (int row = 1; row <= 100; ++row)
        list->addItem(QStringLiteral("Row %1").arg(row));
    window.setCentralWidget(list);
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
