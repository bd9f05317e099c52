#!/usr/bin/env bash
# Walks an installed kiosk through every screen (the screen-tour helper), maps every file it
# loaded to its Debian package (dpkg -S) and fails on any package that the kiosk package's
# Depends does not pull in. Alternatives and virtual packages count as this machine has them
# installed, essential packages as always there; files of the kiosk's own folder and files no package owns outside /usr are left
# out (caches, the pseudo-terminal shim of the build).
#   package_closure.sh <marlowen-screen-tour> <program folder> <Depends field> <work dir>
set -uo pipefail

tour=${1:?usage: package_closure.sh <marlowen-screen-tour> <program folder> <Depends> <work dir>}
program=${2:?}
depends=${3:?}
work=${4:?}
mkdir -p "$work"

"$tour" "$program" "$work/loaded.txt" >"$work/tour.log" 2>&1 || {
  cat "$work/tour.log"
  echo "FAIL: the screen tour of the installed kiosk"
  exit 1
}

# Every installed package with its dependencies and what it provides. Fields are split at a
# unit separator: tabs would run empty fields together.
declare -A installed relations providers
essential=()
while IFS=$'\x1f' read -r name status essential_flag pre_depends package_depends provides; do
  [[ $status == installed ]] || continue
  installed[$name]=1
  relations[$name]="$pre_depends, $package_depends"
  [[ $essential_flag == yes ]] && essential+=("$name")
  IFS=',' read -ra provided <<<"$provides"
  for virtual in "${provided[@]}"; do
    virtual=${virtual%%(*}
    virtual=${virtual//[[:space:]]/}
    [[ -n $virtual ]] && providers[$virtual]+=" $name"
  done
done < <(u=$'\x1f' && dpkg-query -W -f="\${Package}$u\${db:Status-Status}$u\${Essential}$u\${Pre-Depends}$u\${Depends}$u\${Provides}\n")

# The closure of the Depends field: "a (>= 1) | b, c:any" and so on, recursively.
declare -A closure
queue=()
take() {
  local entries entry alternatives alternative candidate
  IFS=',' read -ra entries <<<"$1"
  for entry in "${entries[@]}"; do
    IFS='|' read -ra alternatives <<<"$entry"
    for alternative in "${alternatives[@]}"; do
      alternative=${alternative%%(*}
      alternative=${alternative%%:*}
      alternative=${alternative//[[:space:]]/}
      [[ -n $alternative ]] || continue
      for candidate in "$alternative" ${providers[$alternative]:-}; do
        if [[ -n ${installed[$candidate]:-} && -z ${closure[$candidate]:-} ]]; then
          closure[$candidate]=1
          queue+=("$candidate")
        fi
      done
    done
  done
}
take "$depends"
# Essential packages are on every Debian system and need no Depends (the C library's locale
# data comes with libc-bin).
take "$(IFS=,; echo "${essential[*]}")"
while ((${#queue[@]} > 0)); do
  next=${queue[0]}
  queue=("${queue[@]:1}")
  take "${relations[$next]}"
done

# The package of each loaded file, asked in one go (dpkg -S reads its whole database each
# time). Debian 12 lists many libraries under /lib while the loader maps them from /usr/lib
# (the merged /usr), and some files are reached through links: those spellings are asked too.
program_real=$(realpath "$program")
declare -A spellings owners
files=0
while IFS= read -r file; do
  [[ -n $file ]] || continue
  files=$((files + 1))
  real=$(realpath -q "$file" || echo "$file")
  [[ $real == "$program_real"/* || $file == "$program"/* ]] && continue
  spellings[$file]="$file $real ${file#/usr} ${real#/usr}"
done <"$work/loaded.txt"
# "pkg-a:amd64, pkg-b: /path" (diversions say so on lines of their own).
while IFS= read -r line; do
  [[ $line == diversion* || $line != *": /"* ]] && continue
  owners[${line#*: }]=$(sed -E 's/:[a-z0-9_]+(,|$)/\1/g' <<<"${line%%: /*}")
done < <(printf '%s\n' ${spellings[@]+"${spellings[@]}"} | tr ' ' '\n' | sort -u | xargs -r dpkg -S 2>/dev/null)

declare -A loaded_by
unowned=()
for file in "${!spellings[@]}"; do
  packages=""
  for spelling in ${spellings[$file]}; do
    packages=${owners[$spelling]:-}
    [[ -n $packages ]] && break
  done
  if [[ -n $packages ]]; then
    IFS=',' read -ra names <<<"$packages"
    for name in "${names[@]}"; do
      loaded_by[${name//[[:space:]]/}]+=" $file"
    done
  elif [[ $(realpath -q "$file" || echo "$file") == /usr/* || $file == /lib* ]]; then
    unowned+=("$file")
  fi
done

status=0
outside=()
for name in "${!loaded_by[@]}"; do
  [[ -n ${closure[$name]:-} ]] || outside+=("$name")
done
if ((${#outside[@]} > 0)); then
  for name in $(printf '%s\n' "${outside[@]}" | sort); do
    echo "FAIL: the kiosk loads $name, which its Depends does not pull in:${loaded_by[$name]}"
  done
  status=1
fi
# A library or module under /usr that no package owns was put there by hand: a fresh install
# would not have it.
known_unowned='^/usr/lib/locale/locale-archive$|/gconv/gconv-modules\.cache$|^/usr/share/mime/'
for file in "${unowned[@]}"; do
  if ! grep -qE "$known_unowned" <<<"$file"; then
    echo "FAIL: the kiosk loads $file, which no package owns"
    status=1
  fi
done
if ((status == 0)); then
  echo "screen tour: $files files loaded, from ${#loaded_by[@]} packages, all of them pulled in by Depends"
fi
exit "$status"
