/* Vorlind web site: small helpers of the picture overlay. */
var spica = {
  byId: function (id) { return document.getElementById(id); },
  make: function (tag, attrs) {
    var e = document.createElement(tag);
    for (var k in attrs) if (attrs.hasOwnProperty(k)) e.setAttribute(k, attrs[k]);
    return e;
  },
  onLoad: function (f) {
    if (window.addEventListener) window.addEventListener("load", f, false);
    else if (window.attachEvent) window.attachEvent("onload", f);
  }
};
