// Renders the editor with a checked letter (grammar, spelling and style highlights, an added word, an
// accepted change) and its suggestion list open, and saves a PNG:
//   node tools/screenshot.js [file] [list|waiting|offline|feedback]
const path = require('path');
const { startBrowser, openEditor, check } = require('../harness');
const { wordsOf, phrasesOf } = require('./sample');

const TEXT = 'Dear Ms. Harper,\r\n\r\nThank you for you\'re letter of last week. I has read it carefuly and I am ' +
  'happy to confirm that the meeting will take place on Tuesday at the main office.\r\n\r\nPlease bring the ' +
  'recieved documents, so we can discuss the budget in detail. If anything is unclear, dont hesitate to call ' +
  'me.\r\n\r\nBest regards,\r\nDaniel';
const COLOURS = { 'you\'re': 2, has: 2, carefuly: 1, recieved: 1, dont: 1, happy: 3, meeting: 3, discuss: 3 };

(async () => {
  const file = path.resolve(process.argv[2] || '/tmp/penlark-editor.png');
  const browser = await startBrowser();
  const words = wordsOf(TEXT);
  const phrases = phrasesOf(words, COLOURS);
  const id = (word) => 'pl' + phrases.find((p) => p[1] === word)[0];
  const options = {};
  options[id('carefuly')] = { original: 'carefuly', spelling: ['carefully', 'careful'] };
  options[id('meeting')] = { original: 'meeting', enrichment: ['short', 'weekly'] };
  const { page, errors } = await openEditor(browser, { config: { options, shortcutKey: 113 }, viewport: { width: 810, height: 630 } });
  await check(page, TEXT, words, phrases);
  // The writer already took a suggestion and added a word.
  await page.evaluate(([main, meeting]) => {
    window.__pl.state.currentPhraseId = meeting;
    window.external.AddEnrichmentWord('weekly');
    window.__pl.state.currentPhraseId = main;
    window.external.UpdatePhraseText('head');
    OnUndoRedoPhrase(main, false, 0, true);
    EnableUndoButton(true);
  }, [id('main'), id('meeting')]);
  const view = process.argv[3] || 'list';
  if (view === 'list') await page.click('#' + id('carefuly'));
  if (view === 'waiting') await page.evaluate(() => Show_WaitingScreen());
  if (view === 'offline') await page.evaluate(() => Show_ConnectionErrorWarning());
  if (view === 'feedback') {
    await page.evaluate(() => ShowServerFeedbackNew('220', '160',
      '<body style="font:13px Segoe UI,Tahoma,sans-serif;margin:10px;color:#243447"><b>Tip</b><p>Short sentences read faster.</p></body>'));
  }
  await page.screenshot({ path: file });
  await browser.close();
  if (errors.length) throw new Error(errors.join('\n'));
  console.log(file);
})().catch((e) => { console.error(e); process.exit(1); });
