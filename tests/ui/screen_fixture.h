#pragma once

#include "db/repository/repo_fixture.h"
#include "ui/kit/theme.h"
#include "ui/widgets/events.h"
#include "ui/widgets/sections.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTranslator>
#include <QWidget>
#include <memory>

namespace tolvane::test {

// A screen under test in a window of its own, over a fresh database, with the
// outcome of its last set_status call readable: a failure stays in the status
// line, a success is the newest toast on the window.
class ScreenTest : public RepoTest {
protected:
    void TearDown() override
    {
        _window.reset();
        RepoTest::TearDown();
    }

    // Takes ownership of the screen; it is shown so focus and visibility work.
    template <typename Screen> Screen *place(Screen *screen)
    {
        _window = std::make_unique<QWidget>();
        _window->resize(1200, 900);
        screen->setParent(_window.get());
        screen->resize(1200, 900);
        _window->show();
        return screen;
    }

    // "error: <status line>" while the status line holds a failure, else
    // "ok: <newest toast>" ("ok: " when nothing was announced).
    QString outcome() const
    {
        const auto *status = _window->findChild<QLabel *>(QStringLiteral("statusLabel"));
        if (status && !status->text().isEmpty())
            return QStringLiteral("error: ") + status->text();
        const auto toasts = _window->findChildren<QLabel *>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly);
        const QString text = toasts.isEmpty() ? QString() : toasts.last()->text();
        for (QLabel *toast : toasts)
            delete toast;
        return QStringLiteral("ok: ") + text;
    }

    qint64 add_item(const QString &sku, const QString &name, int reorder_point = 0, bool active = true)
    {
        Item record = item(sku, name);
        record.reorder_point = reorder_point;
        record.is_active = active;
        return *repos().item.add(record).id;
    }

    qint64 warehouse(const QString &name) { return *repos().warehouse.get_or_create(name).id; }
    qint64 default_warehouse() { return repos().warehouse.default_id(); }

    std::unique_ptr<QWidget> _window;
};

// The English the build compiled, installed while the object lives.
class EnglishTexts {
public:
    EnglishTexts()
    {
        loaded = _translator.load(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/translations/tolvane_en.qm")));
        if (loaded)
            QCoreApplication::installTranslator(&_translator);
    }
    ~EnglishTexts() { QCoreApplication::removeTranslator(&_translator); }
    EnglishTexts(const EnglishTexts &) = delete;
    EnglishTexts &operator=(const EnglishTexts &) = delete;

    bool loaded = false;

private:
    QTranslator _translator;
};

// Whether a laid-out line edit shows its whole placeholder.
inline bool placeholder_fits(const QLineEdit *edit)
{
    return edit->fontMetrics().horizontalAdvance(edit->placeholderText()) <= line_edit_text_rect(edit).width();
}

// The plain containers inside the visible cards under root that paint the
// window's grey instead of letting the white card show through.
inline QStringList grey_bands_in_cards(QWidget *root)
{
    const QColor window_bg(active_palette().window_bg);
    QStringList found;
    for (Card *card : root->findChildren<Card *>()) {
        if (!card->isVisible())
            continue;
        const QImage image = card->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        for (QWidget *inner : card->findChildren<QWidget *>()) {
            // Qt's own scroll-bar containers are no part of the layout.
            if (!inner->isVisible() || qstrcmp(inner->metaObject()->className(), "QWidget") != 0
                || inner->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const QPoint at = inner->mapTo(card, QPoint(1, 1)) * ratio;
            if (image.valid(at) && image.pixelColor(at) == window_bg)
                found << (card->title_label() ? card->title_label()->text() : QStringLiteral("card")) + QLatin1Char('/')
                        + inner->objectName();
        }
    }
    return found;
}

}  // namespace tolvane::test
