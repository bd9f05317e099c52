#!/usr/bin/env bash
# Installs the build into a fresh prefix with `cmake --install` and checks that the prefix is the
# program folder: its layout, that every binary finds its libraries inside the prefix through
# $ORIGIN (nothing from the build tree), and that the installed kiosk starts, from another
# folder and through a symbolic link as /usr/bin/marlowen is one, and draws its first frame.
#   check_install.sh <build dir>
set -uo pipefail

build=${1:?usage: check_install.sh <build dir>}
build=$(cd "$build" && pwd)

# The kiosk draws with OpenGL: run on the current display or a private Xvfb.
if [[ -z ${DISPLAY:-} && -z ${MARLOWEN_DEPLOY_INNER:-} ]]; then
  MARLOWEN_DEPLOY_INNER=1 exec xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX +render -noreset" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/program folder"   # a space on purpose: nothing may depend on a plain path
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
}

# 1. The kiosk's files, exactly.
plugins=(plugin_api serial_port video_libraries video_output screen_info volume_control window_manager)
[[ -x $prefix/marlowen ]] || fail "marlowen is missing or not executable"
[[ -f $prefix/data/app.so ]] || fail "data/app.so is missing"
for plugin in "${plugins[@]}"; do
  [[ -f $prefix/lib/libmarlowen_$plugin.so ]] || fail "lib/libmarlowen_$plugin.so is missing"
done
# Plus the simulator's preload (tools component) when the build made it.
shim=()
[[ -f $build/lib/libmarlowen_pty_modem_shim.so ]] && shim=(pty_modem_shim)
listing() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' '; }
expected_libs=$(printf 'libmarlowen_%s.so\n' "${plugins[@]}" "${shim[@]}" | sort | tr '\n' ' ')
actual_libs=$(listing "$prefix/lib")
[[ $actual_libs == "$expected_libs" ]] || fail "lib/ holds '$actual_libs', expected '$expected_libs'"
top=$(listing "$prefix")
[[ $top == "bin data lib marlowen marlowen-plan-renderer " ]] || fail "the program folder's top level is '$top'"
data=$(listing "$prefix/data")
[[ $data == "app.so ui_assets " ]] || fail "data/ holds '$data'"

# Every asset of the build tree, byte for byte, and nothing else.
if ! diff -r "$build/data/ui_assets/assets" "$prefix/data/ui_assets/assets" >"$work/assets.diff"; then
  head -5 "$work/assets.diff"
  fail "data/ui_assets/assets differs from the build tree"
fi
asset_count=$(find "$prefix/data/ui_assets/assets" -type f | wc -l)
for asset in assets/gen_plans/gp_1.png assets/video/marlowen.mp4; do
  [[ -s $prefix/data/ui_assets/$asset ]] || fail "data/ui_assets/$asset is missing"
done

# The settings template, not the build's demo file with its build-tree serial link.
env_file="$prefix/data/ui_assets/.env"
grep -q '^BASE_URL=http' "$env_file" || fail ".env has no BASE_URL"
grep -q "$build" "$env_file" && fail ".env names the build folder"

# 2. Tools in bin/, tests and benchmarks nowhere.
for tool in marlowen-demo-backend marlowen-light-sim; do
  [[ -x $prefix/bin/$tool ]] || fail "bin/$tool is missing"
done
unwanted=$(find "$prefix" \( -name '*_test' -o -name '*bench*' -o -name 'marlowen-bare-window' -o -name 'marlowen-demo-assets' \) -printf '%P ')
[[ -z $unwanted ]] || fail "installed but not part of the program folder: $unwanted"

# 3. Relative run paths only, and every library resolves, our own from inside the prefix.
while IFS= read -r -d '' binary; do
  relative=${binary#"$prefix"/}
  runpath=$(readelf -d "$binary" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p; s/.*(RPATH).*\[\(.*\)\]/\1/p')
  if [[ -n $runpath ]]; then
    IFS=: read -ra entries <<<"$runpath"
    for entry in "${entries[@]}"; do
      # shellcheck disable=SC2016 # a literal $ORIGIN
      [[ $entry == '$ORIGIN'* ]] || fail "$relative has the run path entry $entry"
    done
  fi
  ldd "$binary" >"$work/ldd.txt" 2>&1
  grep -q 'not found' "$work/ldd.txt" && fail "$relative: $(grep 'not found' "$work/ldd.txt" | tr -s ' \t' ' ')"
  grep -E 'libmarlowen_|app\.so' "$work/ldd.txt" | grep -v -- "$prefix/" | grep -q . \
    && fail "$relative loads a library of ours from outside the prefix"
done < <(find "$prefix" -type f \( -name 'marlowen' -o -name '*.so' -o -path '*/bin/*' \) -print0)

# 4. The installed kiosk starts from elsewhere, through a link, with a back-end that is not
# there (port 9 refuses), draws its first frame and closes with 0.
mkdir -p "$work/usr-bin" "$work/elsewhere"
ln -s "$prefix/marlowen" "$work/usr-bin/marlowen"
# An empty office folder of its own: the machine's /etc/marlowen/assets never shows here.
mkdir -p "$work/office-assets"
printf 'BASE_URL=http://127.0.0.1:9\nOFFICE_ASSETS=%s\n' "$work/office-assets" >"$env_file"
(
  cd "$work/elsewhere" || exit 1
  MARLOWEN_REPORT_FIRST_FRAME=1 MARLOWEN_CLOSE_AFTER_FIRST_FRAME=300 \
    MARLOWEN_MPV_OPTIONS="hwdec=no,ao=null" timeout 60 "$work/usr-bin/marlowen"
) >"$work/kiosk.log" 2>&1
status=$?
if [[ $status -ne 0 ]] || ! grep -q '^marlowen: first frame' "$work/kiosk.log"; then
  tail -20 "$work/kiosk.log"
  fail "the installed kiosk did not draw its first frame and close with 0 (exit $status)"
fi
# A program folder that lost a piece still draws a frame; the log says what it missed (a
# picture, a QML type or module, a library). The serial port and the back-end are absent on
# purpose and only give their bracketed lines.
if grep -E '^qrc:|Unable to load|Failed to get image|Cannot open|not installed|is not a type|could not be loaded' \
  "$work/kiosk.log" >"$work/missing.txt"; then
  cat "$work/missing.txt"
  fail "the installed kiosk could not find part of its program folder"
fi

if ((failures > 0)); then
  echo "cmake --install: $failures problem(s)"
  exit 1
fi
echo "cmake --install: ok ($asset_count assets, $(du -sh "$prefix" | cut -f1), kiosk drew its first frame)"
