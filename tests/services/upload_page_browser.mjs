// Drives the phone page in headless Chromium against a running upload server.
// argv: chromium path, upload page address. Prints one JSON line of findings.
import { chromium } from 'playwright-core';

const [executablePath, url] = process.argv.slice(2);
const browser = await chromium.launch({ executablePath, headless: true, args: ['--no-sandbox'] });
const out = {};
try {
  const page = await browser.newPage();
  await page.goto(url);
  const file = (name, text) => ({ name, mimeType: 'image/jpeg', buffer: Buffer.from(text) });
  const rows = () => page.locator('#list .row');
  const settled = async (count) => page.waitForFunction(
    (n) => document.querySelectorAll('#list .row.ok, #list .row.fail').length >= n, count, { timeout: 20000 });
  const statusOf = (i) => rows().nth(i).locator('.status').textContent();

  out.fallbackHidden = !(await page.locator('button.fallback').isVisible());
  out.counterStart = await page.locator('#counter').textContent();
  await page.setInputFiles('#pick', [1, 2, 3, 4, 5].map((i) => file(`p${i}.jpg`, `photo-${i}`)));
  out.rowsAtOnce = await rows().count();
  out.inputCleared = await page.evaluate(() => document.getElementById('pick').value === '');
  await settled(5);
  out.first = await Promise.all([0, 1, 2, 3, 4].map(statusOf));
  out.counter = await page.locator('#counter').textContent();

  await page.setInputFiles('#pick', [file('big.jpg', 'x'.repeat(2 * 1024 * 1024))]);
  await settled(6);
  out.big = await statusOf(5);

  await page.setInputFiles('#shoot', [file('e.jpg', 'expire-next')]);
  await settled(7);
  await page.setInputFiles('#pick', [file('a.jpg', 'after')]);
  await settled(8);
  out.expired = await statusOf(7);
  // Two quick taps on the failed row queue it once.
  await page.evaluate(() => {
    const row = document.querySelectorAll('#list .row')[7];
    row.click();
    row.click();
  });
  await page.waitForFunction(() => document.querySelectorAll('#list .row')[7].classList.contains('ok'), null,
    { timeout: 20000 });
  out.retried = await statusOf(7);
  out.counterEnd = await page.locator('#counter').textContent();
  out.formSubmitted = page.url() !== url;

  // Without script the page is a plain form: both inputs go up in one request.
  const plain = await (await browser.newContext({ javaScriptEnabled: false })).newPage();
  await plain.goto(url);
  await plain.setInputFiles('#pick', [file('n1.jpg', 'plain-1')]);
  await plain.setInputFiles('#shoot', [file('n2.jpg', 'plain-2')]);
  await Promise.all([plain.waitForNavigation(), plain.locator('button.fallback').click()]);
  out.plainResult = await plain.locator('.card p').first().textContent();
  out.plainAgain = await plain.locator('.card a').getAttribute('href');
} catch (e) {
  out.error = String(e && e.stack || e);
} finally {
  await browser.close();
}
console.log(JSON.stringify(out));
