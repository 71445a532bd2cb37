// The page functions the engine calls, and what the page sends back through window.external.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fixtures = require('./fixtures/page-model.json');
const { startBrowser, openEditor, calls, clearCalls, check, plainText, blurPage } = require('./harness');

let browser;
before(async () => { browser = await startBrowser(); });
after(() => browser.close());

// "Their is a cat.\r\nIt sat." with grammar, spelling and enrichment phrases.
const SAMPLE = fixtures.building[0];

async function checkedEditor(config, oldBrowser) {
  const editor = await openEditor(browser, { config, oldBrowser });
  await check(editor.page, SAMPLE.text, SAMPLE.words, SAMPLE.phrases);
  await clearCalls(editor.page);
  return editor;
}

// Runs a page function and reports what it threw.
function attempt(page, fn, args) {
  return page.evaluate(([source, a]) => {
    try {
      const result = window[source].apply(null, a);
      return { result: result === undefined ? 'undefined' : result };
    } catch (e) {
      return { threw: String(e && e.message) };
    }
  }, [fn, args]);
}

const visible = (page, id) => page.evaluate((i) => {
  const e = document.getElementById(i);
  return !!e && e.offsetWidth > 0 && e.offsetHeight > 0;
}, id);

test('text from the engine is shown as text in every path', async () => {
  const { page, errors } = await openEditor(browser);
  const text = '<img src=x onerror="window.__ran=1"><b>bold</b> & &lt; end';
  const at = text.indexOf('<b>bold</b>');
  // The text of a check, a word and a phrase (all html-encoded by the engine).
  await check(page, text, [[1, '<b>bold</b>', at]], [[1024, '<b>bold</b>', 1, at]]);
  assert.equal(await plainText(page), text);
  // A highlight update (the engine passes this text unencoded), word and margin writes, a translation.
  await page.evaluate(() => {
    OnHighlightPhrase('<i onmouseover="window.__ran=1">x</i>', 'pl1024', 2, 29, null);
    SetWordText('wid1', '<u>under</u>');
    SetPhraseMarginText('pl1024', 0, '<s>strike</s>');
    SetInterWordsText('', 'wid1', '<img src=y onerror="window.__ran=1">');
    OnInitTranslator('<b>word</b>', '<img src=z onerror="window.__ran=1">');
  });
  const result = await page.evaluate(() => ({
    ran: window.__ran,
    areaElements: document.getElementById('plArea').getElementsByTagName('*').length,
    cardElements: document.getElementById('plTranslator').getElementsByTagName('img').length,
    card: document.getElementById('plTranslatorText').innerText,
  }));
  assert.equal(result.ran, undefined);
  assert.equal(result.areaElements, 2); // the phrase and its word, nothing parsed from the texts
  assert.equal(result.cardElements, 0);
  assert.equal(result.card, '<img src=z onerror="window.__ran=1">');
  assert.equal(await plainText(page), '<img src=y onerror="window.__ran=1"><u>under</u><s>strike</s> & &lt; end');
  assert.deepEqual(errors, []);
});

test('an encoded entity in the text stays as the writer typed it', async () => {
  const { page } = await openEditor(browser);
  await check(page, 'a &lt; b &amp;&amp; c', [[1, '&lt;', 2]], []);
  assert.equal(await plainText(page), 'a &lt; b &amp;&amp; c');
  assert.equal(await page.evaluate(() => GetWordText('wid1')), '&lt;');
});

test('word elements keep the ids the engine gave, also in what the page reports', async () => {
  const { page } = await openEditor(browser);
  await check(page, 'one two three', [[7, 'one', 0], [12, 'two', 4], [40, 'three', 8]], []);
  assert.equal(await page.evaluate(() => window.__pl.structure('plArea')),
    'span#wid7("one") " " span#wid12("two") " " span#wid40("three")');
  await clearCalls(page);
  // The writer types in a word and deletes another.
  await page.evaluate(() => {
    document.getElementById('wid12').firstChild.nodeValue = 'twos';
    const gone = document.getElementById('wid40');
    gone.parentNode.removeChild(gone);
    OnExternalKeyUp(83, false);
    OnExternalKeyUp(8, false);
  });
  assert.deepEqual(await calls(page, 'NotifyWordData'), [['wid12', 'twos', 4]]);
  assert.deepEqual(await calls(page, 'NotifyDeletedWord'), [['wid40']]);
  // What the engine wrote itself is not reported back.
  await clearCalls(page);
  await page.evaluate(() => { SetWordText('wid7', 'ONE'); SetWordText('wid12', ''); OnExternalKeyUp(65, false); });
  assert.deepEqual(await calls(page, 'NotifyWordData'), []);
  assert.deepEqual(await calls(page, 'NotifyDeletedWord'), []);
});

test('word and gap functions read and write the text between word elements', async () => {
  const { page } = await checkedEditor();
  const read = (a, b) => attempt(page, 'GetInterWordsText', [a, b]);
  assert.deepEqual(await read('wid1', 'wid2'), { result: ' ' });
  assert.deepEqual(await read('', 'wid1'), { result: '' });
  assert.deepEqual(await read('wid4', 'wid5'), { result: '.\r\n' });
  assert.deepEqual(await read('wid6', ''), { result: '.' });
  assert.deepEqual(await attempt(page, 'GetWordText', ['wid4']), { result: 'cat' });
  assert.deepEqual(await attempt(page, 'GetWordText', ['wid99']), { result: null });

  // A gap that leaves one phrase and a line: the new text takes its place.
  assert.deepEqual(await attempt(page, 'SetInterWordsText', ['wid4', 'wid5', ' and\t']), { result: 'undefined' });
  assert.equal(await plainText(page), 'Their is a cat and\tIt sat.');
  assert.deepEqual(await read('wid4', 'wid5'), { result: ' and\t' });
  // A gap with a line break builds the break the engine reads back.
  await attempt(page, 'SetInterWordsText', ['wid5', 'wid6', '\r\n']);
  assert.equal(await plainText(page), 'Their is a cat and\tIt\r\nsat.');
  assert.deepEqual(await attempt(page, 'SetWordText', ['wid6', 'stood']), { result: 'undefined' });
  assert.equal(await plainText(page), 'Their is a cat and\tIt\r\nstood.');

  // Missing elements and words in the wrong order fail, so that the engine stops, and change nothing.
  const before = await plainText(page);
  assert.match((await attempt(page, 'SetWordText', ['wid99', 'x'])).threw, /wid99/);
  assert.match((await attempt(page, 'SetInterWordsText', ['wid5', 'wid4', 'x'])).threw, /before/);
  assert.match((await attempt(page, 'SetInterWordsText', ['wid1', 'wid77', 'x'])).threw, /wid77/);
  assert.match((await attempt(page, 'SetPhraseMarginText', ['pl2000', 0, 'x'])).threw, /pl2000/);
  assert.equal(await plainText(page), before);
});

test('phrase margins are the texts before the first and after the last word of a phrase', async () => {
  const { page } = await openEditor(browser);
  const c = fixtures.building[4]; // "(word) !! ok": a leading margin and a phrase without words
  await check(page, c.text, c.words, c.phrases);
  await attempt(page, 'SetPhraseMarginText', ['pl1024', 1, '[']);
  await attempt(page, 'SetPhraseMarginText', ['pl1024', 0, ']]']);
  assert.equal(await plainText(page), '[word]] !! ok');
  await attempt(page, 'SetPhraseMarginText', ['pl1024', 1, '']);
  assert.equal(await plainText(page), 'word]] !! ok');
  // Without words the leading margin is the whole phrase.
  await attempt(page, 'SetPhraseMarginText', ['pl1025', 1, '?']);
  assert.equal(await plainText(page), 'word]] ? ok');
  assert.equal(await page.evaluate(() => window.__pl.structure('pl1024')), 'span#wid1("word") "]]"');
});

test('phrases show their colours and the summary counts the open ones', async () => {
  const { page } = await checkedEditor();
  const looks = () => page.evaluate(() => {
    const out = {};
    for (const id of ['pl1024', 'pl1025', 'pl1027', 'pl1028']) out[id] = document.getElementById(id).className;
    out.counts = ['plCountSpell', 'plCountGrammar', 'plCountEnrich'].map((i) => document.getElementById(i).innerText).join('/');
    return out;
  });
  assert.deepEqual(await looks(), {
    pl1024: 'plPhrase plGrammar', pl1025: 'plPhrase', pl1027: 'plPhrase plSpell', pl1028: 'plPhrase plEnrich', counts: '1/1/1',
  });
  // A redo that leaves the phrase changed, then an undo back to the original text and colour.
  await page.evaluate(() => { SetWordText('wid4', 'dog'); OnUndoRedoPhrase('pl1027', false, 0, false); });
  assert.equal((await looks()).pl1027, 'plPhrase plChanged');
  assert.equal((await looks()).counts, '0/1/1');
  await page.evaluate(() => { SetWordText('wid4', 'cat'); OnUndoRedoPhrase('pl1027', true, 1, true); });
  assert.equal((await looks()).pl1027, 'plPhrase plSpell');
  assert.equal((await looks()).counts, '1/1/1');
  // The engine takes a highlight away with colour 0 and leaves the text alone.
  await page.evaluate(() => OnHighlightPhrase('Their', 'pl1024', 0, 0, null));
  assert.equal((await looks()).pl1024, 'plPhrase');
  assert.equal((await looks()).counts, '1/0/1');
  assert.equal(await plainText(page), SAMPLE.text);
});

test('a new answer replaces the phrases and keeps the words and the text', async () => {
  const { page } = await checkedEditor();
  await page.evaluate(() => {
    window.__pl.state.currentPhraseId = 'pl1028';
    window.external.AddEnrichmentWord('lovely');
  });
  const text = await plainText(page);
  assert.equal(text, 'Their is a cat.\r\nlovely It sat.');
  // A recheck: the answer numbers its phrases from 1024 again.
  await page.evaluate(() => window.__pl.engine.answer([[1024, 'lovely', 3, 17], [1025, 'sat.', 1, 27]]));
  assert.equal(await plainText(page), text);
  // The old phrases are gone, the added word is plain text now, the new phrases wrap their own text.
  assert.equal(await page.evaluate(() => window.__pl.structure('plArea')),
    'span#wid1("Their") " " span#wid2("is") " " span#wid3("a") " " span#wid4("cat") "." br[cr=rn] ' +
    'span#pl1024("lovely") " " span#wid5("It") " " span#pl1025(span#wid6("sat") ".")');
  assert.equal(await page.evaluate(() => document.getElementById('pl1024').className), 'plPhrase plEnrich');
});

test('undo and redo buttons follow the engine and reach it', async () => {
  const { page } = await checkedEditor();
  const disabled = (id) => page.evaluate((i) => document.getElementById(i).disabled, id);
  assert.equal(await disabled('plUndo'), true);
  await page.click('#plUndo', { force: true });
  assert.deepEqual(await calls(page, 'Undo'), []);
  await page.evaluate(() => { EnableUndoButton(true); EnableRedoButton(true); });
  assert.equal(await disabled('plUndo'), false);
  await page.click('#plUndo');
  await page.click('#plRedo');
  assert.equal(await page.evaluate(() => OnExternalKeyDown(90, true)), false); // Ctrl+Z is the page's
  assert.equal(await page.evaluate(() => OnExternalKeyDown(89, true)), false);
  assert.equal((await calls(page, 'Undo')).length, 2);
  assert.equal((await calls(page, 'Redo')).length, 2);
  await page.evaluate(() => EnableRedoButton(false));
  assert.equal(await disabled('plRedo'), true);
  assert.equal(await page.evaluate(() => OnExternalKeyDown(65, false)), true); // other keys go on
});

test('keys typed while another window has the focus go on untouched', async () => {
  const { page, errors } = await checkedEditor();
  await page.evaluate(() => { EnableUndoButton(true); EnableRedoButton(true); });
  await page.click('#wid4'); // the caret in the text, where Enter breaks the line, and the list open
  assert.equal(await visible(page, 'plPopup'), true);
  const press = (key, ctrl) => page.evaluate(([k, c]) => OnExternalKeyDown(k, c), [key, ctrl]);
  const keys = [[27, false, 'Escape'], [90, true, 'Ctrl+Z'], [89, true, 'Ctrl+Y'], [13, false, 'Enter']];

  const refocus = await blurPage(page);
  assert.equal(await page.evaluate(() => document.hasFocus()), false);
  for (const [key, ctrl, name] of keys) assert.equal(await press(key, ctrl), true, name);
  assert.deepEqual(await calls(page, 'Undo'), []);
  assert.deepEqual(await calls(page, 'Redo'), []);
  assert.equal(await plainText(page), SAMPLE.text);
  assert.equal(await visible(page, 'plPopup'), true);

  // Back in the editor, the same keys are the page's.
  await refocus();
  assert.equal(await page.evaluate(() => document.hasFocus()), true);
  for (const [key, ctrl, name] of keys) assert.equal(await press(key, ctrl), false, name);
  assert.equal((await calls(page, 'Undo')).length, 1);
  assert.equal((await calls(page, 'Redo')).length, 1);
  assert.equal(await visible(page, 'plPopup'), false);
  assert.notEqual(await plainText(page), SAMPLE.text); // Enter broke the line
  assert.deepEqual(errors, []);
});

test('the waiting screen and the connection warning', async () => {
  const { page } = await openEditor(browser);
  await page.evaluate(() => Show_WaitingScreen());
  assert.equal(await visible(page, 'plWaiting'), true);
  // The engine shows the waiting screen before it hands over the text.
  await page.evaluate(() => OnInitText('Some text'));
  assert.equal(await visible(page, 'plWaiting'), true);
  await page.evaluate(() => Hide_WaitingScreen());
  assert.equal(await visible(page, 'plWaiting'), false);

  await page.evaluate(() => { Show_WaitingScreen(); Show_ConnectionErrorWarning(); });
  assert.equal(await visible(page, 'plWaiting'), false);
  assert.equal(await visible(page, 'plConnError'), true);
  assert.match(await page.evaluate(() => document.getElementById('plConnError').innerText), /could not reach/);
  await page.click('#plConnRetry');
  assert.equal((await calls(page, 'Recheck')).length, 1);
  assert.equal(await visible(page, 'plConnError'), false);
});

test('server feedback is shown in a frame that runs nothing and cannot reach window.external', async () => {
  const { page, errors } = await openEditor(browser);
  const html = '<p id="said">Thanks for writing with Penlark</p>' +
    '<script>parent.external.Save(); top.__ran = 1;</script>' +
    '<img src="x" onerror="parent.external.Close(); top.__ran = 2">';
  await page.evaluate((h) => ShowServerFeedbackNew('400', '300', h), html);
  const frame = page.frames().find((f) => f !== page.mainFrame());
  await frame.waitForSelector('#said');
  const seen = await page.evaluate(() => {
    const f = document.getElementById('plFeedbackFrame');
    return { sandbox: f.getAttribute('sandbox'), security: f.getAttribute('security'), width: f.offsetWidth, height: f.offsetHeight,
      text: f.contentDocument.getElementById('said').innerText, ran: window.__ran };
  });
  assert.deepEqual(seen, { sandbox: 'allow-same-origin', security: 'restricted', width: 400, height: 300,
    text: 'Thanks for writing with Penlark', ran: undefined });
  assert.equal(await visible(page, 'plFeedback'), true);
  assert.deepEqual(await calls(page, 'Save'), []);
  assert.deepEqual(await calls(page, 'Close'), []);
  // An address is shown by the frame itself (the test lets nothing leave the machine).
  await page.evaluate(() => ShowServerFeedbackNew('200', '100', 'https://feedback.example.invalid/a?b=1'));
  assert.equal(await page.evaluate(() => document.getElementById('plFeedbackFrame').getAttribute('src')),
    'https://feedback.example.invalid/a?b=1');
  await page.click('#plFeedbackClose');
  assert.equal(await visible(page, 'plFeedback'), false);
  assert.deepEqual(errors, []);
});

test('save, close and the window buttons reach the program', async () => {
  const { page } = await checkedEditor({ nextDocument: false });
  for (const id of ['plSave', 'plSaveClose', 'plCancel', 'plCloseX', 'plMinimize', 'plMaximize', 'plDictionary',
    'plTemplates', 'plSettings', 'plHelp', 'plRecheck']) {
    await page.click('#' + id);
  }
  await page.evaluate(() => closePlWindow());
  await page.dispatchEvent('#plTitleBar', 'mousedown');
  await page.dispatchEvent('#plGrip', 'mousedown');
  const names = (await page.evaluate(() => window.__pl.calls.map((c) => c.name)));
  assert.deepEqual(names, ['Save', 'SaveAndClose', 'Close', 'Close', 'Minimize', 'Maximize', 'Dictionary', 'Templates',
    'Settings', 'Help', 'Recheck', 'Close', 'CaptionMouseDown', 'ResizeMouseDown']);
  assert.equal(await visible(page, 'plNext'), false);
});

test('a Word document goes on paragraph by paragraph', async () => {
  const { page } = await checkedEditor({ nextDocument: true });
  assert.equal(await visible(page, 'plNext'), true);
  await page.click('#plNext');
  assert.deepEqual(await page.evaluate(() => window.__pl.calls.map((c) => c.name)), ['Save', 'CheckNextDocText']);
  await page.evaluate(() => { window.__pl.config.nextDocument = false; window.__pl.clear(); });
  await page.click('#plNext');
  assert.deepEqual(await page.evaluate(() => window.__pl.calls.map((c) => c.name)), ['Save', 'CheckNextDocText', 'Close']);
});

test('edit commands keep the text plain', async () => {
  const { page } = await checkedEditor();
  // Select all takes the text only, not the whole page.
  assert.equal(await page.evaluate(() => OnExternalSelectAll(true)), false);
  assert.equal(await page.evaluate(() => String(window.getSelection())), 'Their is a cat.\nIt sat.');
  // A paste goes in as text, line breaks as the engine reads them.
  await page.evaluate(() => {
    const range = document.createRange();
    range.setStart(document.getElementById('wid3').firstChild, 1);
    range.collapse(true);
    window.getSelection().removeAllRanges();
    window.getSelection().addRange(range);
  });
  assert.equal(await page.evaluate(() => OnExternalPaste(true, 'x&lt;b&gt;\r\ny')), false);
  assert.equal(await plainText(page), 'Their is ax<b>\r\ny cat.\r\nIt sat.');
  assert.equal(await page.evaluate(() => document.getElementById('plArea').getElementsByTagName('b').length), 0);
  // Enter breaks the line the same way.
  assert.equal(await page.evaluate(() => OnExternalKeyDown(13, false)), false);
  assert.equal(await plainText(page), 'Their is ax<b>\r\ny\r\n cat.\r\nIt sat.');
  assert.deepEqual(await calls(page, 'NotifyWordData'), [['wid3', 'ax<b>\r\ny', 9], ['wid3', 'ax<b>\r\ny\r\n', 9]]);
  // Outside the text (the replacement box of the suggestion list) the browser pastes as usual.
  await page.evaluate(() => window.getSelection().removeAllRanges());
  assert.equal(await page.evaluate(() => OnExternalPaste(true, 'z')), true);
  for (const command of ['OnExternalCut', 'OnExternalCopy', 'OnExternalDelete']) {
    assert.deepEqual(await attempt(page, command, [true]), { result: true });
  }
});

test('edit commands and the browser\'s own paste in Internet Explorer 6 to 8', async () => {
  const { page, errors } = await checkedEditor({ clipboardText: 'q<i>\r\nr' }, true);
  const caretAfter = (id, offset) => page.evaluate(([i, o]) => {
    const range = document.createRange(); // the test's own, not the page's
    range.setStart(document.getElementById(i).firstChild, o);
    range.collapse(true);
    window.__pl.nativeSelection().removeAllRanges();
    window.__pl.nativeSelection().addRange(range);
  }, [id, offset]);
  // Select all through body.createTextRange.
  assert.equal(await page.evaluate(() => OnExternalSelectAll(true)), false);
  assert.equal(await page.evaluate(() => String(window.__pl.nativeSelection())), 'Their is a cat.\nIt sat.');
  // The program's paste and Enter through document.selection and pasteHTML, as text.
  await caretAfter('wid3', 1);
  assert.equal(await page.evaluate(() => OnExternalPaste(true, 'x&lt;b&gt;\r\ny')), false);
  assert.equal(await plainText(page), 'Their is ax<b>\r\ny cat.\r\nIt sat.');
  assert.equal(await page.evaluate(() => OnExternalKeyDown(13, false)), false);
  assert.equal(await plainText(page), 'Their is ax<b>\r\ny\r\n cat.\r\nIt sat.');
  assert.equal(await page.evaluate(() => document.getElementById('plCaretMark')), null);
  // The browser's own paste (the program did not take the keys): window.clipboardData, the default
  // prevented through window.event.returnValue.
  await caretAfter('wid1', 5);
  const pasted = await page.evaluate(() =>
    document.getElementById('plArea').dispatchEvent(new Event('paste', { bubbles: true, cancelable: true })));
  assert.equal(pasted, false);
  assert.deepEqual(await page.evaluate(() => window.__pl.clipboardReads), ['Text']);
  assert.equal(await plainText(page), 'Theirq<i>\r\nr is ax<b>\r\ny\r\n cat.\r\nIt sat.');
  assert.equal(await page.evaluate(() => document.getElementById('plArea').getElementsByTagName('i').length), 0);
  // Outside the text the browser pastes as usual.
  await page.evaluate(() => window.__pl.nativeSelection().removeAllRanges());
  assert.equal(await page.evaluate(() => OnExternalPaste(true, 'z')), true);
  assert.deepEqual(errors, []);
});

test('ResetEditor empties a hidden editor for the next text', async () => {
  const { page } = await checkedEditor();
  await page.evaluate(() => {
    EnableUndoButton(true);
    Show_WaitingScreen();
    Show_ConnectionErrorWarning();
    ShowServerFeedbackNew('200', '100', 'hi');
    document.getElementById('pl1027').click();
  });
  assert.equal(await visible(page, 'plPopup'), true);
  await page.evaluate(() => ResetEditor());
  assert.equal(await plainText(page), '');
  for (const id of ['plPopup', 'plWaiting', 'plConnError', 'plFeedback']) assert.equal(await visible(page, id), false, id);
  assert.equal(await page.evaluate(() => document.getElementById('plUndo').disabled), true);
  assert.equal(await page.evaluate(() => document.getElementById('plCountSpell').innerText), '0');
  // And it takes the next text as a new one.
  await check(page, 'new text', [[1, 'new', 0], [2, 'text', 4]], [[1024, 'text', 1, 4]]);
  assert.equal(await page.evaluate(() => window.__pl.structure('plArea')), 'span#wid1("new") " " span#pl1024(span#wid2("text"))');
});

test('the sample text, the dictionary card and the page load', async () => {
  const { page } = await openEditor(browser, { config: { shortcutKey: 0 } });
  // GetShortcutKey fails without a hotkey; the page still loads and reports it once.
  assert.deepEqual(await calls(page, 'NotifyOnLoadDone'), [[]]);
  await page.evaluate(() => OnInitText('!@#SHOW_SAMPLE_TEXT!@#'));
  assert.match(await plainText(page), /^Welcome to Penlark Kestrow\. Their is a few mistake/);
  await page.evaluate(() => OnInitTranslator('house', 'Haus\r\nder Hausbau'));
  assert.equal(await visible(page, 'plTranslator'), true);
  assert.equal(await page.evaluate(() => document.getElementById('plTranslatorWord').innerText), 'house');
  assert.equal(await page.evaluate(() => OnExternalKeyDown(27, false)), false);
  assert.equal(await visible(page, 'plTranslator'), false);

  const withKey = await openEditor(browser, { config: { shortcutKey: 113 } });
  assert.match(await withKey.page.evaluate(() => document.getElementById('plRecheck').title), /F2/);
});
