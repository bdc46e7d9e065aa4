<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_TW">
<context>
    <name>Analytics</name>
    <message>
        <source>（未分類）</source>
        <translation>(Uncategorised)</translation>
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
        <translation>Search pages, items, customers, suppliers, serial numbers… (Enter to go, Esc to close)</translation>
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
    <name>Guard</name>
    <message>
        <source>未知錯誤</source>
        <translation>Unknown error</translation>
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
    <name>LoggingSetup</name>
    <message>
        <source>無法開啟記錄檔「%1」：%2</source>
        <translation>Cannot open the log file &quot;%1&quot;: %2</translation>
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
        <translation>Optional, e.g. ABC — used by the SKU template token {supplier_code}</translation>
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
        <translation>Placeholders without a value stay empty. The SKU goes into the barcode and must be letters and digits, so Chinese fields such as the name or specification cannot be placeholders; category names are mostly Chinese, so use the category code (a short alphanumeric code) instead, so that Chinese text does not overflow the barcode.</translation>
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
        <source>未知的錯誤</source>
        <translation>Unknown error</translation>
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
</TS>
