/*
 * The editor page: the checked text with its highlighted phrases, the suggestion list, undo and redo,
 * save and close. The engine drives the page through the global functions at the end of this file and
 * hears from it through window.external.
 *
 * Every text that comes from the engine (the user's text, words, phrases, suggestions, the dictionary
 * translation) enters the page as text nodes, never as markup. Html from the server is shown only in a
 * frame that runs no script and cannot reach window.external.
 *
 * Written for Internet Explorer 6 to 8: ES3 only, attachEvent (with on... handlers as the fallback),
 * innerText/nodeValue, no JSON.
 */
var PlEditor = (function () {
    var SAMPLE_MARK = "!@#SHOW_SAMPLE_TEXT!@#";
    var SAMPLE_TEXT = "Welcome to Penlark Kestrow. Their is a few mistake in this sentense, and " +
        "Penlark will show you each one.\r\n\r\nClick a highlighted word to see what Penlark suggests, " +
        "then pick the one you like. Press Recheck to check the text again.";
    var KIND = {
        1: { cls: "plSpell", label: "Spelling" },
        2: { cls: "plGrammar", label: "Grammar" },
        3: { cls: "plEnrich", label: "Style" }
    };
    var VK_ENTER = 13, VK_ESCAPE = 27, VK_Y = 89, VK_Z = 90;

    var doc = document;
    var area = null;
    var wordWalk = null;
    var phraseWalk = null;
    var phrases = {};       /* phrase element id -> { colour, original, state: "open" | "changed" | "ignored" | "plain" } */
    var words = {};         /* word element id, as the engine gave it -> the text the page last knew */
    var deletedWords = {};  /* word element ids already reported as deleted */
    var popupFor = null;    /* element id the suggestion list is open for */
    var undoEnabled = false;
    var redoEnabled = false;
    var waitingTimer = null;
    var waitingDots = 0;

    /* --- small helpers --------------------------------------------------------------------------- */

    function has(map, key) {
        return Object.prototype.hasOwnProperty.call(map, key);
    }

    function byId(id) {
        return id ? doc.getElementById(String(id)) : null;
    }

    function inArea(node) {
        return node && area && PlText.contains(area, node) && node !== area;
    }

    function ext() {
        return window.external;
    }

    /* Runs a call into the program; a failure is logged, never shown to the writer as a script error. */
    function safely(what, fn) {
        try {
            return fn();
        } catch (e) {
            log(2, what + " failed: " + (e && e.message ? e.message : String(e)));
            return undefined;
        }
    }

    function log(severity, message) {
        try {
            ext().AddLog(severity, "Editor page: " + message);
        } catch (ignored) {
            /* no program to tell */
        }
    }

    function listen(element, type, handler) {
        if (element.attachEvent) {
            element.attachEvent("on" + type, function () {
                return handler.call(element, window.event);
            });
        } else {
            element["on" + type] = function (e) {
                return handler.call(element, e || window.event);
            };
        }
    }

    function cancel(e) {
        if (!e) {
            return false;
        }
        if (e.preventDefault) {
            e.preventDefault();
        }
        if (e.stopPropagation) {
            e.stopPropagation();
        }
        e.returnValue = false;
        e.cancelBubble = true;
        return false;
    }

    function targetOf(e) {
        return e ? (e.target || e.srcElement) : null;
    }

    function show(element, visible) {
        element.style.display = visible ? "block" : "none";
    }

    function isShown(element) {
        return element.style.display === "block";
    }

    function setText(element, text) {
        PlText.setText(element, text === null || text === undefined ? "" : String(text));
    }

    function hasClass(element, cls) {
        return new RegExp("(^|\\s)" + cls + "(\\s|$)").test(String(element.className || ""));
    }

    function addClass(element, cls) {
        if (!hasClass(element, cls)) {
            element.className = element.className ? element.className + " " + cls : cls;
        }
    }

    function removeClass(element, cls) {
        element.className = (" " + element.className + " ").replace(" " + cls + " ", " ").replace(/^\s+|\s+$/g, "");
    }

    function make(tag, cls, text) {
        var element = doc.createElement(tag);
        if (cls) {
            element.className = cls;
        }
        if (text !== undefined && text !== null) {
            element.appendChild(doc.createTextNode(String(text)));
        }
        return element;
    }

    /* The texts of a SAFEARRAY the program hands over (through VBArray, as JScript reads them). */
    function arrayOf(safeArray) {
        var items, out = [], i;
        if (safeArray === null || safeArray === undefined) {
            return out;
        }
        try {
            items = new VBArray(safeArray).toArray();
        } catch (e) {
            return out;
        }
        for (i = 0; i < items.length; i += 1) {
            if (items[i] !== null && items[i] !== undefined && String(items[i]) !== "") {
                out.push(String(items[i]));
            }
        }
        return out;
    }

    /* --- phrases and their look ------------------------------------------------------------------ */

    function kindOf(colour) {
        return has(KIND, colour) ? KIND[colour] : (colour > 0 ? KIND[2] : null);
    }

    function phraseText(id) {
        var element = byId(id);
        return element ? PlText.readAll(element) : "";
    }

    function applyLook(id) {
        var element = byId(id), info = phrases[id], kind;
        if (!element || !info) {
            return;
        }
        kind = kindOf(info.colour);
        if (info.state === "open" && kind) {
            element.className = "plPhrase " + kind.cls;
        } else if (info.state === "changed") {
            element.className = "plPhrase plChanged";
        } else {
            element.className = "plPhrase";
        }
    }

    function refreshSummary() {
        var counts = { 1: 0, 2: 0, 3: 0 }, id, info, colour, total;
        for (id in phrases) {
            if (has(phrases, id)) {
                info = phrases[id];
                if (info.state === "open" && info.colour > 0 && byId(id)) {
                    colour = info.colour > 3 ? 2 : info.colour;
                    counts[colour] += 1;
                }
            }
        }
        setText(byId("plCountSpell"), counts[1]);
        setText(byId("plCountGrammar"), counts[2]);
        setText(byId("plCountEnrich"), counts[3]);
        total = counts[1] + counts[2] + counts[3];
        byId("plSummary").className = total ? "plSummary" : "plSummary plAllDone";
    }

    function status(text) {
        setText(byId("plStatusText"), text || "");
    }

    /* Removes the phrases of an earlier answer: their words stay, enrichment words become plain text. */
    function clearPhrases() {
        var spans = area.getElementsByTagName("span"), list = [], i, span, id;
        for (i = 0; i < spans.length; i += 1) {
            list.push(spans[i]);
        }
        for (i = 0; i < list.length; i += 1) {
            span = list[i];
            id = String(span.id || "");
            if (!PlText.contains(area, span)) {
                continue;
            }
            if (/^pl\d+enrich$/.test(id)) {
                span.parentNode.replaceChild(doc.createTextNode(PlText.readAll(span)), span);
            } else if (/^pl\d+$/.test(id)) {
                PlText.unwrap(span);
            }
        }
        phrases = {};
        closePopup();
    }

    /* --- the suggestion list ----------------------------------------------------------------------- */

    function closePopup() {
        var popup = byId("plPopup");
        if (popup) {
            show(popup, false);
            PlText.removeAll(popup);
        }
        if (popupFor && byId(popupFor)) {
            removeClass(byId(popupFor), "plActive");
        }
        popupFor = null;
    }

    /* Places the list under (or above) an element of the text. */
    function placePopup(popup, anchor) {
        var frame = byId("plAreaFrame"), left = 0, top = 0, n = anchor, room, height;
        while (n && n !== frame) {
            left += n.offsetLeft;
            top += n.offsetTop;
            n = n.offsetParent;
        }
        left -= frame.scrollLeft;
        top -= frame.scrollTop;
        popup.style.left = "0px";
        popup.style.top = "0px";
        show(popup, true);
        height = popup.offsetHeight;
        room = frame.clientHeight - (top + anchor.offsetHeight);
        left = Math.max(4, Math.min(left, frame.clientWidth - popup.offsetWidth - 4));
        top = room > height + 8 || top < height + 8 ? top + anchor.offsetHeight + 6 : top - height - 6;
        popup.style.left = (frame.offsetLeft + left) + "px";
        popup.style.top = (frame.offsetTop + Math.max(4, top)) + "px";
    }

    function addItem(list, text, action) {
        var item = make("a", "plItem", text);
        item.href = "#";
        listen(item, "click", function (e) {
            action(text);
            return cancel(e);
        });
        list.appendChild(item);
        return item;
    }

    function addSection(popup, title, options, action) {
        var section, list, i;
        if (!options.length) {
            return;
        }
        section = make("div", "plSection");
        section.appendChild(make("div", "plSectionTitle", title));
        list = make("div", "plItems");
        for (i = 0; i < options.length; i += 1) {
            addItem(list, options[i], action);
        }
        section.appendChild(list);
        popup.appendChild(section);
    }

    function addAction(bar, text, action) {
        var button = make("a", "plAction", text);
        button.href = "#";
        listen(button, "click", function (e) {
            action();
            return cancel(e);
        });
        bar.appendChild(button);
    }

    function openPhrase(id) {
        var element = byId(id), info = phrases[id], popup = byId("plPopup"), original, grammar, spelling,
            thesaurus, enrichment, head, kind, bar, box, input, go, none;
        if (!element || !info) {
            return;
        }
        closePopup();
        safely("NotifyLinkContext", function () { ext().NotifyLinkContext(id); });
        original = safely("PhraseOriginalText", function () { return ext().PhraseOriginalText; });
        grammar = arrayOf(safely("PhraseGrammerOptions", function () { return ext().PhraseGrammerOptions; }));
        spelling = arrayOf(safely("PhraseSpellingOptions", function () { return ext().PhraseSpellingOptions; }));
        thesaurus = arrayOf(safely("PhraseThesaurusOptions", function () { return ext().PhraseThesaurusOptions; }));
        enrichment = arrayOf(safely("PhraseEnrichmentOptions", function () { return ext().PhraseEnrichmentOptions; }));

        kind = kindOf(info.colour);
        head = make("div", "plPopupHead " + (kind ? kind.cls + "Head" : "plPlainHead"));
        head.appendChild(make("span", "plPopupKind", kind ? kind.label : "Word"));
        head.appendChild(make("span", "plPopupOriginal",
            original === null || original === undefined || original === "" ? phraseText(id) : original));
        popup.appendChild(head);

        addSection(popup, "Suggested change", grammar, function (text) { accept(id, text); });
        addSection(popup, "Did you mean", spelling, function (text) { accept(id, text); });
        addSection(popup, "Other words", thesaurus, function (text) { accept(id, text); });
        addSection(popup, "Add a word before it", enrichment, function (text) { enrich(id, text); });
        if (!grammar.length && !spelling.length && !thesaurus.length && !enrichment.length) {
            none = make("div", "plNone", "No suggestions for this word.");
            popup.appendChild(none);
        }

        bar = make("div", "plActions");
        if (info.state === "open" && info.colour > 0) {
            addAction(bar, "Ignore", function () { ignore(id); });
        }
        if (info.colour === 1 || spelling.length) {
            addAction(bar, "Add to dictionary", function () { addToDictionary(id); });
        }
        if (bar.firstChild) {
            popup.appendChild(bar);
        }

        box = make("div", "plReplace");
        input = doc.createElement("input");
        input.type = "text";
        input.id = "plReplaceInput";
        input.className = "plReplaceInput";
        input.value = phraseText(id);
        go = make("button", "plButton plReplaceGo", "Replace");
        listen(go, "click", function (e) {
            accept(id, input.value);
            return cancel(e);
        });
        listen(input, "keydown", function (e) {
            if (e && e.keyCode === VK_ENTER) {
                accept(id, input.value);
                return cancel(e);
            }
            if (e && e.keyCode === VK_ESCAPE) {
                closePopup();
                return cancel(e);
            }
            return true;
        });
        box.appendChild(input);
        box.appendChild(go);
        popup.appendChild(box);

        popupFor = id;
        addClass(element, "plActive");
        placePopup(popup, element);
    }

    function openEnrichWord(id) {
        var element = byId(id), popup = byId("plPopup"), head, bar;
        if (!element) {
            return;
        }
        closePopup();
        safely("NotifyLink", function () { ext().NotifyLink(id); });
        head = make("div", "plPopupHead plEnrichHead");
        head.appendChild(make("span", "plPopupKind", "Added word"));
        head.appendChild(make("span", "plPopupOriginal", PlText.readAll(element)));
        popup.appendChild(head);
        bar = make("div", "plActions");
        addAction(bar, "Remove this word", function () {
            closePopup();
            safely("DeleteEnrichmentWord", function () { ext().DeleteEnrichmentWord(); });
        });
        popup.appendChild(bar);
        popupFor = id;
        placePopup(popup, element);
    }

    function accept(id, text) {
        var info = phrases[id], before = phraseText(id), after;
        text = String(text === null || text === undefined ? "" : text).replace(/^\s+|\s+$/g, "");
        closePopup();
        if (!info || !text || text === before) {
            return;
        }
        safely("UpdatePhraseText", function () { ext().UpdatePhraseText(text); });
        after = phraseText(id);
        if (after === before) {
            status("The change could not be made.");
            return;
        }
        if (info.colour === 0 || info.state === "plain") {
            safely("NotifyPlainPhraseClicked", function () { ext().NotifyPlainPhraseClicked(before, text); });
        }
        info.state = after === info.original ? "open" : "changed";
        applyLook(id);
        refreshSummary();
        status("Changed \u201c" + before + "\u201d to \u201c" + after + "\u201d.");
    }

    function enrich(id, word) {
        var info = phrases[id];
        closePopup();
        safely("AddEnrichmentWord", function () { ext().AddEnrichmentWord(word); });
        if (info) {
            info.state = "changed";
            applyLook(id);
            refreshSummary();
        }
    }

    function ignore(id) {
        var info = phrases[id];
        closePopup();
        if (info) {
            info.state = "ignored";
            applyLook(id);
            refreshSummary();
        }
    }

    function addToDictionary(id) {
        var text = phraseText(id);
        closePopup();
        safely("AddWordToDictionary", function () { ext().AddWordToDictionary(); });
        status("\u201c" + text + "\u201d was added to your dictionary.");
    }

    /* A click in the text: the phrase it falls in, if any (enrichment words have handlers of their own). */
    function onAreaClick(e) {
        var n = targetOf(e), id;
        while (n && n !== area) {
            id = String(n.id || "");
            if (/enrich/.test(id)) {
                return true;
            }
            if (/^pl\d+$/.test(id) && has(phrases, id)) {
                if (phrases[id].state === "open" && phrases[id].colour > 0 || phrases[id].state === "changed") {
                    openPhrase(id);
                } else {
                    closePopup();
                }
                return true;
            }
            n = n.parentNode;
        }
        closePopup();
        return true;
    }

    /* A right click opens the list for any phrase, highlighted or not. */
    function onAreaContextMenu(e) {
        var n = targetOf(e), id;
        while (n && n !== area) {
            id = String(n.id || "");
            if (/enrich/.test(id)) {
                return true;
            }
            if (/^pl\d+$/.test(id) && has(phrases, id)) {
                openPhrase(id);
                return cancel(e);
            }
            n = n.parentNode;
        }
        return true;
    }

    /* --- words the writer edits ---------------------------------------------------------------------- */

    /* Tells the program about word elements whose text the writer changed or removed, by their own ids. */
    function reportWordChanges() {
        var found = PlText.scan(area), i, w, id;
        for (i = 0; i < found.words.length; i += 1) {
            w = found.words[i];
            if (has(words, w.id) && words[w.id] !== w.text) {
                words[w.id] = w.text;
                safely("NotifyWordData", function () { ext().NotifyWordData(w.id, w.text, w.pos); });
            }
        }
        for (id in words) {
            if (has(words, id) && !has(deletedWords, id) && !inArea(byId(id))) {
                deletedWords[id] = 1;
                safely("NotifyDeletedWord", function () { ext().NotifyDeletedWord(id); });
            }
        }
    }

    function pageHasFocus() {
        try {
            return doc.hasFocus ? !!doc.hasFocus() : true;
        } catch (e) {
            return false;
        }
    }

    function caretInArea() {
        var range;
        try {
            if (window.getSelection) {
                range = window.getSelection();
                return range.rangeCount > 0 && PlText.contains(area, range.getRangeAt(0).startContainer);
            }
            if (doc.selection) {
                range = doc.selection.createRange();
                return range.parentElement ? PlText.contains(area, range.parentElement()) : false;
            }
        } catch (e) {
            return false;
        }
        return false;
    }

    /* Puts a text at the caret as text nodes and breaks, in place of the selection. */
    function insertAtCaret(text) {
        var nodes = PlText.makeNodes(doc, text), selection, range, marker, last, i;
        if (!caretInArea()) {
            return false;
        }
        if (window.getSelection) {
            selection = window.getSelection();
            range = selection.getRangeAt(0);
            range.deleteContents();
            for (i = nodes.length - 1; i >= 0; i -= 1) {
                range.insertNode(nodes[i]);
            }
            if (nodes.length) {
                last = nodes[nodes.length - 1];
                range = doc.createRange();
                range.setStartAfter(last);
                range.collapse(true);
                selection.removeAllRanges();
                selection.addRange(range);
            }
            return true;
        }
        range = doc.selection.createRange();
        range.pasteHTML("<span id=\"plCaretMark\"></span>");
        marker = byId("plCaretMark");
        if (!marker) {
            return false;
        }
        PlText.insertNodes(marker.parentNode, marker, nodes);
        range = doc.body.createTextRange();
        range.moveToElementText(marker);
        range.collapse(true);
        range.select();
        marker.parentNode.removeChild(marker);
        return true;
    }

    function selectAllText() {
        var range;
        if (window.getSelection) {
            window.getSelection().selectAllChildren(area);
        } else if (doc.body.createTextRange) {
            range = doc.body.createTextRange();
            range.moveToElementText(area);
            range.select();
        }
    }

    function onAreaPaste(e) {
        var text = null;
        try {
            if (e && e.clipboardData && e.clipboardData.getData) {
                text = e.clipboardData.getData("text/plain");
            } else if (window.clipboardData) {
                text = window.clipboardData.getData("Text");
            }
        } catch (ignored) {
            text = null;
        }
        if (text === null || text === undefined) {
            return true;
        }
        if (insertAtCaret(String(text))) {
            reportWordChanges();
            return cancel(e);
        }
        return true;
    }

    /* --- the waiting screen, warnings, server feedback, dictionary card ---------------------------------- */

    function showWaiting(visible) {
        var label = byId("plWaitingText");
        show(byId("plWaiting"), visible);
        if (waitingTimer) {
            window.clearInterval(waitingTimer);
            waitingTimer = null;
        }
        if (visible) {
            waitingDots = 0;
            setText(label, "Checking your text");
            waitingTimer = window.setInterval(function () {
                waitingDots = (waitingDots + 1) % 4;
                setText(label, "Checking your text" + "...".substr(0, waitingDots));
            }, 400);
        }
    }

    function showFeedback(width, height, html) {
        var panel = byId("plFeedback"), frame = byId("plFeedbackFrame"), w, h, target;
        w = Math.max(120, Math.min(parseInt(width, 10) || 300, 420));
        h = Math.max(60, Math.min(parseInt(height, 10) || 200, 600));
        html = String(html === null || html === undefined ? "" : html);
        frame.style.width = w + "px";
        frame.style.height = h + "px";
        if (/^https?:\/\/[^\s"'<>]+$/i.test(html)) {
            frame.src = html;
        } else if ("srcdoc" in frame) {
            frame.srcdoc = html;
        } else {
            /* No srcdoc (Internet Explorer): the frame is in the restricted zone, where nothing it holds runs. */
            target = frame.contentWindow.document;
            target.open();
            target.write(html);
            target.close();
        }
        show(panel, true);
        layout();
    }

    /* The connection warning stands above the text, which moves down to make room for it. */
    function showBanner(visible) {
        show(byId("plConnError"), visible);
        layout();
    }

    function hideFeedback() {
        show(byId("plFeedback"), false);
        layout();
    }

    /* --- layout (Internet Explorer 6 cannot size by top and bottom together) ---------------------------- */

    function layout() {
        var body = doc.documentElement.clientHeight || doc.body.clientHeight, width = doc.documentElement.clientWidth || doc.body.clientWidth,
            main = byId("plMain"), frame = byId("plAreaFrame"), feedback = byId("plFeedback"), side = 0, fixed = 0, top;
        if (!main) {
            return;
        }
        fixed = byId("plTitleBar").offsetHeight + byId("plToolbar").offsetHeight + byId("plFooter").offsetHeight;
        main.style.height = Math.max(120, body - fixed) + "px";
        top = isShown(byId("plConnError")) ? byId("plConnError").offsetHeight + 20 : 12;
        frame.style.top = top + "px";
        feedback.style.top = top + "px";
        if (isShown(feedback)) {
            side = feedback.offsetWidth + 16;
        }
        frame.style.width = Math.max(200, width - side - 32) + "px";
        frame.style.height = Math.max(100, body - fixed - top - 28) + "px";
        byId("plStatusText").style.width = Math.max(100, width - side - 40) + "px";
    }

    /* --- buttons ------------------------------------------------------------------------------------------ */

    function setEnabled(id, enabled) {
        var button = byId(id);
        button.disabled = !enabled;
        if (enabled) {
            removeClass(button, "plDisabled");
        } else {
            addClass(button, "plDisabled");
        }
    }

    function button(id, action) {
        listen(byId(id), "click", function (e) {
            if (!this.disabled) {
                action();
            }
            return cancel(e);
        });
    }

    function checkNextDocument() {
        var exists = safely("IsNextDocTextExist", function () { return ext().IsNextDocTextExist(); });
        show(byId("plNext"), exists === true);
    }

    function init() {
        var key;
        area = byId("plArea");
        wordWalk = new PlText.Walk(area);
        phraseWalk = new PlText.Walk(area);
        listen(area, "click", onAreaClick);
        listen(area, "contextmenu", onAreaContextMenu);
        listen(area, "paste", onAreaPaste);
        listen(byId("plTitleBar"), "mousedown", function (e) {
            var t = targetOf(e);
            if (t && t.tagName && t.tagName.toLowerCase() === "a") {
                return true;
            }
            safely("CaptionMouseDown", function () { ext().CaptionMouseDown(); });
            return true;
        });
        listen(byId("plGrip"), "mousedown", function () {
            safely("ResizeMouseDown", function () { ext().ResizeMouseDown(); });
            return true;
        });
        button("plMinimize", function () { safely("Minimize", function () { ext().Minimize(); }); });
        button("plMaximize", function () { safely("Maximize", function () { ext().Maximize(); }); layout(); });
        button("plCloseX", function () { closeWindow(); });
        button("plUndo", function () { undo(); });
        button("plRedo", function () { redo(); });
        button("plRecheck", function () { recheck(); });
        button("plDictionary", function () { safely("Dictionary", function () { ext().Dictionary(); }); });
        button("plTemplates", function () { safely("Templates", function () { ext().Templates(); }); });
        button("plSettings", function () { safely("Settings", function () { ext().Settings(); }); });
        button("plHelp", function () { safely("Help", function () { ext().Help(); }); });
        button("plSave", function () { safely("Save", function () { ext().Save(); }); status("Your changes were put back into your document."); });
        button("plSaveClose", function () { safely("SaveAndClose", function () { ext().SaveAndClose(); }); });
        button("plCancel", function () { closeWindow(); });
        button("plNext", function () { nextDocument(); });
        button("plConnRetry", function () { recheck(); });
        button("plConnDismiss", function () { showBanner(false); });
        button("plFeedbackClose", function () { hideFeedback(); });
        button("plTranslatorClose", function () { show(byId("plTranslator"), false); });
        setEnabled("plUndo", false);
        setEnabled("plRedo", false);
        key = safely("GetShortcutKey", function () { return ext().GetShortcutKey(); });
        if (key >= 112 && key <= 123) {
            byId("plRecheck").title = "Check the text again (F" + (key - 111) + " or Ctrl+R)";
        }
        listen(window, "resize", layout);
        layout();
        refreshSummary();
    }

    function undo() {
        if (undoEnabled) {
            closePopup();
            safely("Undo", function () { ext().Undo(); });
        }
    }

    function redo() {
        if (redoEnabled) {
            closePopup();
            safely("Redo", function () { ext().Redo(); });
        }
    }

    function recheck() {
        var started;
        closePopup();
        showBanner(false);
        started = safely("Recheck", function () { return ext().Recheck(); });
        if (started === false) {
            status("A check is already running.");
        }
    }

    function closeWindow() {
        closePopup();
        safely("Close", function () { ext().Close(); });
    }

    function nextDocument() {
        var more;
        safely("Save", function () { ext().Save(); });
        more = safely("CheckNextDocText", function () { return ext().CheckNextDocText(); });
        if (more !== true) {
            closeWindow();
        }
    }

    function phraseWordElements(phrase) {
        var spans = phrase.getElementsByTagName("span"), list = [], i;
        for (i = 0; i < spans.length; i += 1) {
            if (PlText.wordIdOf(spans[i])) {
                list.push(spans[i]);
            }
        }
        return list;
    }

    function requireInArea(id, what) {
        var element = byId(id);
        if (!inArea(element)) {
            throw new Error(what + ": no element " + id);
        }
        return element;
    }

    /* --- what the engine calls ---------------------------------------------------------------------------- */

    return {
        init: init,

        initText: function (text) {
            closePopup();
            showBanner(false);
            show(byId("plTranslator"), false);
            phrases = {};
            words = {};
            deletedWords = {};
            text = String(text === null || text === undefined ? "" : text);
            setText(area, text === SAMPLE_MARK ? SAMPLE_TEXT : PlText.decode(text));
            wordWalk = new PlText.Walk(area);
            phraseWalk = new PlText.Walk(area);
            byId("plAreaFrame").scrollTop = 0;
            refreshSummary();
            status("");
        },

        initTranslator: function (word, translation) {
            setText(byId("plTranslatorWord"), word);
            setText(byId("plTranslatorText"), translation);
            show(byId("plTranslator"), true);
        },

        assignIdToWord: function (word, id, start) {
            var existing, span;
            id = String(id);
            word = PlText.decode(word);
            existing = byId(id);
            if (inArea(existing) && PlText.wordIdOf(existing)) {
                PlText.unwrap(existing);
                wordWalk.restart();
            }
            span = PlText.wrapWord(wordWalk, start, word.length, id, null);
            if (!span) {
                log(2, "no text run for word " + id + " at " + start);
                return;
            }
            words[id] = PlText.readAll(span);
        },

        assignIdToWordsDone: function () {
            deletedWords = {};
        },

        checkTextDone: function (error, count) {
            clearPhrases();
            phraseWalk = new PlText.Walk(area);
            status(error === 0 || error === 1 ? "" : "The server could not check this text.");
        },

        highlightPhrase: function (text, id, colour, start) {
            var element, span;
            id = String(id);
            colour = parseInt(colour, 10) || 0;
            element = byId(id);
            if (inArea(element) && has(phrases, id)) {
                /* The engine changes the look of a phrase it showed before (colour 0 removes the highlight). */
                phrases[id].colour = colour;
                phrases[id].state = colour > 0 ? "open" : "plain";
                applyLook(id);
                refreshSummary();
                return;
            }
            text = PlText.decode(text);
            span = PlText.wrapPhrase(phraseWalk, start, text.length, id, null);
            if (!span) {
                log(2, "no text for phrase " + id + " at " + start);
                return;
            }
            phrases[id] = { colour: colour, original: PlText.readAll(span), state: colour > 0 ? "open" : "plain" };
            applyLook(id);
        },

        highlightPhrasesDone: function () {
            var id, n = 0;
            refreshSummary();
            for (id in phrases) {
                if (has(phrases, id) && phrases[id].state === "open" && phrases[id].colour > 0) {
                    n += 1;
                }
            }
            status(n ? "Click a highlighted word to see what Penlark suggests." : "No problems found. Your text looks good.");
            checkNextDocument();
        },

        undoRedoPhrase: function (id, isUndo, colour, updateSummary) {
            var info;
            id = String(id);
            if (!has(phrases, id)) {
                phrases[id] = { colour: 0, original: phraseText(id), state: "plain" };
            }
            info = phrases[id];
            colour = parseInt(colour, 10) || 0;
            if (colour > 0) {
                info.colour = colour;
                info.state = "open";
            } else {
                info.state = phraseText(id) === info.original ? "plain" : "changed";
            }
            applyLook(id);
            closePopup();
            /* The summary is counted from the phrases, so it is always current. */
            refreshSummary();
        },

        showFeedback: showFeedback,
        showWaiting: function () { showWaiting(true); },
        hideWaiting: function () { showWaiting(false); },
        connectionError: function () {
            showWaiting(false);
            showBanner(true);
        },

        plainText: function () {
            return PlText.readAll(area);
        },

        wordText: function (id) {
            var element = byId(id);
            return inArea(element) ? PlText.readAll(element) : null;
        },

        setWordText: function (id, text) {
            var element = requireInArea(id, "SetWordText");
            setText(element, text);
            if (has(words, String(id))) {
                words[String(id)] = PlText.readAll(element);
            }
        },

        interWordsText: function (afterId, beforeId) {
            var a = afterId ? requireInArea(afterId, "GetInterWordsText") : null,
                b = beforeId ? requireInArea(beforeId, "GetInterWordsText") : null;
            return PlText.textBetween(area, a ? PlText.pointAfter(a) : PlText.startOf(area),
                b ? PlText.pointBefore(b) : null, true);
        },

        setInterWordsText: function (afterId, beforeId, text) {
            var a = afterId ? requireInArea(afterId, "SetInterWordsText") : null,
                b = beforeId ? requireInArea(beforeId, "SetInterWordsText") : null, nodes;
            if (a && b && !PlText.precedes(a, b)) {
                throw new Error("SetInterWordsText: " + afterId + " does not come before " + beforeId);
            }
            PlText.removeBetween(area, a, b);
            nodes = PlText.makeNodes(doc, String(text === null || text === undefined ? "" : text));
            if (a) {
                PlText.insertNodes(a.parentNode, a.nextSibling, nodes);
            } else if (b) {
                PlText.insertNodes(b.parentNode, b, nodes);
            } else {
                PlText.insertNodes(area, null, nodes);
            }
        },

        setPhraseMarginText: function (id, isLeading, text) {
            var phrase = requireInArea(id, "SetPhraseMarginText"), wordElements = phraseWordElements(phrase),
                nodes = PlText.makeNodes(doc, String(text === null || text === undefined ? "" : text)), first, last;
            if (!wordElements.length) {
                if (isLeading) {
                    PlText.removeAll(phrase);
                }
                PlText.insertNodes(phrase, isLeading ? phrase.firstChild : null, nodes);
                return;
            }
            if (isLeading) {
                first = wordElements[0];
                PlText.removeBetween(phrase, null, first);
                PlText.insertNodes(phrase, phrase.firstChild, nodes);
            } else {
                last = wordElements[wordElements.length - 1];
                PlText.removeBetween(phrase, last, null);
                PlText.insertNodes(last.parentNode, last.nextSibling, nodes);
            }
        },

        enableUndo: function (enabled) {
            undoEnabled = !!enabled;
            setEnabled("plUndo", undoEnabled);
        },

        enableRedo: function (enabled) {
            redoEnabled = !!enabled;
            setEnabled("plRedo", redoEnabled);
        },

        recheck: recheck,

        reset: function () {
            closePopup();
            showWaiting(false);
            showBanner(false);
            show(byId("plTranslator"), false);
            hideFeedback();
            PlText.removeAll(area);
            phrases = {};
            words = {};
            deletedWords = {};
            wordWalk = new PlText.Walk(area);
            phraseWalk = new PlText.Walk(area);
            undoEnabled = false;
            redoEnabled = false;
            setEnabled("plUndo", false);
            setEnabled("plRedo", false);
            show(byId("plNext"), false);
            refreshSummary();
            status("");
        },

        close: closeWindow,

        keyDown: function (key, ctrl) {
            var focused = doc.activeElement;
            /* The program hands over the keys of every window of its thread: only those typed into this
               page are the page's. Any other goes on to its own window untouched. */
            if (!pageHasFocus()) {
                return true;
            }
            if (key === VK_ESCAPE && (popupFor || isShown(byId("plTranslator")))) {
                closePopup();
                show(byId("plTranslator"), false);
                return false;
            }
            if (ctrl && key === VK_Z) {
                undo();
                return false;
            }
            if (ctrl && key === VK_Y) {
                redo();
                return false;
            }
            if (key === VK_ENTER && !ctrl) {
                if (focused && focused.id === "plReplaceInput" && popupFor) {
                    accept(popupFor, focused.value);
                    return false;
                }
                if (insertAtCaret("\r\n")) {
                    reportWordChanges();
                    return false;
                }
            }
            return true;
        },

        keyUp: function () {
            reportWordChanges();
        },

        editCommand: function (before) {
            if (!before) {
                reportWordChanges();
            }
            return true;
        },

        selectAll: function (before) {
            if (before) {
                selectAllText();
                return false;
            }
            return true;
        },

        paste: function (before, encodedText) {
            if (!before) {
                return true;
            }
            if (insertAtCaret(PlText.decode(encodedText))) {
                reportWordChanges();
                return false;
            }
            return true;
        },

        enrichWordClicked: function (id) {
            var e = window.event;
            openEnrichWord(String(id));
            if (e) {
                cancel(e);
            }
            return false;
        }
    };
}());

/* --- page functions the engine calls by name ---------------------------------------------------------- */

function OnInitText(text) { PlEditor.initText(text); }
function OnInitTranslator(word, translation) { PlEditor.initTranslator(word, translation); }
function OnAssignIdToWord(word, wordElementId, startPosition, range) { PlEditor.assignIdToWord(word, wordElementId, startPosition); }
function OnAssignIdToWordsDone() { PlEditor.assignIdToWordsDone(); }
function OnCheckTextDone(errNumber, numOfPhrases) { PlEditor.checkTextDone(errNumber, numOfPhrases); }
function OnHighlightPhrase(phraseText, phraseElementId, colour, startPosition, range) {
    PlEditor.highlightPhrase(phraseText, phraseElementId, colour, startPosition);
}
function OnHighlightPhrasesDone() { PlEditor.highlightPhrasesDone(); }
function OnUndoRedoPhrase(phraseElementId, isUndo, colour, updateSummary) {
    PlEditor.undoRedoPhrase(phraseElementId, isUndo, colour, updateSummary);
}
function ShowServerFeedbackNew(width, height, html) { PlEditor.showFeedback(width, height, html); }
function Show_WaitingScreen() { PlEditor.showWaiting(); }
function Hide_WaitingScreen() { PlEditor.hideWaiting(); }
function Show_ConnectionErrorWarning() { PlEditor.connectionError(); }
function GetPlainText() { return PlEditor.plainText(); }
function GetWordText(wordElementId) { return PlEditor.wordText(wordElementId); }
function SetWordText(wordElementId, text) { PlEditor.setWordText(wordElementId, text); }
function GetInterWordsText(afterWordElementId, beforeWordElementId) {
    return PlEditor.interWordsText(afterWordElementId, beforeWordElementId);
}
function SetInterWordsText(afterWordElementId, beforeWordElementId, text) {
    PlEditor.setInterWordsText(afterWordElementId, beforeWordElementId, text);
}
function SetPhraseMarginText(phraseElementId, isLeading, text) { PlEditor.setPhraseMarginText(phraseElementId, isLeading, text); }
function EnableUndoButton(enabled) { PlEditor.enableUndo(enabled); }
function EnableRedoButton(enabled) { PlEditor.enableRedo(enabled); }
function RecheckContent() { PlEditor.recheck(); }
function ResetEditor() { PlEditor.reset(); }
function closePlWindow() { PlEditor.close(); }
function OnExternalKeyDown(keyCode, ctrl) { return PlEditor.keyDown(keyCode, ctrl); }
function OnExternalKeyUp(keyCode, ctrl) { PlEditor.keyUp(keyCode, ctrl); }
function OnExternalCut(before) { return PlEditor.editCommand(before); }
function OnExternalCopy(before) { return PlEditor.editCommand(before); }
function OnExternalDelete(before) { return PlEditor.editCommand(before); }
function OnExternalSelectAll(before) { return PlEditor.selectAll(before); }
function OnExternalPaste(before, encodedText) { return PlEditor.paste(before, encodedText); }
function plEnrichRClicked(id) { return PlEditor.enrichWordClicked(id); }

window.onload = function () {
    PlEditor.init();
    try {
        window.external.NotifyOnLoadDone();
    } catch (ignored) {
        /* opened outside the editor */
    }
};

window.onerror = function (message, url, line) {
    try {
        window.external.AddLog(3, "Editor page: script error '" + message + "' at " + url + ":" + line);
    } catch (ignored) {
        /* opened outside the editor */
    }
    return false;
};
