/*
 * The settings window's page. It reads the settings from the current user's product key, lets the user
 * change them, and on Save writes them back, tells the resident program (which registers the new check
 * key and dictionary click at once) and closes. Cancel closes without writing anything.
 *
 *   ShortCutID         DWORD   the check key: 113 F2, 115 F4, 117 F6, 119 F8
 *   DictKeyState       DWORD   the dictionary's modifier: 4 Shift, 2 Ctrl, 1 Alt
 *   DictMouseButton    DWORD   the dictionary's button: 1 left, 2 right, 4 middle
 *   PLAutoCheck        "Yes"/"No"  hints while typing
 *   ShowFloatingButton DWORD   the button beside text fields (1 on)
 *   ProxyEnable        DWORD   the proxy server is used (1 on)
 *   ProxyServer        text    the proxy server, host:port
 */
var PlSettings = (function () {
    var page = PlPage;

    function text(name, fallback) {
        return String(page.call("GetRegistryValue", function (x) { return x.GetRegistryValue(name, fallback); }, fallback));
    }

    function select(id, value) {
        var list = page.byId(id);
        for (var i = 0; i < list.options.length; i++) {
            if (list.options[i].value === String(value)) {
                list.selectedIndex = i;
                return;
            }
        }
        list.selectedIndex = 0;
    }

    function selected(id) {
        var list = page.byId(id);
        return parseInt(list.options[list.selectedIndex].value, 10);
    }

    function load() {
        select("plCheckKey", page.number("ShortCutID", 113));
        select("plDictKey", page.number("DictKeyState", 2));
        select("plDictButton", page.number("DictMouseButton", 2));
        page.byId("plHints").checked = text("PLAutoCheck", "No") === "Yes";
        page.byId("plButton").checked = page.number("ShowFloatingButton", 0) !== 0;
        page.byId("plProxy").checked = page.number("ProxyEnable", 0) !== 0;
        page.byId("plProxyServer").value = text("ProxyServer", "");
        proxyChanged();
    }

    function proxyChanged() {
        page.byId("plProxyServer").disabled = !page.byId("plProxy").checked;
    }

    function number(name, value) {
        page.call("SetDWORDRegistryValue", function (x) { return x.SetDWORDRegistryValue(name, value); });
    }

    function save() {
        var proxy = page.strip(page.byId("plProxyServer").value);
        if (page.byId("plProxy").checked && !proxy) {
            page.setText(page.byId("plSavedNote"), "Enter the proxy server first.");
            return false;
        }
        number("ShortCutID", selected("plCheckKey"));
        number("DictKeyState", selected("plDictKey"));
        number("DictMouseButton", selected("plDictButton"));
        page.call("SetRegistryValue", function (x) { return x.SetRegistryValue("PLAutoCheck", page.byId("plHints").checked ? "Yes" : "No"); });
        number("ShowFloatingButton", page.byId("plButton").checked ? 1 : 0);
        number("ProxyEnable", page.byId("plProxy").checked ? 1 : 0);
        page.call("SetRegistryValue", function (x) { return x.SetRegistryValue("ProxyServer", proxy); });
        page.call("NotifySettingsChanged", function (x) { return x.NotifySettingsChanged(); });
        page.close();
        return true;
    }

    function start() {
        page.wireWindow();
        load();
        page.listen(page.byId("plProxy"), "click", function () {
            proxyChanged();
            return true;
        });
        page.listen(page.byId("plSave"), "click", function (e) {
            save();
            return page.cancel(e);
        });
        page.listen(page.byId("plCancel"), "click", function (e) {
            page.close();
            return page.cancel(e);
        });
    }

    return { start: start, save: save };
}());

PlPage.listen(window, "load", function () {
    PlSettings.start();
});
