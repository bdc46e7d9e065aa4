/*
 * Checks the HTML that the page builders return as strings, without a server or a browser. Most
 * checks look for exact fragments, so a changed attribute order or spacing fails here even where a
 * browser would not care. One text set full of special characters covers escaping, and the
 * built-in Chinese texts cover the form and the result note.
 */
#include "services/upload_page.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tolvane::test {
namespace {

// Puts characters with a meaning in HTML or JSON into the texts, each suited to where it lands: a
// quote for the lang attribute, tags for the titles, a closing script tag for the script's JSON.
// Fields not set here keep their defaults.
PageText hostile_text()
{
    PageText t;
    t.html_lang = QStringLiteral("en\"x");
    t.title = QStringLiteral("A & B <i>");
    t.heading = QStringLiteral("Tom's <b>");
    t.expired_title = QStringLiteral("<gone>");
    t.result_title = QStringLiteral("done & dusted");
    t.uploading = QStringLiteral("</script><script>alert(1)</script>");
    t.counter = QStringLiteral("上傳 {n} \"張\"");
    return t;
}

TEST(UploadPage, EscapesEveryTextAndTheToken)
{
    const PageText t = hostile_text();
    const QString page = upload_page(QStringLiteral("to\"k<en>&'"), t);
    EXPECT_TRUE(page.contains(QStringLiteral("<html lang=\"en&quot;x\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>A &amp; B &lt;i&gt;</title>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>Tom&#39;s &lt;b&gt;</h1>")));
    EXPECT_TRUE(page.contains(QStringLiteral("action=\"/upload?token=to&quot;k&lt;en&gt;&amp;&#39;\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("data-token=\"to&quot;k&lt;en&gt;&amp;&#39;\"")));
    // The heading holds this tag, so finding it raw would mean that some place skipped the
    // escaping.
    EXPECT_FALSE(page.contains(QStringLiteral("<b>")));
    // The script texts stay JSON, unescaped for HTML, and cannot close the element.
    EXPECT_TRUE(page.contains(QStringLiteral(R"("uploading":"<\/script><script>alert(1)<\/script>")")));
    EXPECT_TRUE(page.contains(QStringLiteral(R"("counter":"上傳 {n} \"張\"")")));
    // The uploading text holds two closing script tags, so letting it through raw would raise this
    // count above the page's own 2.
    EXPECT_EQ(page.count(QStringLiteral("</script>")), 2);

    EXPECT_TRUE(expired_page(t).contains(QStringLiteral("<title>&lt;gone&gt;</title>")));
    EXPECT_TRUE(result_page(1, 0, QStringLiteral("a&b"), t).contains(QStringLiteral("href=\"/?token=a&amp;b\"")));
}

TEST(UploadPage, FormCarriesTheNamesTheServerReads)
{
    const QString page = upload_page(QStringLiteral("TOKEN"));
    for (const char *needle :
        {
            R"(<form id="f" method="post" enctype="multipart/form-data" action="/upload?token=TOKEN" data-token="TOKEN">)",
            R"(<input type="file" id="pick" name="photos" accept="image/*" multiple>)",
            R"(<input type="file" id="shoot" name="photos" accept="image/*" capture="environment">)",
            R"(<p id="counter")",
            R"(<div id="list"></div>)",
            R"(<meta name="viewport" content="width=device-width, initial-scale=1">)",
            R"(<html lang="zh-Hant">)",
        })
        EXPECT_TRUE(page.contains(QString::fromUtf8(needle))) << needle;
    EXPECT_TRUE(page.contains(QStringLiteral("class=\"btn btn-main fallback\">上傳</button>")));
    // Self-contained: nothing is fetched from elsewhere.
    EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("(src|href)=\"(https?:)?//"))));
}

TEST(UploadPage, ResultNoteJoinsSavedAndFailed)
{
    // The failure note is added only when something failed: 2 saved and 1 failed gives both
    // sentences, while 0 and 0 gives just the one about no photos.
    const struct {
        int saved;
        int failed;
        QString note;
    } cases[] = {
        {3, 0, QStringLiteral("成功上傳 3 張。")},
        {0, 2, QStringLiteral("沒有成功上傳的照片。（2 張失敗，請重試）")},
        {2, 1, QStringLiteral("成功上傳 2 張。（1 張失敗，請重試）")},
        {0, 0, QStringLiteral("沒有成功上傳的照片。")},
    };
    for (const auto &c : cases) {
        const QString page = result_page(c.saved, c.failed, QStringLiteral("T"));
        EXPECT_TRUE(page.contains(QStringLiteral("<p>") + c.note + QStringLiteral("</p>"))) << c.saved << c.failed;
        EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"/?token=T\">再上傳一批</a>")));
        EXPECT_TRUE(page.contains(QStringLiteral("<title>上傳完成</title>")));
    }
    PageText twice;
    twice.result_saved = QStringLiteral("{n} of {n} & more");
    // Every {n} is replaced, not just the first, and the finished note is escaped: 4 saved turns
    // both places into 4 and the ampersand into an entity.
    EXPECT_TRUE(result_page(4, 0, QString(), twice).contains(QStringLiteral("<p>4 of 4 &amp; more</p>")));
}

}  // namespace
}  // namespace tolvane::test
