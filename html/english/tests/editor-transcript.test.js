// The editor window's calls into this page during one real check, as the Wine test of the editor window
// wrote them down (fixtures/editor-transcript.json, made by engine/editor/tests/EditorTranscriptTest.cpp
// and held against this file there), replayed into the real page: every function the editor calls
// exists here, runs without an error, answers what the editor was answered there, and leaves the page as
// the check leaves it. Every call the page makes back through window.external must be a method of the
// editor's script object as the type library declares it (IMainWndScriptExternal in engine/PLEngine.idl).
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const transcript = require('./fixtures/editor-transcript.json');
const { GUI, startBrowser, openEditor, plainText } = require('./harness');

const IDL = path.resolve(__dirname, '..', '..', '..', 'engine', 'PLEngine.idl');
const PHRASE_CLASS = { 1: 'plPhrase plSpell', 2: 'plPhrase plGrammar', 3: 'plPhrase plEnrich' };

let browser;
before(async () => { browser = await startBrowser(); });
after(() => browser.close());

// The method and property names of IMainWndScriptExternal.
function scriptObjectMembers() {
  const idl = fs.readFileSync(IDL, 'utf8');
  const start = idl.indexOf('interface IMainWndScriptExternal');
  assert.ok(start >= 0, 'IMainWndScriptExternal is not in ' + IDL);
  const body = idl.slice(idl.indexOf('{', start) + 1, idl.indexOf('};', start));
  const names = new Set();
  for (const m of body.matchAll(/HRESULT\s+(\w+)\s*\(/g)) names.add(m[1]);
  return names;
}

function decode(html) {
  return html.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
}

test('the type library gives the script object its members', () => {
  const members = scriptObjectMembers();
  for (const name of ['NotifyOnLoadDone', 'Save', 'SaveAndClose', 'Close', 'UpdatePhraseText', 'AddLog', 'Minimize']) {
    assert.ok(members.has(name), name);
  }
  assert.ok(!members.has('ShowMainWindow')); // a member of the editor, not of its script object
});

test('the page answers every call of the editor in a real check', async () => {
  const { page, errors } = await openEditor(browser);
  const calls = transcript.calls;
  const names = calls.map((c) => c.fn);
  assert.ok(names.includes('OnInitText') && names.includes('OnHighlightPhrasesDone') && names.includes('ResetEditor'),
    'the transcript covers a whole check');

  const expectedWords = [];
  const expectedPhrases = [];
  for (let i = 0; i < calls.length; i++) {
    const { fn, args } = calls[i];
    const step = '#' + i + ' ' + fn;
    const ran = await page.evaluate(([name, a]) => {
      if (typeof window[name] !== 'function') return { missing: true };
      try {
        const answer = window[name].apply(null, a);
        return { answer: answer === undefined ? null : answer };
      } catch (e) {
        return { threw: String(e && e.message) };
      }
    }, [fn, args]);
    assert.equal(ran.missing, undefined, step + ': the page has no such function');
    assert.equal(ran.threw, undefined, step + ' threw');
    if ('answer' in calls[i]) assert.deepEqual(ran.answer, calls[i].answer, step + ': another answer than the editor had');

    if (fn === 'OnAssignIdToWord') expectedWords.push([args[1], decode(args[0])]);
    if (fn === 'OnHighlightPhrase') expectedPhrases.push([args[1], decode(args[0]), args[2]]);
    if (fn === 'OnHighlightPhrasesDone') {
      // The checked text as the editor reads it back, every word and phrase in its element.
      assert.equal(await plainText(page), transcript.text);
      const seen = await page.evaluate(([w, p]) => ({
        words: w.map(([id]) => { const e = document.getElementById(id); return e ? [id, e.innerText] : [id, null]; }),
        phrases: p.map(([id]) => { const e = document.getElementById(id); return e ? [id, e.innerText, e.className] : [id, null]; }),
      }), [expectedWords, expectedPhrases]);
      assert.deepEqual(seen.words, expectedWords);
      assert.deepEqual(seen.phrases, expectedPhrases.map(([id, text, colour]) => [id, text, PHRASE_CLASS[colour] || 'plPhrase']));
      assert.equal(await page.evaluate(() => document.getElementById('plWaiting').style.display), 'none');
    }
    if (fn === 'ShowServerFeedbackNew') {
      // The server's html, shown in the feedback frame once that has loaded it.
      await page.waitForFunction((text) => {
        const d = document.getElementById('plFeedbackFrame').contentDocument;
        return !!d && !!d.body && d.body.innerText === text;
      }, decode(args[2].replace(/<[^>]*>/g, '')), { timeout: 5000 });
      assert.equal(await page.evaluate(() => document.getElementById('plFeedback').style.display), 'block');
    }
  }
  // The editor closed and was kept for the next check: an empty page.
  assert.equal(names[names.length - 1], 'ResetEditor');
  assert.equal(await plainText(page), '');
  assert.equal(await page.evaluate(() => document.getElementById('plFeedback').style.display), 'none');
  assert.deepEqual(errors, []);

  // What the page said back meanwhile (its load report among it) is all the script object's.
  const members = scriptObjectMembers();
  const back = await page.evaluate(() => window.__pl.calls.map((c) => c.name));
  assert.ok(back.includes('NotifyOnLoadDone'));
  for (const name of back) assert.ok(members.has(name), 'the page called window.external.' + name);
});

test('the page and its stand-in use only members of the script object', async () => {
  const members = scriptObjectMembers();
  // Every use in the page's files, whether or not a test reaches it.
  for (const file of fs.readdirSync(GUI).filter((f) => f.endsWith('.js'))) {
    const source = fs.readFileSync(path.join(GUI, file), 'utf8');
    for (const m of source.matchAll(/(?:\bext\(\)|\bwindow\.external)\.(\w+)/g)) {
      assert.ok(members.has(m[1]), file + ' uses window.external.' + m[1]);
    }
  }
  // The stand-in offers nothing the program lacks, so that no page test passes against a method that
  // the real object does not have.
  const { page } = await openEditor(browser);
  const offered = await page.evaluate(() => Object.getOwnPropertyNames(window.external));
  for (const name of offered) assert.ok(members.has(name), 'the stand-in offers ' + name);
});
