/*
 * Builds the HTML for uploading photos from a browser: the form, the result of a plain form post
 * and the notice for an expired link. Each page function puts escaped texts into a card, and a
 * shared frame adds the head and the inline style. The upload page also carries a script with its
 * texts as JSON; it sends the photos one by one, while without scripting the same form posts them
 * together. Style, script and markup meet through ids and class names, so a rename must reach all
 * three.
 */
#include "services/upload_page.h"

#include <nlohmann/json.hpp>

namespace tolvane {

// The file inputs are shrunk to one invisible pixel and not hidden with display:none, so they can
// still take keyboard focus. The focus outline is drawn on the label through the "+" selector, so
// each label must directly follow its input. The fallback button disappears once the script has
// put the class js on the body.
const char PAGE_STYLE[] = R"CSS(
*{box-sizing:border-box}
body{margin:0;padding:16px;background:#f5f6f8;color:#1f2430;
font-family:system-ui,-apple-system,"Segoe UI",Roboto,"Noto Sans TC","Microsoft JhengHei","PingFang TC",sans-serif}
.card{max-width:520px;margin:0 auto;background:#fff;padding:24px;border-radius:14px;
box-shadow:0 2px 12px rgba(31,36,48,.08)}
h1{font-size:20px;margin:0 0 12px}
p{line-height:1.5}
.muted{color:#5a6072}
form{margin:16px 0 8px}
input[type=file]{position:absolute;width:1px;height:1px;opacity:0;overflow:hidden}
.btn{display:block;width:100%;padding:14px;margin:0 0 10px;font-size:17px;text-align:center;
border-radius:10px;border:0;cursor:pointer}
.btn-main{background:#3a6ff2;color:#fff}
.btn-alt{background:#eef1f6;color:#3a6ff2}
input[type=file]:focus+.btn{outline:2px solid #3a6ff2;outline-offset:2px}
body.js .fallback{display:none}
.row{display:flex;gap:10px;align-items:center;border:1px solid #e3e6ec;border-radius:10px;
padding:8px;margin:8px 0}
.row img{width:64px;height:48px;object-fit:cover;border-radius:6px;flex:none;background:#eef1f6}
.row .info{flex:1;min-width:0}
.row .name{font-size:13px;color:#5a6072;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.row .bar{height:4px;background:#e3e6ec;border-radius:2px;margin:6px 0;overflow:hidden}
.row .bar span{display:block;height:100%;width:0;background:#3a6ff2}
.row .status{font-size:13px}
.row.ok .status{color:#2f9e58}
.row.ok .bar span{background:#2f9e58}
.row.fail{border-color:#e2b4b4;cursor:pointer}
.row.fail .status{color:#c0453f}
.row.fail .bar span{background:#c0453f}
a{color:#3a6ff2}
)CSS";

// Runs a queue with one upload at a time: addFiles adds a row and an item per photo, pump starts
// the next item unless busy, and finish clears busy and pumps again. The finished flag makes
// finish act once per request, so a second event cannot count a photo twice. A photo is saved only
// on status 200 with a JSON "saved" above zero. A failed row rejoins the end of the queue when
// tapped. Clearing input.value lets the same file be picked again, as the browser otherwise
// reports no change.
const char PAGE_SCRIPT[] = R"JS(
(function(){
var T=window.TOLVANE_TEXT;
var form=document.getElementById('f');
var token=form.getAttribute('data-token')||'';
var list=document.getElementById('list');
var counterEl=document.getElementById('counter');
var queue=[];var busy=false;var done=0;
document.body.classList.add('js');
function drawCounter(){counterEl.textContent=T.counter.replace('{n}',String(done));}
drawCounter();
form.addEventListener('submit',function(e){e.preventDefault();});
function addFiles(input){
  var files=Array.prototype.slice.call(input.files||[]);
  files.forEach(function(file){
    var row=document.createElement('div');row.className='row';
    var img=document.createElement('img');img.alt='';
    try{img.src=URL.createObjectURL(file);}catch(e){}
    var info=document.createElement('div');info.className='info';
    var name=document.createElement('div');name.className='name';name.textContent=file.name;
    var bar=document.createElement('div');bar.className='bar';var fill=document.createElement('span');bar.appendChild(fill);
    var status=document.createElement('div');status.className='status';status.textContent=T.uploading;
    info.appendChild(name);info.appendChild(bar);info.appendChild(status);
    row.appendChild(img);row.appendChild(info);list.appendChild(row);
    var item={file:file,row:row,fill:fill,status:status,retry:false};
    row.addEventListener('click',function(){
      if(!item.retry)return;
      item.retry=false;fill.style.width='0';queue.push(item);pump();
    });
    queue.push(item);
  });
  input.value='';
  pump();
}
['pick','shoot'].forEach(function(id){
  var el=document.getElementById(id);
  if(el)el.addEventListener('change',function(){addFiles(el);});
});
function pump(){
  if(busy||queue.length===0)return;
  busy=true;send(queue.shift());
}
function send(item){
  item.row.classList.remove('ok');item.row.classList.remove('fail');
  item.status.textContent=T.uploading;
  var data=new FormData();data.append('photos',item.file,item.file.name);
  var xhr=new XMLHttpRequest();
  xhr.open('POST','/upload?json=1&token='+encodeURIComponent(token));
  if(xhr.upload)xhr.upload.onprogress=function(e){
    if(e.lengthComputable&&e.total>0)item.fill.style.width=Math.round(e.loaded*100/e.total)+'%';
  };
  var finished=false;
  function finish(ok,text){
    if(finished)return;finished=true;busy=false;
    item.fill.style.width='100%';
    if(ok){item.row.classList.add('ok');item.status.textContent=T.saved_one;done+=1;drawCounter();}
    else{item.row.classList.add('fail');item.status.textContent=text;item.retry=true;}
    pump();
  }
  xhr.onload=function(){
    if(xhr.status===413){finish(false,T.too_large);return;}
    var body=null;try{body=JSON.parse(xhr.responseText);}catch(e){body=null;}
    if(xhr.status===200&&body&&typeof body.saved==='number'&&body.saved>0)finish(true);
    else finish(false,T.failed_one);
  };
  xhr.onerror=function(){finish(false,T.failed_one);};
  xhr.onabort=function(){finish(false,T.failed_one);};
  xhr.send(data);
}
})();
)JS";

QString html_escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        // Both kinds of quotes are replaced because results also go into attribute values. Each
        // character is handled once, so "<" gives "&lt;" and its ampersand is left alone; escaping
        // a text twice would show "&lt;" to the reader.
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

// Expects card and tail as finished HTML but title as plain text, which is escaped here. The tail
// comes after the card so that a script in it finds the card's elements already parsed.
QString document(const PageText &text, const QString &title, const QString &card, const QString &tail = QString())
{
    // The style is read as Latin-1, so PAGE_STYLE must stay ASCII; a UTF-8 character in it would
    // be garbled. The same holds for PAGE_SCRIPT in upload_page.
    return QLatin1String("<!DOCTYPE html>\n<html lang=\"") + html_escape(text.html_lang)
        + QLatin1String("\">\n<head>\n<meta charset=\"utf-8\">\n"
                        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>")
        + html_escape(title) + QLatin1String("</title>\n<style>") + QLatin1String(PAGE_STYLE)
        + QLatin1String("</style>\n</head>\n<body>\n<div class=\"card\">\n") + card + QLatin1String("</div>\n") + tail
        + QLatin1String("</body>\n</html>\n");
}

// Kept out of HTML escaping: JSON with non-ASCII as is, and "</" broken up so no
// text can close the script element.
QString script_texts(const PageText &text)
{
    // The keys are the names PAGE_SCRIPT reads from T, so both sides change together.
    nlohmann::ordered_json object;
    object["uploading"] = text.uploading.toStdString();
    object["saved_one"] = text.saved_one.toStdString();
    object["failed_one"] = text.failed_one.toStdString();
    object["too_large"] = text.too_large.toStdString();
    object["counter"] = text.counter.toStdString();
    // Written on one line; the replace handler puts a replacement character for invalid UTF-8
    // where the default would throw.
    QString json = QString::fromStdString(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // In a string "\/" means "/", so "</script>" is sent as "<\/script>" and the script still
    // reads the original text.
    json.replace(QLatin1String("</"), QLatin1String("<\\/"));
    return json;
}

QString with_count(QString escaped, int n)
{
    // Can run after escaping because html_escape leaves braces alone. A text without "{n}" comes
    // back unchanged.
    return escaped.replace(QLatin1String("{n}"), QString::number(n));
}

}  // namespace

QString upload_page(const QString &token, const PageText &text)
{
    // Goes into the action address with HTML escaping only, so the token must not hold characters
    // with a meaning in a query, such as "&" or "#". The script reads its own copy from data-token
    // and percent-encodes it.
    const QString t = html_escape(token);
    // Both inputs share the name "photos", which the script also uses for its requests, so the
    // field is the same whichever way a photo is sent.
    const QString card = QLatin1String("<h1>") + html_escape(text.heading) + QLatin1String("</h1>\n<p class=\"muted\">")
        + html_escape(text.intro)
        + QLatin1String("</p>\n<form id=\"f\" method=\"post\" enctype=\"multipart/form-data\" action=\"/upload?token=")
        + t + QLatin1String("\" data-token=\"") + t
        + QLatin1String("\">\n<input type=\"file\" id=\"pick\" name=\"photos\" accept=\"image/*\" multiple>"
                        "<label for=\"pick\" class=\"btn btn-main\">")
        + html_escape(text.pick)
        + QLatin1String("</label>\n<input type=\"file\" id=\"shoot\" name=\"photos\" accept=\"image/*\" "
                        "capture=\"environment\"><label for=\"shoot\" class=\"btn btn-alt\">")
        + html_escape(text.shoot) + QLatin1String("</label>\n<button type=\"submit\" class=\"btn btn-main fallback\">")
        + html_escape(text.submit)
        + QLatin1String("</button>\n</form>\n<p id=\"counter\" class=\"muted\"></p>\n<div id=\"list\"></div>\n");
    // The texts must be set before the second script, which reads them as soon as it starts.
    const QString tail = QLatin1String("<script>window.TOLVANE_TEXT=") + script_texts(text)
        + QLatin1String(";</script>\n<script>") + QLatin1String(PAGE_SCRIPT) + QLatin1String("</script>\n");
    return document(text, text.title, card, tail);
}

QString result_page(int saved, int failed, const QString &token, const PageText &text)
{
    // The parts are joined without a space, so the texts must bring their own. With 3 saved and 1
    // failed, the saved text with 3 is followed by the failed text with 1; with 0 saved,
    // result_none takes the first place.
    QString note = saved > 0 ? with_count(html_escape(text.result_saved), saved) : html_escape(text.result_none);
    if (failed > 0)
        note += with_count(html_escape(text.result_failed), failed);
    // The link carries the token back to the start page so that more photos can be sent under it.
    const QString card = QLatin1String("<h1>") + html_escape(text.result_title) + QLatin1String("</h1>\n<p>") + note
        + QLatin1String("</p>\n<p><a href=\"/?token=") + html_escape(token) + QLatin1String("\">")
        + html_escape(text.result_again) + QLatin1String("</a></p>\n");
    return document(text, text.result_title, card);
}

QString expired_page(const PageText &text)
{
    // Takes no token and offers no link, as an expired one leads nowhere.
    const QString card = QLatin1String("<h1>") + html_escape(text.expired_title) + QLatin1String("</h1>\n<p>")
        + html_escape(text.expired_body) + QLatin1String("</p>\n");
    return document(text, text.expired_title, card);
}

}  // namespace tolvane
