/* Vorlind web site: the foldable trees of the tree pages.
   A tree is a list <ul id="baum{PN}"> of items <li class="... nojav">; an item with relatives
   below holds a <span class="childs"> with the switches "-" (class "auf") and "+" (class
   "zu") and, further down, the list <ul> of its relatives. Without script every list stays
   open ("nojav"). Baum_init takes that class away, shows the first two levels and lets a
   click on a switch fold or unfold the item's lists. */

function Baum_lists(li) {
  var lists = [];
  for (var c = li.firstChild; c; c = c.nextSibling)
    if (c.nodeType === 1 && c.tagName.toLowerCase() === "ul") lists.push(c);
  return lists;
}

function Baum_depth(li, root) {
  var d = 0;
  for (var p = li; p && p !== root; p = p.parentNode)
    if (p.tagName && p.tagName.toLowerCase() === "li") d++;
  return d;
}

function Baum_set(li, open) {
  var lists = Baum_lists(li);
  if (lists.length === 0) return;
  for (var i = 0; i < lists.length; i++) lists[i].style.display = open ? "" : "none";
  var cls = li.className.replace(/\s*\bbauf\b/g, "").replace(/\s*\bbzu\b/g, "");
  li.className = cls + (open ? " bauf" : " bzu");
}

function Baum_isOpen(li) { return (" " + li.className + " ").indexOf(" bzu ") < 0; }

function Baum_items(root) {
  var all = root.getElementsByTagName("li"), items = [];
  for (var i = 0; i < all.length; i++) if (Baum_lists(all[i]).length > 0) items.push(all[i]);
  return items;
}

function Baum_init(root, mark) {
  if (!root) return;
  var all = root.getElementsByTagName("li");
  for (var i = 0; i < all.length; i++) all[i].className = all[i].className.replace(/\s*\bnojav\b/g, "");
  var items = Baum_items(root);
  for (var j = 0; j < items.length; j++) {
    Baum_set(items[j], Baum_depth(items[j], root) <= 1);
    var spans = items[j].getElementsByTagName("span");
    for (var k = 0; k < spans.length; k++) {
      if ((" " + spans[k].className + " ").indexOf(" childs ") < 0) continue;
      if (Baum_owner(spans[k]) !== items[j]) continue;
      spans[k].onclick = (function (li) {
        return function (e) {
          var t = (e || window.event).target || (e || window.event).srcElement;
          if (t && t.tagName && t.tagName.toLowerCase() === "a") return true;
          if (t && t.tagName && t.tagName.toLowerCase() === "img") return true;
          Baum_set(li, !Baum_isOpen(li));
          return false;
        };
      })(items[j]);
    }
  }
  if (mark) Baum_markiere(mark);
  else if (window.location.hash) Baum_markiere(window.location.hash.substring(1));
}

function Baum_owner(node) {
  for (var p = node.parentNode; p; p = p.parentNode)
    if (p.tagName && p.tagName.toLowerCase() === "li") return p;
  return null;
}

function Baum_aufklappen(root) {
  var items = Baum_items(root);
  for (var i = 0; i < items.length; i++) Baum_set(items[i], true);
}

function Baum_zuklappen(root) {
  var items = Baum_items(root);
  for (var i = 0; i < items.length; i++) Baum_set(items[i], false);
}

/* The deepest level still open is folded. */
function Baum_zurueck(root) {
  var items = Baum_items(root), deepest = 0, i;
  for (i = 0; i < items.length; i++)
    if (Baum_isOpen(items[i]) && Baum_visible(items[i], root)) deepest = Math.max(deepest, Baum_depth(items[i], root));
  for (i = 0; i < items.length; i++)
    if (Baum_depth(items[i], root) === deepest) Baum_set(items[i], false);
}

/* Every folded item that can be seen is unfolded: the next level appears. */
function Baum_weiter(root) {
  var items = Baum_items(root), open = [], i;
  for (i = 0; i < items.length; i++)
    if (!Baum_isOpen(items[i]) && Baum_visible(items[i], root)) open.push(items[i]);
  for (i = 0; i < open.length; i++) Baum_set(open[i], true);
}

function Baum_visible(li, root) {
  for (var p = li.parentNode; p && p !== root; p = p.parentNode)
    if (p.style && p.style.display === "none") return false;
  return true;
}

/* Unfolds the way to the anchor and marks its item. */
function Baum_markiere(name) {
  var anchors = document.getElementsByName(name);
  if (!anchors || anchors.length === 0) return;
  var a = anchors[0], li = Baum_owner(a);
  for (var p = li; p; p = p.parentNode)
    if (p.tagName && p.tagName.toLowerCase() === "li") Baum_set(p, true);
  var marked = document.getElementsByTagName("li");
  for (var i = 0; i < marked.length; i++) marked[i].className = marked[i].className.replace(/\s*\bvlnt_ziel\b/g, "");
  if (li) {
    li.className += " vlnt_ziel";
    if (li.scrollIntoView) li.scrollIntoView();
  }
}
