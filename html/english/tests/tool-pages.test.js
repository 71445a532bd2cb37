// The tool windows' pages in Chromium, each against the stand-in for its window.external: what the
// user sees, what the page asks of the program, and that it asks nothing the program's object lacks.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startBrowser, openToolPage } = require('./harness');

let browser;
before(async () => { browser = await startBrowser(); });
after(async () => { await browser.close(); });

const calls = (page, name) => page.evaluate((n) => window.__pl.callsNamed(n), name);
const text = (page, selector) => page.$eval(selector, (e) => e.innerText);
const visible = (page, selector) => page.$eval(selector, (e) => e.offsetWidth > 0 && e.offsetHeight > 0);

// A page that calls a method the program's object does not have logs the failure through AddLog.
async function expectClean(page, errors) {
  assert.deepEqual(errors, []);
  const failed = (await calls(page, 'AddLog')).filter((args) => /failed/.test(String(args[1])));
  assert.deepEqual(failed, []);
}

const PAGES = ['dict/index.html', 'welcome/index.html', 'welcome/noconnection.html', 'templates/index.html', 'promotion/team.html',
  'userGuide/userguide.html', 'settings/index.html', 'promotion/index.html'];

test('every page loads without errors in a modern and an old browser, and its title bar moves and closes it', async () => {
  for (const oldBrowser of [false, true]) {
    for (const relative of PAGES.concat(['dictClientDic/index.html'])) {
      const kind = relative.startsWith('dictClientDic') ? 'resident' : 'generic';
      const { page, errors } = await openToolPage(browser, relative, { config: { kind }, oldBrowser });
      await page.dispatchEvent('#plTitleBar', 'mousedown');
      await page.click('#plCloseX');
      assert.equal((await calls(page, 'CaptionMouseDown')).length, 1, relative);
      assert.equal((await calls(page, 'Close')).length, 1, relative);
      if (oldBrowser) assert.ok(await page.evaluate(() => window.__pl.calls.length > 0));
      await expectClean(page, errors);
      await page.close();
    }
  }
});

test('dictionary: the word handed over, looked up once the connection test answers, in a frame without script', async () => {
  const { page, errors, requests } = await openToolPage(browser, 'dict/index.html', {
    config: { translatePhrase: 'gannet', registry: { DictKeyState: 4, DictMouseButton: 1 } },
  });
  assert.equal(await text(page, '#plHeadwordText'), 'gannet');
  assert.equal(await page.inputValue('#plWord'), 'gannet');
  assert.deepEqual(await calls(page, 'TestConnection'), [[5000]]);
  assert.ok(await visible(page, '#plChecking'));
  assert.equal(await visible(page, '#plTranslation'), false);
  await page.evaluate(() => window.__pl.answerConnection(true));
  assert.ok(await visible(page, '#plTranslation'));
  const src = await page.$eval('#plTranslation', (f) => f.getAttribute('src'));
  assert.equal(src, 'http://dictionary.example/lookup?word=gannet&lang=1');
  assert.equal(await page.$eval('#plTranslation', (f) => f.getAttribute('security')), 'restricted');
  assert.ok(requests.includes(src));  // the frame went to the server (and was kept off the network here)
  // The shortcut as this user set it.
  assert.equal(await text(page, '#plShortcut'), 'Shift + left click');
  await page.click('#plOpenBrowser');
  assert.deepEqual(await calls(page, 'OpenDefaultBrowser'), [[src]]);
  await expectClean(page, errors);
  await page.close();
});

test('dictionary: another word typed, encoded for the address and shown as text', async () => {
  const { page, errors } = await openToolPage(browser, 'dict/index.html', { config: { dictionaryUrl: 'http://d.example/?src=pl' } });
  assert.ok(await visible(page, '#plEmpty'));  // no word handed over
  assert.deepEqual(await calls(page, 'TestConnection'), []);
  await page.fill('#plWord', '  <b>caf\u00e9</b> & co ');
  await page.press('#plWord', 'Enter');
  assert.equal(await text(page, '#plHeadwordText'), '<b>caf\u00e9</b> & co');
  assert.equal(await page.$$eval('#plHeadwordText b', (b) => b.length), 0);
  await page.evaluate(() => window.__pl.answerConnection(true));
  assert.equal(await page.$eval('#plTranslation', (f) => f.getAttribute('src')),
    'http://d.example/?src=pl&word=%3Cb%3Ecaf%C3%A9%3C%2Fb%3E%20%26%20co&lang=1');
  await expectClean(page, errors);
  await page.close();
});

test('dictionary: offline and unconfigured computers get a plain message', async () => {
  const offline = await openToolPage(browser, 'dict/index.html', { config: { translatePhrase: 'heron' } });
  await offline.page.evaluate(() => window.__pl.answerConnection(false));
  assert.ok(await visible(offline.page, '#plOffline'));
  assert.equal(await visible(offline.page, '#plTranslation'), false);
  await offline.page.click('#plRetry');
  assert.equal((await calls(offline.page, 'TestConnection')).length, 2);
  await offline.page.close();

  const bare = await openToolPage(browser, 'dict/index.html', { config: { translatePhrase: 'heron', dictionaryUrl: '' } });
  assert.ok(await visible(bare.page, '#plUnavailable'));
  assert.deepEqual(await calls(bare.page, 'TestConnection'), []);
  await expectClean(bare.page, bare.errors);
  await bare.page.close();
});

test('welcome: the keys as set, the sample text and the guide', async () => {
  const { page, errors } = await openToolPage(browser, 'welcome/index.html', {
    config: { registry: { ShortCutID: 117, DictKeyState: 2, DictMouseButton: 4 } },
  });
  assert.equal(await text(page, '#plCheckKey'), 'F6');
  assert.equal(await text(page, '#plDictionaryKey'), 'Ctrl + middle click');
  assert.equal(await text(page, '#plVersion'), 'Penlark 1.0.6033.0');
  await page.click('#plSample');
  await page.click('#plGuide');
  assert.equal((await calls(page, 'OpenSampleText')).length, 1);
  assert.equal((await calls(page, 'Help')).length, 1);
  await expectClean(page, errors);
  await page.close();
});

test('no-connection page: tries again, and goes to the welcome address once the server answers', async () => {
  const { page, errors, requests } = await openToolPage(browser, 'welcome/noconnection.html');
  await page.click('#plRetry');
  assert.deepEqual(await calls(page, 'TestConnection'), [[5000]]);
  await page.evaluate(() => window.__pl.answerConnection(false));
  assert.equal(await text(page, '#plRetryNote'), 'Still no connection.');
  await Promise.all([page.waitForEvent('requestfailed'), page.evaluate(() => window.__pl.answerConnection(true))]);
  assert.ok(requests.includes('http://www.example/welcome'));
  assert.deepEqual(errors, []);
  await page.close();
});

test('templates: choose one, preview it, and hand its text to the program', async () => {
  const { page, errors } = await openToolPage(browser, 'templates/index.html', { viewport: { width: 720, height: 500 } });
  const groups = await page.$$eval('.plGroup', (g) => g.map((e) => e.textContent));
  assert.deepEqual(groups, ['Personal', 'Business', 'Work']);
  assert.equal(await text(page, '#plPreviewTitle'), 'Thank-you note');  // the first is chosen
  await page.click('#plTemplate_application');
  assert.equal(await text(page, '#plPreviewTitle'), 'Job application');
  await page.click('#plInsert');
  const applied = await calls(page, 'ApplyTemplate');
  assert.equal(applied.length, 1);
  assert.match(applied[0][0], /^Dear \[name\],\r\n\r\nI am writing to apply for the position of \[job title\]/);
  assert.equal(applied[0][0], await page.evaluate(() => PlTemplates.TEMPLATES.filter((t) => t.id === 'application')[0].text));
  // A double click uses a template at once.
  await page.dblclick('#plTemplate_leave');
  assert.match((await calls(page, 'ApplyTemplate'))[1][0], /request leave/);
  await expectClean(page, errors);
  await page.close();
});

test('templates: the filter narrows the list, and nothing is handed over when nothing matches', async () => {
  const { page, errors } = await openToolPage(browser, 'templates/index.html', { viewport: { width: 720, height: 500 } });
  await page.fill('#plFilter', 'notice');
  await page.dispatchEvent('#plFilter', 'keyup');
  assert.deepEqual(await page.$$eval('.plEntry', (e) => e.map((x) => x.innerText)), ['Resignation']);
  assert.equal(await text(page, '#plPreviewTitle'), 'Resignation');
  await page.fill('#plFilter', 'zzz(');
  await page.dispatchEvent('#plFilter', 'keyup');
  assert.equal(await text(page, '#plList'), 'No template matches.');
  assert.ok(await page.$eval('#plInsert', (b) => b.disabled));
  await page.click('#plInsert', { force: true });
  assert.deepEqual(await calls(page, 'ApplyTemplate'), []);
  await expectClean(page, errors);
  await page.close();
});

test('user guide: the keys as set, the contents, and the online guide only when there is one', async () => {
  const plain = await openToolPage(browser, 'userGuide/userguide.html', { config: { registry: { ShortCutID: 115 } }, viewport: { width: 645, height: 690 } });
  const keys = await plain.page.$$eval('.plCheckKey', (k) => k.map((e) => e.innerText));
  assert.deepEqual(keys, ['F4']);
  assert.equal(await visible(plain.page, '#plOnlineLine'), false);
  await plain.page.click('#plTocTrouble');
  assert.ok(await plain.page.$eval('#plGuide', (g) => g.scrollTop > 0));
  await expectClean(plain.page, plain.errors);
  await plain.page.close();

  const online = await openToolPage(browser, 'userGuide/userguide.html', { config: { helpUrl: 'http://help.example/guide' } });
  await online.page.click('#plOnline');
  assert.deepEqual(await calls(online.page, 'OpenDefaultBrowser'), [['http://help.example/guide']]);
  await online.page.close();
  // A help address that is a local page (offline) is not offered as a web link.
  const local = await openToolPage(browser, 'userGuide/userguide.html', { config: { helpUrl: 'C:\\Penlark\\html\\english\\welcome\\noconnection.html' } });
  assert.equal(await visible(local.page, '#plOnlineLine'), false);
  await local.page.close();
});

test('settings: the stored values in the form, and Save writes the changed ones and tells the program', async () => {
  const registry = { ShortCutID: 115, DictKeyState: 4, DictMouseButton: 1, PLAutoCheck: 'No', ShowFloatingButton: 1 };
  const { page, errors } = await openToolPage(browser, 'settings/index.html', { config: { registry }, viewport: { width: 430, height: 208 } });
  assert.equal(await page.inputValue('#plCheckKey'), '115');
  assert.equal(await page.inputValue('#plDictKey'), '4');
  assert.equal(await page.inputValue('#plDictButton'), '1');
  assert.equal(await page.isChecked('#plHints'), false);
  assert.equal(await page.isChecked('#plButton'), true);
  assert.equal(await page.isChecked('#plProxy'), false);
  assert.ok(await page.isDisabled('#plProxyServer'));
  // Everything fits the 430 x 208 window.
  assert.ok(await page.evaluate(() => document.documentElement.scrollHeight <= 208 && document.getElementById('plSave').getBoundingClientRect().bottom <= 208));

  await page.selectOption('#plCheckKey', '119');
  await page.selectOption('#plDictKey', '1');
  await page.selectOption('#plDictButton', '4');
  await page.check('#plHints');
  await page.uncheck('#plButton');
  await page.check('#plProxy');
  await page.fill('#plProxyServer', ' proxy.example:8080 ');
  await page.evaluate(() => window.__pl.clear());
  await page.click('#plSave');
  assert.deepEqual(await page.evaluate(() => window.__pl.config.registry), {
    ShortCutID: 119, DictKeyState: 1, DictMouseButton: 4, PLAutoCheck: 'Yes', ShowFloatingButton: 0, ProxyEnable: 1,
    ProxyServer: 'proxy.example:8080',
  });
  const order = await page.evaluate(() => window.__pl.calls.map((c) => c.name).filter((n) => /Notify|Close/.test(n)));
  assert.deepEqual(order, ['NotifySettingsChanged', 'Close']);
  await expectClean(page, errors);
  await page.close();
});

test('settings: Cancel writes nothing, and a proxy without an address is not saved', async () => {
  const { page, errors } = await openToolPage(browser, 'settings/index.html', { viewport: { width: 430, height: 208 } });
  await page.selectOption('#plCheckKey', '117');
  await page.click('#plCancel');
  assert.deepEqual(await page.evaluate(() => window.__pl.config.registry), {});
  assert.deepEqual(await calls(page, 'NotifySettingsChanged'), []);
  assert.equal((await calls(page, 'Close')).length, 1);
  await page.check('#plProxy');
  await page.click('#plSave');
  assert.deepEqual(await page.evaluate(() => window.__pl.config.registry), {});
  assert.equal(await text(page, '#plSavedNote'), 'Enter the proxy server first.');
  await expectClean(page, errors);
  await page.close();
});

test('dictionary-mode page: the resident program\'s word and text, its keys, and the word kept across resets', async () => {
  const { page, errors } = await openToolPage(browser, 'dictClientDic/index.html', {
    config: { kind: 'resident', translatePhrase: 'heron', translateText: 'a grey heron stood still' },
  });
  assert.equal(await text(page, '#plHeadwordText'), 'heron');
  assert.equal(await text(page, '#plVersion'), 'Penlark 1.0.6033.0');
  assert.ok((await calls(page, 'TestConnection')).length >= 1);
  await page.evaluate(() => window.__pl.answerConnection(true));
  assert.equal(await page.$eval('#plTranslation', (f) => f.getAttribute('src')), 'http://dictionary.example/lookup?word=heron');
  // Later resets without a word from the program show the last word again.
  await page.evaluate(() => { window.__pl.config.translatePhrase = ''; window.__pl.config.translateText = ''; ResetEditor(false); });
  assert.equal(await text(page, '#plHeadwordText'), 'heron');
  await page.evaluate(() => OnExternalKeyDown(65, false));
  assert.deepEqual(await calls(page, 'Close'), []);
  await page.evaluate(() => { OnExternalKeyUp(27, false); OnExternalKeyDown(27, false); });
  assert.equal((await calls(page, 'Close')).length, 1);
  await expectClean(page, errors);
  await page.close();
});
