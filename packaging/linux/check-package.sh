#!/usr/bin/env bash
# Checks a built Debian package of Movendo: the validators on its desktop
# entry, metainfo and the package itself; with --install also installs it
# (apt, as root), starts the installed program from its desktop entry with
# dex on a virtual X server, checks that it found its data, ends it as the
# session would, removes the package and checks that nothing of the program
# is left while the user's settings stay. strace shows which data files the
# installed program opened.
#   packaging/linux/check-package.sh build/movendo_*.deb [--install]
set -euo pipefail
DEB=$(realpath "$1")
INSTALL=${2:-}
WORK=$(mktemp -d)
cleanup() { [[ -n "${PID:-}" ]] && kill "$PID" 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

dpkg-deb -x "$DEB" "$WORK/root"
echo "== dpkg-deb --field"
dpkg-deb --field "$DEB"
echo "== desktop-file-validate"
desktop-file-validate "$WORK"/root/usr/share/applications/*.desktop && echo "no findings"
echo "== appstreamcli validate"
appstreamcli validate --no-net "$WORK"/root/usr/share/metainfo/*.metainfo.xml
echo "== lintian"
lintian --info "$DEB" || true
lintian "$DEB" >/dev/null 2>&1 || fail "lintian reports errors"

[[ "$INSTALL" == "--install" ]] || exit 0

echo "== apt install"
apt-get install -y "$DEB" >"$WORK/apt.log" 2>&1 || { cat "$WORK/apt.log"; fail "apt install"; }
mapfile -t FILES < <(dpkg -L movendo | while read -r f; do [[ -f "$f" ]] && echo "$f"; done)
echo "${#FILES[@]} files installed"

export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share XDG_RUNTIME_DIR=$WORK
export MOVENDO_NO_SOUND=1 TRACE SHOT
mkdir -p "$XDG_CONFIG_HOME/Arkwell/Movendo"
{ printf '\xff\xfe'; printf '[Settings]\r\nShowHealthDisclaimer=0\r\n' | iconv -f UTF-8 -t UTF-16LE; } \
  >"$XDG_CONFIG_HOME/Arkwell/Movendo/Settings.ini"
cat >"$WORK/session.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
# (strace follows the program that dex starts, so it stays until the end.)
strace -f -qq -e trace=openat -o "$TRACE" dex /usr/share/applications/de.arkwell.Movendo.desktop &
for _ in $(seq 600); do
  xdotool search --onlyvisible --name '^Movendo 4\.0$' >/dev/null 2>&1 && break
  sleep 0.2
done
xdotool search --onlyvisible --name '^Movendo 4\.0$' >/dev/null || { echo "no window"; exit 1; }
echo "the main window is shown"
import -window root "$SHOT" 2>/dev/null || true
pid=$(pgrep -n -x movendo)
[[ "$(readlink /proc/$pid/exe)" == /usr/bin/movendo ]] || { echo "not the installed program"; exit 1; }
kill -TERM "$pid"
for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || { wait; exit 0; }; sleep 0.2; done
echo "the program did not end"; exit 1
INNER
chmod +x "$WORK/session.sh"
echo "== start from the desktop entry (dex)"
TRACE=$WORK/trace SHOT=${SHOT:-$WORK/installed.png} xvfb-run -a -s "-screen 0 1280x1024x24" "$WORK/session.sh" || fail "start from the desktop entry"
# The catalogue: the installed program read the exercises of its data.
grep -E 'openat\(.*"/usr/share/movendo/Data/Activepause/[^"]+\.ini".* = [0-9]+$' "$WORK/trace" | head -2
grep -qE 'openat\(.*"/usr/share/movendo/Data/Activepause/[^"]+\.ini".* = [0-9]+$' "$WORK/trace" \
  || fail "the program did not read its data"
echo "the program found its data in /usr/share/movendo"

echo "== apt remove"
apt-get remove -y movendo >"$WORK/apt.log" 2>&1 || { cat "$WORK/apt.log"; fail "apt remove"; }
left=0
for f in "${FILES[@]}"; do [[ -e "$f" ]] && { echo "left: $f"; left=1; }; done
for d in /usr/lib/movendo /usr/share/movendo /usr/share/doc/movendo; do [[ -e "$d" ]] && { echo "left: $d"; left=1; }; done
[[ $left -eq 0 ]] || fail "apt remove left files"
[[ -f "$XDG_CONFIG_HOME/Arkwell/Movendo/Settings.ini" ]] || fail "the user's settings are gone"
echo "nothing of the program is left; the user's settings stay"
echo PASS
