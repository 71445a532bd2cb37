// The floating button's page in headless Chromium, with a stand-in for window.external that records
// the calls the page makes. The window is larger than the button here, so the mouse can leave it.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const { FLOATING_BUTTON, startBrowser } = require('./harness');

const PAGE_URL = 'file://' + path.join(FLOATING_BUTTON, 'index.html');
const METHODS = ['SetSize', 'SimulatePlKey', 'NotifyMouseOver', 'NotifyMouseOut', 'CaptionMouseDown', 'ShowFBHelp',
  'DisableFBSession'];

let browser;
before(async () => { browser = await startBrowser(); });
after(() => browser.close());

async function openButton({ failingExternal } = {}) {
  const page = await browser.newPage({ viewport: { width: 200, height: 100 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.route('**/*', (route) => (route.request().url().startsWith('file:') ? route.continue() : route.abort()));
  await page.addInitScript(([methods, failing]) => {
    const calls = [];
    const external = {};
    for (const name of methods) {
      external[name] = function () {
        calls.push([name].concat(Array.prototype.slice.call(arguments)));
        if (failing) throw new Error('the program is gone');
      };
    }
    window.external = external;
    window.__fb = { calls, clear() { calls.length = 0; } };
  }, [METHODS, !!failingExternal]);
  await page.goto(PAGE_URL);
  await page.waitForFunction(() => window.__fb.calls.length > 0);
  return { page, errors };
}

const callsOf = (page) => page.evaluate(() => window.__fb.calls);
const clear = (page) => page.evaluate(() => window.__fb.clear());

test('the loaded page asks for its size and shows the transparent colour around the button', async () => {
  const { page, errors } = await openButton();
  assert.deepEqual(await callsOf(page), [['SetSize', 62, 39]]);
  assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(255, 255, 0)');
  const box = await page.evaluate(() => {
    const r = document.getElementById('plButton').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  assert.deepEqual(box, [0, 0, 62, 39]);
  assert.deepEqual(errors, []);
  await page.close();
});

test('each part of the button makes its one call', async () => {
  const { page, errors } = await openButton();
  const cases = [
    ['the face', 28, 20, 'click', 'SimulatePlKey'],
    ['the help corner', 56, 5, 'click', 'ShowFBHelp'],
    ['the off corner', 56, 33, 'click', 'DisableFBSession'],
    ['the grip', 3, 20, 'down', 'CaptionMouseDown'],
  ];
  for (const [part, x, y, action, expected] of cases) {
    await page.mouse.move(150, 80);
    await clear(page);
    if (action === 'click') {
      await page.mouse.click(x, y);
    } else {
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.up();
    }
    const made = (await callsOf(page)).map((c) => c[0]).filter((n) => n !== 'NotifyMouseOver' && n !== 'NotifyMouseOut');
    assert.deepEqual(made, [expected], part);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('moving over the parts of the button is one mouse over and one mouse out', async () => {
  const { page } = await openButton();
  await page.mouse.move(150, 80);
  await clear(page);
  for (const [x, y] of [[28, 20], [56, 5], [3, 20], [56, 33], [28, 30]]) {
    await page.mouse.move(x, y, { steps: 3 });
    assert.deepEqual((await callsOf(page)).map((c) => c[0]), ['NotifyMouseOver'], 'at ' + x + ',' + y);
  }
  await page.mouse.move(150, 80, { steps: 3 });
  assert.deepEqual((await callsOf(page)).map((c) => c[0]), ['NotifyMouseOver', 'NotifyMouseOut']);
  await page.close();
});

test('the flash the program asks for ends, also when asked again while it runs', async () => {
  const { page, errors } = await openButton();
  await page.evaluate(() => FlashErrorImage());
  assert.equal(await page.evaluate(() => document.getElementById('plButton').className), 'plButton plFlash');
  await page.evaluate(() => FlashErrorImage());
  await page.waitForFunction(() => !PlButtonIsFlashing(), null, { timeout: 5000 });
  assert.equal(await page.evaluate(() => document.getElementById('plButton').className), 'plButton');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a program that fails the calls leaves the page working', async () => {
  const { page, errors } = await openButton({ failingExternal: true });
  await page.mouse.click(28, 20);
  await page.mouse.click(56, 5);
  await page.mouse.move(150, 80);
  assert.deepEqual(errors, []);
  assert.ok((await callsOf(page)).some((c) => c[0] === 'ShowFBHelp'));
  await page.close();
});
