// The page's reading of its text area, checked against the fixture table the engine's page model tests
// read too: the same html gives the same plain text and positions on both sides, and the text area the
// page builds from the engine's calls is exactly the one those tests read.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fixtures = require('./fixtures/page-model.json');
const { startBrowser, openEditor, check, plainText } = require('./harness');

let browser;
let page;
let errors;
before(async () => {
  browser = await startBrowser();
  ({ page, errors } = await openEditor(browser));
});
after(() => browser.close());

const spaces = (text) => text.replace(/\u00a0/g, ' ');

function byNumber(entries) {
  const map = new Map();
  for (const entry of entries) map.set(entry.number, entry);
  return map;
}

test('reading cases give the plain text, words and phrases of the table', async () => {
  for (const c of fixtures.reading) {
    const got = await page.evaluate((html) => {
      const area = document.getElementById('plArea');
      area.innerHTML = html;
      const present = [];
      for (let id = 1; id <= 8; id++) if (document.getElementById('wid' + id)) present.push(id);
      return { text: GetPlainText(), scan: PlText.scan(area), present };
    }, c.html);
    assert.equal(got.text, c.text, c.name);
    if (!c.words) continue;
    const words = byNumber(got.scan.words);
    for (const [id, text, pos] of c.words) {
      if (!got.present.includes(id)) continue; // an entry the engine makes for a missing word
      assert.deepEqual([words.get(id).text, words.get(id).pos], [spaces(text), pos], c.name + ': word ' + id);
    }
    const phrases = byNumber(got.scan.phrases);
    assert.equal(phrases.size, c.phrases.length, c.name + ': phrases');
    for (const [id, text, pos] of c.phrases) {
      assert.deepEqual([phrases.get(id).text, phrases.get(id).pos], [spaces(text), pos], c.name + ': phrase ' + id);
    }
  }
});

test('the page builds the text area of the table from the engine calls', async () => {
  for (const c of fixtures.building) {
    await check(page, c.text, c.words, c.phrases);
    const built = await page.evaluate((html) => ({
      actual: window.__pl.structure('plArea'),
      expected: window.__pl.structureOfHtml(html),
      scan: PlText.scan(document.getElementById('plArea')),
    }), c.html);
    assert.equal(built.actual, built.expected, c.name);
    assert.equal(await plainText(page), c.text, c.name);
    assert.deepEqual(built.scan.words.map((w) => [w.number, w.text, w.pos]), c.words, c.name);
    assert.deepEqual(built.scan.phrases.map((p) => [p.number, p.text, p.pos]),
      c.phrases.map(([id, text, , start]) => [id, text, start]), c.name);
  }
  assert.deepEqual(errors, []);
});
