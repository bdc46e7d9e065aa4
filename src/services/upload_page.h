#pragma once

#include <QLatin1StringView>
#include <QString>

// The pages a phone sees after scanning the pairing code: the upload page, the
// result page of a plain form upload and the expired page. Self-contained
// documents (inline style and script), since the shop's Wi-Fi may have no
// internet. Pure text builders, safe on any thread.
namespace tolvane {

// The page texts; the defaults are the source texts, translated by the
// pairing dialog under the context "PhotoUploadPage". "{n}" is the count.
struct PageText {
    QString html_lang = QStringLiteral("zh-Hant");
    QString title = QStringLiteral("上傳照片到 Tolvane");
    QString heading = QStringLiteral("上傳照片到電腦");
    QString intro = QStringLiteral("照片會直接傳到店裡的 Tolvane，不經過任何雲端。可一次選多張。");
    QString pick = QStringLiteral("選擇照片");
    QString shoot = QStringLiteral("開相機拍照");
    QString submit = QStringLiteral("上傳");
    QString uploading = QStringLiteral("上傳中…");
    QString saved_one = QStringLiteral("已上傳");
    QString failed_one = QStringLiteral("上傳失敗，點一下重試");
    QString too_large = QStringLiteral("這張照片太大，請改用較小的尺寸");
    QString counter = QStringLiteral("已上傳 {n} 張");
    QString result_title = QStringLiteral("上傳完成");
    QString result_saved = QStringLiteral("成功上傳 {n} 張。");
    QString result_none = QStringLiteral("沒有成功上傳的照片。");
    QString result_failed = QStringLiteral("（{n} 張失敗，請重試）");
    QString result_again = QStringLiteral("再上傳一批");
    QString expired_title = QStringLiteral("配對已失效");
    QString expired_body = QStringLiteral("這個上傳連結已過期或已關閉。請回到電腦上的 Tolvane 重新產生 QR code。");
};

inline const PageText DEFAULT_TEXT {};

// The query key that asks the upload endpoint for JSON answers.
inline constexpr QLatin1StringView JSON_QUERY_KEY {"json"};

extern const char PAGE_STYLE[];
extern const char PAGE_SCRIPT[];

// & < > " and ' as character references.
QString html_escape(const QString &text);

QString upload_page(const QString &token, const PageText &text = DEFAULT_TEXT);
QString result_page(int saved, int failed, const QString &token, const PageText &text = DEFAULT_TEXT);
QString expired_page(const PageText &text = DEFAULT_TEXT);

}  // namespace tolvane
