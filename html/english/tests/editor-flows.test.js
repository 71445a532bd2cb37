// What the writer does in the editor: open the suggestion list of a phrase, accept, reject, undo and
// redo, add words. The stand-in's engine double rewrites phrases through the same page functions the
// engine calls.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fixtures = require('./fixtures/page-model.json');
const { startBrowser, openEditor, calls, clearCalls, check, plainText } = require('./harness');

let browser;
before(async () => { browser = await startBrowser(); });
after(() => browser.close());

const SAMPLE = fixtures.building[0]; // "Their is a cat.\r\nIt sat."
const OPTIONS = {
  pl1024: { original: 'Their', grammar: ['There', 'They\'re'] },
  pl1025: { original: 'is' },
  pl1027: { original: 'cat.', spelling: ['cats.', 'car.'] },
  pl1028: { original: 'It sat', thesaurus: ['It rested', 'They sat down'], enrichment: ['Then', 'Quietly'] },
};

async function checkedEditor(oldBrowser) {
  const editor = await openEditor(browser, { config: { options: OPTIONS }, oldBrowser });
  await check(editor.page, SAMPLE.text, SAMPLE.words, SAMPLE.phrases);
  await clearCalls(editor.page);
  if (oldBrowser) {
    const old = await editor.page.evaluate(() => ({ attached: window.__pl.attachedEvents, standard: typeof window.getSelection }));
    assert.ok(old.attached.includes('onclick') && old.attached.includes('oncontextmenu'), old.attached.join());
    assert.equal(old.standard, 'undefined');
  }
  return editor;
}

function popup(page) {
  return page.evaluate(() => {
    const p = document.getElementById('plPopup');
    if (p.style.display !== 'block') return null;
    const items = [];
    const links = p.getElementsByTagName('a');
    for (let i = 0; i < links.length; i++) items.push(links[i].innerText);
    return { head: p.firstChild.innerText.replace(/\s+/g, ' '), items };
  });
}

// Each flow runs twice: in the browser as it is, and with what Internet Explorer 6 to 8 give the page
// in place of the standard calls (attachEvent and window.event, document.selection).
function flow(name, body) {
  test(name, () => body(false));
  test(name + ' (Internet Explorer 6 to 8)', () => body(true));
}

const className = (page, id) => page.evaluate((i) => document.getElementById(i).className, id);
const counts = (page) => page.evaluate(() =>
  ['plCountSpell', 'plCountGrammar', 'plCountEnrich'].map((i) => document.getElementById(i).innerText).join('/'));

flow('accepting a suggestion, then undoing and redoing it', async (oldBrowser) => {
  const { page, errors } = await checkedEditor(oldBrowser);
  await page.click('#wid1');
  assert.deepEqual(await calls(page, 'NotifyLinkContext'), [['pl1024']]);
  const list = await popup(page);
  assert.match(list.head, /^grammar their$/i);
  assert.deepEqual(list.items, ['There', 'They\'re', 'Ignore']);
  // The lists come from the program as SAFEARRAYs, read through VBArray.
  const reads = await page.evaluate(() => window.__pl.calls.filter((c) => c.get).map((c) => c.name));
  assert.deepEqual(reads, ['PhraseOriginalText', 'PhraseGrammerOptions', 'PhraseSpellingOptions',
    'PhraseThesaurusOptions', 'PhraseEnrichmentOptions']);

  await page.click('#plPopup >> text=There');
  assert.deepEqual(await calls(page, 'UpdatePhraseText'), [['There']]);
  assert.equal(await plainText(page), 'There is a cat.\r\nIt sat.');
  assert.equal(await className(page, 'pl1024'), 'plPhrase plChanged');
  assert.equal(await counts(page), '1/0/1');
  assert.equal(await popup(page), null);
  assert.equal(await page.evaluate(() => document.getElementById('plUndo').disabled), false);

  await page.click('#plUndo');
  assert.equal(await plainText(page), SAMPLE.text);
  assert.equal(await className(page, 'pl1024'), 'plPhrase plGrammar');
  assert.equal(await counts(page), '1/1/1');
  assert.equal(await page.evaluate(() => document.getElementById('plUndo').disabled), true);
  await page.click('#plRedo');
  assert.equal(await plainText(page), 'There is a cat.\r\nIt sat.');
  assert.equal(await className(page, 'pl1024'), 'plPhrase plChanged');
  assert.deepEqual(errors, []);
});

flow('a suggestion of several words replaces a phrase of several words', async (oldBrowser) => {
  const { page } = await checkedEditor(oldBrowser);
  await page.click('#wid6');
  assert.deepEqual((await popup(page)).items, ['It rested', 'They sat down', 'Then', 'Quietly', 'Ignore']);
  await page.click('#plPopup >> text=They sat down');
  assert.equal(await plainText(page), 'Their is a cat.\r\nThey sat down.');
  // The words keep their ids: the first takes the first word, the rest goes into the gap after it.
  assert.equal(await page.evaluate(() => window.__pl.structure('pl1028')), 'span#wid5("They") " sat down" span#wid6');
  // Spelling: the trailing margin follows the new text.
  await page.click('#wid4');
  await page.click('#plPopup >> text=cats.');
  assert.equal(await plainText(page), 'Their is a cats.\r\nThey sat down.');
  assert.equal(await counts(page), '0/1/0');
});

flow('rejecting a suggestion and adding a word to the dictionary', async (oldBrowser) => {
  const { page } = await checkedEditor(oldBrowser);
  await page.click('#wid4');
  assert.deepEqual((await popup(page)).items, ['cats.', 'car.', 'Ignore', 'Add to dictionary']);
  await page.click('#plPopup >> text=Ignore');
  assert.equal(await className(page, 'pl1027'), 'plPhrase');
  assert.equal(await counts(page), '0/1/1');
  assert.equal(await plainText(page), SAMPLE.text);
  assert.deepEqual(await calls(page, 'UpdatePhraseText'), []);
  // An ignored phrase no longer opens on a click; a right click still offers it.
  await page.click('#wid4');
  assert.equal(await popup(page), null);
  await page.click('#wid4', { button: 'right' });
  assert.notEqual(await popup(page), null);
  await page.click('#plPopup >> text=Add to dictionary');
  assert.equal((await calls(page, 'AddWordToDictionary')).length, 1);
  assert.equal(await popup(page), null);
});

flow('adding an enrichment word and removing it again', async (oldBrowser) => {
  const { page } = await checkedEditor(oldBrowser);
  await page.click('#wid5');
  await page.click('#plPopup >> text=Quietly');
  assert.deepEqual(await calls(page, 'AddEnrichmentWord'), [['Quietly']]);
  assert.equal(await plainText(page), 'Their is a cat.\r\nQuietly It sat.');
  assert.equal(await className(page, 'pl1028'), 'plPhrase plChanged');

  // The added word has the handlers the engine gave it; a click on it offers its removal.
  await clearCalls(page);
  await page.click('#pl1028enrich1');
  assert.deepEqual(await calls(page, 'NotifyLink'), [['pl1028enrich1']]);
  assert.deepEqual(await calls(page, 'NotifyLinkContext'), []);
  assert.deepEqual((await popup(page)).items, ['Remove this word']);
  await page.click('#plPopup >> text=Remove this word');
  assert.equal((await calls(page, 'DeleteEnrichmentWord')).length, 1);
  assert.equal(await plainText(page), SAMPLE.text);
});

flow('typing a replacement for a plain word', async (oldBrowser) => {
  const { page } = await checkedEditor(oldBrowser);
  // "is" has no suggestions: a left click leaves the caret to the writer, a right click opens the list.
  await page.click('#wid2');
  assert.equal(await popup(page), null);
  await page.click('#wid2', { button: 'right' });
  assert.match((await popup(page)).head, /is/);
  await page.fill('#plReplaceInput', 'was');
  await page.press('#plReplaceInput', 'Enter');
  assert.deepEqual(await calls(page, 'UpdatePhraseText'), [['was']]);
  assert.deepEqual(await calls(page, 'NotifyPlainPhraseClicked'), [['is', 'was']]);
  assert.equal(await plainText(page), 'Their was a cat.\r\nIt sat.');
  // Escape closes the list.
  await page.click('#wid1');
  assert.equal(await page.evaluate(() => OnExternalKeyDown(27, false)), false);
  assert.equal(await popup(page), null);
});
