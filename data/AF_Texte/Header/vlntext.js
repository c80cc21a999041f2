/* Vorlind web site: foldable texts and marked jump targets.
   A block <div class="klapp nojav"> holds a heading, the switches [-] (class "auf") and
   [+] (class "zu") and the body <div class="txt">. Without script every body stays open
   ("nojav"); vlnt_init takes that class away, folds every block and lets a click on the
   heading or a switch open or close it. */

function vlnt_toggle(block) {
  var open = block.className.indexOf(" offen") >= 0;
  block.className = open ? block.className.replace(" offen", "") : block.className + " offen";
}

function vlnt_init() {
  var divs = document.getElementsByTagName("div");
  for (var i = 0; i < divs.length; i++) {
    var d = divs[i];
    if ((" " + d.className + " ").indexOf(" klapp ") < 0) continue;
    d.className = d.className.replace(" nojav", "").replace("nojav", "");
    d.onclick = (function (block) {
      return function (e) {
        var t = (e || window.event).target || (e || window.event).srcElement;
        // Links inside an open body keep working.
        if (t && t.tagName && t.tagName.toLowerCase() === "a") return true;
        vlnt_toggle(block);
        return false;
      };
    })(d);
  }
  if (window.location.hash) vlnt_markiere(window.location.hash.substring(1));
}

/* Opens the foldable blocks in the page whose headings hold the text. */
function vlnt_Call(text) {
  var divs = document.getElementsByTagName("div");
  for (var i = 0; i < divs.length; i++) {
    if ((" " + divs[i].className + " ").indexOf(" klapp ") >= 0 &&
        divs[i].textContent.indexOf(text) >= 0 && divs[i].className.indexOf(" offen") < 0)
      vlnt_toggle(divs[i]);
  }
}

/* Opens an address in a window of its own. */
function vlnt_Fens(address) {
  var w = window.open(address, "_INFens", "width=800,height=600,resizable=yes,scrollbars=yes");
  if (w) w.focus();
  return false;
}

var vlnt_marked = null;

/* Marks the entry of a jump target (the anchor's name) and unmarks the one marked before. */
function vlnt_markiere(name) {
  var target = document.getElementsByName(name)[0] || document.getElementById(name);
  if (vlnt_marked) vlnt_marked.className = vlnt_marked.className.replace(" vlnt_ziel", "");
  if (!target) return true;
  var entry = target.parentNode || target;
  entry.className = (entry.className || "") + " vlnt_ziel";
  vlnt_marked = entry;
  return true;
}

if (window.addEventListener) window.addEventListener("load", vlnt_init, false);
else if (window.attachEvent) window.attachEvent("onload", vlnt_init);
