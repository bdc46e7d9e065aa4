<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_TW">
<context>
    <name>AboutTab</name>
    <message>
        <source>問題回報</source>
        <translation>Bug report</translation>
    </message>
    <message>
        <source>功能建議</source>
        <translation>Feature suggestion</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Tolvane 庫存管理系統</source>
        <translation>Tolvane Inventory System</translation>
    </message>
    <message>
        <source>為電子維修工作室與小型商家設計的單機庫存管理系統 —— 掃碼進出貨、條碼標籤列印、維修工單、多倉庫存與經營分析。</source>
        <translation>A stand-alone inventory system for electronics repair workshops and small shops — scan-based stock in and out, barcode label printing, repair work orders, multi-warehouse stock and business analytics.</translation>
    </message>
    <message>
        <source>前往官網</source>
        <translation>Visit website</translation>
    </message>
    <message>
        <source>顯示語言</source>
        <translation>Display language</translation>
    </message>
    <message>
        <source>切換介面語言，立即套用。</source>
        <translation>Switch the interface language; it applies at once.</translation>
    </message>
    <message>
        <source>軟體更新</source>
        <translation>Software update</translation>
    </message>
    <message>
        <source>每次啟動時會自動檢查一次新版本，有新版會在視窗頂端顯示提示橫幅；也可用下方按鈕立即手動檢查。更新不影響你的資料（資料庫與備份存放在使用者資料夾，與程式本體分離）。</source>
        <translation>Each start checks once for a new version and shows a banner at the top of the window when one exists; you can also check right now with the button below. Updating does not touch your data (the database and backups live in your user folder, apart from the program).</translation>
    </message>
    <message>
        <source>檢查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>立即更新</source>
        <translation>Update now</translation>
    </message>
    <message>
        <source>有新版本時自動下載並安裝（完成後自動重啟）</source>
        <translation>Download and install new versions automatically (restarts when done)</translation>
    </message>
    <message>
        <source>更新日誌</source>
        <translation>Changelog</translation>
    </message>
    <message>
        <source>最新</source>
        <translation>Latest</translation>
    </message>
    <message>
        <source>意見回饋</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>有問題或建議都歡迎告訴我們，會直接送到開發者後台。留下 Email 才方便回覆你；系統會一併附上目前版本與裝置資訊。</source>
        <translation>Tell us about any problem or idea; it goes straight to the developers. Leave an email address if you would like a reply; the current version and device name are attached.</translation>
    </message>
    <message>
        <source>想回報的問題或建議…（必填）</source>
        <translation>The problem or suggestion you want to report… (required)</translation>
    </message>
    <message>
        <source>Email（選填，想收到回覆再填）</source>
        <translation>Email (optional, if you would like a reply)</translation>
    </message>
    <message>
        <source>送出回饋</source>
        <translation>Send feedback</translation>
    </message>
    <message>
        <source>v{version} — 檢查中…</source>
        <translation>v{version} — checking…</translation>
    </message>
    <message>
        <source>無法連線到更新伺服器，請檢查網路後再試。</source>
        <translation>Cannot reach the update server. Check the network and try again.</translation>
    </message>
    <message>
        <source>v{current} → 有新版 v{latest} 可用</source>
        <translation>v{current} → new version v{latest} available</translation>
    </message>
    <message>
        <source>前往下載</source>
        <translation>Go to download</translation>
    </message>
    <message>
        <source>v{version}（已是最新）</source>
        <translation>v{version} (up to date)</translation>
    </message>
    <message>
        <source>已是最新版本。</source>
        <translation>You have the latest version.</translation>
    </message>
    <message>
        <source>下載中…</source>
        <translation>Downloading…</translation>
    </message>
    <message>
        <source>重試更新</source>
        <translation>Retry update</translation>
    </message>
    <message>
        <source>更新失敗：{error}</source>
        <translation>Update failed: {error}</translation>
    </message>
    <message>
        <source>未知錯誤</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>下載完成，正在啟動安裝程式…</source>
        <translation>Download complete, starting the installer…</translation>
    </message>
    <message>
        <source>已下載並驗證更新檔：{path}（此平台請手動安裝）</source>
        <translation>Update downloaded and verified: {path} (install it by hand on this platform)</translation>
    </message>
    <message>
        <source>請先填寫回饋內容。</source>
        <translation>Please write your feedback first.</translation>
    </message>
    <message>
        <source>送出中…</source>
        <translation>Sending…</translation>
    </message>
    <message>
        <source>已送出，謝謝你的回饋！</source>
        <translation>Sent. Thank you for your feedback!</translation>
    </message>
    <message>
        <source>無法連線，請檢查網路後再試。</source>
        <translation>Cannot connect. Check the network and try again.</translation>
    </message>
    <message>
        <source>送出失敗，請稍後再試。</source>
        <translation>Sending failed. Please try again later.</translation>
    </message>
</context>
<context>
    <name>Analytics</name>
    <message>
        <source>（未分類）</source>
        <translation>(Uncategorised)</translation>
    </message>
</context>
<context>
    <name>AnalyticsView</name>
    <message>
        <source>庫存健康</source>
        <translation>Stock health</translation>
    </message>
    <message>
        <source>庫存總覽</source>
        <translation>Stock overview</translation>
    </message>
    <message>
        <source>料件總數</source>
        <translation>Items</translation>
    </message>
    <message>
        <source>總庫存量</source>
        <translation>Total stock</translation>
    </message>
    <message>
        <source>需補貨品項</source>
        <translation>To restock</translation>
    </message>
    <message>
        <source>缺貨品項</source>
        <translation>Out of stock</translation>
    </message>
    <message>
        <source>分類佔比</source>
        <translation>Categories</translation>
    </message>
    <message>
        <source>各分類的品項數與庫存量 —— 看庫存組成。</source>
        <translation>Items and stock per category — what the stock is made of.</translation>
    </message>
    <message>
        <source>分類</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>品項數</source>
        <translation>Items</translation>
    </message>
    <message>
        <source>品項佔比</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>目前庫存量</source>
        <translation>Stock</translation>
    </message>
    <message>
        <source>產生採購建議單 PDF</source>
        <translation>Purchase suggestions PDF</translation>
    </message>
    <message>
        <source>需補貨清單</source>
        <translation>Restock list</translation>
    </message>
    <message>
        <source>庫存已達或低於安全庫存量的料件 —— 補貨缺口越大越該優先叫貨。</source>
        <translation>Items at or below their reorder point — the larger the gap, the sooner to order.</translation>
    </message>
    <message>
        <source>品名</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>存放位置</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>目前庫存</source>
        <translation>Stock</translation>
    </message>
    <message>
        <source>安全庫存量</source>
        <translation>Reorder point</translation>
    </message>
    <message>
        <source>補貨缺口</source>
        <translation>Gap</translation>
    </message>
    <message>
        <source>滯銷清單</source>
        <translation>Slow movers</translation>
    </message>
    <message>
        <source>有庫存、但超過所選天數沒出庫的料件 —— 積壓金額越大越該處理。</source>
        <translation>Items in stock that have not gone out for the chosen number of days — the more money tied up, the more urgent.</translation>
    </message>
    <message>
        <source>最後出庫日</source>
        <translation>Last out</translation>
    </message>
    <message>
        <source>停滯天數</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>積壓金額</source>
        <translation>Tied up</translation>
    </message>
    <message>
        <source>庫存週轉率</source>
        <translation>Stock turnover</translation>
    </message>
    <message>
        <source>週轉率 = 期間出貨量 ÷ 平均庫存 —— 越高代表賣得越快、不易積壓。</source>
        <translation>Turnover = quantity sold in the period ÷ average stock — higher means it sells faster and piles up less.</translation>
    </message>
    <message>
        <source>期間出貨</source>
        <translation>Sold in period</translation>
    </message>
    <message>
        <source>週轉率</source>
        <translation>Turnover</translation>
    </message>
    <message>
        <source>採購與供應商</source>
        <translation>Purchasing and suppliers</translation>
    </message>
    <message>
        <source>進貨成本（近 12 個月）</source>
        <translation>Purchase cost (last 12 months)</translation>
    </message>
    <message>
        <source>每月進貨筆數與金額 —— 看採購支出趨勢。</source>
        <translation>Purchases and their cost per month — the trend of purchase spending.</translation>
    </message>
    <message>
        <source>月份</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>進貨筆數</source>
        <translation>Purchases</translation>
    </message>
    <message>
        <source>進貨總額</source>
        <translation>Total cost</translation>
    </message>
    <message>
        <source>供應商評比</source>
        <translation>Suppliers</translation>
    </message>
    <message>
        <source>各供應商的進貨統計 —— 評比與議價參考。</source>
        <translation>Purchase figures per supplier — for comparing and negotiating.</translation>
    </message>
    <message>
        <source>供應商</source>
        <translation>Supplier</translation>
    </message>
    <message>
        <source>營收與毛利</source>
        <translation>Revenue and margin</translation>
    </message>
    <message>
        <source>毛利分析</source>
        <translation>Margin</translation>
    </message>
    <message>
        <source>營收 = Σ出貨數量×實際售價；成本 = Σ出貨數量×加權平均進貨單價；未填售價的出貨筆數不計入營收。</source>
        <translation>Revenue = Σ quantity sold × actual price; cost = Σ quantity sold × weighted average purchase cost; sales without a price add no revenue.</translation>
    </message>
    <message>
        <source>總營收</source>
        <translation>Revenue</translation>
    </message>
    <message>
        <source>總成本</source>
        <translation>Cost</translation>
    </message>
    <message>
        <source>總毛利</source>
        <translation>Margin</translation>
    </message>
    <message>
        <source>毛利率</source>
        <translation>Margin rate</translation>
    </message>
    <message>
        <source>月度</source>
        <translation>Monthly</translation>
    </message>
    <message>
        <source>年度</source>
        <translation>Yearly</translation>
    </message>
    <message>
        <source>盈虧趨勢（月 / 年）</source>
        <translation>Profit trend (month / year)</translation>
    </message>
    <message>
        <source>各期間的營收 / 成本 / 毛利。口徑同毛利分析(未填售價的出貨不計入營收)。長條為營收高低,右側數字為毛利(可正可負)。</source>
        <translation>Revenue / cost / margin per period, counted as in the margin card (sales without a price add no revenue). Bars show revenue; the number at the right is the margin (may be negative).</translation>
    </message>
    <message>
        <source>期間</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>營收</source>
        <translation>Revenue</translation>
    </message>
    <message>
        <source>成本</source>
        <translation>Cost</translation>
    </message>
    <message>
        <source>毛利</source>
        <translation>Margin</translation>
    </message>
    <message>
        <source>維修服務</source>
        <translation>Repair service</translation>
    </message>
    <message>
        <source>維修工單分析</source>
        <translation>Work orders</translation>
    </message>
    <message>
        <source>維修工單的狀態分布與料件成本 —— 看維修業務的負荷與耗用。</source>
        <translation>Work orders by status and their parts cost — the repair workload and what it uses.</translation>
    </message>
    <message>
        <source>工單狀態</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>張數</source>
        <translation>Orders</translation>
    </message>
    <message>
        <source>（未指定）</source>
        <translation>(None)</translation>
    </message>
    <message>
        <source>目前無需補貨料件。</source>
        <translation>Nothing needs restocking.</translation>
    </message>
    <message>
        <source>另存採購建議單</source>
        <translation>Save purchase suggestions</translation>
    </message>
    <message>
        <source>PDF 檔 (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>{days} 天</source>
        <translation>{days} days</translation>
    </message>
    <message>
        <source>{count} 項 / {pct}%</source>
        <translation>{count} items / {pct}%</translation>
    </message>
    <message>
        <source>{count} 張</source>
        <translation>{count}</translation>
    </message>
    <message>
        <source>工單總數 {total} 張，結案 {closed} 張；平均每張工單料件成本約 $ {avg_cost}</source>
        <translation>{total} work orders, {closed} closed; parts cost about $ {avg_cost} per order</translation>
    </message>
    <message>
        <source>缺 {gap}</source>
        <translation>Short {gap}</translation>
    </message>
    <message>
        <source>採購建議單-{date}.pdf</source>
        <translation>purchase-suggestions-{date}.pdf</translation>
    </message>
    <message>
        <source>已產生採購建議單：{path}</source>
        <translation>Purchase suggestions written: {path}</translation>
    </message>
    <message>
        <source>採購建議單產生失敗：{error}</source>
        <translation>Purchase suggestions failed: {error}</translation>
    </message>
</context>
<context>
    <name>App</name>
    <message>
        <source>Tolvane 已在執行</source>
        <translation>Tolvane is already running</translation>
    </message>
    <message>
        <source>Tolvane 已經開啟了。
請切換到已開啟的視窗，不需要（也不建議）同時開啟兩個。</source>
        <translation>Tolvane is already open.
Please switch to the open window; there is no need (and it is not advisable) to open it twice.</translation>
    </message>
    <message>
        <source>Tolvane 無法啟動</source>
        <translation>Tolvane cannot start</translation>
    </message>
    <message>
        <source>啟動時發生錯誤，程式即將結束。</source>
        <translation>An error occurred during start-up; the program will now close.</translation>
    </message>
    <message>
        <source>切換語言時發生錯誤，程式即將結束。</source>
        <translation>An error occurred while switching the language; the program will now close.</translation>
    </message>
    <message>
        <source>正在更新資料庫，請稍候…</source>
        <translation>Updating the database, please wait…</translation>
    </message>
</context>
<context>
    <name>AttachmentPanel</name>
    <message>
        <source>從收件匣選</source>
        <translation>From inbox</translation>
    </message>
    <message>
        <source>用手機拍照上傳</source>
        <translation>Upload from phone</translation>
    </message>
    <message>
        <source>挑選手機先傳到收件匣、還沒指派的照片</source>
        <translation>Pick photos a phone already sent to the inbox that are not assigned yet</translation>
    </message>
    <message>
        <source>顯示 QR code，用手機當場拍照直接傳到這裡</source>
        <translation>Show a QR code to take photos with a phone and send them straight here</translation>
    </message>
    <message>
        <source>選擇照片</source>
        <translation>Choose a photo</translation>
    </message>
    <message>
        <source>向右旋轉 90 度</source>
        <translation>Rotate 90° clockwise</translation>
    </message>
    <message>
        <source>在檔案總管中顯示</source>
        <translation>Show in file manager</translation>
    </message>
    <message>
        <source>移除這張照片</source>
        <translation>Remove this photo</translation>
    </message>
    <message>
        <source>加入照片失敗：%1</source>
        <translation>Could not add the photo: %1</translation>
    </message>
    <message>
        <source>已加入照片</source>
        <translation>Photo added</translation>
    </message>
    <message>
        <source>已加入 %1 張，%2 張失敗（照片仍留在收件匣）</source>
        <translation>%1 added, %2 failed (those photos stay in the inbox)</translation>
    </message>
    <message>
        <source>已從收件匣加入 %1 張照片</source>
        <translation>%1 photo(s) added from the inbox</translation>
    </message>
    <message>
        <source>已從手機收到 %1 張照片</source>
        <translation>%1 photo(s) received from the phone</translation>
    </message>
    <message>
        <source>旋轉照片失敗：%1</source>
        <translation>Could not rotate the photo: %1</translation>
    </message>
    <message>
        <source>移除照片失敗：%1</source>
        <translation>Could not remove the photo: %1</translation>
    </message>
    <message>
        <source>已移除照片</source>
        <translation>Photo removed</translation>
    </message>
</context>
<context>
    <name>Attachments</name>
    <message>
        <source>照片像素過多（{width} × {height}），無法處理</source>
        <translation>The photo has too many pixels ({width} × {height}) to be processed</translation>
    </message>
    <message>
        <source>無法建立資料夾</source>
        <translation>Cannot create the folder</translation>
    </message>
    <message>
        <source>資料夾內有檔案無法刪除</source>
        <translation>Some files in the folder cannot be deleted</translation>
    </message>
</context>
<context>
    <name>Backup</name>
    <message>
        <source>無法建立資料夾 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>無法刪除暫存檔 %1：%2</source>
        <translation>Cannot delete the temporary file %1: %2</translation>
    </message>
    <message>
        <source>無法寫入備份檔 %1：%2</source>
        <translation>Cannot write the backup file %1: %2</translation>
    </message>
    <message>
        <source>找不到資料庫檔案 %1</source>
        <translation>Database file %1 not found</translation>
    </message>
    <message>
        <source>備份檔不能覆蓋使用中的資料庫</source>
        <translation>A backup file cannot overwrite the database in use</translation>
    </message>
    <message>
        <source>選取的檔案不存在</source>
        <translation>The selected file does not exist</translation>
    </message>
    <message>
        <source>選取的檔案不是有效的資料庫備份</source>
        <translation>The selected file is not a valid database backup</translation>
    </message>
    <message>
        <source>備份的資料庫版本（v%1）比目前程式（v%2）新，無法還原。請改用較新版的程式。</source>
        <translation>The backup&apos;s database version (v%1) is newer than this program (v%2) and cannot be restored. Please use a newer version of the program.</translation>
    </message>
    <message>
        <source>無法建立暫存資料夾：%1</source>
        <translation>Cannot create a temporary folder: %1</translation>
    </message>
    <message>
        <source>無法寫入暫存檔 %1：%2</source>
        <translation>Cannot write the temporary file %1: %2</translation>
    </message>
</context>
<context>
    <name>BackupTab</name>
    <message>
        <source>立即備份</source>
        <translation>Back up now</translation>
    </message>
    <message>
        <source>從備份還原</source>
        <translation>Restore from backup</translation>
    </message>
    <message>
        <source>匯出完整備份</source>
        <translation>Export full backup</translation>
    </message>
    <message>
        <source>從完整備份還原</source>
        <translation>Restore from full backup</translation>
    </message>
    <message>
        <source>一般備份（只含資料）</source>
        <translation>Regular backup (data only)</translation>
    </message>
    <message>
        <source>資料庫是一個 SQLite 檔。程式會在啟動時、執行中每小時與關閉時各檢查一次，當天已備過就略過；保留最近 20 份（約 20 天歷史）。有設定外部備份位置時會多備一份。</source>
        <translation>The database is one SQLite file. The program checks at start-up, every hour while running and at close, and skips the check when today&apos;s backup exists; the latest 20 are kept (about 20 days of history). With an external backup location set, one more copy is made there.</translation>
    </message>
    <message>
        <source>維修工單的照片與店家 / 標籤設定不在這份裡 —— 那些要用下方的「完整備份」。</source>
        <translation>Repair photos and the shop / label settings are not in this backup — use the full backup below for those.</translation>
    </message>
    <message>
        <source>備份一個 .db 檔，只含資料庫（料件 / 進出貨 / 客戶等），不含維修照片與設定。快、適合每天頻繁備。</source>
        <translation>Saves one .db file with the database only (items, stock movements, customers and so on), without repair photos or settings. Fast, good for frequent daily backups.</translation>
    </message>
    <message>
        <source>以選取的備份覆蓋目前所有資料，無法復原。</source>
        <translation>Replaces all current data with the chosen backup. This cannot be undone.</translation>
    </message>
    <message>
        <source>完整備份（資料 + 照片 + 設定）</source>
        <translation>Full backup (data + photos + settings)</translation>
    </message>
    <message>
        <source>上方「一般備份」只含資料庫、不含照片。完整備份把維修照片與設定也一起打包，檔案較大、較慢，適合定期放 USB / 雲端。</source>
        <translation>The regular backup above holds only the database, without photos. The full backup also packs the repair photos and settings; it is larger and slower, good for keeping on a USB drive or in the cloud now and then.</translation>
    </message>
    <message>
        <source>打包資料庫、維修照片與店家 / 標籤設定成單一 .zip —— 換機或硬碟壞掉時的完整復原檔。</source>
        <translation>Packs the database, repair photos and shop / label settings into one .zip — a complete restore file for a new computer or a failed disk.</translation>
    </message>
    <message>
        <source>以完整備份覆蓋資料庫、照片與設定，無法復原。</source>
        <translation>Replaces the database, photos and settings with the full backup. This cannot be undone.</translation>
    </message>
    <message>
        <source>開啟照片資料夾</source>
        <translation>Open photo folder</translation>
    </message>
    <message>
        <source>開啟資料夾</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>選擇資料夾</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>重設為預設</source>
        <translation>Reset to default</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>資料庫、自動備份、照片與日誌都存放在這個資料夾。子資料夾：</source>
        <translation>The database, automatic backups, photos and logs are all kept in this folder. Subfolders:</translation>
    </message>
    <message>
        <source>• attachments：已附上的照片（維修工單一單一夾、進貨到貨照在 txn 下）</source>
        <translation>• attachments: attached photos (one folder per work order; purchase arrival photos under txn)</translation>
    </message>
    <message>
        <source>• phone-upload：手機剛傳來、還沒附到任何單據的照片（逾一天自動清除）</source>
        <translation>• phone-upload: photos just sent from a phone and not yet attached to anything (removed after a day)</translation>
    </message>
    <message>
        <source>• backups：自動與手動備份</source>
        <translation>• backups: automatic and manual backups</translation>
    </message>
    <message>
        <source>• logs：診斷日誌</source>
        <translation>• logs: diagnostic logs</translation>
    </message>
    <message>
        <source>解除安裝程式不會刪除它 —— 需要徹底清除時，請從這裡開啟後自行刪除。</source>
        <translation>Uninstalling the program does not delete it — to remove everything, open it from here and delete it yourself.</translation>
    </message>
    <message>
        <source>備份位置</source>
        <translation>Backup locations</translation>
    </message>
    <message>
        <source>資料存放位置</source>
        <translation>Data folder</translation>
    </message>
    <message>
        <source>本機備份資料夾</source>
        <translation>Local backup folder</translation>
    </message>
    <message>
        <source>自動 / 清空前備份的存放處。預設在使用者資料夾（%LOCALAPPDATA%\Tolvane）下，可改到空間較大的磁碟（如 D:）。</source>
        <translation>Where automatic and pre-clear backups go. By default under the user folder (%LOCALAPPDATA%\Tolvane); it can move to a larger disk (such as D:).</translation>
    </message>
    <message>
        <source>外部備份位置</source>
        <translation>External backup location</translation>
    </message>
    <message>
        <source>指到 USB 隨身碟或雲端同步資料夾（如 Google Drive 桌面版），自動 / 手動備份時會多備一份，防硬碟損壞。</source>
        <translation>Point it at a USB drive or a cloud-synced folder (such as Google Drive for desktop); automatic and manual backups then make one more copy there, in case the disk fails.</translation>
    </message>
    <message>
        <source>危險操作</source>
        <translation>Danger zone</translation>
    </message>
    <message>
        <source>清空所有資料</source>
        <translation>Clear all data</translation>
    </message>
    <message>
        <source>刪除所有料件、序號、分類、供應商、客戶、維修工單、出入庫紀錄、常用選項與倉庫（重置為預設「店面」倉；標籤範本與紙規格設定保留），無法復原；清空前會自動備份一份。</source>
        <translation>Deletes all items, serial numbers, categories, suppliers, customers, work orders, stock movements, common values and warehouses (reset to the default warehouse 店面; the label template and sheet settings stay). This cannot be undone; a backup is made automatically first.</translation>
    </message>
    <message>
        <source>%1（預設）</source>
        <translation>%1 (default)</translation>
    </message>
    <message>
        <source>未設定（僅備份到本機）</source>
        <translation>Not set (local backups only)</translation>
    </message>
    <message>
        <source>備份資料庫</source>
        <translation>Back up database</translation>
    </message>
    <message>
        <source>資料庫檔案 (*.db)</source>
        <translation>Database files (*.db)</translation>
    </message>
    <message>
        <source>備份失敗：%1</source>
        <translation>Backup failed: %1</translation>
    </message>
    <message>
        <source>已備份到：%1</source>
        <translation>Backed up to: %1</translation>
    </message>
    <message>
        <source>已備份到：%1（但複製到外部位置失敗，請檢查外部資料夾）</source>
        <translation>Backed up to: %1 (but copying to the external location failed; please check the external folder)</translation>
    </message>
    <message>
        <source>已備份到：%1，並已複製到外部位置</source>
        <translation>Backed up to: %1, and copied to the external location</translation>
    </message>
    <message>
        <source>選擇要還原的備份</source>
        <translation>Choose the backup to restore</translation>
    </message>
    <message>
        <source>還原失敗：%1</source>
        <translation>Restore failed: %1</translation>
    </message>
    <message>
        <source>確認還原</source>
        <translation>Confirm restore</translation>
    </message>
    <message>
        <source>還原會以選取的備份覆蓋目前所有資料，且無法復原。</source>
        <translation>Restoring replaces all current data with the chosen backup, and cannot be undone.</translation>
    </message>
    <message>
        <source>覆蓋並還原</source>
        <translation>Replace and restore</translation>
    </message>
    <message>
        <source>已從備份還原，所有畫面已更新。</source>
        <translation>Restored from the backup; every screen has been updated.</translation>
    </message>
    <message>
        <source>完整備份檔 (*.zip)</source>
        <translation>Full backup files (*.zip)</translation>
    </message>
    <message>
        <source>匯出完整備份失敗：%1</source>
        <translation>Exporting the full backup failed: %1</translation>
    </message>
    <message>
        <source>已匯出完整備份（含資料庫、照片與設定）到：%1</source>
        <translation>Full backup (database, photos and settings) exported to: %1</translation>
    </message>
    <message>
        <source>選擇要還原的完整備份</source>
        <translation>Choose the full backup to restore</translation>
    </message>
    <message>
        <source>還原失敗：選取的檔案不是有效的完整備份（缺資料庫、非 zip 或版本過新）。</source>
        <translation>Restore failed: the chosen file is not a valid full backup (no database, not a zip, or a newer version).</translation>
    </message>
    <message>
        <source>確認還原完整備份</source>
        <translation>Confirm full restore</translation>
    </message>
    <message>
        <source>這會以完整備份覆蓋目前的資料庫、所有維修照片與店家 / 範本設定，且無法復原。</source>
        <translation>This replaces the current database, all repair photos and the shop / template settings with the full backup, and cannot be undone.</translation>
    </message>
    <message>
        <source>已從完整備份還原資料庫與照片，但部分設定未能還原：%1（備份內的該設定已損壞）。</source>
        <translation>The database and photos were restored from the full backup, but some settings could not be restored: %1 (that setting is damaged in the backup).</translation>
    </message>
    <message>
        <source>已從完整備份還原（資料庫、照片與設定），所有畫面已更新。</source>
        <translation>Restored from the full backup (database, photos and settings); every screen has been updated.</translation>
    </message>
    <message>
        <source>完整備份的店家資料設定套用失敗：%1</source>
        <translation>Applying the full backup&apos;s shop details failed: %1</translation>
    </message>
    <message>
        <source>店家資料</source>
        <translation>Shop details</translation>
    </message>
    <message>
        <source>完整備份的標籤範本設定套用失敗：%1</source>
        <translation>Applying the full backup&apos;s label template failed: %1</translation>
    </message>
    <message>
        <source>標籤範本</source>
        <translation>Label template</translation>
    </message>
    <message>
        <source>這會刪除所有料件、序號、分類、供應商、客戶、維修工單、出入庫紀錄、常用選項與倉庫（重置為預設「店面」倉；標籤範本與紙規格設定保留），且無法復原。</source>
        <translation>This deletes all items, serial numbers, categories, suppliers, customers, work orders, stock movements, common values and warehouses (reset to the default warehouse 店面; the label template and sheet settings stay), and cannot be undone.</translation>
    </message>
    <message>
        <source>清空前會自動備份一份。</source>
        <translation>A backup is made automatically first.</translation>
    </message>
    <message>
        <source>確認清空</source>
        <translation>Confirm clear</translation>
    </message>
    <message>
        <source>清空失敗：%1</source>
        <translation>Clearing failed: %1</translation>
    </message>
    <message>
        <source>已清空所有資料（已先自動備份：%1），所有畫面已更新。</source>
        <translation>All data cleared (backed up first: %1); every screen has been updated.</translation>
    </message>
    <message>
        <source>選擇本機備份資料夾</source>
        <translation>Choose the local backup folder</translation>
    </message>
    <message>
        <source>備份資料夾不能放在照片資料夾裡：清空所有資料時會一併刪除。</source>
        <translation>A backup folder cannot be inside the photo folder: clearing all data would delete it too.</translation>
    </message>
    <message>
        <source>已設定本機備份資料夾：%1</source>
        <translation>Local backup folder set: %1</translation>
    </message>
    <message>
        <source>已重設為預設本機備份資料夾。</source>
        <translation>The local backup folder is the default again.</translation>
    </message>
    <message>
        <source>選擇外部備份資料夾</source>
        <translation>Choose the external backup folder</translation>
    </message>
    <message>
        <source>已設定外部備份位置：%1</source>
        <translation>External backup location set: %1</translation>
    </message>
    <message>
        <source>已清除外部備份位置，往後僅備份到本機。</source>
        <translation>External backup location cleared; backups go to this computer only from now on.</translation>
    </message>
    <message>
        <source>正在備份資料庫…</source>
        <translation>Backing up the database...</translation>
    </message>
    <message>
        <source>正在檢查備份…</source>
        <translation>Checking the backup...</translation>
    </message>
    <message>
        <source>正在還原資料庫…</source>
        <translation>Restoring the database...</translation>
    </message>
    <message>
        <source>正在匯出完整備份…</source>
        <translation>Exporting the full backup...</translation>
    </message>
    <message>
        <source>正在檢查完整備份…</source>
        <translation>Checking the full backup...</translation>
    </message>
    <message>
        <source>正在還原完整備份…</source>
        <translation>Restoring the full backup...</translation>
    </message>
</context>
<context>
    <name>BarChart</name>
    <message>
        <source>尚無資料</source>
        <translation>No data yet</translation>
    </message>
</context>
<context>
    <name>Barcode</name>
    <message>
        <source>SKU「%1」含有條碼（Code128）無法編碼的字元</source>
        <translation>SKU &quot;%1&quot; contains characters a Code 128 barcode cannot encode</translation>
    </message>
    <message>
        <source>⚠ 條碼在此標籤紙（寬 %1mm）上會太小 —— SKU「%2」共 %3 字，最細線寬僅 %4mm，低於可掃下限 %5mm，印出可能掃不到。請改用更寬的標籤紙，或縮短 SKU。</source>
        <translation>⚠ The barcode will be too small on this label stock (%1 mm wide): SKU &quot;%2&quot; has %3 characters, so the narrowest bar is only %4 mm, below the scannable minimum of %5 mm, and the printed code may not scan. Use wider label stock or a shorter SKU.</translation>
    </message>
    <message>
        <source>⚠ QR 碼在此標籤紙（寬 %1mm）上會太小 —— SKU「%2」共 %3 字，每格僅 %4mm，印出可能掃不到。請改用更寬的標籤紙，或縮短 SKU。</source>
        <translation>⚠ The QR code will be too small on this label stock (%1 mm wide): SKU &quot;%2&quot; has %3 characters, so each module is only %4 mm, and the printed code may not scan. Use wider label stock or a shorter SKU.</translation>
    </message>
</context>
<context>
    <name>BatchStaging</name>
    <message>
        <source>送出全部 ({count} 筆)</source>
        <translation>Submit all ({count})</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>批次暫存</source>
        <translation>Staged entries</translation>
    </message>
    <message>
        <source>已加入的料件會列在這裡。點某列可載回上方表單修改;「✕」刪除該筆;按「送出全部」一次送出整批。</source>
        <translation>Added items are listed here. Click a row to load it back into the form above for editing; &quot;✕&quot; removes it; &quot;Submit all&quot; submits the whole batch at once.</translation>
    </message>
    <message>
        <source>儲存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>✓ 更新此筆</source>
        <translation>✓ Update entry</translation>
    </message>
    <message>
        <source>取消編輯</source>
        <translation>Cancel edit</translation>
    </message>
    <message>
        <source>加入{noun}失敗：{error}</source>
        <translation>Could not add the entry ({noun}): {error}</translation>
    </message>
    <message>
        <source>已加入批次,共 {count} 筆 —— 繼續輸入下一筆,或按「送出全部」一次送出。</source>
        <translation>Added to the batch, {count} in all — enter the next one, or press &quot;Submit all&quot; to submit them at once.</translation>
    </message>
    <message>
        <source>編輯中:第 {row} 筆 —— 修改後按「✓ 更新此筆」儲存,或按「取消編輯」放棄變更。</source>
        <translation>Editing entry {row} — press &quot;✓ Update entry&quot; to save your changes, or &quot;Cancel edit&quot; to discard them.</translation>
    </message>
    <message>
        <source>更新失敗：{error}</source>
        <translation>Update failed: {error}</translation>
    </message>
    <message>
        <source>已更新該筆暫存。</source>
        <translation>Staged entry updated.</translation>
    </message>
    <message>
        <source>已取消編輯。</source>
        <translation>Edit cancelled.</translation>
    </message>
    <message>
        <source>已刪除一筆,暫存剩 {count} 筆。</source>
        <translation>Entry removed; {count} left in the batch.</translation>
    </message>
    <message>
        <source>已送出整批 {total} 筆{noun}。{hint}</source>
        <translation>Submitted all {total} entries ({noun}). {hint}</translation>
    </message>
    <message>
        <source>已送出 {success}/{total} 筆;{failed} 筆失敗保留在暫存區。首筆錯誤:{error}</source>
        <translation>Submitted {success}/{total}; {failed} failed and stay in the batch. First error: {error}</translation>
    </message>
    <message>
        <source>批次送出失敗,{total} 筆全保留在暫存區。錯誤:{error}</source>
        <translation>Submitting the batch failed; all {total} entries stay in the batch. Error: {error}</translation>
    </message>
    <message>
        <source>「{label}」: {error}</source>
        <translation>&quot;{label}&quot;: {error}</translation>
    </message>
    <message>
        <source>刪除此筆</source>
        <translation>Remove this entry</translation>
    </message>
</context>
<context>
    <name>CategoryRepository</name>
    <message>
        <source>更新的分類必須帶 id</source>
        <translation>A category to update must have an id</translation>
    </message>
    <message>
        <source>要更新的分類不存在</source>
        <translation>The category to update does not exist</translation>
    </message>
    <message>
        <source>此分類已有料件歸屬，無法刪除（請改名或清空代碼）</source>
        <translation>Items belong to this category, so it cannot be deleted (rename it or clear its code instead)</translation>
    </message>
</context>
<context>
    <name>CategoryTab</name>
    <message>
        <source>分類代碼限英數（要編進條碼），請勿使用中文 / 全形字元。</source>
        <translation>Category codes are letters and digits only (they go into barcodes); do not use Chinese or full-width characters.</translation>
    </message>
    <message>
        <source>分類名稱</source>
        <translation>Category name</translation>
    </message>
    <message>
        <source>代碼</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>動作</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>輸入新分類名稱</source>
        <translation>Enter a new category name</translation>
    </message>
    <message>
        <source>代碼（英數，選填）</source>
        <translation>Code (letters and digits, optional)</translation>
    </message>
    <message>
        <source>新增分類</source>
        <translation>Add category</translation>
    </message>
    <message>
        <source>設定 / 修改分類代碼（SKU 樣板 {category_code} 引用）</source>
        <translation>Set or change the category code (used by {category_code} in SKU templates)</translation>
    </message>
    <message>
        <source>重新命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>刪除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>已有料件歸屬此分類 —— 只能改名 / 清代碼，不能刪除</source>
        <translation>Items belong to this category — it can only be renamed or have its code cleared, not deleted</translation>
    </message>
    <message>
        <source>請輸入分類名稱。</source>
        <translation>Please enter a category name.</translation>
    </message>
    <message>
        <source>已有同名分類「%1」。</source>
        <translation>A category named &quot;%1&quot; already exists.</translation>
    </message>
    <message>
        <source>已新增分類「%1」。</source>
        <translation>Category &quot;%1&quot; added.</translation>
    </message>
    <message>
        <source>設定分類代碼</source>
        <translation>Set category code</translation>
    </message>
    <message>
        <source>「%1」的代碼（英數，留空可清除）：</source>
        <translation>Code of &quot;%1&quot; (letters and digits; leave empty to clear):</translation>
    </message>
    <message>
        <source>已清除「%1」的代碼。</source>
        <translation>The code of &quot;%1&quot; was cleared.</translation>
    </message>
    <message>
        <source>已設定「%1」代碼為 %2。</source>
        <translation>The code of &quot;%1&quot; is now %2.</translation>
    </message>
    <message>
        <source>重新命名分類</source>
        <translation>Rename category</translation>
    </message>
    <message>
        <source>新分類名稱：</source>
        <translation>New category name:</translation>
    </message>
    <message>
        <source>分類名稱不可空白。</source>
        <translation>The category name cannot be empty.</translation>
    </message>
    <message>
        <source>已將分類改名為「%1」。</source>
        <translation>The category was renamed to &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>刪除分類</source>
        <translation>Delete category</translation>
    </message>
    <message>
        <source>確認刪除</source>
        <translation>Confirm deletion</translation>
    </message>
    <message>
        <source>確定要刪除分類「%1」嗎？</source>
        <translation>Delete the category &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>（此分類沒有任何料件歸屬，可安全刪除；有料件的只能改名。）</source>
        <translation>(No items belong to this category, so it can be deleted safely; a category with items can only be renamed.)</translation>
    </message>
    <message>
        <source>已刪除分類「%1」。</source>
        <translation>Category &quot;%1&quot; deleted.</translation>
    </message>
</context>
<context>
    <name>Changelog</name>
    <message>
        <source>標籤文字可以「左右對齊」了 —— 在「設定 › 標籤範本」的「文字對齊」選「左右對齊」，每行文字會分散字距、左右兩緣對齊，看起來更整齊（預設仍是置中）。</source>
        <translation>Label text can now be justified — choose &quot;Justify&quot; under &quot;Text alignment&quot; in &quot;Settings › Label template&quot;, and each line is spread to meet both edges for a tidier look (centred is still the default).</translation>
    </message>
    <message>
        <source>修正條碼標籤列印時左右邊緣（尤其文字）被切掉的問題 —— 「設定 › 標籤範本」新增可自訂的「邊界留白（mm）」，若列印仍被切就把它調大（建議 2～3mm），並在印表機驅動裡把邊界設 0、以「實際大小 / 100%」列印。</source>
        <translation>Fixed the left and right edges of barcode labels (text especially) being cut off in print — &quot;Settings › Label template&quot; has a new adjustable &quot;Margin (mm)&quot;; if prints are still cut, raise it (2–3 mm suggested), set the margins to 0 in the printer driver and print at &quot;Actual size / 100%&quot;.</translation>
    </message>
    <message>
        <source>用手機拍照直接傳進電腦 —— 在維修工單、進貨登錄或料件詳情按「用手機拍照上傳」會顯示 QR code，用手機掃描後拍照即可傳過來。手機與電腦連同一個 Wi-Fi 就行，照片不經過任何雲端。</source>
        <translation>Take photos with your phone straight into the computer — press &quot;Upload photos from phone&quot; in a work order, purchase entry or item details to show a QR code; scan it with the phone and take photos. Phone and computer only need the same Wi-Fi; photos never pass through any cloud.</translation>
    </message>
    <message>
        <source>新增「照片收件匣」（側欄「手機上傳」）—— 可以一次拍一堆照片先傳過來，回電腦前再逐一指派給進貨或工單。每張都標了上傳時間與剩餘保存時間（逾 24 小時未指派會自動清除）。</source>
        <translation>New &quot;Photo inbox&quot; (sidebar &quot;Phone upload&quot;) — send a batch of photos first and assign them to purchases or work orders later at the computer. Each shows when it was uploaded and how long it is kept (photos unassigned for 24 hours are removed).</translation>
    </message>
    <message>
        <source>料件現在可以放代表照 —— 在料件詳情加照片後，掃碼查詢會直接顯示，對貨或跟客人確認型號時看一眼就知道是不是同一款。</source>
        <translation>Items can now carry a photo — add one in the item details and scan lookup shows it, so one glance tells you whether it is the same model when checking goods or confirming with a customer.</translation>
    </message>
    <message>
        <source>照片方向修正 —— 手機直立拍的照片不會再顯示成橫躺；方向仍不對時，每張照片旁都有「向右旋轉」可以自己轉正。</source>
        <translation>Photo orientation fixed — photos taken upright on a phone no longer show on their side; if one is still wrong, every photo has &quot;Rotate right&quot; beside it.</translation>
    </message>
    <message>
        <source>照片存在哪裡看得到了 —— 每張照片旁可直接「在檔案總管中顯示」，「設定 › 資料備份」也能一鍵開啟照片資料夾。</source>
        <translation>See where photos are stored — every photo has &quot;Show in file manager&quot;, and &quot;Settings › Backup&quot; opens the photo folder in one click.</translation>
    </message>
    <message>
        <source>條碼標籤版面重做 —— 標籤改成「條碼區」與「文字區」分開排版，品名太長時文字會自動換行、不再擠成一團看不清。可在「設定 › 標籤範本」自訂條碼區佔標籤的比例，並把條碼壓扁讓出更多空間給文字（掃描不受影響）。</source>
        <translation>Barcode label layout redone — labels now have separate barcode and text areas, and long item names wrap instead of cramming together. In &quot;Settings › Label template&quot; you can set the share of the label the barcode takes and flatten the barcode to give the text more room (scanning is not affected).</translation>
    </message>
    <message>
        <source>到貨 / 維修照片存檔前會自動壓縮、清除拍攝位置等隱私資訊 —— 照片檔更小、含照片的備份不再越積越大，畫質仍足以留存佐證。</source>
        <translation>Arrival and repair photos are compressed and stripped of private data such as the location before they are stored — smaller files and backups with photos that no longer keep growing, with quality still good enough as evidence.</translation>
    </message>
    <message>
        <source>新增完整英文介面 —— 在「設定 › 關於與更新」切換顯示語言，整個程式（含估價單 / 維修單 / 採購建議單 PDF）立即改用英文，不必重開。</source>
        <translation>A complete English interface — switch the display language in &quot;Settings › About &amp; updates&quot; and the whole program (quote, repair order and purchase suggestion PDFs included) turns English at once, without a restart.</translation>
    </message>
    <message>
        <source>料件編號樣板與標籤範本的欄位代號改用英文（如 {流水號} → {seq}、[品名] → [name]）—— 你既有的樣板照舊能用，不必手動改。</source>
        <translation>SKU templates and label templates now use English field codes (e.g. {流水號} → {seq}, [品名] → [name]) — your existing templates keep working without changes.</translation>
    </message>
    <message>
        <source>「客戶管理」與「供應商管理」合併成單一「往來對象」—— 同一家公司可同時是供應商與客戶，用「角色」區分，不必再各建一筆。</source>
        <translation>&quot;Customers&quot; and &quot;Suppliers&quot; are merged into one &quot;Partners&quot; list — one company can be both supplier and customer, told apart by its roles, without two records.</translation>
    </message>
    <message>
        <source>雙擊往來對象可看該對象的往來檔案：客戶角色顯示消費摘要 / 出貨明細 / 維修工單，供應商角色顯示進貨明細。</source>
        <translation>Double-click a partner to see its profile: the customer role shows a spending summary, sales and work orders; the supplier role shows purchases.</translation>
    </message>
    <message>
        <source>新增對象時勾選角色（供應商 / 客戶，至少一種）；「合併重複…」可把打錯字建出的重複對象收成一筆。</source>
        <translation>Tick the roles when adding a partner (supplier / customer, at least one); &quot;Merge duplicates…&quot; folds duplicates created by typos into one.</translation>
    </message>
    <message>
        <source>修正部分下拉選單的文字對齊：工具列的篩選 / 每頁筆數靠左顯示不再裁字，表單內的下拉與相鄰欄位置中對齊。</source>
        <translation>Fixed text alignment in some drop-downs: the toolbar filter and rows-per-page are left-aligned and no longer clipped, and drop-downs in forms line up centred with the fields beside them.</translation>
    </message>
    <message>
        <source>標籤列印：品名太長時自動縮小字級、放不下才換行，避免把條碼壓到掃不到。</source>
        <translation>Label printing: long item names shrink first and wrap only when they still do not fit, so the barcode is never squeezed until it cannot be scanned.</translation>
    </message>
    <message>
        <source>料件編號新增「分類代碼」——「設定 › 分類」可為每個分類設英數短碼，SKU 樣板用 {分類代碼} 引用。</source>
        <translation>SKU numbering gains a &quot;category code&quot; — give each category a short alphanumeric code in &quot;Settings › Categories&quot; and use it in SKU templates as {分類代碼}.</translation>
    </message>
    <message>
        <source>設定新增「分類」分頁，集中管理料件分類（新增 / 改名 / 刪除 / 設代碼）。</source>
        <translation>Settings has a new &quot;Categories&quot; tab to manage item categories in one place (add / rename / delete / set codes).</translation>
    </message>
    <message>
        <source>更新日誌改版：每個版本一張小卡、可捲動查看完整歷史。</source>
        <translation>The changelog is redesigned: one small card per version, scroll for the full history.</translation>
    </message>
    <message>
        <source>修正部分下拉選單的長選項被截斷（如「中文（繁體）」顯示不全）。</source>
        <translation>Fixed long options being cut off in some drop-downs (such as &quot;中文（繁體）&quot; not showing in full).</translation>
    </message>
    <message>
        <source>介面新增英文版，可在「關於與更新」切換顯示語言。</source>
        <translation>The interface is now available in English; switch the display language in &quot;About &amp; updates&quot;.</translation>
    </message>
    <message>
        <source>畫面切換更順暢（首次開啟各頁不再卡頓）。</source>
        <translation>Smoother screen switching (opening a page for the first time no longer stalls).</translation>
    </message>
    <message>
        <source>程式內可直接送出意見回饋給開發者。</source>
        <translation>Send feedback to the developers right from the program.</translation>
    </message>
    <message>
        <source>自動更新安裝完成後會自動重新啟動程式。</source>
        <translation>After an automatic update installs, the program restarts by itself.</translation>
    </message>
    <message>
        <source>軟體更新改為全自動：偵測、下載、安裝、重啟一次完成。</source>
        <translation>Software updates are fully automatic: detect, download, install and restart in one go.</translation>
    </message>
    <message>
        <source>新增「關於與更新」分頁，可查看版本並手動檢查更新。</source>
        <translation>New &quot;About &amp; updates&quot; tab to see the version and check for updates by hand.</translation>
    </message>
    <message>
        <source>清空資料時連照片附件一併清除乾淨。</source>
        <translation>Clearing all data now removes photo attachments too.</translation>
    </message>
    <message>
        <source>設定頁與各頁「本頁說明」版面優化。</source>
        <translation>Improved layout of the settings screen and of each page&apos;s help.</translation>
    </message>
    <message>
        <source>上線前多項穩定度與版面細節修正。</source>
        <translation>Many stability and layout fixes before launch.</translation>
    </message>
    <message>
        <source>新增自動更新：有新版時會提示，可一鍵下載安裝。</source>
        <translation>New automatic updates: you are told when a new version exists and can download and install it in one click.</translation>
    </message>
    <message>
        <source>維修 / 估價單列印時一併印出客戶聯絡資料。</source>
        <translation>Repair orders and quotes now print the customer&apos;s contact details.</translation>
    </message>
</context>
<context>
    <name>ChartTablePanel</name>
    <message>
        <source>圖表</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>表格</source>
        <translation>Table</translation>
    </message>
</context>
<context>
    <name>CommandPalette</name>
    <message>
        <source>快速檢索</source>
        <translation>Quick search</translation>
    </message>
    <message>
        <source>搜尋頁面、料件、客戶、供應商、序號…（Enter 前往，Esc 關閉）</source>
        <translation>Find pages, items, partners, serials… (Enter: go, Esc: close)</translation>
    </message>
    <message>
        <source>沒有符合的結果</source>
        <translation>No matching results</translation>
    </message>
    <message>
        <source>共 {total} 筆結果（僅顯示前 {shown} 筆，請再輸入以縮小）</source>
        <translation>{total} results (showing the first {shown}; keep typing to narrow down)</translation>
    </message>
    <message>
        <source>共 {total} 筆結果</source>
        <translation>{total} results</translation>
    </message>
</context>
<context>
    <name>ContactForm</name>
    <message>
        <source>名稱</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>聯絡人</source>
        <translation>Contact person</translation>
    </message>
    <message>
        <source>電話</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>備註</source>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>CustomerProfile</name>
    <message>
        <source>電話 {value}</source>
        <translation>Phone {value}</translation>
    </message>
    <message>
        <source>統編 {value}</source>
        <translation>Tax ID {value}</translation>
    </message>
    <message>
        <source>Email {value}</source>
        <translation>Email {value}</translation>
    </message>
    <message>
        <source>（新客戶，儲存時建立）</source>
        <translation>(new customer, created on save)</translation>
    </message>
    <message>
        <source>（此客戶尚未填聯絡資料）</source>
        <translation>(no contact details for this customer yet)</translation>
    </message>
</context>
<context>
    <name>DashboardView</name>
    <message>
        <source>今日進出庫筆數</source>
        <translation>Movements today</translation>
    </message>
    <message>
        <source>需補貨 + 缺貨料件</source>
        <translation>Items to restock + out of stock</translation>
    </message>
    <message>
        <source>待修 + 維修中工單</source>
        <translation>Open + in-repair work orders</translation>
    </message>
    <message>
        <source>滯銷項數</source>
        <translation>Slow movers</translation>
    </message>
    <message>
        <source>庫存總值</source>
        <translation>Stock value</translation>
    </message>
    <message>
        <source>本月毛利</source>
        <translation>Margin this month</translation>
    </message>
    <message>
        <source>累計毛利</source>
        <translation>Total margin</translation>
    </message>
    <message>
        <source>店內狀態速覽</source>
        <translation>Shop at a glance</translation>
    </message>
    <message>
        <source>每日進出庫筆數</source>
        <translation>Movements per day</translation>
    </message>
    <message>
        <source>每日毛利</source>
        <translation>Margin per day</translation>
    </message>
    <message>
        <source>時間</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>品名</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>類型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>數量</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>尚無任何出入庫異動。</source>
        <translation>No stock movements yet.</translation>
    </message>
    <message>
        <source>查看完整紀錄 →</source>
        <translation>View full history →</translation>
    </message>
    <message>
        <source>最近異動</source>
        <translation>Recent movements</translation>
    </message>
    <message>
        <source>今日已登錄的進出庫異動</source>
        <translation>Stock movements entered today</translation>
    </message>
    <message>
        <source>各料件庫存量 × 加權平均進貨單價</source>
        <translation>Stock of each item × its weighted average purchase cost</translation>
    </message>
    <message>
        <source>本月營收 − 本月成本（加權平均）</source>
        <translation>Revenue this month − cost this month (weighted average)</translation>
    </message>
    <message>
        <source>Σ出貨售價 − 出貨成本（加權平均）</source>
        <translation>Σ sale prices − cost of sales (weighted average)</translation>
    </message>
    <message>
        <source>近 {days} 日趨勢</source>
        <translation>Last {days} days</translation>
    </message>
    <message>
        <source>更新 {time}</source>
        <translation>Updated {time}</translation>
    </message>
    <message>
        <source>其中缺貨（庫存 ≤ 0）{count} 項</source>
        <translation>Of these, {count} out of stock (stock ≤ 0)</translation>
    </message>
    <message>
        <source>待修 {open} / 維修中 {repairing}</source>
        <translation>Open {open} / in repair {repairing}</translation>
    </message>
    <message>
        <source>積壓金額約 $ {value}</source>
        <translation>About $ {value} tied up</translation>
    </message>
    <message>
        <source>{count} 筆</source>
        <translation>{count} movements</translation>
    </message>
</context>
<context>
    <name>DataLocation</name>
    <message>
        <source>無法建立資料夾「%1」：%2</source>
        <translation>Cannot create the folder &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>Database</name>
    <message>
        <source>無法讀取資料庫結構檔 %1：%2</source>
        <translation>Cannot read the database schema file %1: %2</translation>
    </message>
    <message>
        <source>資料庫 %1 由較新版本的程式建立（schema v%2），本版本只能開啟到 schema v%3，請先更新程式。</source>
        <translation>Database %1 was created by a newer version of the program (schema v%2); this version opens schemas up to v%3. Please update the program first.</translation>
    </message>
    <message>
        <source>無法建立資料夾 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>確定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Forms</name>
    <message>
        <source>請先選擇倉庫</source>
        <translation>Please choose a warehouse first</translation>
    </message>
</context>
<context>
    <name>FullBackup</name>
    <message>
        <source>選取的檔案不是有效的完整備份</source>
        <translation>The selected file is not a valid full backup</translation>
    </message>
    <message>
        <source>無法寫入完整備份 %1：%2</source>
        <translation>Cannot write the full backup %1: %2</translation>
    </message>
    <message>
        <source>無法寫入檔案 %1：%2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>無法建立暫存資料夾：%1</source>
        <translation>Cannot create a temporary folder: %1</translation>
    </message>
    <message>
        <source>無法建立資料夾 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>完整備份不能存成使用中的資料庫檔案</source>
        <translation>The full backup cannot be saved over the database in use</translation>
    </message>
    <message>
        <source>無法搬移資料夾 %1：%2</source>
        <translation>Cannot move the folder %1: %2</translation>
    </message>
    <message>
        <source>已取消匯出完整備份</source>
        <translation>The full backup export was cancelled</translation>
    </message>
</context>
<context>
    <name>Guard</name>
    <message>
        <source>未知錯誤</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>GuideView</name>
    <message>
        <source>進貨登錄</source>
        <translation>Purchase entry</translation>
    </message>
    <message>
        <source>進貨後到「進貨登錄」頁，輸入料件資料與本次進貨數量。</source>
        <translation>After goods arrive, open &quot;Purchase entry&quot; and enter the item details and the quantity received.</translation>
    </message>
    <message>
        <source>列印標籤</source>
        <translation>Print labels</translation>
    </message>
    <message>
        <source>登錄後即時預覽條碼，設定份數，用熱感標籤機或 A4 貼紙印出。</source>
        <translation>Preview the barcode right after entry, set the number of copies and print on a thermal label printer or A4 label sheets.</translation>
    </message>
    <message>
        <source>貼到商品</source>
        <translation>Stick on the goods</translation>
    </message>
    <message>
        <source>把印好的條碼標籤貼到對應的料件或料件盒上。</source>
        <translation>Stick the printed barcode labels on the matching items or their boxes.</translation>
    </message>
    <message>
        <source>掃碼查詢</source>
        <translation>Scan lookup</translation>
    </message>
    <message>
        <source>日後用掃描槍掃條碼，到「掃碼查詢」頁立即看到資料與庫存。</source>
        <translation>Later, scan a barcode on the &quot;Scan lookup&quot; page to see the item and its stock at once.</translation>
    </message>
    <message>
        <source>出庫與維修</source>
        <translation>Outbound and repairs</translation>
    </message>
    <message>
        <source>維修領料時到「出庫登錄」扣庫存，可綁定維修工單；「維修工單」頁彙總每張單的料件耗用與成本，「分析看板」看庫存健康。</source>
        <translation>When parts go into a repair, deduct them in &quot;Outbound entry&quot; and link the work order; &quot;Work orders&quot; sums up the parts and cost of each order, and &quot;Analytics&quot; shows the health of your stock.</translation>
    </message>
    <message>
        <source>建立料件、登錄進貨數量，並列印條碼標籤。</source>
        <translation>Create items, record quantities received and print barcode labels.</translation>
    </message>
    <message>
        <source>出庫登錄</source>
        <translation>Outbound entry</translation>
    </message>
    <message>
        <source>登錄出貨 / 領用 / 報廢；維修領料可綁定維修工單。</source>
        <translation>Record sales, parts issued and scrapping; parts for repairs can be linked to a work order.</translation>
    </message>
    <message>
        <source>盤點調整</source>
        <translation>Stocktake</translation>
    </message>
    <message>
        <source>清點後修正系統帳面與實物庫存的落差。</source>
        <translation>After a count, correct the difference between book stock and what is on the shelf.</translation>
    </message>
    <message>
        <source>用掃描槍掃條碼，查單一料件的完整資料與庫存。</source>
        <translation>Scan a barcode to see one item&apos;s full details and stock.</translation>
    </message>
    <message>
        <source>庫存清單</source>
        <translation>Stock list</translation>
    </message>
    <message>
        <source>表格瀏覽所有料件即時庫存，可篩選、自選欄位、匯出 CSV。</source>
        <translation>Browse the current stock of every item in a table; filter, choose columns, export CSV.</translation>
    </message>
    <message>
        <source>維修工單</source>
        <translation>Work orders</translation>
    </message>
    <message>
        <source>管理維修工單，彙總每張單的料件耗用與估計成本。</source>
        <translation>Manage repair work orders with the parts used and estimated cost of each.</translation>
    </message>
    <message>
        <source>出入庫紀錄</source>
        <translation>Stock history</translation>
    </message>
    <message>
        <source>全店所有料件的進出庫流水帳。</source>
        <translation>The running ledger of every stock movement in the shop.</translation>
    </message>
    <message>
        <source>分析看板</source>
        <translation>Analytics</translation>
    </message>
    <message>
        <source>庫存健康、分類佔比、進貨成本、供應商、滯銷、週轉率分析。</source>
        <translation>Stock health, category shares, purchase cost, suppliers, slow movers and turnover.</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>標籤範本與標籤紙規格、資料備份 / 還原。</source>
        <translation>Label templates and label sheets, data backup / restore.</translation>
    </message>
    <message>
        <source>維修工作室庫存管理系統</source>
        <translation>Repair Workshop Inventory System</translation>
    </message>
    <message>
        <source>進貨、條碼標籤、掃碼查詢、出庫領料、維修工單與庫存分析 —— 一條龍管理你的維修料件庫存。</source>
        <translation>Purchases, barcode labels, scan lookup, parts issue, repair work orders and stock analytics — your repair parts inventory in one place.</translation>
    </message>
    <message>
        <source>操作流程</source>
        <translation>Workflow</translation>
    </message>
    <message>
        <source>左側選單依「想做什麼」分組，以下是每個畫面的用途：</source>
        <translation>The menu on the left is grouped by what you want to do. Here is what each screen is for:</translation>
    </message>
    <message>
        <source>功能總覽</source>
        <translation>Screens at a glance</translation>
    </message>
    <message>
        <source>拿掃描槍對著任意一個條碼掃一下（或手動輸入後按 Enter），確認掃描槍運作正常：</source>
        <translation>Scan any barcode with your scanner (or type something and press Enter) to check that the scanner works:</translation>
    </message>
    <message>
        <source>等待掃描…</source>
        <translation>Waiting for a scan…</translation>
    </message>
    <message>
        <source>掃描槍測試</source>
        <translation>Scanner test</translation>
    </message>
    <message>
        <source>沒有收到任何內容 —— 請確認掃描槍已插上 USB，對準條碼再掃一次。</source>
        <translation>Nothing was received — make sure the scanner is plugged into USB, aim at the barcode and scan again.</translation>
    </message>
    <message>
        <source>✓ 掃描槍運作正常 —— 收到「{content}」，共 {count} 個字元並偵測到 Enter。</source>
        <translation>✓ The scanner works — received &quot;{content}&quot;, {count} characters, and Enter was detected.</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>一眼掌握店內目前狀態的首頁。

• 上方的數字卡片顯示今日的出入庫筆數、需要留意的庫存與工單、滯銷料件，以及庫存總值。
• 點一下卡片即可開啟對應的畫面。
• 下方列出最近的出入庫紀錄。
• 每次切換到首頁時，資料都會重新載入。
• 按 &lt;b&gt;Ctrl+K&lt;/b&gt; 開啟快速搜尋，可搜尋頁面、料件、客戶、供應商與序號，按 Enter 直接前往。

卡片與清單只是入口；登錄與修改請到各自的畫面進行。</source>
        <translation>The home page that shows the state of the shop at a glance.

• The number cards at the top show today&apos;s stock movements, the stock and work orders that need attention, slow movers and the total stock value.
• Click a card to open the matching screen.
• The latest ledger rows are listed below.
• The page reloads every time it is shown.
• Press &lt;b&gt;Ctrl+K&lt;/b&gt; for the quick search over pages, items, customers, suppliers and serial numbers; Enter jumps there.

Cards and lists are only entry points; entries and changes are made on their own screens.</translation>
    </message>
    <message>
        <source>進貨後在這裡建立料件並登錄進貨數量。

• SKU 欄位會依編號規則預先填好（流水號、隨機碼、範本或不自動編號，於 設定 › 料件編號 設定），可以直接改寫或用掃描槍掃入。
• 範本可使用 {supplier_code}、{category_code}、{category}、{year_month} 與 {seq} 等變數；更換供應商或分類時會重新計算。
• 在 SKU 或品名欄位輸入文字會搜尋既有料件，最多列出 12 筆建議。
• 新的 SKU 會建立新料件；既有的 SKU 會帶出料件資料，只增加進貨數量。
• 填入進貨成本與建議售價。
• 單位、存放位置與經手人的下拉選單會記住輸入過的值，可於 設定 › 常用選項 管理。
• 供應商從清單中挑選；補貨時會預選料件的預設供應商，選定供應商後會帶入該供應商這個料件最近一次的成本。
• 銷售保固天數填 0 表示沒有保固。
• 一物一號的商品可開啟序號管理：進貨時每一件登錄一個序號，出貨時再挑選。

建議售價會被記住，出庫時帶出，作為毛利分析的依據。</source>
        <translation>Create items and record purchased quantities here when goods arrive.

• The SKU field is pre-filled by the numbering policy (sequence, random code, template or none, set under Settings › Item numbering); you may overwrite it or scan a barcode into it.
• Templates may use the placeholders {supplier_code}, {category_code}, {category}, {year_month} and {seq}; the SKU is recomputed when the supplier or category changes.
• Typing in the SKU or name field searches existing items and offers at most 12 suggestions.
• An unknown SKU creates a new item; a known SKU fills in the item and only adds quantity.
• Enter the cost and the suggested sell price.
• The unit, location and operator drop-downs remember the values you type (managed under Settings › Common values).
• Pick the supplier from the list; a restock pre-selects the item&apos;s default supplier, and picking a supplier fills in that supplier&apos;s last cost for the item.
• Sale warranty days of 0 mean no warranty.
• Turn on serial tracking for one-of-a-kind goods: one serial number per unit at purchase, chosen again at sale.

The suggested price is remembered and offered at outbound, as the basis of margin analysis.</translation>
    </message>
    <message>
        <source>登錄料件出庫，讓庫存減少。

• 出庫分為「銷售 / 領用」與「報廢」兩種。
• 掃描 SKU 後會顯示品名與目前庫存；數量超過庫存時不予受理。
• 售價會預先帶入最近一次的建議售價，可以修改；報廢不需要售價。售價就是毛利分析中的營收。
• 維修用的零件可以綁定到工單。
• 客戶可從清單挑選，也可以直接輸入新名稱（會建立為客戶身分的往來對象）；報廢不需要客戶。

出庫會減少庫存並寫入一筆流水帳；帳面與實物不符時請用盤點修正，不要用出庫。</source>
        <translation>Record items leaving stock, which lowers the stock.

• There are two kinds: sale / issue, and scrap.
• Scanning a SKU shows the name and the current stock; a quantity above the stock is refused.
• The price is pre-filled with the latest suggested price and can be changed; scrap needs no price. The price is the revenue used in margin analysis.
• Parts used for a repair can be bound to a work order.
• The customer can be picked from the list or typed as a new name (created as a customer partner); scrap needs no customer.

Outbound lowers the stock and writes a ledger row; when the books and the shelf disagree, correct it with a stocktake, not with outbound.</translation>
    </message>
    <message>
        <source>實際清點庫存後，修正系統帳面與實物的落差。

• 輸入實際清點的數量，系統會把差額記為盤盈或盤虧。
• 清點數量與帳面相同時，不會留下任何紀錄。

庫存只會經由進貨、出庫與盤點變動，清單上無法直接修改，因此每一次變動都有流水帳可查。</source>
        <translation>After counting the stock, correct the difference between the books and the shelf.

• Enter the counted quantity; the difference is recorded as a gain or a loss.
• When the count equals the books, nothing is recorded.

Stock changes only through purchases, outbound and stocktakes, never by editing the list, so every change has a ledger row.</translation>
    </message>
    <message>
        <source>把同一料件從一個倉庫調撥到另一個倉庫，兩倉之間移動庫存。

• 掃描或輸入 SKU，即可看到品名與來源倉的庫存。
• 選擇來源倉與目的倉（兩者不可相同）並填入數量，再送出。
• 來源倉庫存不足，或兩邊選了同一個倉庫時，系統會拒絕並說明原因。

調撥只是搬移庫存，總庫存不會改變。</source>
        <translation>Move stock of one item from one warehouse to another.

• Scan or type the SKU to see the name and the stock in the source warehouse.
• Choose the source and the destination (never the same) and the quantity, then submit.
• Too little stock at the source, or the same warehouse twice, is refused with the reason.

A transfer only moves stock; the total stays the same.</translation>
    </message>
    <message>
        <source>用掃描槍查詢單一料件的完整資料。

• 游標停在搜尋欄時掃描條碼（或輸入 SKU 後按 Enter），即可顯示料件、庫存與最近的異動。
• 顯示最近一次的進貨成本與建議售價及其日期，並列出近期的價格紀錄。
• 列出實際進過這個料件的供應商，以及各自最近一次的成本與日期。
• 查詢序號時，會顯示銷售對象、銷售日期與保固狀態。
• 已停用的料件會以紅色橫幅標示。

這個頁面只供查詢；要修改料件，請在庫存清單上雙擊該料件。</source>
        <translation>Look up everything about one item with the barcode scanner.

• With the cursor in the search field, scan a barcode (or type a SKU and press Enter) to see the item, its stock and its recent movements.
• The latest cost and latest suggested price are shown with their dates, together with the recent price history.
• The suppliers the item was actually bought from are listed, each with its latest cost and date.
• A serial number shows the customer, the date of sale and the warranty state.
• An inactive item is marked by a red banner.

This page only looks things up; to edit an item, double-click it in the stock list.</translation>
    </message>
    <message>
        <source>為任何料件預覽並列印條碼標籤 —— 新登錄的、舊的、要補印的都在這裡。

• 掃描、輸入或挑選料件後，即可預覽標籤。
• 選擇這次列印要用的標籤紙規格，也可以新增自訂規格。
• 設定列印張數後列印，或另存成 PDF。
• 標籤紙太窄、條碼可能無法掃描時會出現警告；品名太長時會自動縮小或換行，讓條碼保持足夠的寬度。

標籤要顯示哪些行與字型大小，請到 設定 › 標籤範本 設定；這個頁面只負責挑選、預覽與列印。</source>
        <translation>Preview and print barcode labels for any item — new ones, old ones and reprints alike.

• Scan, type or pick an item to see the label preview.
• Choose the label sheet for this print; custom sheets can be added.
• Set the number of copies and print, or save a PDF.
• A warning appears when the sheet is too narrow for a scannable barcode; long names shrink or wrap to keep the barcode wide enough.

Which lines and font sizes a label shows is set under Settings › Label template; this page only picks, previews and prints.</translation>
    </message>
    <message>
        <source>瀏覽所有料件的即時庫存。

• 篩選欄可比對品名、SKU、規格等欄位。
• 快速篩選：全部、低庫存、缺貨。
• 庫存已達或低於安全庫存量的料件，整列以紅色標示。
• 表格下方可設定每頁筆數、選擇顯示欄位與換頁，設定會被記住。
• 可匯出成 CSV。
• 雙擊料件可以編輯或停用。
• 在右鍵選單中可前往盤點，調整該料件的庫存。

數量是流水帳的加總，只能透過盤點修改。</source>
        <translation>Browse the current stock of every item.

• The filter matches name, SKU, spec and more.
• Quick filters: all, low stock, out of stock.
• Rows of items at or below their reorder point are highlighted in red.
• Rows per page, column choice and paging sit below the table and are remembered.
• Export to CSV.
• Double-click an item to edit or deactivate it.
• The context menu takes an item to the stocktake to adjust its stock.

Quantities are sums of the ledger and change only through a stocktake.</translation>
    </message>
    <message>
        <source>往來對象（供應商與客戶）統一管理 —— 同一家可同時是進貨來源與銷售對象，以「角色」區分身分。

• 新增往來對象時，至少要勾選一個角色。
• 雙擊可開啟往來對象的檔案頁：客戶顯示消費摘要、銷售紀錄與工單；供應商顯示進貨紀錄。
• 可依角色與狀態篩選，預設只顯示啟用中的往來對象。
• 供應商代碼（供 {supplier_code} 變數使用）與 8 位數統一編號都可以不填。
• 在各登錄畫面直接輸入名稱而建立的往來對象也會出現在這裡；沒有任何往來紀錄、也沒有料件指向它的往來對象可以刪除。
• 合併重複的往來對象時，所有紀錄都會移到保留的那一筆，角色也會合併，另一筆則會刪除。

有往來紀錄的對象無法刪除，只能停用。</source>
        <translation>Suppliers and customers in one register — one company can be both a source of goods and a buyer; its &quot;roles&quot; tell which.

• A new partner needs at least one role.
• Double-click a partner to open its profile: customers show a purchase summary, sales and work orders; suppliers show purchases.
• Filter by role and status; only active partners are shown by default.
• The supplier code (for the {supplier_code} placeholder) and the 8-digit tax ID are both optional.
• Partners created by typing a name on the entry screens appear here too; a partner with no history and no item pointing to it may be deleted.
• Merging duplicates moves all history to the partner you keep, merges the roles and deletes the other one.

A partner with history cannot be deleted, only deactivated.</translation>
    </message>
    <message>
        <source>管理維修工單，並彙總每張工單的料件耗用與成本。

• 可以新增工單；雙擊工單即可編輯並變更狀態（待修 / 維修中 / 結案）。
• 客戶可從清單挑選，也可以直接輸入新名稱（儲存時會建立為客戶身分的往來對象）。
• 領用到工單的零件會連同估計成本，顯示在工單明細中。
• 表格下方可設定每頁筆數、選擇顯示欄位與換頁；更新時間欄預設隱藏。

把客戶與零件綁定到工單，就能把維修成本與保固查詢串在一起。</source>
        <translation>Manage repair work orders and sum up the parts and cost of each order.

• Create a new work order; double-click one to edit it and change its status (Open / Repairing / Closed).
• The customer can be picked from the list or typed as a new name (created as a customer partner on save).
• Parts issued to a work order appear with their estimated cost in its details.
• Rows per page, column choice and paging sit below the table; the update time is hidden by default.

Binding customers and parts to work orders connects repair costs with warranty checks.</translation>
    </message>
    <message>
        <source>用手機把照片傳到這台電腦，先放收件匣，之後再逐一指派給進貨或工單。

• 按上傳按鈕會顯示 QR code，用手機相機掃描即可開啟上傳頁面。
• 手機與電腦必須連在同一個 Wi-Fi；照片直接傳到這台電腦，不經過任何雲端。
• 在這裡上傳的照片&lt;b&gt;不會綁定任何單據&lt;/b&gt;；已經知道屬於哪一筆進貨或工單的照片，可以直接從該筆紀錄上傳。
• 每張照片都會顯示上傳時間與剩餘保留時間，&lt;b&gt;超過 24 小時未指派的照片會自動刪除&lt;/b&gt;。
• 點一下縮圖可以放大檢視，也可以在檔案總管中顯示或刪除。
• 到進貨登錄的到貨照片區，或工單的照片區，按「從收件匣選」即可指派照片；指派後照片就會離開收件匣。

只有已指派的照片才會存入附件庫並跟著備份；收件匣只是暫存區。</source>
        <translation>Send photos from a phone to this computer into the inbox, and assign them to purchases or work orders later.

• The upload button shows a QR code to scan with the phone camera.
• The phone and this computer must be on the same Wi-Fi; photos go straight to this computer, through no cloud.
• Photos uploaded here are &lt;b&gt;bound to no document&lt;/b&gt;; a photo for a known purchase or work order can be uploaded from that record directly.
• Each photo shows its upload time and how long it is still kept; &lt;b&gt;photos not assigned within 24 hours are removed automatically&lt;/b&gt;.
• Click a thumbnail to enlarge it; it can also be shown in the file manager or deleted.
• Assign photos from the arrival-photo area of purchase entry or the photo area of a work order with &quot;Pick from inbox&quot;; assigned photos leave the inbox.

Only assigned photos enter the attachment store and the backups; the inbox is temporary.</translation>
    </message>
    <message>
        <source>全店所有料件的進貨 / 出貨 / 報廢 / 盤點流水帳。

• 預設列出最近的異動，最新的在最上面。
• 要看較早的紀錄，請用日期區間篩選。
• 選擇客戶後只顯示該客戶的銷售紀錄，並可匯出對帳清單（CSV）。
• 篩選欄可比對料件、客戶、供應商、工單、經手人與備註。
• 可以匯出目前顯示的清單。
• 表格下方可設定每頁筆數、選擇顯示欄位與換頁；工單、單號與供應商欄預設隱藏。

流水帳只能查看、不能修改；登錄錯誤請以反向異動或盤點更正。</source>
        <translation>The ledger of purchases, sales, scrapping and stocktakes for every item in the shop.

• Recent movements come first, the newest on top.
• Use the date-range filter for older rows.
• Choosing a customer shows only that customer&apos;s sales, with an export of a reconciliation list as CSV.
• The filter matches item, customer, supplier, work order, operator and note.
• Export the list as shown.
• Rows per page, column choice and paging sit below the table; work order, reference and supplier are hidden by default.

The ledger is read-only; correct mistakes with a reverse movement or a stocktake.</translation>
    </message>
    <message>
        <source>從庫存資料看經營狀況，以數字與圖表呈現。

• 總覽顯示料件總數、總庫存量、需補貨品項與缺貨品項。
• 分類佔比、進貨成本、供應商評比、維修工單分析、滯銷清單與庫存週轉率各有一張卡片，都可以在圖表與表格之間切換。
• 維修工單分析列出狀態分布、工單總數與結案數，以及每張工單的平均料件成本。
• 毛利分析包含營收、成本、毛利與毛利率；未填售價的出貨不計入營收。
• 滯銷圖表顯示積壓的金額（數量 × 加權平均成本）。

切換滯銷天數或週轉期間後，會立即重新計算。</source>
        <translation>See how the business is doing from the stock data, in numbers and charts.

• The overview shows the item count, the total stock, the items to reorder and the items out of stock.
• Category shares, purchase cost, supplier ranking, work-order analysis, slow movers and turnover each have a card that switches between chart and table.
• The work-order analysis shows the status distribution, the total and closed counts and the average parts cost per order.
• The margin figures show revenue, cost, gross profit and margin; sales without a price count no revenue.
• The slow-mover chart shows the tied-up value (quantity × weighted average cost).

Changing the slow-mover threshold or the turnover period recomputes at once.</translation>
    </message>
    <message>
        <source>調整標籤、料件編號與資料相關的設定，共分八個分頁。

• 標籤範本：設定標籤各行的內容、字型大小、條碼類型（一維條碼或 QR code）、位置與字型，並即時預覽；條碼類型屬於範本而不屬於料件；自訂標籤紙規格請到標籤列印畫面新增。
• 料件編號：前綴加流水號（接續目前最大的號碼）、隨機碼、使用五個變數的範本，或不自動編號，並即時預覽下一個編號；前綴與編號只能用英文字母與數字，因為條碼無法印出中文。
• 常用選項：登錄時記住的單位、存放位置與經手人，可以在這裡新增或移除。
• 店家資料：印在報價單與維修單 PDF 的頁首與頁尾。
• 分類：新增、改名、刪除分類，並可設定簡短代碼供 {category_code} 變數使用，讓 SKU 不會出現中文。
• 倉庫：每個地點分開計算庫存，登錄時選擇；預設倉庫承接未指定倉庫的登錄，而且不能停用。
• 資料備份：手動備份、完整備份與還原、備份資料夾、清除所有資料；資料夾一列可開啟照片資料夾 attachments 與 phone-upload，每張照片旁也有在檔案總管中顯示的按鈕。
• 關於與更新：目前版本、更新紀錄、手動檢查更新、自動安裝設定與官方網站。

還原、清除等破壞性操作的後果，都寫在各自的按鈕旁邊。</source>
        <translation>Adjust labels, item numbering and data settings, in eight tabs.

• Label template: the lines, font sizes, barcode type (1-D or QR code), position and font, with a live preview; the barcode type belongs to the template, not to items; custom label sheets are added on the label print screen.
• Item numbering: a prefix plus a sequence continuing from the highest number, a random code, a template with the five placeholders, or none, with a live preview of the next number; prefix and numbers take letters and digits only, since barcodes cannot print Chinese.
• Common values: the unit, location and operator values remembered at entry, added or removed here.
• Shop profile: printed in the header and footer of quote and repair-order PDFs.
• Categories: add, rename and delete categories, and give each a short code for the {category_code} placeholder that keeps Chinese names out of SKUs.
• Warehouses: separate stock per place, chosen at entry; the default warehouse takes entries without a warehouse and cannot be deactivated.
• Data backup: manual and full backups and restores, the backup folders, clearing all data, the data-folder row that opens the photo folders attachments and phone-upload, and the show-in-file-manager button beside each photo.
• About and updates: the current version, the changelog, a manual update check, the automatic installation setting and the website.

The consequences of destructive operations (restore, clear) are always written beside their buttons.</translation>
    </message>
</context>
<context>
    <name>HistoryView</name>
    <message>
        <source>最近紀錄</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>近 7 天</source>
        <translation>Last 7 days</translation>
    </message>
    <message>
        <source>近 30 天</source>
        <translation>Last 30 days</translation>
    </message>
    <message>
        <source>本月</source>
        <translation>This month</translation>
    </message>
    <message>
        <source>自訂區間</source>
        <translation>Custom range</translation>
    </message>
    <message>
        <source>時間</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>類型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>品名</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>SKU</source>
        <translation>SKU</translation>
    </message>
    <message>
        <source>數量</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>單價</source>
        <translation>Unit price</translation>
    </message>
    <message>
        <source>客戶</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>供應商</source>
        <translation>Supplier</translation>
    </message>
    <message>
        <source>工單</source>
        <translation>Work order</translation>
    </message>
    <message>
        <source>操作人員</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>備註</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>關聯單號</source>
        <translation>Reference</translation>
    </message>
    <message>
        <source>照片</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>篩選 —— 品名 / SKU / 客戶 / 供應商 / 工單 / 操作人員 / 備註</source>
        <translation>Filter — item / SKU / customer / supplier / work order / operator / note</translation>
    </message>
    <message>
        <source>起日</source>
        <translation>From</translation>
    </message>
    <message>
        <source>迄日</source>
        <translation>To</translation>
    </message>
    <message>
        <source>全部類型</source>
        <translation>All types</translation>
    </message>
    <message>
        <source>目前範圍沒有出入庫紀錄 —— 換個時間範圍，或先登錄進貨 / 出庫。</source>
        <translation>No stock movements in this range — pick another range, or record a purchase / outbound first.</translation>
    </message>
    <message>
        <source>筆異動</source>
        <translation>movements</translation>
    </message>
    <message>
        <source>匯出 ▾</source>
        <translation>Export ▾</translation>
    </message>
    <message>
        <source>匯出目前清單 CSV</source>
        <translation>Export current list as CSV</translation>
    </message>
    <message>
        <source>匯出此客戶對帳清單 CSV</source>
        <translation>Export this customer&apos;s statement as CSV</translation>
    </message>
    <message>
        <source>選擇客戶後可匯出</source>
        <translation>Choose a customer to export</translation>
    </message>
    <message>
        <source>全部客戶</source>
        <translation>All customers</translation>
    </message>
    <message>
        <source>{name}（停用）</source>
        <translation>{name} (inactive)</translation>
    </message>
    <message>
        <source>已達載入上限 {limit} 筆,可能未涵蓋全部 —— 請縮小日期範圍或加篩選</source>
        <translation>Load limit of {limit} rows reached, some may be missing — narrow the date range or add filters</translation>
    </message>
    <message>
        <source>出入庫紀錄.csv</source>
        <translation>stock_movements.csv</translation>
    </message>
    <message>
        <source>{name}_對帳清單.csv</source>
        <translation>{name}_statement.csv</translation>
    </message>
    <message>
        <source>金額</source>
        <translation>Amount</translation>
    </message>
</context>
<context>
    <name>ItemCard</name>
    <message>
        <source>SKU（條碼編號）</source>
        <translation>SKU (barcode)</translation>
    </message>
    <message>
        <source>品名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>規格</source>
        <translation>Spec</translation>
    </message>
    <message>
        <source>{name}（已停用）</source>
        <translation>{name} (deactivated)</translation>
    </message>
</context>
<context>
    <name>ItemDialog</name>
    <message>
        <source>料件詳情 — {name}</source>
        <translation>Item details — {name}</translation>
    </message>
    <message>
        <source>進貨輸入、出貨挑選、送修掃碼自動判保</source>
        <translation>Enter on purchase, pick on sale, scan at repair intake for warranty</translation>
    </message>
    <message>
        <source>SKU（條碼編號）</source>
        <translation>SKU (barcode)</translation>
    </message>
    <message>
        <source>品名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>規格</source>
        <translation>Spec</translation>
    </message>
    <message>
        <source>分類</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>預設供應商</source>
        <translation>Default supplier</translation>
    </message>
    <message>
        <source>單位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>存放位置</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>安全庫存量</source>
        <translation>Reorder point</translation>
    </message>
    <message>
        <source>售出保固（天）</source>
        <translation>Sale warranty (days)</translation>
    </message>
    <message>
        <source>序號追蹤</source>
        <translation>Serial tracking</translation>
    </message>
    <message>
        <source>備註</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>⚠ 改動 SKU 會讓已印出的舊條碼失效，請確認後再改。</source>
        <translation>⚠ Changing the SKU invalidates barcodes already printed; make sure before changing it.</translation>
    </message>
    <message>
        <source>料件照片</source>
        <translation>Item photos</translation>
    </message>
    <message>
        <source>料件本身的照片（外觀 / 型號銘牌 / 包裝），供對貨、盤點、跟客人確認是不是同一款時比對；點縮圖可放大，點該列右側 ✕ 移除。與「到貨照片」不同 —— 那是某一次進貨的驗收存證，這裡是這項料件長什麼樣。</source>
        <translation>Photos of the item itself (look / model plate / packaging) to compare when checking deliveries, counting stock or confirming with a customer that it is the same model; click a thumbnail to enlarge, click ✕ at the right of a row to remove it. Unlike &quot;arrival photos&quot; — the evidence of one delivery — these show what this item looks like.</translation>
    </message>
    <message>
        <source>&#x3000;＋ 加入料件照片</source>
        <translation>+ Add item photo</translation>
    </message>
    <message>
        <source>儲存變更</source>
        <translation>Save changes</translation>
    </message>
    <message>
        <source>停用此料件</source>
        <translation>Deactivate item</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>（不指定）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>{name}（停用）</source>
        <translation>{name} (inactive)</translation>
    </message>
    <message>
        <source>目前庫存：{qty} {unit}&#x3000;·&#x3000;建立於 {created}</source>
        <translation>In stock: {qty} {unit} · created {created}</translation>
    </message>
    <message>
        <source>最近成本：{line}</source>
        <translation>Recent cost: {line}</translation>
    </message>
    <message>
        <source>最近建議售價：{line}</source>
        <translation>Recent suggested price: {line}</translation>
    </message>
    <message>
        <source>儲存失敗：{error}</source>
        <translation>Save failed: {error}</translation>
    </message>
    <message>
        <source>SKU 不可空白</source>
        <translation>The SKU cannot be blank</translation>
    </message>
    <message>
        <source>SKU 不可超過 {limit} 個字元（目前 {length} 個）—— 過長會印出難掃的條碼。</source>
        <translation>The SKU cannot exceed {limit} characters (now {length}) — too long prints a barcode that is hard to scan.</translation>
    </message>
    <message>
        <source>品名不可空白</source>
        <translation>The name cannot be blank</translation>
    </message>
    <message>
        <source>SKU「{sku}」已被其他料件使用</source>
        <translation>SKU &quot;{sku}&quot; is already used by another item</translation>
    </message>
    <message>
        <source>此料件已有序號紀錄，無法關閉序號追蹤（先報廢 / 清除既有序號才能關閉）。</source>
        <translation>This item has serial records, so serial tracking cannot be turned off (scrap / clear the existing serials first).</translation>
    </message>
    <message>
        <source>確認停用</source>
        <translation>Confirm deactivation</translation>
    </message>
    <message>
        <source>確定要停用「{name}」嗎？
停用後它不再出現在庫存清單，但出入庫歷史會完整保留。</source>
        <translation>Deactivate &quot;{name}&quot;?
It will no longer appear in the stock list, but its stock history is kept in full.</translation>
    </message>
    <message>
        <source>停用失敗：{error}</source>
        <translation>Deactivation failed: {error}</translation>
    </message>
</context>
<context>
    <name>ItemRepository</name>
    <message>
        <source>無法產生不重複的 SKU，請手動輸入</source>
        <translation>Could not generate a unique SKU; please enter one by hand</translation>
    </message>
    <message>
        <source>更新的料件必須帶 id</source>
        <translation>An item to update must have an id</translation>
    </message>
    <message>
        <source>要更新的料件不存在</source>
        <translation>The item to update does not exist</translation>
    </message>
</context>
<context>
    <name>LabelPrint</name>
    <message>
        <source>標籤尺寸不合理（%1 × %2 mm）</source>
        <translation>Unreasonable label size (%1 × %2 mm)</translation>
    </message>
    <message>
        <source>標籤份數必須 ≥ 1（料件 %1 為 %2）</source>
        <translation>The number of labels must be at least 1 (item %1 has %2)</translation>
    </message>
    <message>
        <source>沒有要列印的標籤</source>
        <translation>There are no labels to print</translation>
    </message>
    <message>
        <source>無法建立資料夾 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>無法寫入 PDF 檔 %1：%2</source>
        <translation>Cannot write the PDF file %1: %2</translation>
    </message>
    <message>
        <source>無法開始繪製</source>
        <translation>cannot start drawing</translation>
    </message>
    <message>
        <source>無法開始列印</source>
        <translation>Cannot start printing</translation>
    </message>
</context>
<context>
    <name>LabelPrintView</name>
    <message>
        <source>掃描或輸入 SKU / 品名，按 Enter</source>
        <translation>Scan or type a SKU / name, then press Enter</translation>
    </message>
    <message>
        <source>掃描 / 輸入 SKU / 品名</source>
        <translation>Scan / type SKU / name</translation>
    </message>
    <message>
        <source>品名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>規格</source>
        <translation>Spec</translation>
    </message>
    <message>
        <source>最近進貨（點選某列載入並列印）</source>
        <translation>Recent purchases (click a row to load it for printing)</translation>
    </message>
    <message>
        <source>進貨時間</source>
        <translation>Purchased</translation>
    </message>
    <message>
        <source>類別</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>選擇料件</source>
        <translation>Choose an item</translation>
    </message>
    <message>
        <source>標籤紙規格</source>
        <translation>Label stock</translation>
    </message>
    <message>
        <source>新增自訂標籤紙規格</source>
        <translation>Add custom label stock</translation>
    </message>
    <message>
        <source>刪除目前選用的自訂規格</source>
        <translation>Delete the selected custom label stock</translation>
    </message>
    <message>
        <source>列印份數</source>
        <translation>Copies</translation>
    </message>
    <message>
        <source>列印標籤</source>
        <translation>Print labels</translation>
    </message>
    <message>
        <source>另存 PDF</source>
        <translation>Save as PDF</translation>
    </message>
    <message>
        <source>條碼標籤</source>
        <translation>Barcode label</translation>
    </message>
    <message>
        <source>未分類</source>
        <translation>Uncategorised</translation>
    </message>
    <message>
        <source>每頁 %1 格</source>
        <translation>%1 labels per page</translation>
    </message>
    <message>
        <source>單張標籤</source>
        <translation>single label</translation>
    </message>
    <message>
        <source>查無此 SKU「%1」。</source>
        <translation>No item with SKU &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>（已停用）</source>
        <translation> (inactive)</translation>
    </message>
    <message>
        <source>列印失敗：%1</source>
        <translation>Printing failed: %1</translation>
    </message>
    <message>
        <source>已送印 %1 張標籤。</source>
        <translation>Sent %1 labels to the printer.</translation>
    </message>
    <message>
        <source>另存 PDF 失敗：%1</source>
        <translation>Saving the PDF failed: %1</translation>
    </message>
    <message>
        <source>無法建立資料夾 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>PDF 已產生於 %1，但無法自動開啟：%2</source>
        <translation>The PDF was written to %1 but cannot be opened automatically: %2</translation>
    </message>
    <message>
        <source>找不到可開啟 PDF 檔的預設程式</source>
        <translation>no default application for PDF files was found</translation>
    </message>
    <message>
        <source>已另存 PDF「%1」</source>
        <translation>Saved PDF &quot;%1&quot;</translation>
    </message>
    <message>
        <source>已新增標籤紙規格：%1</source>
        <translation>Label stock added: %1</translation>
    </message>
    <message>
        <source>內建規格不可刪除 —— 只有自己新增的自訂規格能刪。</source>
        <translation>Built-in label stock cannot be deleted — only custom stock you added can.</translation>
    </message>
    <message>
        <source>已刪除標籤紙規格：%1</source>
        <translation>Label stock deleted: %1</translation>
    </message>
    <message>
        <source>正在產生標籤…</source>
        <translation>Generating labels…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>標籤 %1 × %2 mm&#x3000;·&#x3000;%3</source>
        <translation>Label %1 × %2 mm · %3</translation>
    </message>
</context>
<context>
    <name>LabelSpec</name>
    <message>
        <source>頁面與標籤尺寸必須為正數</source>
        <translation>Page and label sizes must be positive</translation>
    </message>
    <message>
        <source>columns 與 rows 必須 ≥ 1</source>
        <translation>columns and rows must be ≥ 1</translation>
    </message>
    <message>
        <source>邊界與間距不可為負數</source>
        <translation>Margins and gaps cannot be negative</translation>
    </message>
    <message>
        <source>標籤格寬度超出頁面，請調整欄數 / 尺寸 / 邊界</source>
        <translation>The label grid is wider than the page; adjust the columns / size / margins</translation>
    </message>
    <message>
        <source>標籤格高度超出頁面，請調整列數 / 尺寸 / 邊界</source>
        <translation>The label grid is taller than the page; adjust the rows / size / margins</translation>
    </message>
</context>
<context>
    <name>LabelSpecDialog</name>
    <message>
        <source>新增標籤紙規格</source>
        <translation>Add label stock</translation>
    </message>
    <message>
        <source>熱感標籤捲（一張紙一張標籤）</source>
        <translation>Thermal label roll (one label per page)</translation>
    </message>
    <message>
        <source>A4 多格貼紙</source>
        <translation>A4 sticker sheet</translation>
    </message>
    <message>
        <source>尺寸名稱，例如「熱感 45×35mm」</source>
        <translation>Size name, e.g. &quot;Thermal 45×35mm&quot;</translation>
    </message>
    <message>
        <source>規格類型</source>
        <translation>Stock type</translation>
    </message>
    <message>
        <source>名稱</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>標籤寬度（mm）</source>
        <translation>Label width (mm)</translation>
    </message>
    <message>
        <source>標籤高度（mm）</source>
        <translation>Label height (mm)</translation>
    </message>
    <message>
        <source>頁面固定為 A4（210 × 297 mm）；下列為格線排版設定。</source>
        <translation>The page is A4 (210 × 297 mm); the settings below lay out the grid.</translation>
    </message>
    <message>
        <source>每列欄數（格）</source>
        <translation>Columns per row</translation>
    </message>
    <message>
        <source>每頁列數（格）</source>
        <translation>Rows per page</translation>
    </message>
    <message>
        <source>上邊界（mm）</source>
        <translation>Top margin (mm)</translation>
    </message>
    <message>
        <source>左邊界（mm）</source>
        <translation>Left margin (mm)</translation>
    </message>
    <message>
        <source>標籤橫向間距（mm）</source>
        <translation>Horizontal gap (mm)</translation>
    </message>
    <message>
        <source>標籤縱向間距（mm）</source>
        <translation>Vertical gap (mm)</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>新增失敗：%1</source>
        <translation>Could not add: %1</translation>
    </message>
    <message>
        <source>請輸入規格名稱</source>
        <translation>Please enter a name for the stock</translation>
    </message>
    <message>
        <source>規格名稱「%1」已存在</source>
        <translation>A label stock named &quot;%1&quot; already exists</translation>
    </message>
</context>
<context>
    <name>LabelTemplate</name>
    <message>
        <source>品名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>規格</source>
        <translation>Spec</translation>
    </message>
    <message>
        <source>SKU</source>
        <translation>SKU</translation>
    </message>
    <message>
        <source>存放位置</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>單位</source>
        <translation>Unit</translation>
    </message>
</context>
<context>
    <name>Labels</name>
    <message>
        <source>待修</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>維修中</source>
        <translation>Repairing</translation>
    </message>
    <message>
        <source>結案</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>進貨</source>
        <translation>Purchase</translation>
    </message>
    <message>
        <source>出貨</source>
        <translation>Sale</translation>
    </message>
    <message>
        <source>盤點調整</source>
        <translation>Stocktake adjustment</translation>
    </message>
    <message>
        <source>報廢</source>
        <translation>Scrap</translation>
    </message>
    <message>
        <source>調撥</source>
        <translation>Transfer</translation>
    </message>
    <message>
        <source>保固中</source>
        <translation>Under warranty</translation>
    </message>
    <message>
        <source>即將到期</source>
        <translation>Expiring soon</translation>
    </message>
    <message>
        <source>已過保</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>啟用</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>停用</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>供應商</source>
        <translation>Supplier</translation>
    </message>
    <message>
        <source>客戶</source>
        <translation>Customer</translation>
    </message>
</context>
<context>
    <name>LedgerSummary</name>
    <message>
        <source>正在整理統計資料，可繼續使用…</source>
        <translation>Preparing the summary figures; you can keep working...</translation>
    </message>
</context>
<context>
    <name>LoggingSetup</name>
    <message>
        <source>無法開啟記錄檔「%1」：%2</source>
        <translation>Cannot open the log file &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>LookupView</name>
    <message>
        <source>SKU</source>
        <translation>SKU</translation>
    </message>
    <message>
        <source>品名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>規格</source>
        <translation>Spec</translation>
    </message>
    <message>
        <source>分類</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>單位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>存放位置</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>安全庫存量</source>
        <translation>Reorder point</translation>
    </message>
    <message>
        <source>供應商（近期進貨）</source>
        <translation>Suppliers (recent purchases)</translation>
    </message>
    <message>
        <source>備註</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>最近成本</source>
        <translation>Recent cost</translation>
    </message>
    <message>
        <source>最近建議售價</source>
        <translation>Recent suggested price</translation>
    </message>
    <message>
        <source>建立時間</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>序號 / IMEI</source>
        <translation>Serial / IMEI</translation>
    </message>
    <message>
        <source>對應料件</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>狀態</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>售出客戶</source>
        <translation>Sold to</translation>
    </message>
    <message>
        <source>售出日期</source>
        <translation>Sale date</translation>
    </message>
    <message>
        <source>保固狀態</source>
        <translation>Warranty</translation>
    </message>
    <message>
        <source>在庫（未售出）</source>
        <translation>In stock (not sold)</translation>
    </message>
    <message>
        <source>已售出</source>
        <translation>Sold</translation>
    </message>
    <message>
        <source>已報廢</source>
        <translation>Scrapped</translation>
    </message>
    <message>
        <source>掃描或輸入 SKU 條碼，這裡顯示料件登錄資訊、庫存與最近異動</source>
        <translation>Scan or type a SKU barcode to see the item&apos;s details, stock and recent movements here</translation>
    </message>
    <message>
        <source>⚠ 此料件已停用 —— 不再出現在庫存清單，僅供處理剩餘的實體庫存。</source>
        <translation>⚠ This item is deactivated — it no longer appears in the stock list and is kept only to handle its remaining physical stock.</translation>
    </message>
    <message>
        <source>掃描或輸入 SKU / 品名，按 Enter 查詢</source>
        <translation>Scan or type a SKU / name, press Enter to look up</translation>
    </message>
    <message>
        <source>查詢</source>
        <translation>Look up</translation>
    </message>
    <message>
        <source>目前庫存</source>
        <translation>Current stock</translation>
    </message>
    <message>
        <source>料件資料</source>
        <translation>Item details</translation>
    </message>
    <message>
        <source>時間</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>類型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>數量</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>操作人員</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>照片</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>最近異動</source>
        <translation>Recent movements</translation>
    </message>
    <message>
        <source>最多 {limit} 筆</source>
        <translation>Up to {limit}</translation>
    </message>
    <message>
        <source>序號 / 保固查詢</source>
        <translation>Serial / warranty lookup</translation>
    </message>
    <message>
        <source>請輸入或掃描 SKU 條碼</source>
        <translation>Type or scan a SKU barcode</translation>
    </message>
    <message>
        <source>查無此 SKU / 序號「{sku}」 —— 請確認條碼，或先到「進貨登錄」建立此料件</source>
        <translation>No SKU / serial &quot;{sku}&quot; found — check the barcode, or create the item under &quot;Purchase entry&quot; first</translation>
    </message>
    <message>
        <source>已找到料件：{name}</source>
        <translation>Item found: {name}</translation>
    </message>
    <message>
        <source>已找到料件：{name}（已停用）</source>
        <translation>Item found: {name} (deactivated)</translation>
    </message>
    <message>
        <source>⚠ 低於安全庫存量（{reorder}），建議補貨</source>
        <translation>⚠ At or below the reorder point ({reorder}); restocking advised</translation>
    </message>
    <message>
        <source>庫存水位正常</source>
        <translation>Stock level normal</translation>
    </message>
    <message>
        <source>倉 #{id}</source>
        <translation>Warehouse #{id}</translation>
    </message>
    <message>
        <source>（不明供應商）</source>
        <translation>(unknown supplier)</translation>
    </message>
    <message>
        <source>{name} · {price}（{date}）</source>
        <translation>{name} · {price} ({date})</translation>
    </message>
    <message>
        <source>—（尚未售出，保固未起算）</source>
        <translation>— (not sold yet; warranty not started)</translation>
    </message>
    <message>
        <source>無保固（此料件未設定售出保固天數）</source>
        <translation>No warranty (the item has no sale warranty days)</translation>
    </message>
    <message>
        <source>{status}（保固到 {date}）</source>
        <translation>{status} (until {date})</translation>
    </message>
    <message>
        <source>{name}（{sku}）</source>
        <translation>{name} ({sku})</translation>
    </message>
    <message>
        <source>已找到序號：{serial}</source>
        <translation>Serial found: {serial}</translation>
    </message>
    <message>
        <source>分倉&#x3000;{parts}</source>
        <translation>By warehouse: {parts}</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tolvane 庫存管理系統</source>
        <translation>Tolvane Inventory</translation>
    </message>
    <message>
        <source>本頁說明</source>
        <translation>Page help</translation>
    </message>
    <message>
        <source>顯示 / 隱藏本頁說明</source>
        <translation>Show / hide the help for this page</translation>
    </message>
    <message>
        <source>切換為日間模式</source>
        <translation>Switch to light mode</translation>
    </message>
    <message>
        <source>切換為夜間模式</source>
        <translation>Switch to dark mode</translation>
    </message>
    <message>
        <source>前往頁面</source>
        <translation>Go to page</translation>
    </message>
    <message>
        <source>料件 · {sku}</source>
        <translation>Item · {sku}</translation>
    </message>
    <message>
        <source>維修工單</source>
        <translation>Work order</translation>
    </message>
    <message>
        <source>序號 / IMEI</source>
        <translation>Serial / IMEI</translation>
    </message>
</context>
<context>
    <name>Nav</name>
    <message>
        <source>概述儀表板</source>
        <translation>Dashboard</translation>
    </message>
    <message>
        <source>使用說明</source>
        <translation>Getting started</translation>
    </message>
    <message>
        <source>進貨登錄</source>
        <translation>Purchase entry</translation>
    </message>
    <message>
        <source>出庫登錄</source>
        <translation>Outbound entry</translation>
    </message>
    <message>
        <source>盤點調整</source>
        <translation>Stocktake</translation>
    </message>
    <message>
        <source>倉間調撥</source>
        <translation>Transfers</translation>
    </message>
    <message>
        <source>掃碼查詢</source>
        <translation>Scan lookup</translation>
    </message>
    <message>
        <source>庫存清單</source>
        <translation>Stock list</translation>
    </message>
    <message>
        <source>出入庫紀錄</source>
        <translation>Stock history</translation>
    </message>
    <message>
        <source>標籤列印</source>
        <translation>Label printing</translation>
    </message>
    <message>
        <source>往來對象</source>
        <translation>Partners</translation>
    </message>
    <message>
        <source>維修工單</source>
        <translation>Work orders</translation>
    </message>
    <message>
        <source>手機上傳</source>
        <translation>Phone upload</translation>
    </message>
    <message>
        <source>分析看板</source>
        <translation>Analytics</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>出入庫作業</source>
        <translation>Stock in and out</translation>
    </message>
    <message>
        <source>查詢與列印</source>
        <translation>Lookup and printing</translation>
    </message>
    <message>
        <source>資料管理</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>經營分析</source>
        <translation>Business analysis</translation>
    </message>
</context>
<context>
    <name>OptionsTab</name>
    <message>
        <source>單位</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>存放位置</source>
        <translation>Storage locations</translation>
    </message>
    <message>
        <source>操作人員</source>
        <translation>Operators</translation>
    </message>
    <message>
        <source>輸入要新增的%1</source>
        <translation>Enter a new value for %1</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>（尚無常用值 —— 在下方新增，或登錄時用過即自動記入）</source>
        <translation>(No common values yet — add one below, or it is remembered automatically once used in an entry)</translation>
    </message>
    <message>
        <source>移除這個常用值</source>
        <translation>Remove this common value</translation>
    </message>
    <message>
        <source>請輸入要新增的值。</source>
        <translation>Please enter the value to add.</translation>
    </message>
    <message>
        <source>已新增「%1」。</source>
        <translation>Added &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>已移除「%1」。</source>
        <translation>Removed &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>OutboundView</name>
    <message>
        <source>序號「{code}」已不在庫（已售出 / 報廢）</source>
        <translation>Serial &quot;{code}&quot; is no longer in stock (sold / scrapped)</translation>
    </message>
    <message>
        <source>SKU</source>
        <translation>SKU</translation>
    </message>
    <message>
        <source>品名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>類型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>數量</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>倉庫</source>
        <translation>Warehouse</translation>
    </message>
    <message>
        <source>出庫</source>
        <translation>stock-out</translation>
    </message>
    <message>
        <source>出貨 / 領用</source>
        <translation>Sale / issue</translation>
    </message>
    <message>
        <source>報廢</source>
        <translation>Scrap</translation>
    </message>
    <message>
        <source>掃描或輸入要出庫的料件 SKU / 品名，按 Enter</source>
        <translation>Scan or type the SKU / name of the item going out, press Enter</translation>
    </message>
    <message>
        <source>出貨單號等，可留空</source>
        <translation>Delivery note no. etc., optional</translation>
    </message>
    <message>
        <source>掃描或輸入該台 IMEI / 序號，按 Enter 自動勾選</source>
        <translation>Scan or type the unit&apos;s IMEI / serial, press Enter to tick it</translation>
    </message>
    <message>
        <source>目前庫存</source>
        <translation>Current stock</translation>
    </message>
    <message>
        <source>出庫倉庫</source>
        <translation>From warehouse</translation>
    </message>
    <message>
        <source>異動類型</source>
        <translation>Movement type</translation>
    </message>
    <message>
        <source>出庫數量</source>
        <translation>Quantity out</translation>
    </message>
    <message>
        <source>售價（元）</source>
        <translation>Sell price</translation>
    </message>
    <message>
        <source>維修工單</source>
        <translation>Work order</translation>
    </message>
    <message>
        <source>客戶</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>聯絡資訊</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>關聯單號</source>
        <translation>Reference no.</translation>
    </message>
    <message>
        <source>操作人員</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>備註</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>挑選序號</source>
        <translation>Pick serials</translation>
    </message>
    <message>
        <source>此料件逐台追蹤：SKU 是「商品型號」、序號 / IMEI 是「個別那一台」。掃描每台的 IMEI / 序號條碼即自動勾選（或在下方清單手動打勾），出庫數量隨勾選台數；日後客戶送修掃該序號即可自動判定是否在保。</source>
        <translation>This item is tracked unit by unit: the SKU is the model, the serial / IMEI is the single unit. Scanning each unit&apos;s IMEI / serial barcode ticks it (or tick it in the list below); the quantity follows the ticked units. When a customer later brings it in for repair, scanning that serial tells whether it is under warranty.</translation>
    </message>
    <message>
        <source>清空表單</source>
        <translation>Clear form</translation>
    </message>
    <message>
        <source>料件</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>本次出庫</source>
        <translation>This stock-out</translation>
    </message>
    <message>
        <source>查無此 SKU「{sku}」，無法出庫。</source>
        <translation>No item with SKU &quot;{sku}&quot;; cannot take it out.</translation>
    </message>
    <message>
        <source>「{warehouse}」庫存不足：可出 {available}</source>
        <translation>Not enough stock in &quot;{warehouse}&quot;: {available} available</translation>
    </message>
    <message>
        <source>已挑 {picked} 台 / 在庫 {available} 台</source>
        <translation>{picked} picked / {available} in stock</translation>
    </message>
    <message>
        <source>序號「{code}」已勾選</source>
        <translation>Serial &quot;{code}&quot; is already ticked</translation>
    </message>
    <message>
        <source>已勾選序號「{code}」</source>
        <translation>Ticked serial &quot;{code}&quot;</translation>
    </message>
    <message>
        <source>查無序號「{code}」</source>
        <translation>No serial &quot;{code}&quot; found</translation>
    </message>
    <message>
        <source>序號「{code}」屬其他料件，無法在此出庫</source>
        <translation>Serial &quot;{code}&quot; belongs to another item and cannot leave here</translation>
    </message>
    <message>
        <source>（不綁定工單）</source>
        <translation>(no work order)</translation>
    </message>
    <message>
        <source>請先掃描或輸入有效的 SKU</source>
        <translation>Scan or type a valid SKU first</translation>
    </message>
    <message>
        <source>此料件逐台追蹤，請勾選要出庫的序號</source>
        <translation>This item is tracked by unit; tick the serials that leave</translation>
    </message>
    <message>
        <source>勾選序號台數（{picked}）需與出庫數量（{quantity}）一致</source>
        <translation>The ticked units ({picked}) must equal the quantity out ({quantity})</translation>
    </message>
    <message>
        <source>「{warehouse}」庫存不足：目前庫存 {current}，無法出 {quantity}；請先盤點調整,或改由其他倉出庫。</source>
        <translation>Not enough stock in &quot;{warehouse}&quot;: {current} in stock, cannot take out {quantity}; run a stocktake adjustment first, or take it from another warehouse.</translation>
    </message>
</context>
<context>
    <name>PartnerDialog</name>
    <message>
        <source>名稱（必填，不可重複）</source>
        <translation>Name (required, must be unique)</translation>
    </message>
    <message>
        <source>往來對象 — {name}</source>
        <translation>Partner — {name}</translation>
    </message>
    <message>
        <source>新增往來對象</source>
        <translation>New partner</translation>
    </message>
    <message>
        <source>選填，如 ABC —— 供 SKU 樣板 {supplier_code} 用</source>
        <translation>Optional, e.g. ABC — for {supplier_code} in SKU templates</translation>
    </message>
    <message>
        <source>統一編號（8 碼數字，可留空）</source>
        <translation>Tax ID (8 digits, may be left empty)</translation>
    </message>
    <message>
        <source>供應商</source>
        <translation>Supplier</translation>
    </message>
    <message>
        <source>客戶</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>供應商代碼</source>
        <translation>Supplier code</translation>
    </message>
    <message>
        <source>統一編號</source>
        <translation>Tax ID</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>角色</source>
        <translation>Roles</translation>
    </message>
    <message>
        <source>儲存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>停用此往來對象</source>
        <translation>Deactivate this partner</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>刪除此往來對象</source>
        <translation>Delete this partner</translation>
    </message>
    <message>
        <source>啟用此往來對象</source>
        <translation>Reactivate this partner</translation>
    </message>
    <message>
        <source>儲存失敗：{error}</source>
        <translation>Save failed: {error}</translation>
    </message>
    <message>
        <source>名稱不可空白</source>
        <translation>The name cannot be empty</translation>
    </message>
    <message>
        <source>請至少勾選一種角色（供應商或客戶）</source>
        <translation>Tick at least one role (supplier or customer)</translation>
    </message>
    <message>
        <source>統一編號需為 8 碼數字（或留空）</source>
        <translation>The tax ID must be 8 digits (or empty)</translation>
    </message>
    <message>
        <source>名稱「{name}」已存在</source>
        <translation>The name &quot;{name}&quot; already exists</translation>
    </message>
    <message>
        <source>確認刪除</source>
        <translation>Confirm deletion</translation>
    </message>
    <message>
        <source>確定要永久刪除往來對象「{name}」嗎？
此對象尚無任何進貨 / 出貨 / 工單，也未被料件參照，刪除後無法復原。</source>
        <translation>Permanently delete the partner &quot;{name}&quot;?
It has no purchases / sales / work orders and no item refers to it. This cannot be undone.</translation>
    </message>
    <message>
        <source>刪除失敗：{error}</source>
        <translation>Delete failed: {error}</translation>
    </message>
    <message>
        <source>確認停用</source>
        <translation>Confirm deactivation</translation>
    </message>
    <message>
        <source>確定要停用往來對象「{name}」嗎？
停用後它不再出現在進貨 / 出貨 / 工單的下拉，但既有紀錄保留。</source>
        <translation>Deactivate the partner &quot;{name}&quot;?
It will no longer appear in the purchase / sale / work-order drop-downs; existing records are kept.</translation>
    </message>
    <message>
        <source>停用失敗：{error}</source>
        <translation>Deactivation failed: {error}</translation>
    </message>
    <message>
        <source>啟用失敗：{error}</source>
        <translation>Reactivation failed: {error}</translation>
    </message>
</context>
<context>
    <name>PartnerMergeDialog</name>
    <message>
        <source>合併重複往來對象</source>
        <translation>Merge duplicate partners</translation>
    </message>
    <message>
        <source>把「來源」往來對象的所有進貨 / 出貨 / 工單紀錄與料件預設供應商改指到「保留」的那筆，合併雙方角色後刪除來源。歷史紀錄不會消失，只是改記在保留的對象名下。此操作無法復原。</source>
        <translation>Points every purchase / sale / work-order record and item default supplier of the &quot;source&quot; partner to the one &quot;kept&quot;, combines both partners&apos; roles and deletes the source. No history is lost; it is recorded under the kept partner instead. This cannot be undone.</translation>
    </message>
    <message>
        <source>來源（將被刪除）</source>
        <translation>Source (will be deleted)</translation>
    </message>
    <message>
        <source>保留</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>合併</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>{name}（{status}）</source>
        <translation>{name} ({status})</translation>
    </message>
    <message>
        <source>尚無足夠的往來對象可合併。</source>
        <translation>There are not enough partners to merge.</translation>
    </message>
    <message>
        <source>來源與保留不可為同一筆。</source>
        <translation>The source and the kept partner cannot be the same.</translation>
    </message>
    <message>
        <source>將把「{source}」的 {count} 筆參照（進貨 / 出貨 / 工單 + 料件預設供應商）改指到「{target}」，並刪除來源。</source>
        <translation>{count} references of &quot;{source}&quot; (purchases / sales / work orders + item default suppliers) will point to &quot;{target}&quot;, and the source will be deleted.</translation>
    </message>
    <message>
        <source>合併並刪除來源</source>
        <translation>Merge and delete the source</translation>
    </message>
    <message>
        <source>確認合併</source>
        <translation>Confirm merge</translation>
    </message>
    <message>
        <source>確定要把「{source}」合併到「{target}」嗎？
來源往來對象將被刪除，且無法復原。</source>
        <translation>Merge &quot;{source}&quot; into &quot;{target}&quot;?
The source partner will be deleted; this cannot be undone.</translation>
    </message>
    <message>
        <source>合併失敗：{error}</source>
        <translation>Merge failed: {error}</translation>
    </message>
</context>
<context>
    <name>PartnerProfileView</name>
    <message>
        <source>← 返回往來對象清單</source>
        <translation>← Back to the partner list</translation>
    </message>
    <message>
        <source>編輯</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>（尚未填聯絡資料）</source>
        <translation>(no contact details yet)</translation>
    </message>
    <message>
        <source>累計消費 = 料件銷售額 $ {parts} + 工資收入 $ {labor}。料件銷售額只計有填售價的出貨。</source>
        <translation>Total spend = parts sales $ {parts} + labour $ {labor}. Parts sales count only sales with a price.</translation>
    </message>
    <message>
        <source>消費摘要</source>
        <translation>Spending summary</translation>
    </message>
    <message>
        <source>累計消費</source>
        <translation>Total spend</translation>
    </message>
    <message>
        <source>出貨筆數</source>
        <translation>Sales</translation>
    </message>
    <message>
        <source>維修工單</source>
        <translation>Work orders</translation>
    </message>
    <message>
        <source>最近往來</source>
        <translation>Last activity</translation>
    </message>
    <message>
        <source>（{status}）</source>
        <translation> ({status})</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>品名</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>數量</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>單價</source>
        <translation>Unit price</translation>
    </message>
    <message>
        <source>小計</source>
        <translation>Subtotal</translation>
    </message>
    <message>
        <source>保固到期</source>
        <translation>Warranty until</translation>
    </message>
    <message>
        <source>出貨明細</source>
        <translation>Sales</translation>
    </message>
    <message>
        <source>尚無出貨紀錄</source>
        <translation>No sales yet</translation>
    </message>
    <message>
        <source>工單號</source>
        <translation>Order no.</translation>
    </message>
    <message>
        <source>機型 / 設備</source>
        <translation>Model / device</translation>
    </message>
    <message>
        <source>狀態</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>建立日</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>尚無維修工單</source>
        <translation>No work orders yet</translation>
    </message>
    <message>
        <source>進貨明細</source>
        <translation>Purchases</translation>
    </message>
    <message>
        <source>尚無進貨紀錄</source>
        <translation>No purchases yet</translation>
    </message>
    <message>
        <source>{contact}&#x3000;·&#x3000;{roles}&#x3000;·&#x3000;{status}</source>
        <translation>{contact} · {roles} · {status}</translation>
    </message>
</context>
<context>
    <name>PartnerRepository</name>
    <message>
        <source>往來對象至少要是供應商或客戶其中一種</source>
        <translation>A partner must be a supplier, a customer or both</translation>
    </message>
    <message>
        <source>更新的往來對象必須帶 id</source>
        <translation>A partner to update must have an id</translation>
    </message>
    <message>
        <source>要更新的往來對象不存在</source>
        <translation>The partner to update does not exist</translation>
    </message>
    <message>
        <source>此往來對象已有交易或被料件參照，無法刪除（請改用「停用」）</source>
        <translation>This partner has transactions or is referred to by items and cannot be deleted (use &quot;Deactivate&quot; instead)</translation>
    </message>
    <message>
        <source>來源與目標往來對象不可相同</source>
        <translation>The source and target partners cannot be the same</translation>
    </message>
    <message>
        <source>要合併的往來對象不存在（可能已被刪除）</source>
        <translation>The partner to merge does not exist (it may have been deleted)</translation>
    </message>
</context>
<context>
    <name>PartnerView</name>
    <message>
        <source>名稱</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>角色</source>
        <translation>Roles</translation>
    </message>
    <message>
        <source>狀態</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>聯絡人</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>電話</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>統一編號</source>
        <translation>Tax ID</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>備註</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>篩選 —— 輸入名稱、聯絡人、電話或統一編號</source>
        <translation>Filter — type a name, contact, phone or tax ID</translation>
    </message>
    <message>
        <source>新增往來對象</source>
        <translation>New partner</translation>
    </message>
    <message>
        <source>尚無往來對象 —— 點「新增往來對象」建立，或在進貨 / 出貨 / 工單登錄時自動建立。</source>
        <translation>No partners yet — click &quot;New partner&quot;, or they are created when purchases / sales / work orders are entered.</translation>
    </message>
    <message>
        <source>往來對象清單.csv</source>
        <translation>partners.csv</translation>
    </message>
    <message>
        <source>筆往來對象</source>
        <translation>partners</translation>
    </message>
    <message>
        <source>全部狀態</source>
        <translation>All statuses</translation>
    </message>
    <message>
        <source>全部角色</source>
        <translation>All roles</translation>
    </message>
    <message>
        <source>供應商</source>
        <translation>Supplier</translation>
    </message>
    <message>
        <source>客戶</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>合併重複…</source>
        <translation>Merge duplicates…</translation>
    </message>
</context>
<context>
    <name>PendingPhotoStrip</name>
    <message>
        <source>&#x3000;＋ 加入到貨照片</source>
        <translation>  + Add arrival photo</translation>
    </message>
    <message>
        <source>選擇到貨照片</source>
        <translation>Choose an arrival photo</translation>
    </message>
    <message>
        <source>向右旋轉 90 度</source>
        <translation>Rotate 90° clockwise</translation>
    </message>
    <message>
        <source>在檔案總管中顯示</source>
        <translation>Show in file manager</translation>
    </message>
    <message>
        <source>移除這張照片</source>
        <translation>Remove this photo</translation>
    </message>
</context>
<context>
    <name>PhotoInbox</name>
    <message>
        <source>即將清除</source>
        <translation>Clearing soon</translation>
    </message>
    <message>
        <source>剩 %1 小時</source>
        <translation>%1 h left</translation>
    </message>
    <message>
        <source>剩 %1 分鐘</source>
        <translation>%1 min left</translation>
    </message>
    <message>
        <source>手機上傳 · %1</source>
        <translation>Phone upload · %1</translation>
    </message>
    <message>
        <source>收件匣有 %1 張待指派的照片</source>
        <translation>%1 photo(s) in the inbox waiting to be assigned</translation>
    </message>
</context>
<context>
    <name>PhotoInboxGrid</name>
    <message>
        <source>選取這張照片</source>
        <translation>Select this photo</translation>
    </message>
    <message>
        <source>點擊選取 / 取消選取</source>
        <translation>Click to select / deselect</translation>
    </message>
    <message>
        <source>放大檢視</source>
        <translation>Enlarge</translation>
    </message>
    <message>
        <source>向右旋轉 90 度</source>
        <translation>Rotate 90° clockwise</translation>
    </message>
    <message>
        <source>在檔案總管中顯示</source>
        <translation>Show in file manager</translation>
    </message>
    <message>
        <source>刪除這張照片</source>
        <translation>Delete this photo</translation>
    </message>
</context>
<context>
    <name>PhotoInboxPicker</name>
    <message>
        <source>點照片即可選取；指派後會從收件匣移除。</source>
        <translation>Click a photo to select it; assigned photos leave the inbox.</translation>
    </message>
    <message>
        <source>用手機拍照上傳</source>
        <translation>Upload from phone</translation>
    </message>
    <message>
        <source>收件匣裡沒有照片 —— 按「用手機拍照上傳」掃 QR code 傳幾張過來。</source>
        <translation>The inbox has no photos — press &quot;Upload from phone&quot; and scan the QR code to send a few.</translation>
    </message>
    <message>
        <source>指派選取的照片</source>
        <translation>Assign selected photos</translation>
    </message>
    <message>
        <source>從收件匣選照片</source>
        <translation>Pick photos from the inbox</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>已選 %1 張</source>
        <translation>%1 selected</translation>
    </message>
    <message>
        <source>先點選要指派的照片</source>
        <translation>Select the photos to assign first</translation>
    </message>
</context>
<context>
    <name>PhotoInboxView</name>
    <message>
        <source>收件匣是空的 —— 按上方「用手機拍照上傳」傳幾張過來。</source>
        <translation>The inbox is empty — press &quot;Upload from phone&quot; above to send a few.</translation>
    </message>
    <message>
        <source>用手機拍照上傳</source>
        <translation>Upload from phone</translation>
    </message>
    <message>
        <source>掃 QR code 把照片直接傳到這台電腦。</source>
        <translation>Scan the QR code to send photos straight to this computer.</translation>
    </message>
    <message>
        <source>顯示 QR code —— 手機與這台電腦要連同一個 Wi-Fi</source>
        <translation>Show the QR code — the phone and this computer must be on the same Wi-Fi</translation>
    </message>
    <message>
        <source>用手機上傳</source>
        <translation>Upload from a phone</translation>
    </message>
    <message>
        <source>手機與這台電腦連同一個 Wi-Fi，掃 QR code 就能把照片直接傳過來，不經過任何雲端。</source>
        <translation>With the phone and this computer on the same Wi-Fi, scanning the QR code sends photos straight here, never through any cloud.</translation>
    </message>
    <message>
        <source>• 這裡上傳的照片不綁定任何單據，先進收件匣 —— 適合一次拍一堆、回電腦再逐一分配。</source>
        <translation>• Photos uploaded here belong to no record and go to the inbox first — good for shooting a batch and assigning them at the computer later.</translation>
    </message>
    <message>
        <source>• 已經知道要附給誰的話，直接到該筆進貨 / 工單裡按「用手機拍照上傳」更快。</source>
        <translation>• If you already know where a photo belongs, pressing &quot;Upload from phone&quot; in that purchase or work order is quicker.</translation>
    </message>
    <message>
        <source>重新整理</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>重讀資料夾（照片是手機傳來的，不會自己跳出來）</source>
        <translation>Reread the folder (photos come from the phone and do not pop up by themselves)</translation>
    </message>
    <message>
        <source>照片收件匣</source>
        <translation>Photo inbox</translation>
    </message>
    <message>
        <source>尚未指派的照片放在這裡，每張都標了上傳時間與剩餘保存時間 —— 逾 24 小時未指派會自動清除。</source>
        <translation>Photos not yet assigned wait here, each with its upload time and how long it is still kept — photos left unassigned for more than 24 hours are cleared automatically.</translation>
    </message>
    <message>
        <source>• 點縮圖可放大；每張右下也可在檔案總管中顯示或直接刪除。</source>
        <translation>• Click a thumbnail to enlarge it; each photo can also be shown in the file manager or deleted.</translation>
    </message>
    <message>
        <source>• 指派：到「進貨登錄」的到貨照片區、或維修工單 / 料件詳情的照片區，按「從收件匣選」。指派後才會進附件庫、才跟著備份走。</source>
        <translation>• To assign: in the arrival photos of Purchase entry, or the photo area of a work order or item, press &quot;From inbox&quot;. Only assigned photos enter the photo store and the backups.</translation>
    </message>
    <message>
        <source>已收到 %1 張照片，可從進貨 / 工單指派</source>
        <translation>%1 photo(s) received; assign them from a purchase or work order</translation>
    </message>
    <message>
        <source>目前 %1 張</source>
        <translation>Photos: %1</translation>
    </message>
</context>
<context>
    <name>PhotoStrip</name>
    <message>
        <source>圖片 (*.png *.jpg *.jpeg *.webp *.bmp)</source>
        <translation>Images (*.png *.jpg *.jpeg *.webp *.bmp)</translation>
    </message>
    <message>
        <source>點擊放大檢視</source>
        <translation>Click to enlarge</translation>
    </message>
    <message>
        <source>到貨照片</source>
        <translation>Arrival photos</translation>
    </message>
    <message>
        <source>在檔案總管中顯示</source>
        <translation>Show in file manager</translation>
    </message>
</context>
<context>
    <name>PhotoUploadDialog</name>
    <message>
        <source>用手機上傳照片</source>
        <translation>Upload photos from a phone</translation>
    </message>
    <message>
        <source>手機與這台電腦要連同一個 Wi-Fi。用手機相機掃描下方 QR code 開啟網頁，拍照或選圖後上傳 —— 照片直接傳到這台電腦，不經過任何雲端。</source>
        <translation>The phone and this computer must be on the same Wi-Fi. Scan the QR code below with the phone&apos;s camera to open the page, then take or pick photos and upload them — they go straight to this computer, never through any cloud.</translation>
    </message>
    <message>
        <source>網路位址</source>
        <translation>Network address</translation>
    </message>
    <message>
        <source>手機掃了打不開時，換一個位址再掃一次</source>
        <translation>If the phone cannot open the page, choose another address and scan again</translation>
    </message>
    <message>
        <source>手機開不了網頁時：Windows 首次會詢問是否允許 Tolvane 連入網路，請勾選「私人網路」並允許；若當時按了封鎖，可在「Windows 防火牆 › 允許應用程式」重新勾選。</source>
        <translation>If the phone cannot open the page: the first time, Windows asks whether Tolvane may accept network connections; tick &quot;Private networks&quot; and allow it. If you blocked it then, tick it again under &quot;Windows Firewall › Allow an app&quot;.</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>已收到 %1 張照片</source>
        <translation>%1 photo(s) received</translation>
    </message>
    <message>
        <source>無法啟動上傳服務：%1</source>
        <translation>Cannot start the upload service: %1</translation>
    </message>
    <message>
        <source>收到照片但寫入失敗：%1</source>
        <translation>Photo received but could not be recorded: %1</translation>
    </message>
</context>
<context>
    <name>PhotoUploadPage</name>
    <message>
        <source>zh-Hant</source>
        <translation>en</translation>
    </message>
    <message>
        <source>上傳照片到 Tolvane</source>
        <translation>Upload photos to Tolvane</translation>
    </message>
    <message>
        <source>上傳照片到電腦</source>
        <translation>Upload photos to the computer</translation>
    </message>
    <message>
        <source>照片會直接傳到店裡的 Tolvane，不經過任何雲端。可一次選多張。</source>
        <translation>Photos go straight to Tolvane in the shop, never through any cloud. You can pick several at once.</translation>
    </message>
    <message>
        <source>選擇照片</source>
        <translation>Choose photos</translation>
    </message>
    <message>
        <source>開相機拍照</source>
        <translation>Take a photo</translation>
    </message>
    <message>
        <source>上傳</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>上傳中…</source>
        <translation>Uploading…</translation>
    </message>
    <message>
        <source>已上傳</source>
        <translation>Uploaded</translation>
    </message>
    <message>
        <source>上傳失敗，點一下重試</source>
        <translation>Upload failed, tap to retry</translation>
    </message>
    <message>
        <source>這張照片太大，請改用較小的尺寸</source>
        <translation>This photo is too large; please use a smaller size</translation>
    </message>
    <message>
        <source>已上傳 {n} 張</source>
        <translation>{n} uploaded</translation>
    </message>
    <message>
        <source>上傳完成</source>
        <translation>Upload finished</translation>
    </message>
    <message>
        <source>成功上傳 {n} 張。</source>
        <translation>{n} uploaded.</translation>
    </message>
    <message>
        <source>沒有成功上傳的照片。</source>
        <translation>No photo was uploaded.</translation>
    </message>
    <message>
        <source>（{n} 張失敗，請重試）</source>
        <translation> ({n} failed, please try again)</translation>
    </message>
    <message>
        <source>再上傳一批</source>
        <translation>Upload more</translation>
    </message>
    <message>
        <source>配對已失效</source>
        <translation>Pairing expired</translation>
    </message>
    <message>
        <source>這個上傳連結已過期或已關閉。請回到電腦上的 Tolvane 重新產生 QR code。</source>
        <translation>This upload link has expired or been closed. Go back to Tolvane on the computer and create a new QR code.</translation>
    </message>
</context>
<context>
    <name>PriceHistory</name>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1；歷史：%2</source>
        <translation>%1; history: %2</translation>
    </message>
</context>
<context>
    <name>PurchasePdf</name>
    <message>
        <source>品名</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>目前庫存</source>
        <translation>In stock</translation>
    </message>
    <message>
        <source>安全庫存</source>
        <translation>Reorder point</translation>
    </message>
    <message>
        <source>建議採購量</source>
        <translation>Suggested qty</translation>
    </message>
    <message>
        <source>預估單價</source>
        <translation>Est. unit cost</translation>
    </message>
    <message>
        <source>小計</source>
        <translation>Subtotal</translation>
    </message>
    <message>
        <source>電話：{value}</source>
        <translation>Phone: {value}</translation>
    </message>
    <message>
        <source>統編：{value}</source>
        <translation>Tax ID: {value}</translation>
    </message>
    <message>
        <source>Email：{value}</source>
        <translation>Email: {value}</translation>
    </message>
    <message>
        <source>無法寫入 {path}：{error}</source>
        <translation>Cannot write {path}: {error}</translation>
    </message>
    <message>
        <source>無法建立資料夾</source>
        <translation>Cannot create the folder</translation>
    </message>
    <message>
        <source>採購建議單 — {date}</source>
        <translation>Purchase suggestions — {date}</translation>
    </message>
    <message>
        <source>（未設定店名，請至設定→店家資料填寫）</source>
        <translation>(No shop name set; fill it in under Settings → Shop details)</translation>
    </message>
    <message>
        <source>採購方：{name}</source>
        <translation>Buyer: {name}</translation>
    </message>
    <message>
        <source>地址：{value}</source>
        <translation>Address: {value}</translation>
    </message>
    <message>
        <source>負責人：{value}</source>
        <translation>Owner: {value}</translation>
    </message>
    <message>
        <source>採購建議單</source>
        <translation>Purchase suggestions</translation>
    </message>
    <message>
        <source>製單日期：{date}</source>
        <translation>Date: {date}</translation>
    </message>
    <message>
        <source>供應商：{name}</source>
        <translation>Supplier: {name}</translation>
    </message>
    <message>
        <source>全部預估總計：{amount}</source>
        <translation>Estimated total: {amount}</translation>
    </message>
    <message>
        <source>本單為系統依安全庫存自動建議，實際採購量請自行核定。</source>
        <translation>Suggested automatically from the reorder points; please confirm the actual quantities yourself.</translation>
    </message>
    <message>
        <source>PDF 產生器無法啟動</source>
        <translation>the PDF writer could not start</translation>
    </message>
    <message>
        <source>PDF 產生器無法換頁</source>
        <translation>the PDF writer could not start a new page</translation>
    </message>
    <message>
        <source>PDF 產生器無法完成</source>
        <translation>the PDF writer could not finish</translation>
    </message>
</context>
<context>
    <name>PurchaseSuggestion</name>
    <message>
        <source>未指定供應商</source>
        <translation>No supplier set</translation>
    </message>
</context>
<context>
    <name>PurchaseView</name>
    <message>
        <source>序號台數（{count}）需與進貨數量（{quantity}）一致</source>
        <translation>The number of serial numbers ({count}) must match the purchased quantity ({quantity})</translation>
    </message>
    <message>
        <source>序號有重複，請確認每台序號唯一</source>
        <translation>Serial numbers repeat; each unit needs its own serial number</translation>
    </message>
    <message>
        <source>序號「{serial_no}」已存在</source>
        <translation>Serial number &quot;{serial_no}&quot; already exists</translation>
    </message>
    <message>
        <source>料件編號 / 條碼內容（可掃，或打品名選既有）</source>
        <translation>Item code / barcode content (scan, or type a name to pick a stored item)</translation>
    </message>
    <message>
        <source>SKU（條碼編號）</source>
        <translation>SKU (barcode)</translation>
    </message>
    <message>
        <source>品名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>規格</source>
        <translation>Spec</translation>
    </message>
    <message>
        <source>分類</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>單位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>存放位置</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>安全庫存量</source>
        <translation>Reorder point</translation>
    </message>
    <message>
        <source>售出保固（天）</source>
        <translation>Sale warranty (days)</translation>
    </message>
    <message>
        <source>進貨輸入、出貨挑選、送修掃碼自動判保</source>
        <translation>Enter at purchase, pick at sale, warranty found by scanning at repair</translation>
    </message>
    <message>
        <source>序號追蹤</source>
        <translation>Serial tracking</translation>
    </message>
    <message>
        <source>進貨數量</source>
        <translation>Quantity in</translation>
    </message>
    <message>
        <source>成本（元）</source>
        <translation>Cost</translation>
    </message>
    <message>
        <source>建議售價（元）</source>
        <translation>Suggested price</translation>
    </message>
    <message>
        <source>入庫倉庫</source>
        <translation>Into warehouse</translation>
    </message>
    <message>
        <source>（不指定）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>供應商</source>
        <translation>Supplier</translation>
    </message>
    <message>
        <source>採購單號等，可留空</source>
        <translation>Purchase order no. etc., optional</translation>
    </message>
    <message>
        <source>關聯單號</source>
        <translation>Reference no.</translation>
    </message>
    <message>
        <source>操作人員</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>備註</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>一行一個序號 / IMEI，可用條碼槍逐台掃入</source>
        <translation>One serial / IMEI per line; a barcode scanner can scan them one by one</translation>
    </message>
    <message>
        <source>SKU</source>
        <translation>SKU</translation>
    </message>
    <message>
        <source>數量</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>單價</source>
        <translation>Unit cost</translation>
    </message>
    <message>
        <source>倉庫</source>
        <translation>Warehouse</translation>
    </message>
    <message>
        <source>進貨</source>
        <translation>purchase</translation>
    </message>
    <message>
        <source>需要條碼標籤請到「標籤列印」。</source>
        <translation>For barcode labels go to &quot;Label printing&quot;.</translation>
    </message>
    <message>
        <source>逐台序號</source>
        <translation>Serial numbers</translation>
    </message>
    <message>
        <source>此料件逐台追蹤（如手機 / 電腦）：SKU 是「商品型號」、序號 / IMEI 是「個別那一台」。請把每台的序號 / IMEI 一行一個輸入，或用條碼槍逐台掃入（掃完自動換行），台數需與進貨數量一致。日後出貨挑該台、送修掃碼自動判保。</source>
        <translation>This item is tracked unit by unit (phones / computers): the SKU is the model, the serial / IMEI is the single unit. Enter one serial / IMEI per line, or scan each unit with a barcode scanner (each scan ends the line); the count must equal the quantity in. Later a sale picks the unit, and scanning it at repair tells the warranty.</translation>
    </message>
    <message>
        <source>到貨照片</source>
        <translation>Arrival photos</translation>
    </message>
    <message>
        <source>另存為新料件</source>
        <translation>Save as new item</translation>
    </message>
    <message>
        <source>清空表單</source>
        <translation>Clear form</translation>
    </message>
    <message>
        <source>料件資料</source>
        <translation>Item details</translation>
    </message>
    <message>
        <source>本次進貨</source>
        <translation>This purchase</translation>
    </message>
    <message>
        <source>找不到 SKU「{sku}」的料件，請重新掃描</source>
        <translation>No item with SKU &quot;{sku}&quot; any more; scan it again</translation>
    </message>
    <message>
        <source>● 補貨：已有「{name}」</source>
        <translation>● Restock: &quot;{name}&quot; exists</translation>
    </message>
    <message>
        <source>○ 新料件</source>
        <translation>○ New item</translation>
    </message>
    <message>
        <source>已選既有料件「{name}」→ 進入補貨模式。若要以它為樣本建立新料件,請按「另存為新料件」。</source>
        <translation>Picked the stored item &quot;{name}&quot; → restock mode. To create a new item from it as a sample, press &quot;Save as new item&quot;.</translation>
    </message>
    <message>
        <source>○ 新料件（以現有為樣本）</source>
        <translation>○ New item (from a stored sample)</translation>
    </message>
    <message>
        <source>已切為新料件登錄 —— 微調品名 / SKU 以與原料件區隔。</source>
        <translation>Now entering a new item — adjust the name / SKU to tell it apart from the original.</translation>
    </message>
    <message>
        <source>已輸入 {count} 台 / 需 {need} 台</source>
        <translation>{count} entered / {need} needed</translation>
    </message>
    <message>
        <source>請輸入 SKU（條碼編號）</source>
        <translation>Enter the SKU (barcode)</translation>
    </message>
    <message>
        <source>SKU 不可超過 {limit} 個字元（目前 {length} 個）—— 過長會印出難掃的條碼。</source>
        <translation>The SKU may have at most {limit} characters (now {length}) — a longer one prints a barcode that is hard to scan.</translation>
    </message>
    <message>
        <source>新料件必須填寫品名</source>
        <translation>A new item needs a name</translation>
    </message>
    <message>
        <source>從收件匣選</source>
        <translation>Pick from inbox</translation>
    </message>
    <message>
        <source>挑選手機先傳到收件匣、還沒指派的照片</source>
        <translation>Pick photos the phone sent to the inbox that are not assigned yet</translation>
    </message>
    <message>
        <source>用手機拍照上傳</source>
        <translation>Take photos with a phone</translation>
    </message>
    <message>
        <source>顯示 QR code，用手機當場拍照直接傳到這裡</source>
        <translation>Show a QR code; photos taken on the phone come straight here</translation>
    </message>
    <message>
        <source>選擇性附上到貨驗收照片（箱損 / 數量 / 瑕疵舉證）；加入暫存後跟著該筆進貨，送出時綁定到這次進貨紀錄，日後可在掃碼查詢 / 出入庫紀錄調閱。
• 「用手機拍照上傳」：掃 QR code 當場用手機拍，手機與電腦要連同一個 Wi-Fi。
• 「從收件匣選」：挑手機先傳到收件匣、還沒指派的照片。</source>
        <translation>Optional arrival photos (box damage / count / defects as evidence); once staged they travel with the purchase, are bound to its ledger record when submitted, and can be viewed later in the scan lookup / ledger history.
• &quot;Take photos with a phone&quot;: scan the QR code and shoot on the phone; phone and computer must share one Wi-Fi.
• &quot;Pick from inbox&quot;: choose photos the phone sent to the inbox earlier that are not assigned yet.</translation>
    </message>
    <message>
        <source>已從手機收到 {count} 張照片，送出後綁定這筆進貨</source>
        <translation>Received {count} photos from the phone; they are bound to this purchase when submitted</translation>
    </message>
    <message>
        <source>手機上傳 · {time}</source>
        <translation>Phone upload · {time}</translation>
    </message>
    <message>
        <source>已從收件匣加入 {count} 張照片，送出後綁定這筆進貨</source>
        <translation>Added {count} photos from the inbox; they are bound to this purchase when submitted</translation>
    </message>
</context>
<context>
    <name>QuotePdf</name>
    <message>
        <source>電話：%1</source>
        <translation>Phone: %1</translation>
    </message>
    <message>
        <source>統編：%1</source>
        <translation>Tax ID: %1</translation>
    </message>
    <message>
        <source>Email：%1</source>
        <translation>Email: %1</translation>
    </message>
    <message>
        <source>地址：%1</source>
        <translation>Address: %1</translation>
    </message>
    <message>
        <source>負責人：%1</source>
        <translation>Owner: %1</translation>
    </message>
    <message>
        <source>（未設定店名，請至設定→店家資料填寫）</source>
        <translation>(No shop name set; fill it in under Settings → Shop profile)</translation>
    </message>
    <message>
        <source>工單號：%1</source>
        <translation>Order no.: %1</translation>
    </message>
    <message>
        <source>日期：%1</source>
        <translation>Date: %1</translation>
    </message>
    <message>
        <source>客戶：%1</source>
        <translation>Customer: %1</translation>
    </message>
    <message>
        <source>聯絡方式：%1</source>
        <translation>Contact: %1</translation>
    </message>
    <message>
        <source>機型 / 設備：%1</source>
        <translation>Model / device: %1</translation>
    </message>
    <message>
        <source>IMEI / 序號：%1</source>
        <translation>IMEI / serial no.: %1</translation>
    </message>
    <message>
        <source>故障描述：%1</source>
        <translation>Fault: %1</translation>
    </message>
    <message>
        <source>保固：自 %1 起 %2 天，至 %3</source>
        <translation>Warranty: %2 days from %1, until %3</translation>
    </message>
    <message>
        <source>品名</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>數量</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>單價</source>
        <translation>Unit price</translation>
    </message>
    <message>
        <source>小計</source>
        <translation>Subtotal</translation>
    </message>
    <message>
        <source>料件小計</source>
        <translation>Parts subtotal</translation>
    </message>
    <message>
        <source>工資</source>
        <translation>Labour</translation>
    </message>
    <message>
        <source>總計</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>客戶確認簽名</source>
        <translation>Customer signature</translation>
    </message>
    <message>
        <source>取件人簽名</source>
        <translation>Collected by (signature)</translation>
    </message>
    <message>
        <source>估價單</source>
        <translation>Quote</translation>
    </message>
    <message>
        <source>維修單</source>
        <translation>Repair order</translation>
    </message>
    <message>
        <source>不支援的單據類型：%1</source>
        <translation>Unsupported document type: %1</translation>
    </message>
    <message>
        <source>無法寫入 PDF 檔：%1</source>
        <translation>Cannot write the PDF file: %1</translation>
    </message>
</context>
<context>
    <name>RecordListPanel</name>
    <message>
        <source>匯出 CSV</source>
        <translation>Export CSV</translation>
    </message>
</context>
<context>
    <name>Sections</name>
    <message>
        <source>顯示 / 隱藏說明</source>
        <translation>Show / hide help</translation>
    </message>
</context>
<context>
    <name>SerialRepository</name>
    <message>
        <source>序號不可空白</source>
        <translation>The serial number cannot be blank</translation>
    </message>
    <message>
        <source>序號「{serial}」已存在</source>
        <translation>Serial number &quot;{serial}&quot; already exists</translation>
    </message>
    <message>
        <source>要更新的序號不存在</source>
        <translation>The serial number to update does not exist</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>料件編號</source>
        <translation>Item numbering</translation>
    </message>
    <message>
        <source>常用選項</source>
        <translation>Common values</translation>
    </message>
    <message>
        <source>分類</source>
        <translation>Categories</translation>
    </message>
    <message>
        <source>倉庫</source>
        <translation>Warehouses</translation>
    </message>
    <message>
        <source>店家資料</source>
        <translation>Shop details</translation>
    </message>
    <message>
        <source>標籤範本</source>
        <translation>Label template</translation>
    </message>
    <message>
        <source>關於與更新</source>
        <translation>About and updates</translation>
    </message>
    <message>
        <source>資料備份</source>
        <translation>Backups</translation>
    </message>
</context>
<context>
    <name>ShopTab</name>
    <message>
        <source>印在單據最下方的備註，例如保固條款、營業時間、退換貨說明。</source>
        <translation>A note printed at the bottom of documents, e.g. warranty terms, opening hours, returns policy.</translation>
    </message>
    <message>
        <source>店名</source>
        <translation>Shop name</translation>
    </message>
    <message>
        <source>負責人</source>
        <translation>Owner</translation>
    </message>
    <message>
        <source>電話</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>統一編號</source>
        <translation>Tax ID</translation>
    </message>
    <message>
        <source>頁尾備註</source>
        <translation>Footer note</translation>
    </message>
    <message>
        <source>儲存店家資料</source>
        <translation>Save shop details</translation>
    </message>
    <message>
        <source>已儲存店家資料，列印估價單 / 維修單將套用。</source>
        <translation>Shop details saved; quotes and repair orders will print them.</translation>
    </message>
</context>
<context>
    <name>SkuPolicy</name>
    <message>
        <source>前綴只能用英數字元 —— 條碼（Code128）無法印中文。</source>
        <translation>The prefix takes letters and digits only — barcodes (Code128) cannot print Chinese.</translation>
    </message>
    <message>
        <source>前綴不可包含空白。</source>
        <translation>The prefix cannot contain spaces.</translation>
    </message>
</context>
<context>
    <name>SkuTab</name>
    <message>
        <source>電容</source>
        <translation>Capacitors</translation>
    </message>
    <message>
        <source>流水號（接續最大號，自動遞增）</source>
        <translation>Sequence (continues from the highest number)</translation>
    </message>
    <message>
        <source>隨機碼（前綴 + 5 碼英數）</source>
        <translation>Random code (prefix + 5 letters or digits)</translation>
    </message>
    <message>
        <source>樣板（供應商代碼 / 分類代碼 / 年月 + 流水號）</source>
        <translation>Template (supplier code / category code / year-month + sequence)</translation>
    </message>
    <message>
        <source>不自動填（一律自己打 / 掃碼）</source>
        <translation>No automatic SKU (always type or scan it)</translation>
    </message>
    <message>
        <source>只有下列欄位可當佔位符（用大括號包住；其餘字元如分隔符「-」原樣保留）：</source>
        <translation>Only these fields can be placeholders (in braces; every other character, such as the separator &quot;-&quot;, is kept as it is):</translation>
    </message>
    <message>
        <source>•  {supplier_code}  —  進貨當下所選供應商的代碼（在「往來對象」畫面設定）</source>
        <translation>•  {supplier_code}  —  the code of the supplier chosen in the purchase (set on the Partners screen)</translation>
    </message>
    <message>
        <source>•  {category_code}  —  進貨當下所選分類的代碼（在「設定 → 分類」設定，限英數）</source>
        <translation>•  {category_code}  —  the code of the category chosen in the purchase (set under Settings → Categories; letters and digits only)</translation>
    </message>
    <message>
        <source>•  {category}  —  進貨當下所選的分類名稱（中文分類名慎用，見下）</source>
        <translation>•  {category}  —  the name of the category chosen in the purchase (careful with Chinese names, see below)</translation>
    </message>
    <message>
        <source>•  {year_month}  —  當月年月，格式 YYMM（例 2607）</source>
        <translation>•  {year_month}  —  the current year and month as YYMM (e.g. 2607)</translation>
    </message>
    <message>
        <source>•  {seq}  —  自動遞增號；寫成 {seq:4} 可指定補零寬度（0001）</source>
        <translation>•  {seq}  —  the increasing number; {seq:4} sets a zero-padded width (0001)</translation>
    </message>
    <message>
        <source>未填的佔位符會留空。編號需編進條碼、限英數，故品名 / 規格等中文欄位不能當佔位符；分類名多為中文，建議改用「分類代碼」（英數短碼），避免中文進 SKU 把條碼撐爆。</source>
        <translation>Placeholders without a value stay empty. The SKU goes into the barcode and must be letters and digits, so Chinese fields such as the name or the spec field cannot be placeholders; category names are mostly Chinese, so use the category code (a short alphanumeric code) instead, so that Chinese text does not overflow the barcode.</translation>
    </message>
    <message>
        <source>舊版的中文佔位符（{流水號} 等）仍可用，會自動對應到上列名稱。</source>
        <translation>The Chinese placeholders of earlier versions ({流水號} and so on) still work and map to the names above.</translation>
    </message>
    <message>
        <source>編號規則</source>
        <translation>Numbering rule</translation>
    </message>
    <message>
        <source>如 PRT-（英數，可留空）</source>
        <translation>e.g. PRT- (letters and digits, may be empty)</translation>
    </message>
    <message>
        <source>如 {supplier_code}-{seq:4}</source>
        <translation>e.g. {supplier_code}-{seq:4}</translation>
    </message>
    <message>
        <source>前綴</source>
        <translation>Prefix</translation>
    </message>
    <message>
        <source>產生方式</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>樣板</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>儲存編號設定</source>
        <translation>Save numbering settings</translation>
    </message>
    <message>
        <source>下一個編號：（不自動填，SKU 欄留空自己打）</source>
        <translation>Next SKU: (none; the SKU field stays empty for you to fill)</translation>
    </message>
    <message>
        <source>樣板有誤：%1</source>
        <translation>Template error: %1</translation>
    </message>
    <message>
        <source>（範例值：供應商代碼 %1、分類代碼 %2；實際進貨時帶入所選值）</source>
        <translation>(Sample values: supplier code %1, category code %2; a purchase uses the values chosen there)</translation>
    </message>
    <message>
        <source>編號範例：%1</source>
        <translation>Example SKU: %1</translation>
    </message>
    <message>
        <source>⚠ 含非英數字元，條碼可能無法列印 %1</source>
        <translation>⚠ Contains characters other than letters and digits; the barcode may not print %1</translation>
    </message>
    <message>
        <source>下一個編號：前綴含非英數字元，條碼無法列印。</source>
        <translation>Next SKU: the prefix contains characters other than letters and digits, so the barcode cannot print.</translation>
    </message>
    <message>
        <source>下一個編號：%1</source>
        <translation>Next SKU: %1</translation>
    </message>
    <message>
        <source>下一個編號（範例）：%1</source>
        <translation>Next SKU (example): %1</translation>
    </message>
    <message>
        <source>已儲存 —— 進貨登錄的新料件 SKU 將套用此設定。</source>
        <translation>Saved — new items in purchase entry get SKUs by this setting.</translation>
    </message>
</context>
<context>
    <name>SkuTemplate</name>
    <message>
        <source>未知的佔位符「{token}」——可用：{known}</source>
        <translation>Unknown placeholder &quot;{token}&quot; — available: {known}</translation>
    </message>
    <message>
        <source>「{token}」佔位符只能有一個</source>
        <translation>The &quot;{token}&quot; placeholder may appear only once</translation>
    </message>
    <message>
        <source>、</source>
        <comment>list separator</comment>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>StockView</name>
    <message>
        <source>品名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>SKU</source>
        <translation>SKU</translation>
    </message>
    <message>
        <source>規格</source>
        <translation>Spec</translation>
    </message>
    <message>
        <source>分類</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>供應商</source>
        <translation>Supplier</translation>
    </message>
    <message>
        <source>存放位置</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>目前庫存</source>
        <translation>In stock</translation>
    </message>
    <message>
        <source>安全庫存量</source>
        <translation>Reorder point</translation>
    </message>
    <message>
        <source>建立時間</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>篩選 —— 輸入品名、SKU、規格、分類或存放位置</source>
        <translation>Filter — type a name, SKU, spec, category or location</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>只看低庫存</source>
        <translation>Low stock only</translation>
    </message>
    <message>
        <source>只看缺貨</source>
        <translation>Out of stock only</translation>
    </message>
    <message>
        <source>尚無料件 —— 到「進貨登錄」建立第一筆，這裡就會列出庫存。</source>
        <translation>No items yet — create the first one under &quot;Purchase entry&quot; and its stock shows here.</translation>
    </message>
    <message>
        <source>筆料件</source>
        <translation>items</translation>
    </message>
    <message>
        <source>匯出 CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>庫存清單.csv</source>
        <translation>stock_list.csv</translation>
    </message>
    <message>
        <source>全部倉</source>
        <translation>All warehouses</translation>
    </message>
    <message>
        <source>調整此料件庫存（盤點）</source>
        <translation>Adjust this item&apos;s stock (stocktake)</translation>
    </message>
</context>
<context>
    <name>StocktakeView</name>
    <message>
        <source>SKU</source>
        <translation>SKU</translation>
    </message>
    <message>
        <source>品名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>實際數量</source>
        <translation>Counted</translation>
    </message>
    <message>
        <source>倉庫</source>
        <translation>Warehouse</translation>
    </message>
    <message>
        <source>盤點</source>
        <translation>stocktake</translation>
    </message>
    <message>
        <source>掃描或輸入要盤點的料件 SKU / 品名，按 Enter</source>
        <translation>Scan or type the SKU / name of the item to count, press Enter</translation>
    </message>
    <message>
        <source>盤點原因 / 備註，可留空</source>
        <translation>Reason / note, optional</translation>
    </message>
    <message>
        <source>系統庫存</source>
        <translation>Book stock</translation>
    </message>
    <message>
        <source>盤點倉庫</source>
        <translation>Warehouse counted</translation>
    </message>
    <message>
        <source>實際盤點數量</source>
        <translation>Counted quantity</translation>
    </message>
    <message>
        <source>差額</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>操作人員</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>備註</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>清空表單</source>
        <translation>Clear form</translation>
    </message>
    <message>
        <source>料件</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>查無此 SKU「{sku}」，無法盤點。</source>
        <translation>No item with SKU &quot;{sku}&quot;; cannot count it.</translation>
    </message>
    <message>
        <source>與系統一致</source>
        <translation>Matches the books</translation>
    </message>
    <message>
        <source>盤盈 +{delta}</source>
        <translation>Surplus +{delta}</translation>
    </message>
    <message>
        <source>盤虧 {delta}</source>
        <translation>Shortfall {delta}</translation>
    </message>
    <message>
        <source>請先掃描或輸入有效的 SKU</source>
        <translation>Scan or type a valid SKU first</translation>
    </message>
    <message>
        <source>盤點差額超出可記錄的範圍</source>
        <translation>The stocktake difference is too large to record</translation>
    </message>
    <message>
        <source>盤點</source>
        <comment>section heading</comment>
        <translation>Stocktake</translation>
    </message>
</context>
<context>
    <name>TablePager</name>
    <message>
        <source>筆</source>
        <translation>rows</translation>
    </message>
    <message>
        <source>每頁顯示</source>
        <translation>Rows per page</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>欄位 ▾</source>
        <translation>Columns ▾</translation>
    </message>
    <message>
        <source>第一頁</source>
        <translation>First page</translation>
    </message>
    <message>
        <source>上一頁</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>下一頁</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>最後一頁</source>
        <translation>Last page</translation>
    </message>
    <message>
        <source>第 %1/%2 頁（共 %3 %4）</source>
        <translation>Page %1/%2 (%3 %4 in all)</translation>
    </message>
    <message>
        <source>共 %1 %2</source>
        <translation>%1 %2 in all</translation>
    </message>
</context>
<context>
    <name>Tables</name>
    <message>
        <source>匯出 CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>CSV 檔 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>匯出失敗</source>
        <translation>Export failed</translation>
    </message>
    <message>
        <source>無法寫入檔案：
%1</source>
        <translation>Cannot write the file:
%1</translation>
    </message>
    <message>
        <source>已匯出 %1 筆到「%2」</source>
        <translation>Exported %1 rows to &quot;%2&quot;</translation>
    </message>
</context>
<context>
    <name>TaskDialog</name>
    <message>
        <source>正在取消…</source>
        <translation>Cancelling...</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TemplateTab</name>
    <message>
        <source>微軟正黑體（預設）</source>
        <translation>Microsoft JhengHei (default)</translation>
    </message>
    <message>
        <source>標楷體</source>
        <translation>DFKai-SB (Kaiti)</translation>
    </message>
    <message>
        <source>微軟雅黑</source>
        <translation>Microsoft YaHei</translation>
    </message>
    <message>
        <source>電解電容 100µF</source>
        <translation>Electrolytic capacitor 100µF</translation>
    </message>
    <message>
        <source>100µF / 25V 低阻抗</source>
        <translation>100µF / 25V low ESR</translation>
    </message>
    <message>
        <source>個</source>
        <translation>pcs</translation>
    </message>
    <message>
        <source>標籤行內容</source>
        <translation>Label lines</translation>
    </message>
    <message>
        <source>每一列代表標籤上印一行。在文字裡插入 [name] / [spec] / [sku] / [location] / [unit] 等佔位符會替換成料件對應值（用下方「插入欄位」鈕最快）；空欄位的鄰接連接符（空白 · - , 等）會自動清掉。</source>
        <translation>Each row is one printed line of the label. Placeholders such as [name] / [spec] / [sku] / [location] / [unit] in the text are replaced by the item&apos;s values (the &quot;Insert field&quot; button below is quickest); joiners next to an empty field (space · - , etc.) are removed automatically.</translation>
    </message>
    <message>
        <source>新增一行</source>
        <translation>Add line</translation>
    </message>
    <message>
        <source>插入欄位 ▾</source>
        <translation>Insert field ▾</translation>
    </message>
    <message>
        <source>排版與字體</source>
        <translation>Layout and font</translation>
    </message>
    <message>
        <source>文字對齊：「左右對齊」會分散每行字距，讓左右兩緣對齊（字少時會有較大間隙，故預設為置中）。
邊界留白（mm）：標籤四周的安全留白。若列印時左右兩邊被切掉，多半是印表機的「不可列印區」吃掉了邊緣 —— 把此值調大（建議 2～3mm），並在印表機驅動裡把邊界 / unprintable 設為 0、以「實際大小 / 100%」列印。</source>
        <translation>Text alignment: &quot;Justify&quot; spreads the characters of each line so both edges line up (short lines get wide gaps, so centred is the default).
Margin (mm): the blank safety margin around the label. If the left and right edges are cut off when printing, the printer&apos;s unprintable area is usually eating them — increase this value (2–3 mm suggested), set the margins / unprintable area to 0 in the printer driver and print at &quot;Actual size / 100%&quot;.</translation>
    </message>
    <message>
        <source>一維條碼（Code128）</source>
        <translation>Linear barcode (Code 128)</translation>
    </message>
    <message>
        <source>條碼在上方</source>
        <translation>Barcode on top</translation>
    </message>
    <message>
        <source>條碼在左側</source>
        <translation>Barcode on the left</translation>
    </message>
    <message>
        <source>置中對齊</source>
        <translation>Centred</translation>
    </message>
    <message>
        <source>左右對齊</source>
        <translation>Justify</translation>
    </message>
    <message>
        <source>條碼類型</source>
        <translation>Barcode type</translation>
    </message>
    <message>
        <source>條碼位置</source>
        <translation>Barcode position</translation>
    </message>
    <message>
        <source>條碼區佔比（%）</source>
        <translation>Barcode area (%)</translation>
    </message>
    <message>
        <source>條碼高度（%）</source>
        <translation>Bar height (%)</translation>
    </message>
    <message>
        <source>行間隔（px）</source>
        <translation>Line gap (px)</translation>
    </message>
    <message>
        <source>文字對齊</source>
        <translation>Text alignment</translation>
    </message>
    <message>
        <source>邊界留白（mm）</source>
        <translation>Margin (mm)</translation>
    </message>
    <message>
        <source>標籤字體</source>
        <translation>Label font</translation>
    </message>
    <message>
        <source>範本預覽（範例料件）</source>
        <translation>Template preview (sample item)</translation>
    </message>
    <message>
        <source>以範例料件即時預覽。實際印出的紙張尺寸由標籤紙規格決定，範本只控制內容與排版。</source>
        <translation>A live preview on a sample item. The printed size comes from the label stock; the template only controls content and layout.</translation>
    </message>
    <message>
        <source>儲存範本</source>
        <translation>Save template</translation>
    </message>
    <message>
        <source>還原預設範本</source>
        <translation>Restore the default template</translation>
    </message>
    <message>
        <source>已儲存標籤範本</source>
        <translation>Label template saved</translation>
    </message>
    <message>
        <source>已還原為預設範本 —— 按「儲存範本」才會生效。</source>
        <translation>Default template restored — click &quot;Save template&quot; to apply it.</translation>
    </message>
</context>
<context>
    <name>TransactionRepository</name>
    <message>
        <source>進貨數量必須為正整數</source>
        <translation>The purchase quantity must be a positive whole number</translation>
    </message>
    <message>
        <source>出貨數量必須為正整數</source>
        <translation>The sale quantity must be a positive whole number</translation>
    </message>
    <message>
        <source>報廢數量必須為正整數</source>
        <translation>The scrap quantity must be a positive whole number</translation>
    </message>
    <message>
        <source>盤點調整量不可為 0</source>
        <translation>A stocktake adjustment cannot be 0</translation>
    </message>
    <message>
        <source>調撥數量必須為正整數</source>
        <translation>The transfer quantity must be a positive whole number</translation>
    </message>
    <message>
        <source>來源倉與目的倉不可相同</source>
        <translation>The source and destination warehouses cannot be the same</translation>
    </message>
    <message>
        <source>來源倉庫存不足（現有 %1，欲調撥 %2）</source>
        <translation>Not enough stock at the source (%1 on hand, %2 to transfer)</translation>
    </message>
</context>
<context>
    <name>TransferView</name>
    <message>
        <source>SKU</source>
        <translation>SKU</translation>
    </message>
    <message>
        <source>品名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>數量</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>來源 → 目的</source>
        <translation>From → to</translation>
    </message>
    <message>
        <source>調撥</source>
        <translation>transfer</translation>
    </message>
    <message>
        <source>掃描或輸入要調撥的料件 SKU / 品名，按 Enter</source>
        <translation>Scan or type the SKU / name of the item to move, press Enter</translation>
    </message>
    <message>
        <source>調撥原因等，可留空</source>
        <translation>Reason etc., optional</translation>
    </message>
    <message>
        <source>來源倉目前庫存</source>
        <translation>Stock in source</translation>
    </message>
    <message>
        <source>來源倉</source>
        <translation>From warehouse</translation>
    </message>
    <message>
        <source>目的倉</source>
        <translation>To warehouse</translation>
    </message>
    <message>
        <source>調撥數量</source>
        <translation>Quantity to move</translation>
    </message>
    <message>
        <source>操作人員</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>備註</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>清空表單</source>
        <translation>Clear form</translation>
    </message>
    <message>
        <source>料件</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>本次調撥</source>
        <translation>This transfer</translation>
    </message>
    <message>
        <source>查無此 SKU「{sku}」，無法調撥。</source>
        <translation>No item with SKU &quot;{sku}&quot;; cannot transfer it.</translation>
    </message>
    <message>
        <source>來源倉與目的倉不能相同</source>
        <translation>Source and destination must differ</translation>
    </message>
    <message>
        <source>「{warehouse}」庫存不足：可調 {available}</source>
        <translation>Not enough stock in &quot;{warehouse}&quot;: {available} can be moved</translation>
    </message>
    <message>
        <source>請先掃描或輸入有效的 SKU</source>
        <translation>Scan or type a valid SKU first</translation>
    </message>
</context>
<context>
    <name>UpdateBanner</name>
    <message>
        <source>立即更新</source>
        <translation>Update now</translation>
    </message>
    <message>
        <source>稍後再說</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>下載中…</source>
        <translation>Downloading…</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>無法啟動安裝程式：%1</source>
        <translation>Cannot start the installer: %1</translation>
    </message>
    <message>
        <source>下載失敗：{reason}</source>
        <translation>Download failed: {reason}</translation>
    </message>
    <message>
        <source>後端未提供下載網址</source>
        <translation>The server gave no download address</translation>
    </message>
    <message>
        <source>此更新沒有附上 SHA-256 檢查碼，無法確認檔案完整，已停止下載</source>
        <translation>This update comes without a SHA-256 checksum, so the file cannot be verified; the download was not started</translation>
    </message>
    <message>
        <source>無法建立資料夾 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>無法取代舊檔 %1</source>
        <translation>Cannot replace the old file %1</translation>
    </message>
    <message>
        <source>下載檔案驗證不符（SHA-256），已捨棄</source>
        <translation>The downloaded file failed verification (SHA-256) and was discarded</translation>
    </message>
</context>
<context>
    <name>UpdateNotifier</name>
    <message>
        <source>更新失敗：{error}</source>
        <translation>Update failed: {error}</translation>
    </message>
    <message>
        <source>未知錯誤</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>已下載並驗證更新檔：{path}（此平台請手動安裝）</source>
        <translation>Update downloaded and verified: {path} (install it by hand on this platform)</translation>
    </message>
    <message>
        <source>有新版本 v{latest} 可更新（目前 v{current}）</source>
        <translation>Version v{latest} is available (you have v{current})</translation>
    </message>
    <message>
        <source>前往下載</source>
        <translation>Go to download</translation>
    </message>
    <message>
        <source>正在自動下載更新 v{latest}，完成後將重啟安裝…</source>
        <translation>Downloading update v{latest} automatically; the program restarts to install it when done…</translation>
    </message>
    <message>
        <source>重試更新</source>
        <translation>Retry update</translation>
    </message>
    <message>
        <source>下載完成，正在啟動安裝程式…</source>
        <translation>Download complete, starting the installer…</translation>
    </message>
</context>
<context>
    <name>WarehouseRepository</name>
    <message>
        <source>更新的倉庫必須帶 id</source>
        <translation>A warehouse to update must have an id</translation>
    </message>
    <message>
        <source>要更新的倉庫不存在</source>
        <translation>The warehouse to update does not exist</translation>
    </message>
    <message>
        <source>預設倉不可停用，請先指定其他倉為預設</source>
        <translation>The default warehouse cannot be deactivated; make another warehouse the default first</translation>
    </message>
    <message>
        <source>預設倉不可刪除</source>
        <translation>The default warehouse cannot be deleted</translation>
    </message>
    <message>
        <source>此倉已有庫存異動紀錄，不可刪除（請改用停用）</source>
        <translation>This warehouse has stock movements and cannot be deleted (deactivate it instead)</translation>
    </message>
    <message>
        <source>指定的倉庫不存在</source>
        <translation>The chosen warehouse does not exist</translation>
    </message>
</context>
<context>
    <name>WarehouseTab</name>
    <message>
        <source>倉庫名稱</source>
        <translation>Warehouse name</translation>
    </message>
    <message>
        <source>狀態</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>動作</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>輸入新倉庫名稱</source>
        <translation>Enter a new warehouse name</translation>
    </message>
    <message>
        <source>新增倉庫</source>
        <translation>Add warehouse</translation>
    </message>
    <message>
        <source>預設</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>啟用中</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>已停用</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>此倉已是預設倉</source>
        <translation>This is already the default warehouse</translation>
    </message>
    <message>
        <source>設為預設倉</source>
        <translation>Make default warehouse</translation>
    </message>
    <message>
        <source>停用（不再出現在選倉下拉）</source>
        <translation>Deactivate (no longer offered in warehouse lists)</translation>
    </message>
    <message>
        <source>重新啟用</source>
        <translation>Reactivate</translation>
    </message>
    <message>
        <source>預設倉不可停用（先把別的倉設為預設）</source>
        <translation>The default warehouse cannot be deactivated (make another one the default first)</translation>
    </message>
    <message>
        <source>重新命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>刪除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>有庫存異動紀錄或為預設倉 —— 只能停用，不能刪除</source>
        <translation>This warehouse has stock movements or is the default — it can only be deactivated, not deleted</translation>
    </message>
    <message>
        <source>請輸入倉庫名稱。</source>
        <translation>Please enter a warehouse name.</translation>
    </message>
    <message>
        <source>已有同名倉庫「%1」。</source>
        <translation>A warehouse named &quot;%1&quot; already exists.</translation>
    </message>
    <message>
        <source>已新增倉庫「%1」。</source>
        <translation>Warehouse &quot;%1&quot; added.</translation>
    </message>
    <message>
        <source>已停用的倉庫不能設為預設,請先啟用。</source>
        <translation>An inactive warehouse cannot be the default; reactivate it first.</translation>
    </message>
    <message>
        <source>已將「%1」設為預設倉。</source>
        <translation>&quot;%1&quot; is now the default warehouse.</translation>
    </message>
    <message>
        <source>已停用倉庫「%1」。</source>
        <translation>Warehouse &quot;%1&quot; deactivated.</translation>
    </message>
    <message>
        <source>已啟用倉庫「%1」。</source>
        <translation>Warehouse &quot;%1&quot; reactivated.</translation>
    </message>
    <message>
        <source>重新命名倉庫</source>
        <translation>Rename warehouse</translation>
    </message>
    <message>
        <source>新倉庫名稱：</source>
        <translation>New warehouse name:</translation>
    </message>
    <message>
        <source>倉庫名稱不可空白。</source>
        <translation>The warehouse name cannot be empty.</translation>
    </message>
    <message>
        <source>已將倉庫改名為「%1」。</source>
        <translation>The warehouse was renamed to &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>刪除倉庫</source>
        <translation>Delete warehouse</translation>
    </message>
    <message>
        <source>確認刪除</source>
        <translation>Confirm deletion</translation>
    </message>
    <message>
        <source>確定要刪除倉庫「%1」嗎？</source>
        <translation>Delete the warehouse &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>（此倉沒有任何庫存異動，可安全刪除；有歷史的倉只能停用。）</source>
        <translation>(This warehouse has no stock movements, so it can be deleted safely; a warehouse with history can only be deactivated.)</translation>
    </message>
    <message>
        <source>已刪除倉庫「%1」。</source>
        <translation>Warehouse &quot;%1&quot; deleted.</translation>
    </message>
</context>
<context>
    <name>WorkOrderDialog</name>
    <message>
        <source>維修工單 — %1</source>
        <translation>Work order — %1</translation>
    </message>
    <message>
        <source>新增維修工單</source>
        <translation>New work order</translation>
    </message>
    <message>
        <source>儲存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>受理資料</source>
        <translation>Intake</translation>
    </message>
    <message>
        <source>一張工單對應一次維修服務。受理時填客戶與機型 / 故障；之後在出庫登錄可把領用的料件綁到這張工單，於工單清單雙擊即見領料與估計成本。</source>
        <translation>One work order stands for one repair job. At intake fill in the customer and the device / fault; later, outbound entry can bind the parts used to this order, and double-clicking it in the work-order list shows the parts and their estimated cost.</translation>
    </message>
    <message>
        <source>工單號，例如 RO-1024</source>
        <translation>Order no., e.g. RO-1024</translation>
    </message>
    <message>
        <source>工單號</source>
        <translation>Order no.</translation>
    </message>
    <message>
        <source>客戶</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>聯絡資訊</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>機型 / 設備</source>
        <translation>Model / device</translation>
    </message>
    <message>
        <source>送修裝置 IMEI / 序號，可空</source>
        <translation>IMEI / serial no. of the device, optional</translation>
    </message>
    <message>
        <source>IMEI / 序號</source>
        <translation>IMEI / serial no.</translation>
    </message>
    <message>
        <source>客訴症狀 / 檢測發現，可多行</source>
        <translation>Reported symptoms / findings, several lines allowed</translation>
    </message>
    <message>
        <source>故障描述</source>
        <translation>Fault</translation>
    </message>
    <message>
        <source>維修與保固</source>
        <translation>Repair and warranty</translation>
    </message>
    <message>
        <source>保固天數 &gt; 0 時才需填起算日,到期日 = 起算日 + 保固天數(於工單清單「保固到期」欄顯示,即將到期 / 已過保會以顏色標示);0 天表示無保固。</source>
        <translation>A start date is needed only when the warranty days are above 0; expiry = start date + warranty days (shown in the &quot;Warranty until&quot; column of the work-order list, with expiring / expired marked in colour); 0 days means no warranty.</translation>
    </message>
    <message>
        <source>狀態</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>工資（元）</source>
        <translation>Labour</translation>
    </message>
    <message>
        <source>保固（天）</source>
        <translation>Warranty (days)</translation>
    </message>
    <message>
        <source>起算</source>
        <translation>From</translation>
    </message>
    <message>
        <source>備註</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>領用料件</source>
        <translation>Parts used</translation>
    </message>
    <message>
        <source>成本為估計值 —— 以各料件的加權平均進貨單價推算；未登錄進貨單價的料件不計入金額。</source>
        <translation>The cost is an estimate — from each part&apos;s weighted average purchase price; parts without a recorded purchase price are left out of the amount.</translation>
    </message>
    <message>
        <source>品名</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>SKU</source>
        <translation>SKU</translation>
    </message>
    <message>
        <source>領用數量</source>
        <translation>Qty used</translation>
    </message>
    <message>
        <source>單位成本</source>
        <translation>Unit cost</translation>
    </message>
    <message>
        <source>小計</source>
        <translation>Subtotal</translation>
    </message>
    <message>
        <source>輸出 PDF 給客戶</source>
        <translation>PDF for the customer</translation>
    </message>
    <message>
        <source>估價單 PDF</source>
        <translation>Quote PDF</translation>
    </message>
    <message>
        <source>維修單 PDF</source>
        <translation>Repair order PDF</translation>
    </message>
    <message>
        <source>估計料件成本合計：%1</source>
        <translation>Estimated parts cost in total: %1</translation>
    </message>
    <message>
        <source>儲存失敗：%1</source>
        <translation>Saving failed: %1</translation>
    </message>
    <message>
        <source>工單號不可空白</source>
        <translation>The order number cannot be empty</translation>
    </message>
    <message>
        <source>工單號「%1」已被其他工單使用</source>
        <translation>Order number &quot;%1&quot; is already used by another work order</translation>
    </message>
    <message>
        <source>%1產生失敗：%2</source>
        <translation>Creating the %1 failed: %2</translation>
    </message>
    <message>
        <source>另存%1</source>
        <translation>Save %1 as</translation>
    </message>
    <message>
        <source>PDF 檔 (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>已產生%1「%2」</source>
        <translation>%1 &quot;%2&quot; created</translation>
    </message>
    <message>
        <source>照片附件</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>維修前後照片可作售後糾紛舉證；點縮圖可放大檢視，點該列右側 ✕ 移除。照片可從電腦選檔、從收件匣挑（手機先傳的那批），或當場用手機掃碼上傳。</source>
        <translation>Photos before and after the repair are evidence in after-sales disputes; click a thumbnail to enlarge it, click ✕ at the right of its row to remove it. Photos can be chosen from the computer, picked from the inbox (the batch the phone sent earlier), or uploaded on the spot by scanning the code with a phone.</translation>
    </message>
    <message>
        <source>&#x3000;＋ 加入照片</source>
        <translation>  + Add photo</translation>
    </message>
</context>
<context>
    <name>WorkOrderRepository</name>
    <message>
        <source>無法產生不重複的工單號，請手動輸入</source>
        <translation>Could not generate a unique work order number; please enter one by hand</translation>
    </message>
    <message>
        <source>更新的工單必須帶 id</source>
        <translation>A work order to update must have an id</translation>
    </message>
    <message>
        <source>要更新的工單不存在</source>
        <translation>The work order to update does not exist</translation>
    </message>
</context>
<context>
    <name>WorkOrderView</name>
    <message>
        <source>工單號</source>
        <translation>Order no.</translation>
    </message>
    <message>
        <source>客戶</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>機型</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>故障描述</source>
        <translation>Fault</translation>
    </message>
    <message>
        <source>狀態</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>保固到期</source>
        <translation>Warranty until</translation>
    </message>
    <message>
        <source>建立時間</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>更新時間</source>
        <translation>Updated</translation>
    </message>
    <message>
        <source>篩選 —— 輸入工單號、客戶、機型或故障描述</source>
        <translation>Filter — type an order no., customer, model or fault</translation>
    </message>
    <message>
        <source>全部狀態</source>
        <translation>All statuses</translation>
    </message>
    <message>
        <source>全部保固</source>
        <translation>All warranties</translation>
    </message>
    <message>
        <source>即將到期</source>
        <translation>Expiring soon</translation>
    </message>
    <message>
        <source>已過保</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>新增工單</source>
        <translation>New work order</translation>
    </message>
    <message>
        <source>尚無維修工單 —— 點右上角「新增工單」建立第一筆送修紀錄。</source>
        <translation>No work orders yet — click &quot;New work order&quot; at the top right to record the first repair.</translation>
    </message>
    <message>
        <source>張工單</source>
        <translation>work orders</translation>
    </message>
    <message>
        <source>匯出 CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>維修工單.csv</source>
        <translation>work-orders.csv</translation>
    </message>
    <message>
        <source>{date}（{status}）</source>
        <translation>{date} ({status})</translation>
    </message>
</context>
<context>
    <name>WriteScope</name>
    <message>
        <source>資料庫交易已被中止，這次的變更沒有儲存</source>
        <translation>The database transaction was aborted; these changes were not saved</translation>
    </message>
    <message>
        <source>內層的資料庫交易尚未結束，無法提交</source>
        <translation>An inner database transaction is still open; cannot commit</translation>
    </message>
</context>
<context>
    <name>_LineRow</name>
    <message>
        <source>輸入文字，或從「插入欄位」加上 [name] 等</source>
        <translation>Type text, or add [name] etc. from &quot;Insert field&quot;</translation>
    </message>
    <message>
        <source>上移此行</source>
        <translation>Move this line up</translation>
    </message>
    <message>
        <source>下移此行</source>
        <translation>Move this line down</translation>
    </message>
    <message>
        <source>刪除此行</source>
        <translation>Delete this line</translation>
    </message>
    <message>
        <source>字級（px）</source>
        <translation>Size (px)</translation>
    </message>
</context>
</TS>
