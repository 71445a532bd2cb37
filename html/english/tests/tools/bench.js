// Times the page in Chromium (a measurement, not a test): building the page for a text of about 3000
// characters with 300 highlighted phrases, and applying one accepted suggestion.
//   node tools/bench.js [rounds]
const { startBrowser, openEditor } = require('../harness');
const { wordsOf } = require('./sample');

const SENTENCES = [
  'Their is a few mistake in this sentense, and the writer wants to fix them quickly.',
  'We has checked the report twice but the numbers still does not add up correctly.',
  'Please send me you\'re comments before friday so I can finalise the plan.',
  'The team have worked hard and the results is better then last year.',
];

function makeText(length) {
  let text = '';
  for (let i = 0; text.length < length; i++) {
    text += SENTENCES[i % SENTENCES.length] + (i % 5 === 4 ? '\r\n\r\n' : ' ');
  }
  return text.substr(0, length);
}

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

(async () => {
  const rounds = parseInt(process.argv[2] || '15', 10);
  const text = makeText(3000);
  const words = wordsOf(text).filter(([, , start]) => start + 12 < text.length);
  // 300 highlighted phrases, one per word (the rest plain), colours cycling through the three kinds.
  // As the engine sends them, every other word is a plain phrase (colour 0); the second run has the 300
  // highlighted phrases alone.
  const all = words.map(([, w, start], i) => [1024 + i, w, i < 300 ? 1 + (i % 3) : 0, start]);
  const browser = await startBrowser();
  for (const phrases of [all, all.filter((p) => p[2] > 0)]) {
    await run(browser, text, words, phrases, rounds);
  }
  await browser.close();
})().catch((e) => { console.error(e); process.exit(1); });

async function run(browser, text, words, phrases, rounds) {
  const highlighted = phrases.filter((p) => p[2] > 0).length;
  const { page, errors } = await openEditor(browser);
  const result = await page.evaluate(([t, w, p, n]) => {
    const build = [];
    const accept = [];
    for (let round = 0; round < n; round++) {
      const start = performance.now();
      window.__pl.engine.check(t, w, p);
      document.getElementById('plArea').offsetHeight; // include the layout the browser does for it
      build.push(performance.now() - start);

      // The writer takes a suggestion for phrase 1030: the list opens (the program is asked for the
      // phrase's options), the engine rewrites the phrase through the page functions, the page
      // updates its look and the summary.
      const id = 'pl1030';
      window.__pl.config.options[id] = { original: p[6][1], grammar: ['replacement words'] };
      const t0 = performance.now();
      document.getElementById(id).click();
      const items = document.getElementById('plPopup').getElementsByTagName('a');
      items[0].click();
      document.getElementById('plArea').offsetHeight;
      accept.push(performance.now() - t0);
    }
    return { build, accept, length: t.length, text: GetPlainText().length };
  }, [text, words, phrases, rounds]);
  await page.close();
  if (errors.length) throw new Error(errors.join('\n'));
  console.log(`text: ${result.length} characters, ${words.length} words, ${phrases.length} phrases, ${highlighted} highlighted`);
  console.log(`build the page (OnInitText, ${words.length} OnAssignIdToWord, OnCheckTextDone, ${phrases.length} OnHighlightPhrase, done):` +
    ` median ${median(result.build).toFixed(1)} ms, first ${result.build[0].toFixed(1)} ms, ${rounds} rounds`);
  console.log(`accept one suggestion (open the list, UpdatePhraseText with the page writes, new look): median ` +
    `${median(result.accept).toFixed(2)} ms, first ${result.accept[0].toFixed(2)} ms`);
}
