// The notifier popup's page. The program puts the server's hint (as text) where the page says
// $msgdiv$ and fades the window in and out; the page tells it through window.external:
//   NotifyHtmlMouseOver(), NotifyHtmlMouseOut()  hold the popup while the mouse is over it
//   NotifyHtmlLinkClicked(1)                     the user clicked: check the text (or open the hint's link)
// Written for Internet Explorer 6 to 8: ES3 and element event properties only.

var PlNotifier = { inside: false, clicked: false };

function PlNotifierCall(name, argument) {
  var external = window.external;
  if (!external) return;
  try {
    if (name === 'NotifyHtmlLinkClicked') {
      external.NotifyHtmlLinkClicked(argument);
    } else {
      external[name]();
    }
  } catch (e) {
    // The program is gone or does not know the call: nothing more to do here.
  }
}

function PlNotifierContains(outer, node) {
  while (node) {
    if (node === outer) return true;
    node = node.parentNode;
  }
  return false;
}

function PlNotifierRelated(e, toward) {
  if (e.relatedTarget !== undefined) return e.relatedTarget;
  return toward ? e.toElement : e.fromElement;
}

window.onload = function () {
  var panel = document.getElementById('plNotifier');
  panel.onclick = function () {
    // One click per hint: the program makes the popup invisible at once, a second click would start
    // a second check.
    if (PlNotifier.clicked) return false;
    PlNotifier.clicked = true;
    PlNotifierCall('NotifyHtmlLinkClicked', 1);
    return false;
  };
  panel.onmouseover = function (e) {
    e = e || window.event;
    if (PlNotifier.inside || (e && PlNotifierContains(panel, PlNotifierRelated(e, false)))) return;
    PlNotifier.inside = true;
    PlNotifierCall('NotifyHtmlMouseOver');
  };
  panel.onmouseout = function (e) {
    e = e || window.event;
    if (!PlNotifier.inside || (e && PlNotifierContains(panel, PlNotifierRelated(e, true)))) return;
    PlNotifier.inside = false;
    PlNotifierCall('NotifyHtmlMouseOut');
  };
  document.onselectstart = function () { return false; };
};
