/*
 * The dictionary window's page: the word the program hands over (the word under the mouse, or none),
 * a search line for another one, and the translation from the dictionary server, shown in a frame that
 * runs no script and cannot reach window.external. Before the server is asked the page tests the
 * connection, so that an offline computer gets a plain message instead of a browser error.
 */
var PlDictionary = (function () {
    var page = PlPage;
    var CONNECTION_TIMEOUT_MS = 5000;
    var pending = null;   /* the word to look up once the connection test has answered */
    var lastAddress = "";

    function dictionaryUrl() {
        return page.strip(page.call("GetDictionaryURL", function (x) { return x.GetDictionaryURL(); }, ""));
    }

    /* The server's address for a word: the configured address with the word and the language. */
    function addressFor(base, word) {
        var language = page.call("GetLanguageID", function (x) { return x.GetLanguageID(); }, 1);
        return base + (/\?/.test(base) ? "&" : "?") + "word=" + encodeURIComponent(word) +
            "&lang=" + encodeURIComponent(String(language));
    }

    var state = page.showLookUpState;

    function showWord(word) {
        page.setText(page.byId("plHeadwordText"), word);
        page.setText(page.byId("plHeadwordNote"), word ? "" : "No word chosen");
    }

    function lookUp(word) {
        word = page.strip(word);
        page.byId("plWord").value = word;
        showWord(word);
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
        lastAddress = addressFor(dictionaryUrl(), word);
        page.byId("plTranslation").src = lastAddress;
        state("plTranslation");
    }

    function start() {
        page.wireWindow();
        page.setText(page.byId("plShortcut"), page.dictionaryShortcutName());
        page.setText(page.byId("plVersion"), "Penlark " + page.call("GetVersion", function (x) { return x.GetVersion(); }, ""));
        page.wireLookUpControls(lookUp, function () { return lastAddress; });
        page.onConnection(onConnection);
        lookUp(page.call("GetTranslatePhrase", function (x) { return x.GetTranslatePhrase(); }, ""));
        try {
            page.byId("plWord").focus();
        } catch (ignored) {
            /* not focusable yet */
        }
    }

    return { start: start, lookUp: lookUp };
}());

PlPage.listen(window, "load", function () {
    PlDictionary.start();
});
