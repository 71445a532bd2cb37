// Runs in the page before its own scripts. It puts in place of window.external a stand-in that records
// every call and property read, a VBArray shim for the SAFEARRAYs the program hands over, and a small
// engine double that rewrites phrases, undoes and redoes them through the page functions the real engine
// calls. Last it removes from the page's world what Internet Explorer 6 to 8 do not have, so that a page
// script that uses any of it fails here.
(function () {
  'use strict';
  const slice = Array.prototype.slice;
  const stringify = JSON.stringify;
  const calls = [];
  const config = {
    recheck: true,
    nextDocument: false,
    shortcutKey: 113,
    clipboardText: null,  // what window.clipboardData holds as "Text" (old browser)
    // phrase element id -> { original, grammar, spelling, thesaurus, enrichment }
    options: {},
  };
  const state = { currentPhraseId: null, linkPhraseId: null, undo: [], redo: [], originals: {}, colours: {} };

  function record(name, args) {
    calls.push({ name, args: slice.call(args) });
  }

  // What a SAFEARRAY of VARIANT looks like to JScript: an opaque value that only VBArray opens.
  function SafeArray(items) {
    this.__safearray = items.slice();
  }
  function VBArray(safeArray) {
    if (!(safeArray instanceof SafeArray)) throw new TypeError('VBArray expected');
    this.items = safeArray.__safearray.slice();
  }
  VBArray.prototype.toArray = function () { return this.items.slice(); };
  VBArray.prototype.lbound = function () { return 0; };
  VBArray.prototype.ubound = function () { return this.items.length - 1; };
  VBArray.prototype.getItem = function (i) { return this.items[i]; };
  VBArray.prototype.dimensions = function () { return 1; };

  function encode(text) {
    return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  }

  function el(id) { return document.getElementById(id); }

  function wordElementsOf(phrase) {
    const spans = phrase.getElementsByTagName('span');
    const list = [];
    for (let i = 0; i < spans.length; i++) if (/^wid\d+$/.test(spans[i].id)) list.push(spans[i]);
    return list;
  }

  function margins(phrase) {
    const words = wordElementsOf(phrase);
    if (!words.length) return { leading: PlText.readAll(phrase), trailing: '' };
    return {
      leading: PlText.textBetween(phrase, PlText.startOf(phrase), PlText.pointBefore(words[0]), false),
      trailing: PlText.textBetween(phrase, PlText.pointAfter(words[words.length - 1]), null, false),
    };
  }

  // The engine's phrase rewrite, through the page functions only: the first token goes into the first
  // word, the rest of the text into the gap after it (or the trailing margin), every other word and gap
  // is emptied, and so is the leading margin.
  function rewritePhrase(id, newText) {
    const phrase = el(id);
    if (!phrase) return false;
    const before = PlText.readAll(phrase);
    const steps = [];
    const words = wordElementsOf(phrase);
    const m = margins(phrase);
    if (!words.length) {
      SetPhraseMarginText(id, 1, newText);
      steps.push({ kind: 'margin', leading: 1, old: before, now: newText });
    } else {
      const token = /^\S*/.exec(newText)[0];
      let rest = newText.substr(token.length);
      const first = words[0].id;
      const oldFirst = GetWordText(first);
      if (oldFirst !== token) {
        SetWordText(first, token);
        steps.push({ kind: 'word', id: first, old: oldFirst, now: token });
      }
      let restEmpty = true;
      for (let i = 1; i < words.length; i++) if (GetWordText(words[i].id)) restEmpty = false;
      for (let i = 1; i < words.length; i++) {
        const a = words[i - 1].id;
        const b = words[i].id;
        const gap = GetInterWordsText(a, b);
        if (i === 1 && !restEmpty && rest) {
          if (gap !== rest) {
            SetInterWordsText(a, b, rest);
            steps.push({ kind: 'gap', after: a, before: b, old: gap, now: rest });
          }
          rest = '';
        } else if (gap) {
          SetInterWordsText(a, b, '');
          steps.push({ kind: 'gap', after: a, before: b, old: gap, now: '' });
        }
        const text = GetWordText(b);
        if (text) {
          SetWordText(b, '');
          steps.push({ kind: 'word', id: b, old: text, now: '' });
        }
      }
      if (rest !== m.trailing) {
        SetPhraseMarginText(id, 0, rest);
        steps.push({ kind: 'margin', leading: 0, old: m.trailing, now: rest });
      }
      if (m.leading) {
        SetPhraseMarginText(id, 1, '');
        steps.push({ kind: 'margin', leading: 1, old: m.leading, now: '' });
      }
    }
    state.undo.push({ id, before, after: newText, steps });
    if (state.undo.length === 1) EnableUndoButton(true);
    return true;
  }

  function applySteps(action, which) {
    for (let i = action.steps.length - 1; i >= 0; i--) {
      const s = action.steps[i];
      const text = s[which];
      if (s.kind === 'word') SetWordText(s.id, text);
      else if (s.kind === 'gap') SetInterWordsText(s.after, s.before, text);
      else SetPhraseMarginText(action.id, s.leading, text);
    }
  }

  function undoOrRedo(isUndo) {
    const from = isUndo ? state.undo : state.redo;
    const to = isUndo ? state.redo : state.undo;
    if (!from.length) return;
    const action = from.pop();
    if (!from.length) (isUndo ? EnableUndoButton : EnableRedoButton)(false);
    if (!el(action.id)) return;
    to.push(action);
    if (to.length === 1) (isUndo ? EnableRedoButton : EnableUndoButton)(true);
    applySteps(action, isUndo ? 'old' : 'now');
    const text = isUndo ? action.before : action.after;
    const original = state.originals[action.id];
    const back = text === original;
    OnUndoRedoPhrase(action.id, isUndo, back ? state.colours[action.id] : 0, back);
  }

  function enrichmentSpan(listId, j, text) {
    return '<span id="' + listId + j + '" class="purpleClass" onclick="plEnrichRClicked(id)" ' +
      'oncontextmenu="plEnrichRClicked(id)" >' + encode(text) + '</span>';
  }

  function enrichmentHtml(listId, texts) {
    let html = '';
    for (let j = 1; j <= texts.length; j++) {
      html += enrichmentSpan(listId, j, texts[j - 1]);
      if (j <= texts.length - 2) html += ', ';
      else if (j === texts.length - 1) html += ' and ';
    }
    return html ? html + '&nbsp' : html;
  }

  function listEntries(listId) {
    const texts = [];
    for (let j = 1; el(listId + j); j++) texts.push(el(listId + j).innerText);
    return texts;
  }

  function optionsFor(id) {
    const key = String(state.linkPhraseId || '').replace(/enrich.*$/, '');
    return config.options[key] || config.options[id] || {};
  }

  function safeArrayProperty(name, list) {
    return {
      get() {
        calls.push({ name, args: [], get: true });
        return new SafeArray(optionsFor(state.currentPhraseId)[list] || []);
      },
    };
  }

  const external = {
    NotifyOnLoadDone() { record('NotifyOnLoadDone', arguments); },
    NotifyLink(id) { record('NotifyLink', arguments); state.currentPhraseId = state.linkPhraseId = id; },
    NotifyLinkContext(id) { record('NotifyLinkContext', arguments); state.currentPhraseId = state.linkPhraseId = id; },
    Save() { record('Save', arguments); },
    SaveAndClose() { record('SaveAndClose', arguments); },
    Close() { record('Close', arguments); },
    CaptionMouseDown() { record('CaptionMouseDown', arguments); },
    Minimize() { record('Minimize', arguments); },
    Maximize() { record('Maximize', arguments); },
    Dictionary() { record('Dictionary', arguments); },
    Templates() { record('Templates', arguments); },
    Redo() { record('Redo', arguments); undoOrRedo(false); },
    Undo() { record('Undo', arguments); undoOrRedo(true); },
    AddWordToDictionary() {
      record('AddWordToDictionary', arguments);
      const word = PlText.readAll(el(state.currentPhraseId)).replace(/[.,;:!?]$/, '');
      const found = PlText.scan(el('plArea')).phrases;
      for (let i = 0; i < found.length; i++) {
        if (found[i].text.replace(/[.,;:!?]$/, '') === word) OnHighlightPhrase(found[i].text, 'pl' + found[i].number, 0, found[i].pos, null);
      }
    },
    UpdatePhraseText(text) { record('UpdatePhraseText', arguments); rewritePhrase(state.currentPhraseId, text); },
    AddEnrichmentWord(word) {
      record('AddEnrichmentWord', arguments);
      const phraseId = state.currentPhraseId;
      const listId = phraseId + 'enrich';
      if (!el(listId)) {
        if (!el(phraseId)) return;
        el(phraseId).insertAdjacentHTML('beforebegin', '<span id="' + listId + '"></span>');
      }
      const texts = listEntries(listId);
      texts.push(word);
      el(listId).innerHTML = enrichmentHtml(listId, texts);
    },
    DeleteEnrichmentWord() {
      record('DeleteEnrichmentWord', arguments);
      const id = String(state.currentPhraseId);
      const at = id.search(/enrich/);
      if (at < 0) return;
      const listId = id.substr(0, at + 6);
      const k = parseInt(id.substr(listId.length), 10);
      if (!el(listId) || !el(id)) return;
      el(id).id = 'Dummy';
      for (let m = k + 1; el(listId + m); m++) el(listId + m).id = listId + (m - 1);
      el(listId).innerHTML = enrichmentHtml(listId, listEntries(listId));
    },
    Settings() { record('Settings', arguments); },
    Help() { record('Help', arguments); },
    Recheck() { record('Recheck', arguments); return config.recheck; },
    CheckText(text, start) { record('CheckText', arguments); return config.recheck; },
    NotifyWordData(id, text, position) { record('NotifyWordData', arguments); },
    NotifyDeletedWord(id) { record('NotifyDeletedWord', arguments); },
    GetShortcutKey() {
      record('GetShortcutKey', arguments);
      if (!config.shortcutKey) throw new Error('E_FAIL');
      return config.shortcutKey;
    },
    EnableHotkeyRecheck(enabled) { record('EnableHotkeyRecheck', arguments); },
    AddStatistics(message) { record('AddStatistics', arguments); },
    AddLog(severity, message) { record('AddLog', arguments); },
    NotifyPlainPhraseClicked(oldPhrase, newPhrase) { record('NotifyPlainPhraseClicked', arguments); },
    IsNextDocTextExist() { record('IsNextDocTextExist', arguments); return config.nextDocument; },
    CheckNextDocText() { record('CheckNextDocText', arguments); return config.nextDocument; },
    ResizeMouseDown() { record('ResizeMouseDown', arguments); },
    PhraseLanguageType(id) { record('PhraseLanguageType', arguments); state.currentPhraseId = id; return 0; },
    PhraseSuggestionCode(id, suggestion) { record('PhraseSuggestionCode', arguments); state.currentPhraseId = id; return -1; },
    GetUserID() { record('GetUserID', arguments); return '0'; },
    OpenDefaultBrowser(url) { record('OpenDefaultBrowser', arguments); },
    OpenHtmlWindow() { record('OpenHtmlWindow', arguments); },
    OpenUrlWindow() { record('OpenUrlWindow', arguments); },
    SetMinSize(width, height) { record('SetMinSize', arguments); },
    Paste() { record('Paste', arguments); },
  };
  Object.defineProperty(external, 'PhraseOriginalText', {
    get() {
      calls.push({ name: 'PhraseOriginalText', args: [], get: true });
      const original = optionsFor(state.currentPhraseId).original;
      return original === undefined ? null : original;
    },
  });
  Object.defineProperty(external, 'PhraseGrammerOptions', safeArrayProperty('PhraseGrammerOptions', 'grammar'));
  Object.defineProperty(external, 'PhraseSpellingOptions', safeArrayProperty('PhraseSpellingOptions', 'spelling'));
  Object.defineProperty(external, 'PhraseThesaurusOptions', safeArrayProperty('PhraseThesaurusOptions', 'thesaurus'));
  Object.defineProperty(external, 'PhraseEnrichmentOptions', safeArrayProperty('PhraseEnrichmentOptions', 'enrichment'));

  // The engine's side of a check: the page functions it calls, in its order, with its encodings.
  const engine = {
    check(text, words, phrases) {
      OnInitText(encode(text).replace(/\u00a0/g, ' '));
      for (let i = 0; i < words.length; i++) OnAssignIdToWord(encode(words[i][1]), 'wid' + words[i][0], words[i][2], null);
      OnAssignIdToWordsDone();
      engine.answer(phrases);
    },
    answer(phrases) {
      OnCheckTextDone(0, phrases.length);
      state.undo = [];
      state.redo = [];
      for (let i = 0; i < phrases.length; i++) {
        const [id, text, colour, start] = phrases[i];
        state.originals['pl' + id] = text;
        state.colours['pl' + id] = colour;
        OnHighlightPhrase(encode(text), 'pl' + id, colour, start, null);
      }
      OnHighlightPhrasesDone();
    },
    encode,
  };

  // The structure of an element's content as the engine sees it: tags, ids, cr and the tabs class, text
  // runs merged.
  function structure(node) {
    const out = [];
    let text = null;
    for (let n = node.firstChild; n; n = n.nextSibling) {
      if (n.nodeType === 3) {
        text = (text || '') + n.nodeValue;
        continue;
      }
      if (text !== null) { out.push(stringify(text)); text = null; }
      if (n.nodeType !== 1) continue;
      let tag = n.nodeName.toLowerCase();
      if (n.id) tag += '#' + n.id;
      if (n.getAttribute('cr') !== null) tag += '[cr=' + n.getAttribute('cr') + ']';
      if (String(n.className).toLowerCase() === 'tabs') tag += '.tabs';
      out.push(n.firstChild ? tag + '(' + structure(n) + ')' : tag);
    }
    if (text !== null) out.push(stringify(text));
    return out.join(' ');
  }
  function structureOfHtml(html) {
    const holder = document.createElement('div');
    holder.innerHTML = html;
    return structure(holder);
  }

  // The old browser's stand-ins for what the page's branches for Internet Explorer use (ieguard.js).
  const oldBrowser = window.__plIeGuard.installOldBrowser(() => config.clipboardText);
  const { clipboardReads, attachedEvents, nativeSelection } = oldBrowser;

  window.external = external;
  window.VBArray = VBArray;
  window.__pl = {
    calls,
    config,
    state,
    engine,
    SafeArray,
    structure: (id) => structure(el(id)),
    structureOfHtml,
    callsNamed(name) {
      const out = [];
      for (let i = 0; i < calls.length; i++) if (calls[i].name === name) out.push(calls[i].args);
      return out;
    },
    clear() { calls.length = 0; },
    // The browser's own selection (an old browser's page has only document.selection), the formats
    // the page read from window.clipboardData, and the events it attached with attachEvent.
    nativeSelection,
    clipboardReads,
    attachedEvents,
  };
  // What the old engines lack fails when the editor page's own scripts use it.
  window.__plIeGuard.poison(/\/gui\/[^/:]+\.js/);
})();
