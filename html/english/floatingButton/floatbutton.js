// The floating button's page. The program shows it in a small layered window over the corner of the
// field the user types in; every action goes to the program through window.external:
//   SetSize(width, height)  once loaded: the size of the window the page needs
//   SimulatePlKey()         the button is clicked: check the field's text
//   NotifyMouseOver(), NotifyMouseOut()  the window becomes more or less opaque
//   CaptionMouseDown()      the grip is pressed: the window moves with the mouse
//   ShowFBHelp()            the "?" corner: how to use the button
//   DisableFBSession()      the "x" corner: no button in this program
// FlashErrorImage() is called by the program when the notifier has a hint for the text.
// Written for Internet Explorer 6 to 8: ES3 and element event properties only.

var PlButton = {
  width: 62,
  height: 39,
  flashTimer: null,
  flashesLeft: 0,
  inside: false
};

function PlExternal(name) {
  var external = window.external;
  if (!external) return;
  try {
    if (name === 'SetSize') {
      external.SetSize(PlButton.width, PlButton.height);
    } else {
      external[name]();
    }
  } catch (e) {
    // The program is gone or does not know the call: the page stays usable.
  }
}

function PlEventOf(e) {
  return e || window.event;
}

// A click on a corner or the grip is theirs alone: it must not also reach the button's face.
function PlStop(e) {
  e = PlEventOf(e);
  if (!e) return false;
  e.cancelBubble = true;
  if (e.stopPropagation) e.stopPropagation();
  if (e.preventDefault) e.preventDefault();
  e.returnValue = false;
  return false;
}

function PlContains(outer, node) {
  while (node) {
    if (node === outer) return true;
    node = node.parentNode;
  }
  return false;
}

// The element the mouse moves to (standard browsers) or came from, in Internet Explorer's terms.
function PlRelated(e, toward) {
  if (e.relatedTarget !== undefined) return e.relatedTarget;
  return toward ? e.toElement : e.fromElement;
}

function PlHasClass(element, name) {
  var classes = element.className.split(' ');
  for (var i = 0; i < classes.length; i++) {
    if (classes[i] === name) return true;
  }
  return false;
}

function PlSetClass(element, name, on) {
  var classes = element.className.split(' ');
  var kept = [];
  for (var i = 0; i < classes.length; i++) {
    if (classes[i] && classes[i] !== name) kept.push(classes[i]);
  }
  if (on) kept.push(name);
  element.className = kept.join(' ');
}

function FlashErrorImage() {
  var button = document.getElementById('plButton');
  if (!button) return;
  if (PlButton.flashTimer) window.clearTimeout(PlButton.flashTimer);
  PlButton.flashesLeft = 6;
  var step = function () {
    PlSetClass(button, 'plFlash', PlButton.flashesLeft % 2 === 0);
    PlButton.flashesLeft--;
    PlButton.flashTimer = PlButton.flashesLeft > 0 ? window.setTimeout(step, 150) : null;
    if (!PlButton.flashTimer) PlSetClass(button, 'plFlash', false);
  };
  step();
}

function PlButtonIsFlashing() {
  var button = document.getElementById('plButton');
  return !!PlButton.flashTimer || (button && PlHasClass(button, 'plFlash'));
}

window.onload = function () {
  var button = document.getElementById('plButton');
  var face = document.getElementById('plFace');
  var grip = document.getElementById('plGrip');
  var help = document.getElementById('plHelp');
  var off = document.getElementById('plOff');

  face.onclick = function (e) {
    PlExternal('SimulatePlKey');
    return PlStop(e);
  };
  help.onclick = function (e) {
    PlExternal('ShowFBHelp');
    return PlStop(e);
  };
  off.onclick = function (e) {
    PlExternal('DisableFBSession');
    return PlStop(e);
  };
  grip.onmousedown = function (e) {
    PlExternal('CaptionMouseDown');
    return PlStop(e);
  };
  // Moving between the button's own parts is not leaving it.
  button.onmouseover = function (e) {
    e = PlEventOf(e);
    if (PlButton.inside || (e && PlContains(button, PlRelated(e, false)))) return;
    PlButton.inside = true;
    PlExternal('NotifyMouseOver');
  };
  button.onmouseout = function (e) {
    e = PlEventOf(e);
    if (!PlButton.inside || (e && PlContains(button, PlRelated(e, true)))) return;
    PlButton.inside = false;
    PlExternal('NotifyMouseOut');
  };
  document.onselectstart = function () { return false; };
  PlExternal('SetSize');
};
