/*
 * Shows a modal search dialog whose rows come from the provider, asked once at construction and
 * again at each change of the text. Row n of the list stands for _shown[n], so _refresh replaces
 * both together and _run_selected can use the row as an index. Choosing a row only stores the
 * command in _chosen and closes the dialog. exec() runs the command afterwards, when the modal
 * loop has ended.
 */
#include "ui/shell/command_palette.h"

#include "services/text_rules.h"
#include "ui/kit/icons.h"
#include "ui/kit/spacing.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace tolvane {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(CommandPalette)
};

// The icon font's own default colour, not a palette token.
const QColor GLYPH_DEFAULT_COLOUR(50, 50, 50);

}  // namespace

// The provider is called from here, with an empty query, so whatever it reads must be ready before
// the dialog is built. That first _refresh comes last because it fills both the list and the
// counter.
CommandPalette::CommandPalette(Provider provider, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , _provider(std::move(provider))
{
    setObjectName(QStringLiteral("commandPalette"));
    setWindowTitle(Tr::tr("快速檢索"));
    setModal(true);
    setFixedWidth(PALETTE_WIDTH);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(NO_MARGINS);
    root->setSpacing(0);

    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("paletteSearch"));
    _search->setPlaceholderText(Tr::tr("搜尋頁面、料件、客戶、供應商、序號…（Enter 前往，Esc 關閉）"));
    _search->installEventFilter(this);
    root->addWidget(_search);

    _results = new QListWidget(this);
    _results->setObjectName(QStringLiteral("paletteResults"));
    _results->setUniformItemSizes(false);
    root->addWidget(_results);

    _count = new QLabel(this);
    _count->setObjectName(QStringLiteral("paletteCount"));
    _count->setTextFormat(Qt::PlainText);
    root->addWidget(_count);

    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) { _refresh(text); });
    connect(_search, &QLineEdit::returnPressed, this, [this] { _run_selected(); });
    connect(_results, &QListWidget::itemActivated, this, [this] { _run_selected(); });
    connect(_results, &QListWidget::itemClicked, this, [this] { _run_selected(); });
    _refresh(QString());
    _search->setFocus();
}

int CommandPalette::exec()
{
    const int result = QDialog::exec();
    if (_chosen) {
        // The choice is copied and _chosen cleared before the command runs, so the dialog holds no
        // old choice if it is executed again. Closing with Esc leaves _chosen empty and nothing
        // runs.
        const PaletteCommand command = *_chosen;
        _chosen.reset();
        if (command.run)
            command.run();
    }
    return result;
}

bool CommandPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // Returning true ends the key here, so the arrows move the row while the text field
            // keeps the focus and its cursor.
            _move_selection(key == Qt::Key_Down ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CommandPalette::_refresh(const QString &text)
{
    const QList<PaletteCommand> all = _provider ? _provider(trimmed_text(text)) : QList<PaletteCommand>();
    _shown = all.mid(0, MAX_RESULTS);
    _results->clear();
    for (const PaletteCommand &command : std::as_const(_shown)) {
        auto *row = new QListWidgetItem(glyph_icon(command.icon, GLYPH_DEFAULT_COLOUR), command.title, _results);
        // Tooltips render markup; subtitles quote user data (phones, devices, SKUs).
        if (!command.subtitle.isEmpty())
            row->setToolTip(Qt::convertFromPlainText(command.subtitle));
    }
    // With the first row selected, Enter works at once without an arrow key.
    if (_results->count() > 0)
        _results->setCurrentRow(0);

    // Counts the uncut list: 35 matches give 20 rows and a text naming both numbers, while exactly
    // 20 matches take the plain text.
    const qsizetype total = all.size();
    if (total == 0)
        _count->setText(Tr::tr("沒有符合的結果"));
    else if (total > MAX_RESULTS)
        _count->setText(fill_named(Tr::tr("共 {total} 筆結果（僅顯示前 {shown} 筆，請再輸入以縮小）"),
            {{u"total", QString::number(total)}, {u"shown", QString::number(MAX_RESULTS)}}));
    else
        _count->setText(fill_named(Tr::tr("共 {total} 筆結果"), {{u"total", QString::number(total)}}));
}

void CommandPalette::_move_selection(int step)
{
    const int count = _results->count();
    if (count == 0)
        return;
    const int current = _results->currentRow();
    // Adding count keeps the left side of % from going negative: with 5 rows, up from row 0 gives
    // (0 - 1 + 5) % 5 = 4, and down from row 4 gives 10 % 5 = 0. Without a current row, down
    // starts at the first and up at the last.
    const int next = current < 0 ? (step > 0 ? 0 : count - 1) : (current + step + count) % count;
    _results->setCurrentRow(next);
}

void CommandPalette::_run_selected()
{
    // One choice, one run: a click can also activate, Enter can reach both widgets.
    if (_chosen || result() == QDialog::Accepted)
        return;
    // An empty list has row -1, so Enter without a match leaves the dialog open.
    const int row = _results->currentRow();
    if (row < 0 || row >= _shown.size())
        return;
    _chosen = _shown.at(row);
    accept();
}

}  // namespace tolvane
