/*
 * What every tool window's page shares: element helpers, events, the title bar (moving, minimizing and
 * closing the window through window.external), the resize grip, the key names the program uses, and the
 * two page functions the program calls in every tool window: hidePreloader, once the page has loaded,
 * and TestConnectionDone, with the answer of a connection test the page asked for.
 *
 * Every text that comes from the program or the server enters the page as text nodes, never as markup.
 *
 * Written for Internet Explorer 6 to 8: ES3 only, attachEvent (with on... handlers as the fallback),
 * innerText/nodeValue, no JSON.
 */
var PlPage = (function () {
    var doc = document;
    var connectionListeners = [];
    var loadedListeners = [];

    function byId(id) {
        return doc.getElementById(id);
    }

    function ext() {
        return window.external;
    }

    function log(severity, message) {
        try {
            ext().AddLog(severity, message);
        } catch (ignored) {
            /* no program to tell */
        }
    }

    /* A call into the program; a failure is logged and gives the fallback, never a script error box. */
    function call(what, fn, fallback) {
        try {
            var value = fn(ext());
            return value === undefined ? fallback : value;
        } catch (e) {
            log(2, "Page call " + what + " failed: " + (e && e.message ? e.message : String(e)));
            return fallback;
        }
    }

    function listen(element, type, handler) {
        if (!element) {
            return;
        }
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

    function setText(element, text) {
        if (!element) {
            return;
        }
        while (element.firstChild) {
            element.removeChild(element.firstChild);
        }
        element.appendChild(doc.createTextNode(text === null || text === undefined ? "" : String(text)));
    }

    function show(element, visible) {
        if (element) {
            element.style.display = visible ? "" : "none";
        }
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

    function strip(text) {
        return String(text === null || text === undefined ? "" : text).replace(/^\s+|\s+$/g, "");
    }

    function isWebAddress(text) {
        return /^https?:\/\/[^\s"]+$/i.test(String(text || ""));
    }

    /* The names the program shows for its keys and buttons. */
    var KEYS = { 113: "F2", 115: "F4", 117: "F6", 119: "F8" };
    var MODIFIERS = { 4: "Shift", 2: "Ctrl", 1: "Alt" };
    var BUTTONS = { 1: "left", 2: "right", 4: "middle" };

    function number(name, fallback) {
        var value = call("GetDWORDRegistryValue", function (x) { return x.GetDWORDRegistryValue(name, fallback); }, fallback);
        return parseInt(value, 10);
    }

    function checkKeyName() {
        return KEYS[number("ShortCutID", 113)] || "F2";
    }

    function dictionaryShortcutName() {
        var modifier = MODIFIERS[number("DictKeyState", 2)];
        var button = BUTTONS[number("DictMouseButton", 2)];
        return (modifier ? modifier + " + " : "") + (button || "right") + " click";
    }

    /* The title bar moves the window, its buttons minimize and close it; the grip resizes it. */
    function wireWindow() {
        var bar = byId("plTitleBar");
        listen(bar, "mousedown", function (e) {
            var target = targetOf(e);
            if (target && target.className && /plWinButton/.test(String(target.className))) {
                return true;
            }
            call("CaptionMouseDown", function (x) { return x.CaptionMouseDown(); });
            return cancel(e);
        });
        listen(byId("plMinimize"), "click", function (e) {
            call("Minimize", function (x) { return x.Minimize(); });
            return cancel(e);
        });
        listen(byId("plCloseX"), "click", function (e) {
            close();
            return cancel(e);
        });
        listen(byId("plGrip"), "mousedown", function (e) {
            call("ResizeMouseDown", function (x) { return x.ResizeMouseDown(); });
            return cancel(e);
        });
    }

    /* The dictionary pages' answer panel: the one of its states named is shown (the others hidden), and
     * the browser button only beside a translation. */
    var LOOKUP_STATES = ["plEmpty", "plOffline", "plUnavailable", "plChecking", "plTranslation"];

    function showLookUpState(name) {
        for (var i = 0; i < LOOKUP_STATES.length; i++) {
            byId(LOOKUP_STATES[i]).style.display = LOOKUP_STATES[i] === name ? "block" : "none";
        }
        show(byId("plOpenBrowser"), name === "plTranslation");
    }

    /* The dictionary pages' controls: Enter in the search line, Look up and Retry look up the line's word,
     * the browser button opens the address the page shows (lastAddress() gives it) when it is a web
     * address, Close closes the window. */
    function wireLookUpControls(lookUp, lastAddress) {
        var input = byId("plWord");
        listen(byId("plLookUp"), "click", function (e) {
            lookUp(input.value);
            return cancel(e);
        });
        listen(input, "keydown", function (e) {
            if (e && e.keyCode === 13) {
                lookUp(input.value);
                return cancel(e);
            }
            return true;
        });
        listen(byId("plRetry"), "click", function (e) {
            lookUp(input.value);
            return cancel(e);
        });
        listen(byId("plOpenBrowser"), "click", function (e) {
            var address = lastAddress();
            if (isWebAddress(address)) {
                call("OpenDefaultBrowser", function (x) { return x.OpenDefaultBrowser(address); });
            }
            return cancel(e);
        });
        listen(byId("plClose"), "click", function (e) {
            close();
            return cancel(e);
        });
    }

    function close() {
        call("Close", function (x) { return x.Close(); });
    }

    function onLoaded(handler) {
        loadedListeners.push(handler);
    }

    function onConnection(handler) {
        connectionListeners.push(handler);
    }

    function loaded(address) {
        show(byId("plPreloader"), false);
        for (var i = 0; i < loadedListeners.length; i++) {
            loadedListeners[i](address);
        }
    }

    function connection(ok) {
        for (var i = 0; i < connectionListeners.length; i++) {
            connectionListeners[i](ok === true);
        }
    }

    return {
        byId: byId,
        call: call,
        log: log,
        listen: listen,
        cancel: cancel,
        targetOf: targetOf,
        setText: setText,
        show: show,
        make: make,
        strip: strip,
        isWebAddress: isWebAddress,
        number: number,
        checkKeyName: checkKeyName,
        dictionaryShortcutName: dictionaryShortcutName,
        wireWindow: wireWindow,
        showLookUpState: showLookUpState,
        wireLookUpControls: wireLookUpControls,
        close: close,
        onLoaded: onLoaded,
        onConnection: onConnection,
        loaded: loaded,
        connection: connection,
        KEYS: KEYS,
        MODIFIERS: MODIFIERS,
        BUTTONS: BUTTONS
    };
}());

/* The window has shown the page (the system calls this with the address it loaded). */
function hidePreloader(address) {
    PlPage.loaded(address);
}

/* The answer of the page's external.TestConnection: true when the server could be reached. */
function TestConnectionDone(ok) {
    PlPage.connection(ok);
}
