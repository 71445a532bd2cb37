/*
 * The welcome window's page: the program's keys as this user has set them, a sample text to try the
 * check on (the program opens the editor with it), and the user guide.
 */
(function () {
    var page = PlPage;

    function start() {
        page.wireWindow();
        page.setText(page.byId("plCheckKey"), page.checkKeyName());
        page.setText(page.byId("plDictionaryKey"), page.dictionaryShortcutName());
        page.setText(page.byId("plVersion"), "Penlark " + page.call("GetVersion", function (x) { return x.GetVersion(); }, ""));
        page.listen(page.byId("plSample"), "click", function (e) {
            page.call("OpenSampleText", function (x) { return x.OpenSampleText(); });
            return page.cancel(e);
        });
        page.listen(page.byId("plGuide"), "click", function (e) {
            page.call("Help", function (x) { return x.Help(); });
            return page.cancel(e);
        });
        page.listen(page.byId("plClose"), "click", function (e) {
            page.close();
            return page.cancel(e);
        });
    }

    page.listen(window, "load", start);
}());
