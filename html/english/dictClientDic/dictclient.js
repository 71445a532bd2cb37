/*
 * The page of the resident program's dictionary-mode window, which stays open for the whole run (the
 * program keeps it transparent until the translator shows it). It talks to the resident program's own
 * window.external: the word and text to translate, the dictionary's address, a connection test, and a
 * property store in which it keeps the last word across its resets.
 *
 * The program calls ResetEditor when it presents the window, and OnExternalKeyDown/OnExternalKeyUp for
 * the keys typed in the page; Escape closes it (in dictionary mode the window only remembers its place
 * and stays).
 */
var PlDictClient = (function () {
    var page = PlPage;
    var CONNECTION_TIMEOUT_MS = 5000;
    var VK_ESCAPE = 27;
    var pending = null;
    var lastAddress = "";

    var state = page.showLookUpState;

    function dictionaryUrl() {
        return page.strip(page.call("GetDictionaryURL", function (x) { return x.GetDictionaryURL(); }, ""));
    }

    function lookUp(word) {
        word = page.strip(word);
        page.byId("plWord").value = word;
        page.setText(page.byId("plHeadwordText"), word);
        page.setText(page.byId("plHeadwordNote"), word ? "" : "No word chosen");
        page.call("SetProperty", function (x) { return x.SetProperty("lastWord", word); });
        if (!word) {
            state("plEmpty");
            return;
        }
        if (!page.isWebAddress(dictionaryUrl())) {
            state("plUnavailable");
            return;
        }
        pending = word;
        state("plChecking");
        page.call("TestConnection", function (x) { return x.TestConnection(CONNECTION_TIMEOUT_MS); });
    }

    function onConnection(ok) {
        if (pending === null) {
            return;
        }
        var word = pending;
        pending = null;
        if (!ok) {
            state("plOffline");
            return;
        }
        var base = dictionaryUrl();
        lastAddress = base + (/\?/.test(base) ? "&" : "?") + "word=" + encodeURIComponent(word);
        page.byId("plTranslation").src = lastAddress;
        state("plTranslation");
    }

    /* The word the program hands over, else the one the page looked up last. */
    function reset() {
        pending = null;
        var word = page.strip(page.call("GetTranslatePhrase", function (x) { return x.GetTranslatePhrase(); }, ""));
        var context = page.strip(page.call("GetTranslateText", function (x) { return x.GetTranslateText(); }, ""));
        if (!word) {
            word = page.strip(page.call("GetProperty", function (x) { return x.GetProperty("lastWord"); }, ""));
        }
        page.setText(page.byId("plContext"), context ? "\u201c" + context + "\u201d" : "");
        lookUp(word);
    }

    function onKey(key, down) {
        if (down && key === VK_ESCAPE) {
            page.close();
        }
    }

    function start() {
        page.wireWindow();
        page.setText(page.byId("plVersion"), "Penlark " + page.call("version", function (x) { return x.version(); }, ""));
        page.wireLookUpControls(lookUp, function () { return lastAddress; });
        page.onConnection(onConnection);
        reset();
    }

    return { start: start, reset: reset, onKey: onKey };
}());

PlPage.listen(window, "load", function () {
    PlDictClient.start();
});

/* The program presents the window again (the argument is not used). */
function ResetEditor(keep) {
    PlDictClient.reset();
}

function OnExternalKeyDown(key, ctrl) {
    PlDictClient.onKey(key, true);
}

function OnExternalKeyUp(key, ctrl) {
    PlDictClient.onKey(key, false);
}
