#!/usr/bin/env bash
# Runs every command block of README.md and docs/*.md that is marked runnable, as a newcomer
# would: in a fresh clone of the source tree, with the build folder in its place as build/.
# A block is marked by the line "<!-- runnable -->" right before it (an indented block, or a
# fenced one); it runs under bash -euo pipefail from the clone's top folder, and the check
# fails on the first block that fails. The clone is of the last commit: uncommitted changes to
# the documents are not seen.
#   check_doc_blocks.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$(cd "$2" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone --quiet --no-hardlinks "$source_dir" "$work/clone"
ln -s "$build" "$work/clone/build"
mkdir "$work/blocks"

# Each marked block into blocks/<document number>-<block number>.sh, its first line naming the
# document and line it came from.
number=0
for doc in "$work"/clone/README.md "$work"/clone/docs/*.md; do
  number=$((number + 1))
  awk -v doc="${doc#"$work/clone/"}" -v prefix="$work/blocks/$(printf %02d "$number")" '
    function start(kind) { block = kind; file = sprintf("%s-%02d.sh", prefix, ++count); printf "# %s:%d\n", doc, FNR > file }
    marked && /^```/ { start("fenced"); marked = 0; next }
    marked && /^    / { start("indented"); marked = 0 }
    marked && !/^[[:space:]]*$/ { marked = 0 }
    block == "fenced" && /^```/ { block = ""; close(file); next }
    block == "fenced" { print > file; next }
    block == "indented" && /^    / { print substr($0, 5) > file; next }
    block == "indented" { block = ""; close(file) }
    /^<!-- runnable -->$/ { marked = 1 }
  ' "$doc"
done

blocks=("$work"/blocks/*.sh)
if [[ ! -e ${blocks[0]} ]]; then
  echo "docs: no block is marked runnable" >&2
  exit 1
fi
for block in "${blocks[@]}"; do
  where=$(head -1 "$block")
  if ! (cd "$work/clone" && bash -euo pipefail "$block") >"$work/output" 2>&1; then
    echo "docs: the block at ${where#\# } failed:" >&2
    sed 's/^/    /' "$block" >&2
    echo "output:" >&2
    cat "$work/output" >&2
    exit 1
  fi
  echo "ok ${where#\# }"
done
echo "docs: ${#blocks[@]} runnable blocks ran"
