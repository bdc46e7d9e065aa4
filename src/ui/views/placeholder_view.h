#pragma once

#include <QWidget>

namespace tolvane {

// The page of a route whose screen is not built yet: its title and nothing
// else, so nothing on it pretends to work.
class PlaceholderView : public QWidget {
    Q_OBJECT

public:
    explicit PlaceholderView(const QString &title, QWidget *parent = nullptr);
};

}  // namespace tolvane
