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

# Starts Xvfb on a free display and exports DISPLAY; stopped when the script exits.
start_xvfb() {
  local n
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && return 0
    sleep 0.1
  done
  echo "start_xvfb: Xvfb did not start on :$n" >&2
  return 1
}
