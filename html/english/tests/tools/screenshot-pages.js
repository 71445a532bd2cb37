// Renders each tool window's page at its window's size, with the program's answers a user would see,
// and saves one PNG per page:
//   node tools/screenshot-pages.js [folder]
const path = require('path');
const { startBrowser, openToolPage } = require('../harness');

const REGISTRY = { ShortCutID: 113, DictKeyState: 2, DictMouseButton: 2, PLAutoCheck: 'Yes', ShowFloatingButton: 1 };
const VIEWS = [
  { name: 'dict', page: 'dict/index.html', size: [520, 350], config: { translatePhrase: 'serendipity' }, connect: true,
    translation: '<div style="font:13px Segoe UI,Tahoma,sans-serif;padding:10px 14px;color:#243447"><b>serendipity</b> <i>noun</i>' +
      '<p style="margin:6px 0">The luck of finding something good or useful while not looking for it.</p>' +
      '<p style="margin:6px 0;color:#66758a">&ldquo;It was pure serendipity that we met.&rdquo;</p></div>' },
  { name: 'dict-offline', page: 'dict/index.html', size: [520, 350], config: { translatePhrase: 'serendipity' }, connect: false },
  { name: 'welcome', page: 'welcome/index.html', size: [606, 570] },
  { name: 'noconnection', page: 'welcome/noconnection.html', size: [606, 570] },
  { name: 'templates', page: 'templates/index.html', size: [720, 500], click: '#plTemplate_meeting' },
  { name: 'help', page: 'userGuide/userguide.html', size: [645, 690], config: { helpUrl: 'http://help.example/guide' } },
  { name: 'settings', page: 'settings/index.html', size: [430, 208] },
  { name: 'dictclient', page: 'dictClientDic/index.html', size: [585, 335],
    config: { kind: 'resident', translatePhrase: 'heron', translateText: 'a grey heron stood still' }, connect: true,
    translation: '<div style="font:13px Segoe UI,Tahoma,sans-serif;padding:10px 14px;color:#243447"><b>heron</b> <i>noun</i>' +
      '<p style="margin:6px 0">A large bird with long legs and a long neck that lives near water.</p></div>' },
  { name: 'promotion', page: 'promotion/index.html', size: [520, 400] },
];

(async () => {
  const folder = path.resolve(process.argv[2] || '/tmp');
  const browser = await startBrowser();
  for (const view of VIEWS) {
    const config = Object.assign({ registry: Object.assign({}, REGISTRY) }, view.config || {});
    const { page, errors } = await openToolPage(browser, view.page, { config, viewport: { width: view.size[0], height: view.size[1] } });
    if (view.connect !== undefined) await page.evaluate((ok) => window.__pl.answerConnection(ok), view.connect);
    if (view.translation) {
      // The dictionary server's answer, written into the frame as the server would send it.
      await page.$eval('#plTranslation', (f, html) => { f.removeAttribute('src'); f.srcdoc = html; }, view.translation);
      await page.waitForTimeout(100);
    }
    if (view.click) await page.click(view.click);
    const file = path.join(folder, 'penlark-' + view.name + '.png');
    await page.screenshot({ path: file });
    if (errors.length) throw new Error(view.name + ': ' + errors.join('\n'));
    console.log(file);
    await page.close();
  }
  await browser.close();
})().catch((e) => { console.error(e); process.exit(1); });
