/* Vorlind web site: a picture link with rel="lightbox<n>" opens its picture over the page;
   pictures of the same <n> form a group browsed with the arrow buttons. Needs spica.js. */
var lb_groups = {}, lb_current = null, lb_index = 0;

function lb_show(group, index) {
  var list = lb_groups[group];
  if (!list || index < 0 || index >= list.length) return;
  lb_current = group; lb_index = index;
  var a = list[index];
  spica.byId("lb_bild").src = a.getAttribute("href");
  var img = a.getElementsByTagName("img")[0];
  spica.byId("lb_text").textContent = img ? (img.getAttribute("alt") || "") : "";
  spica.byId("lb_prev").style.visibility = index > 0 ? "visible" : "hidden";
  spica.byId("lb_next").style.visibility = index < list.length - 1 ? "visible" : "hidden";
  spica.byId("lb_overlay").style.display = "block";
  spica.byId("lb_box").style.display = "block";
}

function lb_close() {
  spica.byId("lb_overlay").style.display = "none";
  spica.byId("lb_box").style.display = "none";
  return false;
}

function initLightbox() {
  var overlay = spica.make("div", { id: "lb_overlay" });
  overlay.onclick = lb_close;
  var box = spica.make("div", { id: "lb_box" });
  box.appendChild(spica.make("img", { id: "lb_bild", "class": "lb_bild", alt: "" }));
  var text = spica.make("div", { id: "lb_text", "class": "lb_text" });
  box.appendChild(text);
  var prev = spica.make("img", { id: "lb_prev", "class": "lb_knopf", src: "prev.gif", alt: "vorheriges Bild" });
  var next = spica.make("img", { id: "lb_next", "class": "lb_knopf", src: "next.gif", alt: "nächstes Bild" });
  var close = spica.make("img", { id: "lb_close", "class": "lb_knopf", src: "close.gif", alt: "schließen" });
  prev.onclick = function () { lb_show(lb_current, lb_index - 1); };
  next.onclick = function () { lb_show(lb_current, lb_index + 1); };
  close.onclick = lb_close;
  box.appendChild(prev); box.appendChild(next); box.appendChild(close);
  document.body.appendChild(overlay);
  document.body.appendChild(box);
  var links = document.getElementsByTagName("a");
  for (var i = 0; i < links.length; i++) {
    var rel = links[i].getAttribute("rel") || "";
    if (rel.indexOf("lightbox") !== 0) continue;
    if (!lb_groups[rel]) lb_groups[rel] = [];
    var n = lb_groups[rel].length;
    lb_groups[rel].push(links[i]);
    links[i].onclick = (function (g, k) { return function () { lb_show(g, k); return false; }; })(rel, n);
  }
  document.onkeydown = function (e) {
    var key = (e || window.event).keyCode;
    if (key === 27) lb_close();
    else if (key === 37 && lb_current) lb_show(lb_current, lb_index - 1);
    else if (key === 39 && lb_current) lb_show(lb_current, lb_index + 1);
  };
}

spica.onLoad(initLightbox);
