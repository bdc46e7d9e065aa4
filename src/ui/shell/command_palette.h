#pragma once

#include "ui/shell/palette_commands.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace tolvane {

// Rows shown at most; the counter tells the full total.
inline constexpr int MAX_RESULTS = 20;
inline constexpr int PALETTE_WIDTH = 560;

// The quick search: one field, the matching candidates and a counter. It
// knows no repository or screen; the provider hands it the candidates of a
// query, and the chosen one runs after the dialog has closed.
class CommandPalette : public QDialog {
    Q_OBJECT

public:
    using Provider = std::function<QList<PaletteCommand>(const QString &query)>;

    explicit CommandPalette(Provider provider, QWidget *parent = nullptr);

    // Runs the dialog, then the chosen candidate, if any, once.
    int exec() override;

    QLineEdit *search_field() const { return _search; }
    QListWidget *results() const { return _results; }
    QLabel *counter() const { return _count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _refresh(const QString &text);
    void _move_selection(int step);
    void _run_selected();

    Provider _provider;
    QList<PaletteCommand> _shown;
    std::optional<PaletteCommand> _chosen;
    QLineEdit *_search = nullptr;
    QListWidget *_results = nullptr;
    QLabel *_count = nullptr;
};

}  // namespace tolvane
