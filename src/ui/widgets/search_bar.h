#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QTimer;

namespace tolvane {

inline constexpr int SEARCH_DEBOUNCE_MS = 200;

// The filter field of the list pages. It reports its text only once the user
// has stopped changing it for `debounce_ms`, so a large list is not filtered
// again on every keystroke. Matching is left to each list.
class SearchBar : public QWidget {
    Q_OBJECT

public:
    explicit SearchBar(
        const QString &placeholder = QString(), int debounce_ms = SEARCH_DEBOUNCE_MS, QWidget *parent = nullptr);

    QLineEdit *line_edit() const { return _edit; }
    QString text() const;

Q_SIGNALS:
    // The full text, not trimmed.
    void text_changed(const QString &text);

private:
    QLineEdit *_edit;
    QTimer *_timer;
};

}  // namespace tolvane
