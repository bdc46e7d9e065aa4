/*
 * Renders quotes and repair orders to real PDF files and reads them back with the command-line
 * tools pdftotext and pdfinfo, so the checks cover the finished document and not the layout code
 * alone. A rendering test names its file with out(), takes order() or a changed copy, calls
 * render_quote_pdf() and then looks at the result through pdf_text() or pdf_info(). Text is mostly
 * compared through has(), which ignores blanks; the read-back test compares exactly. A fixed date
 * goes into each render, so the output doesn't depend on the day of the run. Both tools must be
 * installed, since a tool that can't start gives empty text.
 */
#include "services/quote_pdf.h"

#include "models/errors.h"
#include "services/pdf_common.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace tolvane::test {
namespace {

// Returns what the tool printed, or an empty string if it can't start, runs longer than 60 seconds
// or exits with a code other than 0. Callers can't tell a failed run from one that printed
// nothing.
QString run_tool(const QString &tool, const QStringList &args)
{
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Text of one page (1-based) or of the whole file (0), runs of blanks squeezed.
QString pdf_text(const QString &path, int page = 0)
{
    QStringList args;
    // -f and -l are the first and last page to convert, so giving both the same number picks out
    // that page. With page 0 neither is passed and pdftotext reads the whole file.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // The closing "-" sends the text to standard output, where run_tool() collects it; without it
    // pdftotext would write a .txt file beside the PDF.
    args << QStringLiteral("-raw") << path << QStringLiteral("-");
    return run_tool(QStringLiteral("pdftotext"), args);
}

// Wrapping and column order change the blanks pdftotext gives, so blanks
// take no part in the comparison.
QString squeezed(const QString &text)
{
    // pdftotext gives the ideographic space as a plain one.
    QString out = text;
    // The option widens \s beyond ASCII. The U+3000 in a wanted string, such as the line with
    // phone and email, is then removed too and can match the plain blank read from the PDF.
    out.remove(QRegularExpression(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption));
    return out;
}

// Looks for a substring after both sides lose their blanks, so "總計 $ 880" is found even if the
// label and the amount stand in separate columns. For the same reason "$ 80" would also be found
// in "$ 800", which matters when choosing amounts for a test.
bool has(const QString &text, const QString &want)
{
    return squeezed(text).contains(squeezed(want));
}

// Gives the value of one "Key: value" line of pdfinfo, or an empty string if the key isn't there.
QString pdf_info(const QString &path, const QString &key)
{
    const QString info = run_tool(QStringLiteral("pdfinfo"), {path});
    // Multiline mode lets ^ and $ match at each line, which ties the key to the start of its line.
    // The key enters the pattern unescaped, so it must hold no regex characters.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(key), QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

class QuotePdfTest : public DataDirTest {
protected:
    // Only builds the path. render_quote_pdf() creates missing parent folders, but a test that
    // writes here before any render has to create the folder itself.
    QString out(const QString &name) const { return local_app_data() + QStringLiteral("/out/") + name; }

    // Returns a fresh copy each time, so a test can change fields freely. The warranty start and
    // days are left unset here, and the warranty cases depend on that.
    WorkOrder order() const
    {
        WorkOrder o;
        o.order_no = QStringLiteral("RO-0042");
        o.device = QStringLiteral("iPhone 12");
        o.imei = QStringLiteral("356789012345678");
        o.fault = QStringLiteral("螢幕破裂");
        o.id = 42;
        return o;
    }

    const QDate today {2026, 7, 31};
};

TEST_F(QuotePdfTest, TitlesTotalsAndComputations)
{
    EXPECT_EQ(doc_title(QStringLiteral("quote")), QStringLiteral("估價單"));
    EXPECT_EQ(doc_title(QStringLiteral("repair")), QStringLiteral("維修單"));
    // An unknown type comes back as its own title. Rendering is stricter: render_quote_pdf()
    // throws for this same type.
    EXPECT_EQ(doc_title(QStringLiteral("invoice")), QStringLiteral("invoice"));
    const QList<QuoteLine> lines {{QStringLiteral("電池"), 2, 150}, {QStringLiteral("排線"), 1, 80.4}};
    // Quantity times unit price for each line, plus labour: 2 × 150 + 1 × 80.4 + 500 = 880.4. The
    // total keeps its fraction; rounding shows up only in the printed amounts.
    EXPECT_DOUBLE_EQ(compute_total(lines, 500), 880.4);
    EXPECT_DOUBLE_EQ(compute_total({}, 500), 500);
}

TEST_F(QuotePdfTest, QuoteAndRepairOrderCarryTheirTitleAndSignature)
{
    // Title and signature label both depend on the type: the customer confirms a quote, while the
    // person collecting the device signs a repair order.
    const struct {
        const char *type;
        const char *title;
        const char *signature;
    } cases[] = {{"quote", "估價單", "客戶確認簽名"}, {"repair", "維修單", "取件人簽名"}};
    for (const auto &c : cases) {
        const QString path = out(QString::fromUtf8(c.type) + QStringLiteral(".pdf"));
        // The path passed in is also the return value. After the order come customer name, part
        // lines, labour, contact and date, so this document has neither customer nor parts.
        EXPECT_EQ(render_quote_pdf(path, QString::fromUtf8(c.type), ShopProfile {.shop_name = "ABC 維修"}, order(), {},
                      {}, 0, {}, today),
            path);
        const QString text = pdf_text(path);
        EXPECT_TRUE(has(text, QString::fromUtf8(c.title))) << text.toStdString();
        EXPECT_TRUE(has(text, QString::fromUtf8(c.signature))) << text.toStdString();
        EXPECT_TRUE(has(text, QStringLiteral("工單號：RO-0042")));
        EXPECT_TRUE(has(text, QStringLiteral("日期：2026-07-31")));
        EXPECT_TRUE(has(text, QStringLiteral("ABC 維修")));
        // The document title in the PDF metadata joins the printed title and the order number, as
        // in "維修單 — RO-0042".
        EXPECT_EQ(pdf_info(path, QStringLiteral("Title")), QString::fromUtf8(c.title) + QStringLiteral(" — RO-0042"));
        // pdfinfo prints the size in points and then the name of the format. Comparing only the
        // ending keeps small differences in the point values from failing the test.
        EXPECT_TRUE(pdf_info(path, QStringLiteral("Page size")).endsWith(QStringLiteral("(A4)")));
    }
}

TEST_F(QuotePdfTest, ShopHeaderLinesOnlyForFilledFields)
{
    // An empty profile prints a placeholder that asks for the shop name. An address alone doesn't
    // remove it; only a name does, as the third case shows. Phone and email share one line, with
    // an ideographic space between them.
    const struct {
        ShopProfile shop;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {{}, {QStringLiteral("（未設定店名，請至設定→店家資料填寫）")},
            {QStringLiteral("電話："), QStringLiteral("地址：")}},
        {{.address = "台北市 1 號"},
            {QStringLiteral("（未設定店名，請至設定→店家資料填寫）"), QStringLiteral("地址：台北市 1 號")},
            {QStringLiteral("電話："), QStringLiteral("統編："), QStringLiteral("負責人：")}},
        {{.shop_name = "S", .owner = "王", .phone = "02-1234", .email = "a@b.c"},
            {QStringLiteral("電話：02-1234\u3000Email：a@b.c"), QStringLiteral("負責人：王")},
            {QStringLiteral("統編："), QStringLiteral("未設定店名")}},
    };
    // Numbers the files, shop0.pdf onwards, so each case is read from its own PDF and not from one
    // left by the case before.
    int n = 0;
    for (const auto &c : cases) {
        const QString path = out(QStringLiteral("shop%1.pdf").arg(n++));
        render_quote_pdf(path, QStringLiteral("quote"), c.shop, order(), {}, {}, 0, {}, today);
        const QString text = pdf_text(path);
        for (const QString &want : c.present)
            EXPECT_TRUE(has(text, want)) << want.toStdString() << "\n" << text.toStdString();
        for (const QString &unwanted : c.absent)
            EXPECT_FALSE(has(text, unwanted)) << unwanted.toStdString();
    }
}

TEST_F(QuotePdfTest, InformationLinesFollowWhatIsSet)
{
    // Has nothing but an order number, so the device, IMEI and fault lines must vanish with their
    // labels.
    WorkOrder bare;
    bare.order_no = QStringLiteral("RO-1");
    // The end date is the start plus the days: 30 days lead from 1 June to 1 July, 31 more to 1
    // August and the last 29 to 30 August, which gives 2026-08-30.
    WorkOrder warranty = order();
    warranty.warranty_start = QStringLiteral("2026-06-01");
    warranty.warranty_days = 90;
    // Together with zero_days this shows that the warranty line needs both halves: days without a
    // start print nothing, and neither does a start without days.
    WorkOrder no_start = order();
    no_start.warranty_days = 90;
    WorkOrder zero_days = order();
    zero_days.warranty_start = QStringLiteral("2026-06-01");
    // The contact depends on the name: the bare order passes a contact but no customer, and
    // neither line may print. A customer without a contact still gets a customer line.
    const struct {
        WorkOrder order;
        QString name;
        QString contact;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {warranty, QStringLiteral("陳先生"), QStringLiteral("電話 0912"),
            {QStringLiteral("客戶：陳先生"), QStringLiteral("聯絡方式：電話 0912"),
                QStringLiteral("機型 / 設備：iPhone 12"), QStringLiteral("IMEI / 序號：356789012345678"),
                QStringLiteral("故障描述：螢幕破裂"), QStringLiteral("保固：自 2026-06-01 起 90 天，至 2026-08-30")},
            {}},
        {bare, {}, QStringLiteral("電話 0912"), {},
            {QStringLiteral("客戶："), QStringLiteral("聯絡方式"), QStringLiteral("機型"), QStringLiteral("IMEI"),
                QStringLiteral("故障描述"), QStringLiteral("保固：")}},
        {no_start, QStringLiteral("陳先生"), {}, {QStringLiteral("客戶：陳先生")},
            {QStringLiteral("聯絡方式"), QStringLiteral("保固：")}},
        {zero_days, {}, {}, {}, {QStringLiteral("保固：")}},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString path = out(QStringLiteral("info%1.pdf").arg(n++));
        render_quote_pdf(path, QStringLiteral("repair"), {}, c.order, c.name, {}, 0, c.contact, today);
        const QString text = pdf_text(path);
        for (const QString &want : c.present)
            EXPECT_TRUE(has(text, want)) << want.toStdString() << "\n" << text.toStdString();
        for (const QString &unwanted : c.absent)
            EXPECT_FALSE(has(text, unwanted)) << unwanted.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(QuotePdfTest, PartsTableAndTotals)
{
    const QString with_lines = out(QStringLiteral("lines.pdf"));
    // Amounts print in whole dollars. The line of 80.4 shows as $ 80, the parts sum of 380.4 as $
    // 380 and the total of 880.4 as $ 880.
    render_quote_pdf(with_lines, QStringLiteral("quote"), {}, order(), {},
        {{QStringLiteral("電池"), 2, 150}, {QStringLiteral("排線"), 1, 80.4}}, 500, {}, today);
    const QString text = pdf_text(with_lines).simplified();
    for (const char *want : {"品名", "數量", "單價", "小計", "電池", "$ 150", "$ 300", "排線", "$ 80", "料件小計 $ 380",
             "工資 $ 500", "總計 $ 880"})
        EXPECT_TRUE(has(text, QString::fromUtf8(want))) << want << "\n" << text.toStdString();

    const QString no_lines = out(QStringLiteral("nolines.pdf"));
    // Without lines the table goes, header included, but the three totals stay: parts 0, and 1234
    // for both labour and total, printed with a thousands separator.
    render_quote_pdf(no_lines, QStringLiteral("quote"), {}, order(), {}, {}, 1234, {}, today);
    const QString bare = pdf_text(no_lines).simplified();
    EXPECT_FALSE(has(bare, QStringLiteral("品名")));
    for (const char *want : {"料件小計 $ 0", "工資 $ 1,234", "總計 $ 1,234"})
        EXPECT_TRUE(has(bare, QString::fromUtf8(want))) << want << "\n" << bare.toStdString();
}

TEST_F(QuotePdfTest, UserTextPrintsAsTyped)
{
    WorkOrder o = order();
    // Tags and the ampersand must come out as characters, not as markup. The newline may print as
    // a line break or as a blank, since has() removes either.
    o.fault = QStringLiteral("<b>不開機</b> & 進水\n第二行");
    const QString path = out(QStringLiteral("markup.pdf"));
    render_quote_pdf(path, QStringLiteral("quote"), {.shop_name = "A&B <店>", .footer_note = "保固 <30> 天\n謝謝"}, o,
        QStringLiteral("Tom & <Jerry>"), {{QStringLiteral("<i>螢幕</i>"), 1, 10}}, 0, {}, today);
    const QString text = pdf_text(path);
    for (const char *want : {"故障描述：<b>不開機</b> & 進水 第二行", "A&B <店>", "客戶：Tom & <Jerry>", "<i>螢幕</i>",
             "保固 <30> 天 謝謝"})
        EXPECT_TRUE(has(text, QString::fromUtf8(want))) << want << "\n" << text.toStdString();
}

TEST_F(QuotePdfTest, LongTableSpillsOverWithItsHeaderRepeated)
{
    QList<QuoteLine> lines;
    // Numbers are padded to two digits, 料件01 to 料件40. Unpadded, a search for 料件1 would also hit
    // 料件10.
    for (int i = 1; i <= 40; ++i)
        lines.append({QStringLiteral("料件%1").arg(i, 2, 10, QChar(u'0')), 1, 10});
    const QString path = out(QStringLiteral("long.pdf"));
    render_quote_pdf(path, QStringLiteral("repair"), {.footer_note = "頁尾"}, order(), {}, lines, 0, {}, today);
    // Forty rows fill exactly two pages with this short header and footer, so a change to row
    // height, margins or font size can alter the count.
    EXPECT_EQ(pdf_info(path, QStringLiteral("Pages")), QStringLiteral("2"));
    const QString first = pdf_text(path, 1);
    const QString second = pdf_text(path, 2);
    EXPECT_TRUE(has(first, QStringLiteral("品名")) && has(first, QStringLiteral("料件01")));
    EXPECT_TRUE(has(second, QStringLiteral("品名")) && has(second, QStringLiteral("料件40"))) << second.toStdString();
    EXPECT_TRUE(has(second, QStringLiteral("總計")) && has(second, QStringLiteral("頁尾")));
}

// Text read back is the text typed: ideographs that share their outline with
// a radical, letters and digits side by side, full-width punctuation.
TEST_F(QuotePdfTest, TextReadsBackAsTyped)
{
    // Each of these characters has a near twin among the radicals, and a font may map both to one
    // glyph. Text copied from such a PDF can then hold the radical instead of the ideograph.
    const QString typed = QStringLiteral("一 人 大 小 工 戶 日 手 方 水 用 自 行 車");
    WorkOrder o = order();
    o.fault = typed;
    const QString path = out(QStringLiteral("typed.pdf"));
    render_quote_pdf(path, QStringLiteral("quote"), {.shop_name = "大手工作室"}, o, QStringLiteral("王小明"),
        {{QStringLiteral("PRT-00012 螺絲 M1.2 × 1mm"), 2, 15}}, 500, {}, today);
    const QString text = pdf_text(path);
    // Uses contains() directly instead of has(), so the blanks between the characters and inside
    // the part name have to survive as well.
    for (const QString &want :
        QStringList {QStringLiteral("客戶：王小明"), QStringLiteral("工資"), QStringLiteral("大手工作室"),
            QStringLiteral("故障描述：") + typed, QStringLiteral("PRT-00012 螺絲 M1.2 × 1mm")})
        EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();
    // U+2E80 to U+2FDF spans the blocks CJK Radicals Supplement and Kangxi Radicals. For example,
    // U+2F00 looks like 一 (U+4E00) but is another character, so searching for the typed one would
    // miss it.
    for (QChar c : text)
        EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) << "radical U+" << std::hex << int(c.unicode());
}

// However the rows fall, the totals and the signature row print on the page
// of the last rows, never alone on a page of their own.
TEST_F(QuotePdfTest, TotalsAndSignatureStayWithTheLastRows)
{
    // The warranty line here and the well-filled shop profile below make the fixed parts of the
    // page tall, which leaves less room for rows.
    WorkOrder full = order();
    full.warranty_start = QStringLiteral("2026-06-01");
    full.warranty_days = 90;
    const ShopProfile shop {.shop_name = "ABC 維修",
        .owner = "王",
        .phone = "02-1234",
        .address = "台北市 1 號",
        .footer_note = "保固期間內非人為損壞免費維修。"};
    // Closely spaced counts put the last row at different heights on the page, including places
    // where the totals and signature might no longer fit below it; 80 adds a longer table.
    for (int count : {30, 34, 36, 38, 40, 44, 48, 80}) {
        QList<QuoteLine> lines;
        for (int i = 1; i <= count; ++i)
            lines.append({QStringLiteral("料件%1").arg(i, 2, 10, QChar(u'0')), 1, 10});
        const QString path = out(QStringLiteral("rows%1.pdf").arg(count));
        render_quote_pdf(path, QStringLiteral("repair"), shop, full, QStringLiteral("陳先生"), lines, 500,
            QStringLiteral("0912"), today);
        const int pages = pdf_info(path, QStringLiteral("Pages")).toInt();
        const QString last_row = QStringLiteral("料件%1").arg(count, 2, 10, QChar(u'0'));
        // Pages count from 1, so 0 means the row was not found. If pdfinfo fails, the page count
        // is 0 too, the loop doesn't run and the assertion below stops the test.
        int row_page = 0;
        for (int page = 1; page <= pages; ++page)
            if (has(pdf_text(path, page), last_row))
                row_page = page;
        ASSERT_GT(row_page, 0) << count;
        const QString text = pdf_text(path, row_page);
        // Labour of 500 plus 10 for each row: 30 rows give 800 and 80 rows give 1300.
        EXPECT_TRUE(has(text, QStringLiteral("總計 ") + money(500 + 10 * count))) << count;
        EXPECT_TRUE(has(text, QStringLiteral("取件人簽名"))) << count << "\n" << text.toStdString();
    }
}

TEST_F(QuotePdfTest, UnknownTypeLeavesAnExistingFileAlone)
{
    const QString path = out(QStringLiteral("keep.pdf"));
    // QFile doesn't create parent folders, and nothing has been rendered yet that would have made
    // this one.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old bytes");
    file.close();
    // The type has to be checked before the target is opened for writing, because opening it would
    // already have emptied the file.
    EXPECT_THROW(render_quote_pdf(path, QStringLiteral("invoice"), {}, order(), {}, {}, 0, {}, today), ValidationError);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old bytes"));
}

TEST_F(QuotePdfTest, MissingFolderIsCreatedAndUnwritablePathRaises)
{
    const QString nested = out(QStringLiteral("a/b/c/new.pdf"));
    render_quote_pdf(nested, QStringLiteral("quote"), {}, order(), {}, {}, 0, {}, today);
    EXPECT_GT(QFileInfo(nested).size(), 0);

    // The parent is a file, so neither the folder nor the PDF can exist.
    const QString blocker = out(QStringLiteral("blocker"));
    // The out folder exists by now, created by the nested render above, so the blocker can be
    // written without mkpath().
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Catches by hand instead of using EXPECT_THROW because the message is checked as well. FAIL()
    // leaves the test if the call returns normally.
    try {
        render_quote_pdf(
            blocker + QStringLiteral("/x.pdf"), QStringLiteral("quote"), {}, order(), {}, {}, 0, {}, today);
        FAIL() << "no error";
    } catch (const RuntimeError &error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
}

}  // namespace
}  // namespace tolvane::test
