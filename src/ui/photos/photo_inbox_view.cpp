#include "ui/photos/photo_inbox_view.h"

#include "ui/kit/guard.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/photos/photo_inbox.h"
#include "ui/photos/photo_upload.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/lazy_refresh.h"
#include "ui/widgets/sections.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tolvane {

Q_LOGGING_CATEGORY(lcPhotoInboxView, "ui.views.photo_inbox_view")

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(PhotoInboxView)
};

}  // namespace

PhotoInboxView::PhotoInboxView(Repositories &repos, QWidget *parent)
    : QWidget(parent)
    , _repos(repos)
    , _grid(new PhotoInboxGrid(nullptr, false))
    , _scroll(inbox_scroll_area(_grid))
    , _count(new QLabel)
    , _empty(new QLabel(Tr::tr("收件匣是空的 —— 按上方「用手機拍照上傳」傳幾張過來。")))
    , _status(new QLabel)
    , _pair(primary_button(
          Tr::tr("用手機拍照上傳"), themed_icon(QStringLiteral("mdi6.cellphone-arrow-down"), QStringLiteral("muted"))))
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(NO_MARGINS);
    column->setSpacing(SECTION_SPACING);

    auto *pair_card = new Card;
    auto *pair_row = new QHBoxLayout;
    pair_row->setSpacing(12);
    auto *line = new QLabel(Tr::tr("掃 QR code 把照片直接傳到這台電腦。"));
    line->setObjectName(QStringLiteral("stepDesc"));
    line->setWordWrap(true);
    pair_row->addWidget(line, 1);
    _pair->setToolTip(Tr::tr("顯示 QR code —— 手機與這台電腦要連同一個 Wi-Fi"));
    pair_row->addWidget(_pair);
    pair_card->add_layout(pair_row);
    column->addWidget(titled_section(Tr::tr("用手機上傳"), pair_card,
        {.help_text = Tr::tr("手機與這台電腦連同一個 Wi-Fi，掃 QR code 就能把照片直接傳過來，不經過任何雲端。") + '\n'
                + Tr::tr("• 這裡上傳的照片不綁定任何單據，先進收件匣 —— 適合一次拍一堆、回電腦再逐一分配。") + '\n'
                + Tr::tr("• 已經知道要附給誰的話，直接到該筆進貨 / 工單裡按「用手機拍照上傳」更快。")}));

    auto *inbox_card = new Card;
    auto *header = new QHBoxLayout;
    _count->setObjectName(QStringLiteral("fieldCaption"));
    header->addWidget(_count);
    header->addStretch();
    auto *reload = secondary_button(Tr::tr("重新整理"));
    reload->setIcon(themed_icon(QStringLiteral("mdi6.refresh"), QStringLiteral("muted")));
    reload->setToolTip(Tr::tr("重讀資料夾（照片是手機傳來的，不會自己跳出來）"));
    header->addWidget(reload);
    inbox_card->add_layout(header);
    _empty->setObjectName(QStringLiteral("emptyHint"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    inbox_card->add_widget(_empty, 1);
    _scroll->setMinimumHeight(GRID_MIN_HEIGHT);
    inbox_card->add_widget(_scroll, 1);
    column->addWidget(
        titled_section(Tr::tr("照片收件匣"), inbox_card,
            {.help_text
                = Tr::tr("尚未指派的照片放在這裡，每張都標了上傳時間與剩餘保存時間 —— 逾 24 小時未指派會自動清除。")
                    + '\n' + Tr::tr("• 點縮圖可放大；每張右下也可在檔案總管中顯示或直接刪除。") + '\n'
                    + Tr::tr("• 指派：到「進貨登錄」的到貨照片區、或維修工單 / 料件詳情的照片區，按「從收件匣選」。"
                             "指派後才會進附件庫、才跟著備份走。")}),
        1);
    _status->setObjectName(QStringLiteral("statusLabel"));
    _status->setTextFormat(Qt::PlainText);
    _status->setWordWrap(true);
    column->addWidget(_status);
    column->addStretch();

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(PAGE_MARGINS);
    root->setSpacing(SECTION_SPACING);
    root->addWidget(centered_form_host(content));

    connect(_grid, &PhotoInboxGrid::changed, this, &PhotoInboxView::_update_count);
    connect(reload, &QPushButton::clicked, this, [this] { _reload(); });
    connect(_pair, &QPushButton::clicked, this, &PhotoInboxView::open_pairing);
    // Phone uploads arrive without a data change: every show rereads the folder.
    _refresh = new LazyRefresh(
        this, [this] { _reload(); }, LazyRefresh::ShowReload::Always);
    _reload();
}

void PhotoInboxView::refresh_data()
{
    _refresh->request();
}

void PhotoInboxView::_reload()
{
    guard(lcPhotoInboxView(), QStringLiteral("重讀收件匣失敗"), _status, [this] {
        purge_staging();
        _grid->refresh();
    });
}

void PhotoInboxView::open_pairing()
{
    PhotoUploadDialog *dialog = nullptr;
    guard(lcPhotoInboxView(), QStringLiteral("手機上傳失敗"), _status, [this, &dialog] {
        dialog = open_photo_upload(this, QString(KIND_PENDING), 0, nullptr, [this](const QString &) {
            guard_log(lcPhotoInboxView(), QStringLiteral("重讀收件匣失敗"), [this] { _grid->refresh(); });
        });
    });
    _reload();
    if (dialog && dialog->received_count() > 0)
        set_status(_status, Tr::tr("已收到 %1 張照片，可從進貨 / 工單指派").arg(dialog->received_count()), true);
}

void PhotoInboxView::_update_count()
{
    const int count = _grid->count();
    _count->setText(Tr::tr("目前 %1 張").arg(count));
    _empty->setVisible(count == 0);
    _scroll->setVisible(count > 0);
}

}  // namespace tolvane
