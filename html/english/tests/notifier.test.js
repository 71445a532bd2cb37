// The notifier popup's page in headless Chromium, with the hint put in as the program puts it (html-
// encoded text with <br> for the line ends) and a stand-in for window.external that records the calls.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { NOTIFIER, startBrowser } = require('./harness');

const PAGE_FILE = path.join(NOTIFIER, 'index.html');
const PAGE_URL = 'file://' + PAGE_FILE;
const HINT = 'Use &lt;b&gt;fewer&lt;/b&gt; words.<br>Really';

let browser;
before(async () => { browser = await startBrowser(); });
after(() => browser.close());

async function openNotifier() {
  const page = await browser.newPage({ viewport: { width: 400, height: 250 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.route('**/*', (route) => {
    const url = route.request().url();
    if (url === PAGE_URL) {
      return route.fulfill({ contentType: 'text/html', body: fs.readFileSync(PAGE_FILE, 'latin1').split('$msgdiv$').join(HINT) });
    }
    return url.startsWith('file:') ? route.continue() : route.abort();
  });
  await page.addInitScript(() => {
    const calls = [];
    const record = (name) => function () { calls.push([name].concat(Array.prototype.slice.call(arguments))); };
    window.external = {
      NotifyHtmlLinkClicked: record('NotifyHtmlLinkClicked'),
      NotifyHtmlMouseOver: record('NotifyHtmlMouseOver'),
      NotifyHtmlMouseOut: record('NotifyHtmlMouseOut'),
    };
    window.__nt = { calls };
  });
  await page.goto(PAGE_URL);
  await page.waitForFunction(() => typeof document.getElementById('plNotifier').onclick === 'function');
  await page.mouse.move(350, 220);
  await page.evaluate(() => { window.__nt.calls.length = 0; });
  return { page, errors };
}

const callsOf = (page) => page.evaluate(() => window.__nt.calls);

test('the hint stands where the program puts it, as text', async () => {
  assert.equal(fs.readFileSync(PAGE_FILE, 'latin1').split('$msgdiv$').length, 2);
  const { page, errors } = await openNotifier();
  const hint = await page.evaluate(() => {
    const div = document.getElementById('plHint');
    return { text: div.innerText, bold: div.getElementsByTagName('b').length };
  });
  assert.equal(hint.text, 'Use <b>fewer</b> words.\nReally');
  assert.equal(hint.bold, 0);
  const box = await page.evaluate(() => {
    const r = document.getElementById('plNotifier').getBoundingClientRect();
    return [r.width, r.height];
  });
  assert.deepEqual(box, [260, 153]);
  assert.deepEqual(errors, []);
  await page.close();
});

test('one click asks for the check once', async () => {
  const { page, errors } = await openNotifier();
  await page.mouse.click(60, 70);
  await page.mouse.click(120, 140);
  const clicks = (await callsOf(page)).filter((c) => c[0] === 'NotifyHtmlLinkClicked');
  assert.deepEqual(clicks, [['NotifyHtmlLinkClicked', 1]]);
  assert.deepEqual(errors, []);
  await page.close();
});

test('moving over the popup is one mouse over and one mouse out', async () => {
  const { page } = await openNotifier();
  for (const [x, y] of [[20, 10], [60, 70], [100, 145], [250, 5]]) {
    await page.mouse.move(x, y, { steps: 3 });
    assert.deepEqual((await callsOf(page)).map((c) => c[0]), ['NotifyHtmlMouseOver'], 'at ' + x + ',' + y);
  }
  await page.mouse.move(350, 220, { steps: 3 });
  assert.deepEqual((await callsOf(page)).map((c) => c[0]), ['NotifyHtmlMouseOver', 'NotifyHtmlMouseOut']);
  await page.close();
});
