/*
 * The promotion page, which the web server sends and the promotion window shows. A page from the web:
 * the window lets it move and close its window and nothing beyond that, so it uses only those two.
 * Written for Internet Explorer 6 to 8 like the program's own pages.
 */
(function () {
    function listen(element, type, handler) {
        if (element.attachEvent) {
            element.attachEvent("on" + type, function () { return handler(window.event); });
        } else {
            element["on" + type] = function (e) { return handler(e || window.event); };
        }
    }

    function cancel(e) {
        if (e.preventDefault) {
            e.preventDefault();
        }
        e.returnValue = false;
        return false;
    }

    function external(name) {
        try {
            window.external[name]();
        } catch (ignored) {
            /* shown outside a Penlark window */
        }
    }

    listen(window, "load", function () {
        listen(document.getElementById("plCloseX"), "click", function (e) {
            external("Close");
            return cancel(e);
        });
        listen(document.getElementById("plTitleBar"), "mousedown", function (e) {
            if ((e.target || e.srcElement).id !== "plCloseX") {
                external("CaptionMouseDown");
            }
            return true;
        });
    });
}());
