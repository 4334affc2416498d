#!/usr/bin/env bash
# Installs what the build needs, builds the program and the demo school
# website, starts the demo website on a free port of this computer and starts
# Scorelon against it with fresh settings. Closing Scorelon stops the demo
# website. See --help.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

usage() {
  cat <<'TEXT'
Gebruik: ./scripts/run.sh [OPTIES] [-- PROGRAMMA-ARGUMENTEN]

Bouwt Scorelon en start het tegen de demowebsite van een voorbeeldschool,
met nieuwe instellingen in een tijdelijke map.

  --website URL      gebruik deze schoolwebsite in plaats van de demowebsite
  --settings MAP     bewaar de instellingen in MAP (MAP/scorelon/scorelon.ini)
                     in plaats van in een tijdelijke map
  --build-dir MAP    bouwmap (standaard: build/run)
  --jobs N           bouw met N taken tegelijk (standaard: SCORELON_JOBS of
                     het aantal processors)
  -h, --help         deze tekst

Alles na "--" gaat naar het programma (bijvoorbeeld -- --log).
TEXT
}

WEBSITE=""
SETTINGS=""
BUILD="$ROOT/build/run"
JOBS="${SCORELON_JOBS:-$(nproc)}"
PROGRAM_ARGS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --website) [ $# -ge 2 ] || { usage >&2; exit 2; }; WEBSITE="$2"; shift 2 ;;
    --settings) [ $# -ge 2 ] || { usage >&2; exit 2; }; SETTINGS="$2"; shift 2 ;;
    --build-dir) [ $# -ge 2 ] || { usage >&2; exit 2; }; BUILD="$2"; shift 2 ;;
    --jobs) [ $# -ge 2 ] || { usage >&2; exit 2; }; JOBS="$2"; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    --) shift; PROGRAM_ARGS=("$@"); break ;;
    *) echo "Onbekende optie: $1" >&2; usage >&2; exit 2 ;;
  esac
done

case "$WEBSITE" in
  ""|http://*|https://*) ;;
  *) echo "Het adres van de website moet met http:// of https:// beginnen: $WEBSITE" >&2; exit 2 ;;
esac

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Er is geen grafisch scherm (DISPLAY of WAYLAND_DISPLAY is niet gezet)." >&2
  echo "Start dit commando op een bureaublad; Scorelon heeft vensters nodig." >&2
  exit 1
fi

"$ROOT/scripts/install-deps.sh"
echo "Bouwen in $BUILD ..."
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
case "$JOBS" in
  '' | *[!0-9]* | 0) echo "Het aantal taken moet een positief geheel getal zijn: $JOBS" >&2; exit 2 ;;
esac
cmake --build "$BUILD" -j "$JOBS" --target scorelon demosite

WORK="$(mktemp -d "${TMPDIR:-/tmp}/scorelon-run.XXXXXX")"
DEMO_PID=""
cleanup() {
  if [ -n "$DEMO_PID" ]; then
    kill "$DEMO_PID" 2>/dev/null || true
    wait "$DEMO_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

USER_NAME=""
if [ -z "$WEBSITE" ]; then
  "$BUILD/demo/demosite" --url-file "$WORK/url" >"$WORK/demosite.out" 2>&1 &
  DEMO_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$WORK/url" ] && break
    if ! kill -0 "$DEMO_PID" 2>/dev/null; then
      echo "De demowebsite kon niet starten:" >&2
      cat "$WORK/demosite.out" >&2
      exit 1
    fi
    sleep 0.1
  done
  [ -s "$WORK/url" ] || { echo "De demowebsite antwoordt niet." >&2; exit 1; }
  WEBSITE="$(cat "$WORK/url")"
  USER_NAME="demo"
  cat "$WORK/demosite.out"
fi

CONFIG_HOME="${SETTINGS:-$WORK/config}"
mkdir -p "$CONFIG_HOME/scorelon"
INI="$CONFIG_HOME/scorelon/scorelon.ini"
if [ -z "$SETTINGS" ] || [ ! -f "$INI" ]; then
  {
    echo "[Synchronization]"
    echo "WebSite=$WEBSITE"
    if [ -n "$USER_NAME" ]; then echo "Username=$USER_NAME"; fi
  } >"$INI"
fi

echo
echo "Scorelon start met de website $WEBSITE"
if [ -n "$USER_NAME" ]; then
  echo "Meld aan met gebruiker \"demo\" en wachtwoord \"demo\"."
fi
echo "Instellingen: $INI"
set +e
XDG_CONFIG_HOME="$CONFIG_HOME" "$BUILD/app/scorelon" "${PROGRAM_ARGS[@]}"
STATUS=$?
set -e
exit "$STATUS"
