// The place selection under a map of the site: the image map's areas become the entries of
// the list (their titles as text, their circles as values), and the chosen place is shown by
// the pointer picture, whose tip is the middle of its lower edge.
function vlnsp_getareas() {
  var list = document.getElementById("Ausw");
  if (!list) return;
  var areas = document.getElementsByTagName("area");
  var items = [];
  for (var i = 0; i < areas.length; i++) {
    items.push({ name: areas[i].getAttribute("title") || "", coords: areas[i].getAttribute("coords") || "" });
  }
  items.sort(function (a, b) { return a.name.localeCompare(b.name, "de"); });
  for (var k = 0; k < items.length; k++) {
    var option = document.createElement("option");
    option.value = items[k].coords;
    option.text = items[k].name;
    list.appendChild(option);
  }
}

function vlnsp_show(list) {
  var parts = list.options[list.selectedIndex].value.split(",");
  var x = parseInt(parts[0], 10), y = parseInt(parts[1], 10);
  var pointer = document.getElementById("pfeil");
  if (!pointer || isNaN(x) || isNaN(y)) return;
  var picture = pointer.getElementsByTagName("img")[0];
  var w = picture && picture.width ? picture.width : 24, h = picture && picture.height ? picture.height : 32;
  pointer.style.left = (x - Math.round(w / 2)) + "px";
  pointer.style.top = (y - h) + "px";
}
