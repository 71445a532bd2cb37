/*
 * The user guide's page: the keys as this user has set them, the contents that scroll to a section, and
 * the link to the online guide when the installation names one.
 */
(function () {
    var page = PlPage;
    var SECTIONS = { plTocCheck: "plCheck", plTocEditor: "plEditor", plTocDictionary: "plDictionary", plTocHints: "plHints",
        plTocTemplates: "plTemplates", plTocSettings: "plSettings", plTocTrouble: "plTrouble" };

    function fillAll(cls, text) {
        var bold = document.getElementsByTagName("b");
        for (var i = 0; i < bold.length; i++) {
            if (new RegExp("(^|\\s)" + cls + "(\\s|$)").test(String(bold[i].className))) {
                page.setText(bold[i], text);
            }
        }
    }

    function wireContents(link, section) {
        page.listen(page.byId(link), "click", function (e) {
            var target = page.byId(section);
            page.byId("plGuide").scrollTop = target.offsetTop - 6;
            return page.cancel(e);
        });
    }

    function start() {
        page.wireWindow();
        fillAll("plCheckKey", page.checkKeyName());
        fillAll("plDictionaryKey", page.dictionaryShortcutName());
        page.setText(page.byId("plVersion"), "Penlark " + page.call("GetVersion", function (x) { return x.GetVersion(); }, ""));
        for (var link in SECTIONS) {
            if (Object.prototype.hasOwnProperty.call(SECTIONS, link)) {
                wireContents(link, SECTIONS[link]);
            }
        }
        var online = page.strip(page.call("GetHelpURL", function (x) { return x.GetHelpURL(); }, ""));
        if (page.isWebAddress(online)) {
            page.show(page.byId("plOnlineLine"), true);
            page.listen(page.byId("plOnline"), "click", function (e) {
                page.call("OpenDefaultBrowser", function (x) { return x.OpenDefaultBrowser(online); });
                return page.cancel(e);
            });
        }
        page.listen(page.byId("plClose"), "click", function (e) {
            page.close();
            return page.cancel(e);
        });
    }

    page.listen(window, "load", start);
}());
