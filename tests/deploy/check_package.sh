#!/usr/bin/env bash
# Builds the Debian package with `cpack -G DEB` into a temporary folder and checks what it
# holds: the program folder under /usr/lib/marlowen, the launcher link, the settings in /etc
# as a conffile, the desktop entry, the icon and the systemd user unit; no tools or tests;
# the run-time dependencies; and that the unpacked binaries find their libraries. The second
# package, marlowen-tools, holds the operator tools, which run from the installed packages.
# With the screen-tour helper, the unpacked kiosk is walked through every screen and every
# package it loaded must be one that its Depends pulls in; lintian checks both packages when
# it is installed.
#   check_package.sh <build dir> [<marlowen-screen-tour program>]
set -uo pipefail

build=${1:?usage: check_package.sh <build dir> [<marlowen-screen-tour program>]}
screen_tour=${2:-}
build=$(cd "$build" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

started=$SECONDS
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
}
seconds=$((SECONDS - started))
packages=("$work"/out/*.deb)
deb=$(ls "$work"/out/marlowen_*.deb 2>/dev/null)
tools_deb=$(ls "$work"/out/marlowen-tools_*.deb 2>/dev/null)
[[ ${#packages[@]} -eq 2 && -f $deb && -f $tools_deb ]] || {
  ls -la "$work/out"
  echo "FAIL: expected two packages, marlowen and marlowen-tools"
  exit 1
}
dpkg-deb -c "$deb" >"$work/contents.txt"
dpkg-deb -c "$tools_deb" >"$work/tools-contents.txt"

# 1. What is in it: path and, for links, the target.
has() { grep -qE "$1" "$work/contents.txt" || fail "the package lacks $2"; }
prefix='\./usr/lib/marlowen'
has "^-rwxr-xr-x .* $prefix/marlowen$" "the program"
for plugin in plugin_api serial_port video_libraries video_output screen_info volume_control window_manager; do
  has " $prefix/lib/libmarlowen_$plugin\.so$" "lib/libmarlowen_$plugin.so"
done
has " $prefix/data/app\.so$" "data/app.so"
has " $prefix/data/ui_assets/assets/gen_plans/gp_1\.png$" "the master plan picture"
has " $prefix/data/ui_assets/assets/video/marlowen\.mp4$" "the video"
has "^l.* $prefix/data/ui_assets/\.env -> /etc/marlowen/marlowen\.env$" "data/ui_assets/.env linked to /etc"
has "^-.* \./etc/marlowen/marlowen\.env$" "/etc/marlowen/marlowen.env"
has "^l.* \./usr/bin/marlowen -> \.\./lib/marlowen/marlowen$" "the /usr/bin/marlowen link"
has " \./usr/share/applications/marlowen\.desktop$" "the desktop entry"
has " \./usr/share/icons/hicolor/scalable/apps/marlowen\.svg$" "the icon"
has " \./usr/lib/systemd/user/marlowen\.service$" "the systemd user unit"
has " \./usr/share/doc/marlowen/CONTENT\.md$" "the content kit"
has " \./usr/share/man/man1/marlowen\.1\.gz$" "the manual page"
asset_count=$(grep -c " $prefix/data/ui_assets/assets/.*[^/]$" "$work/contents.txt")
build_assets=$(find "$build/data/ui_assets/assets" -type f | wc -l)
[[ $asset_count -eq $build_assets ]] || fail "$asset_count assets in the package, $build_assets in the build"
unwanted=$(grep -E '_test$|bench|marlowen-(demo|light|check|restyle|bare)|pty_modem_shim|/bin/marlowen-' "$work/contents.txt")
[[ -z $unwanted ]] || fail "tools or tests in the package: $unwanted"

# The operator tools' package: the two tools and their links, nothing else of ours.
for tool in marlowen-check marlowen-restyle; do
  grep -qE "^-rwxr-xr-x .* $prefix/bin/$tool$" "$work/tools-contents.txt" || fail "marlowen-tools lacks $tool"
  grep -qE "^l.* \./usr/bin/$tool -> \.\./lib/marlowen/bin/$tool$" "$work/tools-contents.txt" || fail "marlowen-tools lacks the /usr/bin/$tool link"
  grep -qE " \./usr/share/man/man1/$tool\.1\.gz$" "$work/tools-contents.txt" || fail "marlowen-tools lacks the manual page of $tool"
done
unwanted=$(grep -E '_test$|bench|marlowen-(demo|light|bare)|pty_modem_shim|\.so$|/data/' "$work/tools-contents.txt")
[[ -z $unwanted ]] || fail "more than the operator tools in marlowen-tools: $unwanted"
dpkg-deb -f "$tools_deb" Depends | grep -q 'marlowen (= ' || fail "marlowen-tools does not depend on its kiosk: $(dpkg-deb -f "$tools_deb" Depends)"

# 2. Control data: dependencies (linked libraries and those loaded at run time), conffile.
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libmpv2 libqt6quick6 libserialport0 qml6-module-qtquick-controls qml6-module-qtquick-shapes; do
  grep -q "$dependency" <<<"$depends" || fail "Depends lacks $dependency: $depends"
done
grep -q 'libqt6svg6' <<<"$depends" || fail "Depends lacks libqt6svg6 (Qt's SVG image plug-in, every icon): $depends"
dpkg-deb -e "$deb" "$work/control"
grep -qx /etc/marlowen/marlowen.env "$work/control/conffiles" || fail "/etc/marlowen/marlowen.env is not a conffile"
# The tools do not ship the settings file, so they list no conffile: dpkg would otherwise
# take the file as theirs when only they are purged.
dpkg-deb -e "$tools_deb" "$work/tools-control"
[[ ! -s "$work/tools-control/conffiles" ]] || fail "marlowen-tools lists conffiles it does not ship: $(cat "$work/tools-control/conffiles")"
for package in marlowen marlowen-tools; do
  contents="$work/contents.txt"
  [[ $package == marlowen ]] || contents="$work/tools-contents.txt"
  for file in copyright changelog.Debian.gz; do
    grep -qE " \./usr/share/doc/$package/$file$" "$contents" || fail "$package lacks /usr/share/doc/$package/$file"
  done
done

# 3. The unpacked binaries find every library (ours through $ORIGIN inside the package).
dpkg-deb -x "$deb" "$work/root"
for binary in "$work/root/usr/lib/marlowen/marlowen" "$work/root/usr/lib/marlowen/data/app.so" "$work/root"/usr/lib/marlowen/lib/*.so; do
  if ldd "$binary" | grep 'not found'; then
    fail "${binary#"$work"/root} has unresolved libraries"
  fi
done
grep -q '^BASE_URL=' "$work/root/etc/marlowen/marlowen.env" || fail "the settings file has no BASE_URL"
grep -qx 'METRICS_FILE=/var/lib/prometheus/node-exporter/marlowen.prom' "$work/root/etc/marlowen/marlowen.env" \
  || fail "the settings file does not name the node exporter's metrics file"

# 4. The desktop entry and the unit pass their validators (packages desktop-file-utils, systemd).
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/marlowen.desktop" || fail "desktop-file-validate"
else
  echo "note: desktop-file-validate not installed (desktop-file-utils); desktop entry not validated"
fi
if command -v systemd-analyze >/dev/null; then
  # The unit names /usr/bin/marlowen, which exists only once the package is installed.
  unit="$work/unit/marlowen.service"
  mkdir -p "$work/unit"
  sed "s|^ExecStart=/usr/bin/marlowen|ExecStart=$work/root/usr/lib/marlowen/marlowen|" \
    "$work/root/usr/lib/systemd/user/marlowen.service" >"$unit"
  grep -qx 'ExecStart=/usr/bin/marlowen' "$source_dir/packaging/marlowen.service" || fail "the unit does not start /usr/bin/marlowen"
  # Readiness and the watchdog: systemd restarts a kiosk whose UI thread hangs.
  grep -qx 'Type=notify' "$unit" && grep -qx 'NotifyAccess=main' "$unit" && grep -qE '^WatchdogSec=[1-9]' "$unit" \
    || fail "the unit is not Type=notify with NotifyAccess=main and a WatchdogSec"
  if ! SYSTEMD_LOG_LEVEL=warning systemd-analyze verify --man=no "$unit" >"$work/verify.txt" 2>&1 \
    || grep -q 'marlowen.service' "$work/verify.txt"; then
    cat "$work/verify.txt"
    fail "systemd-analyze verify marlowen.service"
  fi
else
  echo "note: systemd-analyze not installed (systemd); unit not verified"
fi

# 5. Installed twice with dpkg into a private root (as an upgrade does), the site's BASE_URL
# and the office's own pictures survive the second install.
root="$work/dpkg-root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
install_into_root() {
  dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless -i "$deb" "$tools_deb" >"$work/dpkg.log" 2>&1 \
    || { cat "$work/dpkg.log"; fail "dpkg -i into a private root"; }
}
install_into_root
sed -i 's|^BASE_URL=.*|BASE_URL=https://sales.site.example|' "$root/etc/marlowen/marlowen.env"
mkdir -p "$root/etc/marlowen/assets/gen_plans"
echo "the office's master plan" >"$root/etc/marlowen/assets/gen_plans/gp_1.png"
install_into_root
grep -qx 'BASE_URL=https://sales.site.example' "$root/etc/marlowen/marlowen.env" \
  || fail "installing the package again replaced the site's BASE_URL"
grep -qx "the office's master plan" "$root/etc/marlowen/assets/gen_plans/gp_1.png" \
  || fail "installing the package again touched the office asset folder"

# 6. The installed operator tools run against the installed kiosk: the office's unreadable
# master plan is found, every other asset is the package's own.
"$root/usr/lib/marlowen/bin/marlowen-check" --help >"$work/help.txt" 2>&1 || fail "marlowen-check --help: $(cat "$work/help.txt")"
"$root/usr/lib/marlowen/bin/marlowen-restyle" --help >"$work/help.txt" 2>&1 || fail "marlowen-restyle --help: $(cat "$work/help.txt")"
QT_QPA_PLATFORM=offscreen "$root/usr/lib/marlowen/bin/marlowen-check" --assets "$root/etc/marlowen/assets" >"$work/assets.txt" 2>&1
status=$?
[[ $status -eq 1 ]] || fail "marlowen-check --assets on the office folder exited with $status: $(cat "$work/assets.txt")"
grep -q "^assets/gen_plans/gp_1.png: FAIL office: .* cannot be decoded" "$work/assets.txt" || fail "the office's broken master plan was not named: $(cat "$work/assets.txt")"
[[ $(grep -c ': ok, built-in, ' "$work/assets.txt") -eq 50 ]] || fail "the package's own assets did not all pass: $(cat "$work/assets.txt")"

# 7. Every package the kiosk loads while a visitor walks through every screen is one that
# Depends pulls in (on this machine: alternatives and virtual packages as installed here).
if [[ -n $screen_tour ]]; then
  "$here/package_closure.sh" "$screen_tour" "$work/root/usr/lib/marlowen" "$depends" "$work/tour" || fail "the kiosk loads packages outside its Depends"
else
  echo "note: no screen-tour helper given; what the kiosk loads was not checked against Depends"
fi

# 8. Debian policy on both packages.
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" "$tools_deb" >"$work/lintian.txt" 2>&1 \
    || { cat "$work/lintian.txt"; fail "lintian --fail-on error"; }
else
  echo "note: lintian not installed (scripts/install-deps installs it); packages not checked against Debian policy"
fi

if ((failures > 0)); then
  echo "cpack -G DEB: $failures problem(s)"
  exit 1
fi
echo "cpack -G DEB: ok ($(basename "$deb"), $(du -h "$deb" | cut -f1), $(wc -l <"$work/contents.txt") entries; $(basename "$tools_deb"); built in ${seconds}s)"
