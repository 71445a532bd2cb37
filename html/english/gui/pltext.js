/*
 * Plain text of the editor's text area ("plArea"), read by the same rules the engine uses, so that
 * every position the engine sends is a position in this text:
 *
 *   text                                 the text itself, every no-break space read as a space
 *   <br cr="rn"> / "r" / "n"             CR LF / CR / LF
 *   <br cr="r7"> / "b" / "c"             U+0007 / U+000B / U+000C
 *   any other br, element without content, start of any other element, any end: nothing
 *   start of a <p>                       CR LF, except at the very start of the text area
 *   start of an element of class "tabs"  TAB; its content up to the first end of an element is skipped
 *
 * The module also builds the text area from a text (text always enters as text nodes, never as
 * markup), finds the nodes at a position, and wraps or replaces stretches of it.
 *
 * Written for Internet Explorer 6 to 8: ES3 only.
 */
var PlText = (function () {
    var EMPTY_TAGS = { br: 1, img: 1, hr: 1, input: 1, wbr: 1, area: 1, base: 1, basefont: 1, col: 1,
        embed: 1, frame: 1, isindex: 1, keygen: 1, link: 1, meta: 1, param: 1, source: 1, track: 1 };
    var BREAK_CHARS = { rn: "\r\n", r: "\r", n: "\n", r7: "\u0007", b: "\u000b", c: "\u000c" };
    var TAB_FILL = "\u00a0\u00a0\u00a0\u00a0";
    var ALL = 1000000000;

    function has(map, key) {
        return Object.prototype.hasOwnProperty.call(map, key);
    }

    function tagOf(node) {
        return node.nodeType === 1 ? String(node.nodeName).toLowerCase() : "";
    }

    function attributeOf(element, name) {
        var value = element.getAttribute ? element.getAttribute(name) : null;
        return value === null || value === undefined ? "" : String(value);
    }

    function isEmptyElement(node) {
        return has(EMPTY_TAGS, tagOf(node));
    }

    function isTabs(element) {
        return String(element.className || "").toLowerCase() === "tabs";
    }

    function breakChars(br) {
        var cr = attributeOf(br, "cr").toLowerCase();
        return has(BREAK_CHARS, cr) ? BREAK_CHARS[cr] : "";
    }

    /* The decimal number after prefix in an id, read as the runtime reads it (0 when there is none). */
    function idNumber(id, prefix) {
        var n;
        id = String(id || "");
        if (id.substr(0, prefix.length) !== prefix) {
            return 0;
        }
        n = parseInt(id.substr(prefix.length), 10);
        return isNaN(n) ? 0 : n;
    }

    function wordIdOf(node) {
        return node && node.nodeType === 1 && tagOf(node) === "span" ? Math.max(0, idNumber(node.id, "wid")) : 0;
    }

    function phraseIdOf(node) {
        return node && node.nodeType === 1 && tagOf(node) === "span" ? Math.max(0, idNumber(node.id, "pl")) : 0;
    }

    /*
     * A place in the markup: before node n (for a text node, o characters into it), or at the end of
     * element n's content when e is true.
     */
    function Point(n, o, e) {
        this.n = n;
        this.o = o;
        this.e = e;
    }

    function startOf(element) {
        return element.firstChild ? new Point(element.firstChild, 0, false) : new Point(element, 0, true);
    }

    function endOf(element) {
        return new Point(element, 0, true);
    }

    function copy(p) {
        return new Point(p.n, p.o, p.e);
    }

    function moveAfter(p, node) {
        if (node.nextSibling) {
            p.n = node.nextSibling;
            p.o = 0;
            p.e = false;
        } else {
            p.n = node.parentNode;
            p.o = 0;
            p.e = true;
        }
    }

    function moveInto(p, element) {
        if (element.firstChild) {
            p.n = element.firstChild;
            p.o = 0;
            p.e = false;
        } else {
            p.n = element;
            p.o = 0;
            p.e = true;
        }
    }

    function atEnd(root, p) {
        return p.e && p.n === root;
    }

    function samePoint(a, b) {
        return a.n === b.n && a.o === b.o && a.e === b.e;
    }

    function skipPastFirstEnd(root, p) {
        var n;
        while (!atEnd(root, p)) {
            if (p.e) {
                moveAfter(p, p.n);
                return;
            }
            n = p.n;
            if (n.nodeType === 1 && !isEmptyElement(n)) {
                moveInto(p, n);
            } else {
                moveAfter(p, n);
            }
        }
    }

    /*
     * One move to the right over at most limit characters of text or one element unit. Returns the
     * number of characters passed and pushes them onto out when it is given. area: root is the text
     * area itself.
     */
    function step(root, p, limit, out, area) {
        var n, text, rest, k, tag, chars, wasAtStart;
        if (p.e) {
            if (p.n !== root) {
                moveAfter(p, p.n);
            }
            return 0;
        }
        n = p.n;
        if (n.nodeType === 3) {
            text = n.nodeValue;
            rest = text.length - p.o;
            k = rest < limit ? rest : limit;
            if (out) {
                out.push(text.substr(p.o, k).replace(/\u00a0/g, " "));
            }
            if (p.o + k >= text.length) {
                moveAfter(p, n);
            } else {
                p.o += k;
            }
            return k;
        }
        if (n.nodeType !== 1) {
            moveAfter(p, n);
            return 0;
        }
        tag = tagOf(n);
        if (has(EMPTY_TAGS, tag)) {
            moveAfter(p, n);
            if (tag !== "br") {
                return 0;
            }
            chars = breakChars(n);
            if (out && chars) {
                out.push(chars);
            }
            return chars.length;
        }
        wasAtStart = area && !p.e && p.o === 0 && n === root.firstChild;
        moveInto(p, n);
        if (tag === "p") {
            if (wasAtStart) {
                return 0;
            }
            if (out) {
                out.push("\r\n");
            }
            return 2;
        }
        if (isTabs(n)) {
            if (out) {
                out.push("\t");
            }
            skipPastFirstEnd(root, p);
            return 1;
        }
        return 0;
    }

    /* The text from one place to another (or to the end of root when "to" is never met). */
    function textBetween(root, from, to, area) {
        var p = copy(from), out = [];
        while (!atEnd(root, p) && !(to && samePoint(p, to))) {
            if (to && !to.e && !p.e && p.n === to.n && to.o > p.o) {
                step(root, p, to.o - p.o, out, area);
            } else {
                step(root, p, ALL, out, area);
            }
        }
        return out.join("");
    }

    function isTextArea(element) {
        return element && element.id === "plArea";
    }

    function readAll(element) {
        return textBetween(element, startOf(element), null, isTextArea(element));
    }

    /*
     * Every word element with its text and position, and the first place of every phrase element, in
     * one walk over the text area: the engine reads the page the same way.
     */
    function scan(root) {
        var p = startOf(root), pos = 0, words = [], phrases = [], seen = {}, next, container, id;
        for (;;) {
            pos += step(root, p, ALL, null, true);
            if (atEnd(root, p)) {
                break;
            }
            if (p.e) {
                continue;
            }
            next = p.n;
            if (next.nodeType !== 3 && (next.nodeType !== 1 || isEmptyElement(next))) {
                continue;
            }
            container = next.parentNode;
            id = wordIdOf(container);
            if (id) {
                if (!has(seen, "w" + id)) {
                    seen["w" + id] = 1;
                    words.push({ id: container.id, number: id, text: readAll(container), pos: pos });
                }
                continue;
            }
            id = phraseIdOf(container);
            if (id && !has(seen, "p" + id)) {
                seen["p" + id] = 1;
                phrases.push({ id: container.id, number: id, text: readAll(container), pos: pos });
            }
        }
        return { words: words, phrases: phrases };
    }

    /* The text nodes, breaks and tab elements that show text. */
    function makeNodes(doc, text) {
        var nodes = [], run = "", i, c, br, code, tab;
        function flush() {
            if (run) {
                nodes.push(doc.createTextNode(run));
                run = "";
            }
        }
        for (i = 0; i < text.length; i += 1) {
            c = text.charAt(i);
            code = "";
            if (c === "\r") {
                if (text.charAt(i + 1) === "\n") {
                    code = "rn";
                    i += 1;
                } else {
                    code = "r";
                }
            } else if (c === "\n") {
                code = "n";
            } else if (c === "\u0007") {
                code = "r7";
            } else if (c === "\u000b") {
                code = "b";
            } else if (c === "\u000c") {
                code = "c";
            }
            if (code) {
                flush();
                br = doc.createElement("br");
                br.setAttribute("cr", code);
                nodes.push(br);
            } else if (c === "\t") {
                flush();
                tab = doc.createElement("span");
                tab.className = "tabs";
                tab.appendChild(doc.createTextNode(TAB_FILL));
                nodes.push(tab);
            } else {
                run += c;
            }
        }
        flush();
        return nodes;
    }

    function insertNodes(parent, before, nodes) {
        var i;
        for (i = 0; i < nodes.length; i += 1) {
            parent.insertBefore(nodes[i], before);
        }
    }

    function removeAll(element) {
        while (element.firstChild) {
            element.removeChild(element.firstChild);
        }
    }

    /* Replaces an element's content by a text. */
    function setText(element, text) {
        removeAll(element);
        insertNodes(element, null, makeNodes(element.ownerDocument, text));
    }

    /* The reverse of the engine's encoding of texts: &amp; &lt; and &gt; only. */
    function decode(text) {
        return String(text === null || text === undefined ? "" : text).replace(/&(amp|lt|gt);/g, function (m, name) {
            return name === "amp" ? "&" : (name === "lt" ? "<" : ">");
        });
    }

    /* --- finding and wrapping what the engine names by position ------------------------------- */

    /* A forward-only walk over the text area, remembering where it stands. */
    function Walk(root) {
        this.root = root;
        this.restart();
    }

    Walk.prototype.restart = function () {
        this.p = startOf(this.root);
        this.pos = 0;
    };

    /* The walk still stands inside the text area (the page may have changed since). */
    Walk.prototype.valid = function () {
        var n = this.p.n;
        while (n && n !== this.root) {
            n = n.parentNode;
        }
        return n === this.root && !(this.p.n.nodeType === 3 && this.p.o > this.p.n.nodeValue.length);
    };

    /* Moves to the character at target; returns its text node and offset, or null when it is no text. */
    Walk.prototype.seek = function (target) {
        var p, text;
        if (target < this.pos || !this.valid()) {
            this.restart();
        }
        p = this.p;
        for (;;) {
            if (atEnd(this.root, p)) {
                return null;
            }
            if (!p.e && p.n.nodeType === 3) {
                text = p.n.nodeValue;
                if (this.pos + text.length - p.o > target) {
                    return { node: p.n, offset: p.o + target - this.pos };
                }
            }
            this.pos += step(this.root, p, ALL, null, true);
            if (this.pos > target) {
                return null;
            }
        }
    };

    Walk.prototype.standAfter = function (node, pos) {
        this.p = new Point(node, 0, false);
        moveAfter(this.p, node);
        this.pos = pos;
    };

    function splitAt(node, offset) {
        return offset > 0 && offset < node.nodeValue.length ? node.splitText(offset) : node;
    }

    function makeSpan(doc, id, className) {
        var span = doc.createElement("span");
        span.id = id;
        if (className) {
            span.className = className;
        }
        return span;
    }

    /* Wraps the word at [start, start + length) in a word element; null when it is not one text run. */
    function wrapWord(walk, start, length, id, className) {
        var at, node, span;
        if (length <= 0) {
            return null;
        }
        at = walk.seek(start);
        if (!at || at.offset + length > at.node.nodeValue.length) {
            return null;
        }
        node = splitAt(at.node, at.offset);
        if (node.nodeValue.length > length) {
            node.splitText(length);
        }
        span = makeSpan(node.ownerDocument, id, className);
        node.parentNode.insertBefore(span, node);
        span.appendChild(node);
        walk.standAfter(span, start + length);
        return span;
    }

    function ancestors(node, root) {
        var chain = [];
        while (node && node !== root) {
            chain.push(node);
            node = node.parentNode;
        }
        return chain;
    }

    /* The child of common that holds node (node itself when it is a child of common). */
    function childOfUnder(node, common) {
        while (node.parentNode !== common) {
            node = node.parentNode;
        }
        return node;
    }

    function contains(outer, node) {
        while (node) {
            if (node === outer) {
                return true;
            }
            node = node.parentNode;
        }
        return false;
    }

    /*
     * Wraps [start, start + length) in a phrase element. The stretch is widened to whole word elements,
     * and to whole elements when its ends lie in different ones. Null when it does not start and end
     * in text.
     */
    function wrapPhrase(walk, start, length, id, className) {
        var first, last, firstNode, lastNode, common, span, n, next, widened = false, chain, i;
        if (length <= 0) {
            return null;
        }
        first = walk.seek(start);
        if (!first) {
            return null;
        }
        first = { node: first.node, offset: first.offset };
        last = walk.seek(start + length - 1);
        if (!last) {
            return null;
        }
        if (last.offset + 1 < last.node.nodeValue.length) {
            last.node.splitText(last.offset + 1);
        }
        lastNode = last.node;
        firstNode = splitAt(first.node, first.offset);
        if (first.node === last.node && firstNode !== first.node) {
            lastNode = firstNode;
        }
        while (firstNode.parentNode !== walk.root && !firstNode.previousSibling && wordIdOf(firstNode.parentNode)) {
            firstNode = firstNode.parentNode;
        }
        while (lastNode.parentNode !== walk.root && !lastNode.nextSibling && wordIdOf(lastNode.parentNode)) {
            lastNode = lastNode.parentNode;
        }
        if (firstNode.parentNode !== lastNode.parentNode) {
            chain = ancestors(firstNode, walk.root);
            common = walk.root;
            for (i = 0; i < chain.length; i += 1) {
                if (contains(chain[i], lastNode)) {
                    common = chain[i];
                    break;
                }
            }
            firstNode = childOfUnder(firstNode, common);
            lastNode = childOfUnder(lastNode, common);
            widened = true;
        }
        span = makeSpan(firstNode.ownerDocument, id, className);
        firstNode.parentNode.insertBefore(span, firstNode);
        n = firstNode;
        while (n) {
            next = n === lastNode ? null : n.nextSibling;
            span.appendChild(n);
            n = next;
        }
        if (widened) {
            walk.restart();
        } else {
            walk.standAfter(span, start + length);
        }
        return span;
    }

    /* Puts an element's children in its place and removes it. */
    function unwrap(element) {
        var parent = element.parentNode;
        while (element.firstChild) {
            parent.insertBefore(element.firstChild, element);
        }
        parent.removeChild(element);
    }

    /* --- replacing stretches between two places ------------------------------------------------ */

    function removeFollowing(node) {
        while (node.nextSibling) {
            node.parentNode.removeChild(node.nextSibling);
        }
    }

    function removePreceding(node) {
        while (node.previousSibling) {
            node.parentNode.removeChild(node.previousSibling);
        }
    }

    /*
     * Removes everything between the end of node a and the start of node b (both inside root; a null
     * a means the start of root, a null b its end), keeping the elements that hold a or b.
     */
    function removeBetween(root, a, b) {
        var left, right, common, chain, i, n, next, stop;
        common = root;
        if (a && b) {
            chain = ancestors(a, root);
            for (i = 1; i < chain.length; i += 1) {
                if (contains(chain[i], b)) {
                    common = chain[i];
                    break;
                }
            }
        } else if (a && !b) {
            common = root;
        }
        if (a) {
            left = a;
            while (left.parentNode !== common) {
                removeFollowing(left);
                left = left.parentNode;
            }
        }
        if (b) {
            right = b;
            while (right.parentNode !== common) {
                removePreceding(right);
                right = right.parentNode;
            }
        }
        n = a ? left.nextSibling : common.firstChild;
        stop = b ? right : null;
        while (n && n !== stop) {
            next = n.nextSibling;
            common.removeChild(n);
            n = next;
        }
    }

    /* Node a comes before node b in the document (neither holds the other). */
    function precedes(a, b) {
        var chainA = ancestors(a, null), chainB = ancestors(b, null), i, j, x, y, n;
        i = chainA.length - 1;
        j = chainB.length - 1;
        while (i > 0 && j > 0 && chainA[i - 1] === chainB[j - 1]) {
            i -= 1;
            j -= 1;
        }
        if (chainA[i] !== chainB[j] || i === 0 || j === 0) {
            return false;
        }
        x = chainA[i - 1];
        y = chainB[j - 1];
        for (n = x.nextSibling; n; n = n.nextSibling) {
            if (n === y) {
                return true;
            }
        }
        return false;
    }

    return {
        Point: Point,
        Walk: Walk,
        startOf: startOf,
        endOf: endOf,
        pointBefore: function (node) { return new Point(node, 0, false); },
        pointAfter: function (node) { var p = new Point(node, 0, false); moveAfter(p, node); return p; },
        textBetween: textBetween,
        readAll: readAll,
        scan: scan,
        makeNodes: makeNodes,
        insertNodes: insertNodes,
        setText: setText,
        removeAll: removeAll,
        decode: decode,
        wrapWord: wrapWord,
        wrapPhrase: wrapPhrase,
        unwrap: unwrap,
        removeBetween: removeBetween,
        contains: contains,
        precedes: precedes,
        idNumber: idNumber,
        wordIdOf: wordIdOf,
        phraseIdOf: phraseIdOf
    };
}());
