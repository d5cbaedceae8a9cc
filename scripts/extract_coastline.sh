#!/usr/bin/env bash
# Extracts the coastline of the Kelvaro map area once from the GSHHG shorelines shipped with
# GMT (Debian packages gmt, gmt-gshhg-high; full resolution from gmt-common when present) and
# writes closed land/lake polygons to data/coastline.txt. The publisher reads only that file,
# so neither it nor CI needs GMT.
#
# Output format (plain text):
#   # comment lines
#   P <level> <count>      one polygon: level 1 land, 2 lake, 3 island in a lake, 4 pond
#   L <kind> <count>       one open line: kind 1 river, 2 canal, 3 national border
#   <lon> <lat>            <count> lines, degrees, 5 decimals (about 1 m)
set -euo pipefail
cd "$(dirname "$0")/.."
REGION=${REGION:-1.5/10.5/50.5/56}
OUT=${1:-data/coastline.txt}
command -v gmt >/dev/null || { echo "gmt not found (apt-get install gmt gmt-gshhg-high)"; exit 1; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
# -Df+f: full resolution, falling back to a lower one when it is not installed.
gmt coast -R"$REGION" -Df+f -M -W > "$tmp/shore.txt"
gmt coast -R"$REGION" -Df+f -M -IR > "$tmp/rivers.txt"
gmt coast -R"$REGION" -Df+f -M -Ic > "$tmp/canals.txt"
gmt coast -R"$REGION" -Df+f -M -N1 > "$tmp/borders.txt"
python3 - "$REGION" "$tmp/shore.txt" "$OUT" "$tmp/rivers.txt" "$tmp/canals.txt" "$tmp/borders.txt" <<'PY'
import sys, re
region = [float(v) for v in sys.argv[1].split('/')]
W, E, S, N = region
src, out = sys.argv[2], sys.argv[3]

segs = []  # (level, [(lon, lat), ...])
level, pts = None, None
for line in open(src):
    if line.startswith('>'):
        if pts: segs.append((level, pts))
        m = re.search(r'Level (\d)', line)
        level, pts = (int(m.group(1)) if m else 1), []
    elif line.strip():
        x, y = line.split()[:2]
        pts.append((float(x), float(y)))
if pts: segs.append((level, pts))

def key(p): return (round(p[0], 7), round(p[1], 7))

# GSHHG polygons come cut at 1-degree bin edges; chain the pieces back together.
def chain(pieces):
    closed, open_ = [], []
    by_start = {}
    for i, p in enumerate(pieces):
        by_start.setdefault(key(p[0]), []).append(i)
    used = [False] * len(pieces)
    for i, p in enumerate(pieces):
        if used[i]: continue
        used[i] = True
        line = list(p)
        while key(line[0]) != key(line[-1]) or len(line) < 3:
            nxt = [j for j in by_start.get(key(line[-1]), []) if not used[j]]
            if not nxt: break
            used[nxt[0]] = True
            line += pieces[nxt[0]][1:]
        # also try to extend backwards (piece chains that started in the middle)
        if key(line[0]) != key(line[-1]):
            changed = True
            while changed and key(line[0]) != key(line[-1]):
                changed = False
                for j, q in enumerate(pieces):
                    if not used[j] and key(q[-1]) == key(line[0]):
                        used[j] = True; line = q[:-1] + line; changed = True; break
        (closed if key(line[0]) == key(line[-1]) else open_).append(line)
    return closed, open_

def on_edge_t(p):
    # perimeter coordinate, counter-clockwise from the south-west corner
    x, y = p; w, h = E - W, N - S; eps = 1e-6
    if abs(y - S) < eps: return x - W
    if abs(x - E) < eps: return w + (y - S)
    if abs(y - N) < eps: return w + h + (E - x)
    if abs(x - W) < eps: return 2 * w + h + (N - y)
    return None

corners = [(0.0, (W, S)), (E - W, (E, S)), (E - W + N - S, (E, N)), (2 * (E - W) + N - S, (W, N))]
PER = 2 * ((E - W) + (N - S))

def close_open(open_, direction):
    # Walk from each chain's end along the frame (direction +1 ccw, -1 cw) to the next chain start.
    starts = []
    for i, c in enumerate(open_):
        t0, t1 = on_edge_t(c[0]), on_edge_t(c[-1])
        if t0 is None or t1 is None: return None
        starts.append(t0)
    used = [False] * len(open_)
    polys = []
    for i in range(len(open_)):
        if used[i]: continue
        poly, cur = [], i
        while not used[cur]:
            used[cur] = True
            poly += open_[cur]
            te = on_edge_t(open_[cur][-1])
            best, bestd = None, None
            for j in range(len(open_)):
                d = ((starts[j] - te) * direction) % PER
                if (not used[j] or j == i) and (bestd is None or d < bestd):
                    best, bestd = j, d
            # corners passed on the way
            for tc, pc in sorted(corners, key=lambda c: ((c[0] - te) * direction) % PER):
                if 0 < ((tc - te) * direction) % PER < bestd: poly.append(pc)
            cur = best
            if cur == i: break
        polys.append(poly + [poly[0]])
    return polys

def inside(pt, poly):
    x, y = pt; c = False
    for (x1, y1), (x2, y2) in zip(poly, poly[1:]):
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1: c = not c
    return c

def polygon_area(poly):
    return 0.5 * sum(x1 * y2 - x2 * y1 for (x1, y1), (x2, y2) in zip(poly, poly[1:]))

result = []
for lev in sorted(set(l for l, _ in segs)):
    closed, open_ = chain([p for l, p in segs if l == lev])
    polys = list(closed)
    if open_:
        best, best_area = None, None
        for d in (1, -1):
            cand = close_open(open_, d)
            if cand is None: continue
            if lev == 1:
                land = sum(inside((9.5, 51.5), p) for p in cand + closed) % 2 == 1   # Hessen
                sea = sum(inside((3.5, 54.5), p) for p in cand + closed) % 2 == 1    # North Sea
                if land and not sea: best = cand
            else:
                # lakes and islands in lakes: the closure with the smaller area is the real one
                area = sum(abs(polygon_area(p)) for p in cand)
                if best is None or area < best_area: best, best_area = cand, area
        if best is None: sys.exit("could not close the level-%d shorelines" % lev)
        polys += best
    result += [(lev, p) for p in polys]

with open(out, 'w') as f:
    f.write('# Coastline of the Kelvaro map area, region %s (lon W/E, lat S/N).\n' % sys.argv[1])
    f.write('# Source: GSHHG shorelines (Wessel & Smith, LGPL) via GMT "gmt coast -Df+f -M -W";\n')
    f.write('# pieces chained and closed along the region frame by scripts/extract_coastline.sh.\n')
    f.write('# P <level> <count>: level 1 land, 2 lake, 3 island in lake, 4 pond; then lon lat lines.\n')
    f.write('# L <kind> <count>: open line, kind 1 river, 2 canal, 3 national border; then lon lat lines.\n')
    n = 0
    for lev, p in result:
        f.write('P %d %d\n' % (lev, len(p)))
        for x, y in p:
            f.write('%.5f %.5f\n' % (x, y)); n += 1
    # Rivers, canals and borders: open lines, pieces chained where they meet.
    lines = 0
    for kind, path in ((1, sys.argv[4]), (2, sys.argv[5]), (3, sys.argv[6])):
        pieces, pts = [], None
        for line in open(path):
            if line.startswith('>'):
                if pts and len(pts) > 1: pieces.append(pts)
                pts = []
            elif line.strip():
                x, y = line.split()[:2]
                pts.append((float(x), float(y)))
        if pts and len(pts) > 1: pieces.append(pts)
        closed_, open2 = chain(pieces)
        for p in closed_ + open2:
            f.write('L %d %d\n' % (kind, len(p)))
            for x, y in p:
                f.write('%.5f %.5f\n' % (x, y)); n += 1
            lines += 1
print('%d polygons, %d lines, %d points -> %s' % (len(result), lines, n, out))
PY
