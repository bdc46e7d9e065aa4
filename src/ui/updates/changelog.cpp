/*
 * Holds the release notes as one table built in memory and translates a single note on request.
 * The table keeps untranslated source text, because QT_TRANSLATE_NOOP only marks a literal for
 * Qt's extraction tool and leaves it unchanged at run time. A reader walks the entries from
 * CHANGELOG() and passes each highlight through highlight_text(), which looks it up under the same
 * "Changelog" context. Since no translated text is stored here, a language switch needs no rebuild
 * of the table, only a new call for each highlight on display.
 */
#include "ui/updates/changelog.h"

#include <QCoreApplication>

namespace tolvane {

namespace {

// Never instantiated: it exists for the static tr() that the macro adds, bound to the context
// "Changelog". The struct can be renamed freely, but the context must stay equal to the one in the
// QT_TRANSLATE_NOOP marks below, or lookups find nothing and the Chinese source is shown.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Changelog)
};

}  // namespace

// Returns the same vector on every call, in the order written here, as nothing sorts it. Position
// therefore decides what counts as newest. Sorting by the version text would not do: compared as
// strings, "0.1.8" ranks above "0.1.12". Version numbers may also have gaps, as between 0.1.8 and
// 0.1.11.
const std::vector<ChangelogEntry> &CHANGELOG()
{
    // Built on the first call and kept until the program exits. The compiler joins adjacent
    // literals into one string, and that whole string is the translation key, so changing even a
    // space where two pieces meet detaches the existing translation. The highlights are bare
    // pointers, which stay valid because they point at string literals; text from a temporary
    // buffer would dangle.
    static const std::vector<ChangelogEntry> entries {
        {"0.4.1", "2026-07-26",
            {
                QT_TRANSLATE_NOOP("Changelog",
                    "標籤文字可以「左右對齊」了 —— 在「設定 › "
                    "標籤範本」的「文字對齊」選「左右對齊」，每行文字會分散字距、左右兩緣對齊，看起來更整齊（預設仍是置"
                    "中）。"),
                QT_TRANSLATE_NOOP("Changelog",
                    "修正條碼標籤列印時左右邊緣（尤其文字）被切掉的問題 —— 「設定 › "
                    "標籤範本」新增可自訂的「邊界留白（mm）」，若列印仍被切就把它調大（建議 "
                    "2～3mm），並在印表機驅動裡把邊界設 0、以「實際大小 / 100%」列印。"),
            }},
        {"0.4.0", "2026-07-23",
            {
                QT_TRANSLATE_NOOP("Changelog",
                    "用手機拍照直接傳進電腦 —— 在維修工單、進貨登錄或料件詳情按「用手機拍照上傳」會顯示 QR "
                    "code，用手機掃描後拍照即可傳過來。手機與電腦連同一個 Wi-Fi 就行，照片不經過任何雲端。"),
                QT_TRANSLATE_NOOP("Changelog",
                    "新增「照片收件匣」（側欄「手機上傳」）—— "
                    "可以一次拍一堆照片先傳過來，回電腦前再逐一指派給進貨或工單。每張都標了上傳時間與剩餘保存時間（逾 "
                    "24 小時未指派會自動清除）。"),
                QT_TRANSLATE_NOOP("Changelog",
                    "料件現在可以放代表照 —— "
                    "在料件詳情加照片後，掃碼查詢會直接顯示，對貨或跟客人確認型號時看一眼就知道是不是同一款。"),
                QT_TRANSLATE_NOOP("Changelog",
                    "照片方向修正 —— "
                    "手機直立拍的照片不會再顯示成橫躺；方向仍不對時，每張照片旁都有「向右旋轉」可以自己轉正。"),
                QT_TRANSLATE_NOOP("Changelog",
                    "照片存在哪裡看得到了 —— 每張照片旁可直接「在檔案總管中顯示」，「設定 › "
                    "資料備份」也能一鍵開啟照片資料夾。"),
                QT_TRANSLATE_NOOP("Changelog",
                    "條碼標籤版面重做 —— "
                    "標籤改成「條碼區」與「文字區」分開排版，品名太長時文字會自動換行、不再擠成一團看不清。可在「設定 "
                    "› 標籤範本」自訂條碼區佔標籤的比例，並把條碼壓扁讓出更多空間給文字（掃描不受影響）。"),
                QT_TRANSLATE_NOOP("Changelog",
                    "到貨 / 維修照片存檔前會自動壓縮、清除拍攝位置等隱私資訊 —— "
                    "照片檔更小、含照片的備份不再越積越大，畫質仍足以留存佐證。"),
            }},
        {"0.3.0", "2026-07-11",
            {
                QT_TRANSLATE_NOOP("Changelog",
                    "新增完整英文介面 —— 在「設定 › 關於與更新」切換顯示語言，整個程式（含估價單 / 維修單 / 採購建議單 "
                    "PDF）立即改用英文，不必重開。"),
                QT_TRANSLATE_NOOP("Changelog",
                    "料件編號樣板與標籤範本的欄位代號改用英文（如 {流水號} → {seq}、[品名] → [name]）—— "
                    "你既有的樣板照舊能用，不必手動改。"),
            }},
        {"0.2.0", "2026-07-11",
            {
                QT_TRANSLATE_NOOP("Changelog",
                    "「客戶管理」與「供應商管理」合併成單一「往來對象」—— "
                    "同一家公司可同時是供應商與客戶，用「角色」區分，不必再各建一筆。"),
                QT_TRANSLATE_NOOP("Changelog",
                    "雙擊往來對象可看該對象的往來檔案：客戶角色顯示消費摘要 / 出貨明細 / "
                    "維修工單，供應商角色顯示進貨明細。"),
                QT_TRANSLATE_NOOP("Changelog",
                    "新增對象時勾選角色（供應商 / 客戶，至少一種）；「合併重複…」可把打錯字建出的重複對象收成一筆。"),
                QT_TRANSLATE_NOOP("Changelog",
                    "修正部分下拉選單的文字對齊：工具列的篩選 / "
                    "每頁筆數靠左顯示不再裁字，表單內的下拉與相鄰欄位置中對齊。"),
            }},
        {"0.1.12", "2026-07-10",
            {
                QT_TRANSLATE_NOOP(
                    "Changelog", "標籤列印：品名太長時自動縮小字級、放不下才換行，避免把條碼壓到掃不到。"),
                QT_TRANSLATE_NOOP("Changelog",
                    "料件編號新增「分類代碼」——「設定 › 分類」可為每個分類設英數短碼，SKU 樣板用 {分類代碼} 引用。"),
                QT_TRANSLATE_NOOP(
                    "Changelog", "設定新增「分類」分頁，集中管理料件分類（新增 / 改名 / 刪除 / 設代碼）。"),
                QT_TRANSLATE_NOOP("Changelog", "更新日誌改版：每個版本一張小卡、可捲動查看完整歷史。"),
                QT_TRANSLATE_NOOP("Changelog", "修正部分下拉選單的長選項被截斷（如「中文（繁體）」顯示不全）。"),
            }},
        {"0.1.11", "2026-07-08",
            {
                QT_TRANSLATE_NOOP("Changelog", "介面新增英文版，可在「關於與更新」切換顯示語言。"),
                QT_TRANSLATE_NOOP("Changelog", "畫面切換更順暢（首次開啟各頁不再卡頓）。"),
                QT_TRANSLATE_NOOP("Changelog", "程式內可直接送出意見回饋給開發者。"),
            }},
        {"0.1.8", "2026-07-04",
            {
                QT_TRANSLATE_NOOP("Changelog", "自動更新安裝完成後會自動重新啟動程式。"),
            }},
        {"0.1.7", "2026-07-04",
            {
                QT_TRANSLATE_NOOP("Changelog", "軟體更新改為全自動：偵測、下載、安裝、重啟一次完成。"),
            }},
        {"0.1.6", "2026-07-04",
            {
                QT_TRANSLATE_NOOP("Changelog", "新增「關於與更新」分頁，可查看版本並手動檢查更新。"),
            }},
        {"0.1.4", "2026-07-03",
            {
                QT_TRANSLATE_NOOP("Changelog", "清空資料時連照片附件一併清除乾淨。"),
                QT_TRANSLATE_NOOP("Changelog", "設定頁與各頁「本頁說明」版面優化。"),
            }},
        {"0.1.3", "2026-07-03",
            {
                QT_TRANSLATE_NOOP("Changelog", "上線前多項穩定度與版面細節修正。"),
            }},
        {"0.1.2", "2026-07-02",
            {
                QT_TRANSLATE_NOOP("Changelog", "新增自動更新：有新版時會提示，可一鍵下載安裝。"),
                QT_TRANSLATE_NOOP("Changelog", "維修 / 估價單列印時一併印出客戶聯絡資料。"),
            }},
    };
    return entries;
}

// Expects a source text exactly as it stands in the table. When the installed translators have no
// match, tr() gives back the source text itself, so a missing translation shows as Chinese and not
// as a blank.
QString highlight_text(const char *source)
{
    // The extraction tool cannot see the text behind a variable, which is why each literal above
    // carries its own mark.
    return Tr::tr(source);
}

}  // namespace tolvane
