#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace tolvane {

class Repositories;

// The getting-started screen: what the system is, the daily workflow in five
// steps, what each screen is for, and a self-test for the barcode scanner.
// It reads and writes no data, so data changes leave it alone.
class GuideView : public QWidget {
    Q_OBJECT

public:
    explicit GuideView(Repositories &repositories, QWidget *parent = nullptr);

    QLineEdit *scan_box() const { return _scan_box; }
    QLabel *result_label() const { return _result_label; }

private:
    void _on_scan();

    QLineEdit *_scan_box = nullptr;
    QLabel *_result_label = nullptr;
};

}  // namespace tolvane
