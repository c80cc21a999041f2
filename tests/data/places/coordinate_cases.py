#!/usr/bin/python3
"""Works out the expected values of the coordinate window's table of cases independently of
the program: Gauss-Krueger with PROJ (pyproj, transverse Mercator on the Bessel 1841
ellipsoid, 3-degree strips, false easting zone * 1,000,000 + 500,000 m, no datum shift, as the
program's grid is defined), degree texts and Maidenhead locators from their published rules
(seconds rounded half to even; the locator's field, square and sub-square of 20/10, 2/1 and
5'/2.5' from -180/-90). Prints the rows of the C++ table in
tests/places/coordinatewindow_test.cpp. Run: /usr/bin/python3 coordinate_cases.py (Debian:
python3-pyproj)."""
import math
from pyproj import Transformer

def gk(zone):
    proj = (f"+proj=tmerc +lat_0=0 +lon_0={3 * zone} +k=1 +x_0={zone * 1000000 + 500000} "
            "+y_0=0 +ellps=bessel +units=m +no_defs")
    return (Transformer.from_crs("+proj=longlat +ellps=bessel +no_defs", proj, always_xy=True),
            Transformer.from_crs(proj, "+proj=longlat +ellps=bessel +no_defs", always_xy=True))

def fmt_deg(d):
    a = abs(d)
    deg = int(a)
    mexact = (a - deg) * 60
    m = int(mexact)
    s = round((mexact - m) * 60)  # Python rounds halves to even
    if s >= 60: s, m = 0, m + 1
    if m >= 60: m, deg = 0, deg + 1
    t = f"{deg:02d}:{m:02d}:{s:02d}"
    return "-" + t if d < 0 else t

def parse_deg(t):
    if ":" not in t: return float(t.replace(",", "."))
    parts = t.split(":")
    sign = -1 if t.startswith("-") else 1
    v = abs(float(parts[0])) + float(parts[1]) / 60 + (float(parts[2]) / 3600 if len(parts) > 2 else 0)
    return sign * v

def locator(lat, lon):
    lon = math.fmod(lon, 360)
    if lon >= 180: lon -= 360
    if lon < -180: lon += 360
    x, y = lon + 180, lat + 90
    return (chr(65 + int(x // 20)) + chr(65 + int(y // 10)) + str(int((x % 20) // 2)) +
            str(int(y % 10)) + chr(65 + int(round((x % 2) * 12, 9))) + chr(65 + int(round((y % 1) * 24, 9))))

def corner(loc):
    lon = (ord(loc[0]) - 65) * 20 - 180 + int(loc[2]) * 2 + (ord(loc[4]) - 65) * 5 / 60
    lat = (ord(loc[1]) - 65) * 10 - 90 + int(loc[3]) + (ord(loc[5]) - 65) / 24
    return lat, lon

def name_code(name):
    up = name.upper().replace("Ä", "A").replace("Ö", "O").replace("Ü", "U").replace("ß", "SS")
    letters = "".join(c for c in up if "A" <= c <= "Z")
    if not letters: return ""
    return letters if False else (letters + "XX" + letters if len(letters) < 3 else letters[:3] + letters[-3:])

def zone_of(lon):
    # the strip of the longitude read as 0..360, as the grid routine reads it; halves to even
    lam = math.fmod(lon, 360)
    if lam < 0: lam += 360
    return round(lam / 3)

def forms(name, lat, lon):
    z = zone_of(lon)
    fwd, _ = gk(z)
    e, n = fwd.transform(lon if lon >= 0 else lon + 360, lat)
    loc = locator(lat, lon)
    lon180 = lon - 360 if lon > 180 else (lon + 360 if lon < -180 else lon)
    return dict(degLon=fmt_deg(lon180), degLat=fmt_deg(lat), decLon=lon180, decLat=lat, e=e, n=n, loc=loc,
                id=(name_code(name) + loc) if name else "")

rows = []
def row(name, system, a, b):
    if system == "dez":
        f = forms(name, float(a), float(b))
    elif system == "gms":
        f = forms(name, parse_deg(b), parse_deg(a))
    elif system == "gk":
        zone = int(float(a) // 1000000)
        _, inv = gk(zone)
        lon, lat = inv.transform(float(a), float(b))
        if abs(lon - 3 * zone) > 180: lon += 360 if lon < 3 * zone else -360
        f = forms(name, lat, lon)
    else:
        lat, lon = corner(a)
        f = forms(name, lat, lon)
    rows.append((name, system, a, b, f))

# decimal input: latitude, longitude
row("Nürnberg", "dez", "49.4539", "11.0775")
row("München", "dez", "48.137154", "11.575382")
row("Aachen", "dez", "50.775346", "6.083887")
row("Görlitz", "dez", "51.152700", "14.987200")
row("", "dez", "50.0", "4.5")            # strip 1.5 -> 2 (half to even)
row("Calais", "dez", "50.95", "1.5")      # strip 0.5 -> 0 (half to even)
row("Rio", "dez", "-22.9068", "-43.1729")  # south and west: strip of 316.83 degrees
row("Nordpol", "dez", "89.9", "0.2")
row("", "dez", "-89.9", "-179.9")
# degree form input: longitude, latitude
row("Fürth", "gms", "10:59:20", "49:28:40")
row("Lissabon", "gms", "-09:08:22", "38:43:21")
row("Äußere Mühle", "gms", "12:30:00", "47:45:30")
# Gauss-Krueger input: easting, northing
row("Hof", "gk", "4479500", "5576400")
row("", "gk", "61500000", "5540000")      # strip 61: 183 degrees, shown as -177
# locator input
row("Ulm", "mh", "JN58AJ", "")
row("", "mh", "AA00AA", "")
row("", "mh", "RR99XX", "")

def c(s): return '"' + s + '"'
for name, system, a, b, f in rows:
    print(f'    {{{c(name)}, {c(system)}, {c(a)}, {c(b)}, {c(f["degLon"])}, {c(f["degLat"])}, '
          f'{f["decLon"]:.5f}, {f["decLat"]:.5f}, {f["e"]:.1f}, {f["n"]:.1f}, {c(f["loc"])}, {c(f["id"])}}},')
