// Runs in a page before its own scripts (after the stand-in for window.external): what Internet Explorer
// 6 to 8 give a page instead of the standard calls, for the page's branches that use them, and the
// guard that makes a page script fail when it uses what those browsers lack.
//   window.__plIeGuard.installOldBrowser(clipboardText)  with window.__plOldBrowser set: the old calls
//   window.__plIeGuard.poison(pageScripts)               the guard, for the scripts whose URL matches
(function () {
  'use strict';
  // Internet Explorer 6 to 8, as far as the page's branches for them reach (openEditor's oldBrowser):
  // attachEvent, whose handlers get no argument but find window.event (srcElement, keyCode, returnValue
  // and cancelBubble in place of target, preventDefault and stopPropagation); window.clipboardData; and
  // document.selection with a small TextRange (parentElement, pasteHTML, moveToElementText, collapse,
  // select) and body.createTextRange, in place of window.getSelection and document.createRange. Set up
  // before the poisoning below, with the originals kept, since the page's stack is beneath every call.
  function installOldBrowser(clipboardText) {
    const clipboardReads = [];
    const attachedEvents = [];
    const nativeSelection = window.getSelection.bind(window);
    if (!window.__plOldBrowser) return { clipboardReads, attachedEvents, nativeSelection };
    const addListener = EventTarget.prototype.addEventListener;
    const createRange = Document.prototype.createRange;
    const nativeEvent = Object.getOwnPropertyDescriptor(window, 'event').get;
    let current;
    function ieEvent(e) {
      return {
        type: e.type,
        srcElement: e.target,
        keyCode: e.keyCode,
        ctrlKey: e.ctrlKey,
        shiftKey: e.shiftKey,
        altKey: e.altKey,
        button: e.button,
        clientX: e.clientX,
        clientY: e.clientY,
        set returnValue(v) { if (v === false) e.preventDefault(); },
        set cancelBubble(v) { if (v) e.stopPropagation(); },
      };
    }
    // Inline handlers (the enrichment words' onclick) see the event being dispatched, as in IE.
    Object.defineProperty(window, 'event', {
      configurable: true,
      get() {
        if (current) return current;
        const e = nativeEvent.call(window);
        return e ? ieEvent(e) : undefined;
      },
    });
    // An attachEvent handler's answer does not cancel anything: the page must set returnValue.
    function attachEvent(name, handler) {
      attachedEvents.push(String(name));
      addListener.call(this, String(name).replace(/^on/, ''), (e) => {
        const previous = current;
        current = ieEvent(e);
        try {
          handler.call(window);
        } finally {
          current = previous;
        }
      });
      return true;
    }
    Element.prototype.attachEvent = attachEvent;
    Document.prototype.attachEvent = attachEvent;
    window.attachEvent = attachEvent;

    function TextRange(range) { this.range = range; }
    TextRange.prototype.parentElement = function () {
      const n = this.range.commonAncestorContainer;
      return n.nodeType === 1 ? n : n.parentNode;
    };
    TextRange.prototype.pasteHTML = function (html) {
      this.range.deleteContents();
      const fragment = this.range.createContextualFragment(String(html));
      const last = fragment.lastChild;
      this.range.insertNode(fragment);
      if (last) this.range.setStartAfter(last);
      this.range.collapse(true);
    };
    TextRange.prototype.moveToElementText = function (element) { this.range.selectNodeContents(element); };
    TextRange.prototype.collapse = function (toStart) { this.range.collapse(toStart !== false); };
    TextRange.prototype.select = function () {
      const s = nativeSelection();
      s.removeAllRanges();
      s.addRange(this.range);
    };
    Object.defineProperty(TextRange.prototype, 'text', { get() { return this.range.toString(); } });
    const selection = {
      createRange() {
        const s = nativeSelection();
        if (s.rangeCount) return new TextRange(s.getRangeAt(0).cloneRange());
        const r = createRange.call(document);
        r.selectNodeContents(document.body);
        r.collapse(true);
        return new TextRange(r);
      },
      empty() { nativeSelection().removeAllRanges(); },
    };
    Object.defineProperty(document, 'selection', { configurable: true, value: selection });
    HTMLBodyElement.prototype.createTextRange = function () {
      const r = createRange.call(document);
      r.selectNodeContents(this);
      return new TextRange(r);
    };
    Object.defineProperty(window, 'getSelection', { configurable: true, writable: true, value: undefined });
    window.clipboardData = {
      getData(format) {
        clipboardReads.push(format);
        return format === 'Text' ? clipboardText() : null;
      },
      setData() { return false; },
    };
    return { clipboardReads, attachedEvents, nativeSelection };
  }
  // What the old engines lack fails when the page's own scripts use it (the test tools keep it): the
  // scripts whose address matches pageScripts.
  function poison(pageScripts) {
    const fromPage = () => pageScripts.test(new Error().stack);
    const lacking = (name) => new TypeError(name + ' is not available in Internet Explorer 6 to 8');
    const lacks = [
      [Array.prototype, ['indexOf', 'lastIndexOf', 'forEach', 'map', 'filter', 'reduce', 'reduceRight', 'some', 'every', 'find', 'includes']],
      [Array, ['isArray']],
      [String.prototype, ['trim', 'trimStart', 'trimEnd', 'includes', 'startsWith', 'endsWith', 'padStart', 'repeat']],
      [Object, ['keys', 'create', 'defineProperty']],
      [Date, ['now']],
      [Function.prototype, ['bind']],
      [JSON, ['stringify', 'parse']],
      [EventTarget.prototype, ['addEventListener', 'removeEventListener']],
      [Node.prototype, ['textContent']],
      [Element.prototype, ['classList', 'querySelector', 'querySelectorAll', 'getElementsByClassName']],
      [Document.prototype, ['querySelector', 'querySelectorAll', 'getElementsByClassName']],
    ];
    if (window.__plOldBrowser) lacks.push([Document.prototype, ['createRange']]);
    const defineProperty = Object.defineProperty;
    const describe = Object.getOwnPropertyDescriptor;
    for (const [owner, names] of lacks) {
      for (const name of names) {
        const d = describe(owner, name);
        if (!d) continue;
        if (typeof d.value === 'function') {
          const original = d.value;
          defineProperty(owner, name, { ...d, value: function () {
            if (fromPage()) throw lacking(name);
            return original.apply(this, arguments);
          } });
        } else if (d.get) {
          const get = d.get;
          const set = d.set;
          defineProperty(owner, name, { ...d,
            get: function () { if (fromPage()) throw lacking(name); return get.call(this); },
            set: set && function (v) { if (fromPage()) throw lacking(name); return set.call(this, v); } });
        }
      }
    }
  }
  window.__plIeGuard = { installOldBrowser, poison };
})();
