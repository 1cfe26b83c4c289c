#!/usr/bin/env bash
# Builds the Debian package from an already built tree (BUILD_DIR, the first argument) into a
# scratch folder and checks it: the four programs, the desktop entry and icon, the declared
# dependencies, and that the unpacked programs answer --version / --help and the client starts
# headless.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "package: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  fail "cpack failed"
}
deb=$(ls "$work"/out/yilan_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for d in qt6-qpa-plugins fonts-arphic-uming fonts-arphic-ukai fonts-wqy-zenhei libqt6widgets6 \
  libqt6network6 libssl3; do
  [[ ", $depends," == *", $d"[\ ,]* ]] || fail "Depends lacks $d: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = yilan ] || fail "package name"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/yilan usr/bin/yilan-station usr/bin/yilan-calc usr/bin/yilan-html \
  usr/share/applications/yilan.desktop usr/share/icons/hicolor/scalable/apps/yilan.svg; do
  [ -e "$root/$f" ] || fail "missing /$f"
done
grep -qx 'Exec=yilan' "$root/usr/share/applications/yilan.desktop" || fail "desktop Exec"
grep -qx 'Icon=yilan' "$root/usr/share/applications/yilan.desktop" || fail "desktop Icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/yilan.desktop" || fail "desktop entry"
fi

export QT_QPA_PLATFORM=offscreen
for p in yilan yilan-station yilan-calc yilan-html; do
  out=$("$root/usr/bin/$p" --version)
  [[ "$out" =~ ^$p\ [0-9]+\.[0-9]+ ]] || fail "$p --version gave: $out"
done
# Read the whole text first: grep -q stops reading at its match, and under pipefail the writer's
# broken pipe would fail the check.
help=$("$root/usr/bin/yilan-station" --help)
grep -q -- --listen <<<"$help" || fail "yilan-station --help"
YILAN_EXIT_AFTER_FIRST_PAINT=1 "$root/usr/bin/yilan" --headless --config "$work/cfg" \
  >"$work/client.log" 2>&1 || {
  cat "$work/client.log" >&2
  fail "the client did not start headless"
}

# The installed client against the installed station: it logs in and gets the code table.
"$root/usr/bin/yilan-station" --listen 127.0.0.1:0 --quiet >"$work/station.log" 2>&1 &
station=$!
trap 'kill $station 2>/dev/null; rm -rf "$work"' EXIT
port=""
for _ in $(seq 600); do
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/station.log")
  [ -n "$port" ] && break
  kill -0 $station 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || {
  cat "$work/station.log" >&2
  fail "the station did not start"
}
printf 'wait-reply 0x0CC0 30000\nquit\n' >"$work/script.txt"
"$root/usr/bin/yilan" --headless --config "$work/cfg2" --set StartInfo/IP=127.0.0.1 \
  --set StartInfo/PORT="$port" --script "$work/script.txt" start >"$work/run.log" 2>&1 || {
  cat "$work/run.log" >&2
  fail "the client did not log in to the installed station"
}
echo "package: $deb checked"
