// The engine's undo model rewrites a phrase through the page's functions (SetWordText, SetInterWordsText,
// SetPhraseMarginText); its writes for each step of a change, an undo or a redo are in the fixture table
// (fixtures/phrase-changes.json, made by engine/undo/tests/PhraseChangeFixtureTest.cpp over the engine's
// stand-in page). Replayed into the real page they must give the same text, and keep every word element.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fixtures = require('./fixtures/phrase-changes.json');
const { startBrowser, openEditor } = require('./harness');

let browser;
before(async () => { browser = await startBrowser(); });
after(() => browser.close());

test('the undo model\'s page writes give the page the text of the table, step by step', async () => {
  const { page, errors } = await openEditor(browser);
  assert.ok(fixtures.cases.length > 0);
  for (const c of fixtures.cases) {
    await page.evaluate((html) => { document.getElementById('plArea').innerHTML = html; }, c.html);
    for (let s = 0; s < c.steps.length; s++) {
      const step = c.steps[s];
      const got = await page.evaluate(([calls, words]) => {
        for (const call of calls) {
          const args = call.slice(1);
          if (call[0] === 'SetPhraseMarginText') args[1] = Number(args[1]);
          window[call[0]].apply(null, args);
        }
        const counts = [];
        for (let id = 1; id <= words; id++) counts.push(document.querySelectorAll('[id="wid' + id + '"]').length);
        return { text: GetPlainText(), counts };
      }, [step.calls, c.words]);
      assert.equal(got.text, step.text, c.name + ': step ' + s);
      assert.deepEqual(got.counts, Array(c.words).fill(1), c.name + ': step ' + s + ' keeps every word element once');
    }
  }
  assert.deepEqual(errors, []);
});
