/*
 * The page a tool window shows when the page it was asked for could not be loaded. "Try again" tests
 * the connection and, once the server answers, goes to the welcome address of the installation.
 */
(function () {
    var page = PlPage;
    var CONNECTION_TIMEOUT_MS = 5000;

    function retry() {
        page.setText(page.byId("plRetryNote"), "Trying to reach the server...");
        page.call("TestConnection", function (x) { return x.TestConnection(CONNECTION_TIMEOUT_MS); });
    }

    function onConnection(ok) {
        if (!ok) {
            page.setText(page.byId("plRetryNote"), "Still no connection.");
            return;
        }
        var address = page.strip(page.call("GetWelcomeURL", function (x) { return x.GetWelcomeURL(); }, ""));
        if (page.isWebAddress(address)) {
            window.location.href = address;
        } else {
            page.setText(page.byId("plRetryNote"), "The connection is back. Close this window and open it again.");
        }
    }

    page.listen(window, "load", function () {
        page.wireWindow();
        page.onConnection(onConnection);
        page.listen(page.byId("plRetry"), "click", function (e) {
            retry();
            return page.cancel(e);
        });
        page.listen(page.byId("plClose"), "click", function (e) {
            page.close();
            return page.cancel(e);
        });
    });
}());
