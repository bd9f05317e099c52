# Shared by ./run and ./test: configure and build the program folder.
# shellcheck shell=bash

MARLOWEN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${MARLOWEN_BUILD_DIR:-$MARLOWEN_ROOT/build}"
BUILD_TYPE="${MARLOWEN_BUILD_TYPE:-RelWithDebInfo}"

# Qt wants a private runtime folder; a kiosk session or CI may have none.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  export XDG_RUNTIME_DIR="/tmp/runtime-$(id -u)"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi

# ccache hits across clones in other folders (CI builds a fresh clone of main), and with
# precompiled headers (the compiler checks those itself).
export CCACHE_BASEDIR="$MARLOWEN_ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

# Optimisation of the build (the sanitized tree's kiosk code is at -O1 whatever this says).
MARLOWEN_OPTIMIZE="${MARLOWEN_OPTIMIZE:--O2}"

marlowen_build() {
  local extra=("$@")
  # Line tables are enough for stack traces and build much faster than full debug info.
  local flags="$MARLOWEN_OPTIMIZE -g1 -DNDEBUG"
  cmake -G Ninja -S "$MARLOWEN_ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" \
    "${extra[@]}" >/dev/null
  cmake --build "$BUILD_DIR"
}

# Runs a command on an X display: the current one, or a fresh Xvfb at 1920x1080.
with_display() {
  if [[ -n "${DISPLAY:-}" ]]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX +render -noreset" "$@"
  fi
}
