# Shared by the scripts: presets, build directories and a private X server for window tests.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=${JOBS:-$(nproc)}

# configure_and_build PRESET [targets...]: configures build/PRESET from its
# preset (every option the preset names is set again, whatever the directory
# held before) and builds the targets, or everything.
configure_and_build() {
  local preset=$1; shift
  cmake --preset "$preset" >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build --preset "$preset" -j"$JOBS" --target "$@"
  else
    cmake --build --preset "$preset" -j"$JOBS"
  fi
}

# run_tests PRESET [ctest options...]: a run that finds no tests fails.
# The tests see a settings directory of their own (the editor keeps its scale
# there), so a developer's saved choice never decides what a test draws.
run_tests() {
  local preset=$1; shift
  local config="$ROOT/build/$preset/test-config"
  rm -rf "$config" && mkdir -p "$config"
  XDG_CONFIG_HOME="$config" ctest --preset "$preset" --no-tests=error -j"$JOBS" "$@"
}

# on_exit CMD: runs CMD (with eval) when the script exits, before the ones
# registered earlier (a Wine server goes before the X server it draws on).
ON_EXIT=()
run_on_exit() {
  local i
  for ((i = ${#ON_EXIT[@]} - 1; i >= 0; i--)); do eval "${ON_EXIT[i]}" || true; done
}
on_exit() {
  ON_EXIT+=("$1")
  trap run_on_exit EXIT
}

# Starts Xvfb on a free display and exports DISPLAY; stopped when the script exits.
# The server picks the display itself (-displayfd), so that scripts started at
# the same time never share one server.
start_xvfb() {
  local fifo n
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  on_exit 'kill $XVFB_PID 2>/dev/null'
  if ! read -r -t 10 n <"$fifo"; then
    rm -f "$fifo"
    echo "start_xvfb: Xvfb did not start" >&2
    return 1
  fi
  rm -f "$fifo"
  export DISPLAY=":$n"
}

# start_wine [PREFIX]: a private Wine prefix (default build/windows/wine) for
# running the Windows build: no Mono or Gecko, Liberation fonts standing in
# for Arial, Times New Roman and Courier New, and Wine's X11 driver when
# DISPLAY is set (the null driver otherwise). Keeps one wineserver running
# until the script exits, so each program starts quickly. Wine's own
# services start here, with their output on /dev/null: started by the first
# test instead, they would hold CTest's pipes open to the end.
start_wine() {
  export WINEPREFIX=${1:-$ROOT/build/windows/wine}
  export WINEARCH=win64
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEDEBUG=${WINEDEBUG:--all}
  local driver=null
  [ -n "${DISPLAY:-}" ] && driver=x11
  mkdir -p "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1
  on_exit 'wineserver -k'
  wineboot </dev/null >/dev/null 2>&1
  if ! [ -f "$WINEPREFIX/.trisect-$driver" ]; then
    local reg
    reg=$(mktemp --suffix=.reg)
    cat >"$reg" <<EOF
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]
"Graphics"="$driver"

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"Arial"="Liberation Sans"
"Times New Roman"="Liberation Serif"
"Courier New"="Liberation Mono"

[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]
"ShowCrashDialog"=dword:00000000
EOF
    wine regedit /S "$(winepath -w "$reg")" </dev/null >/dev/null 2>&1
    rm -f "$reg" "$WINEPREFIX"/.trisect-*
    touch "$WINEPREFIX/.trisect-$driver"
  fi
}
