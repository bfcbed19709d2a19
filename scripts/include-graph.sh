#!/usr/bin/env bash
# Draws the include graph between the parts of the platform: for each part, the parts its
# files include and the includes that make each edge; then the edges that point up (against
# the order platform/CMakeLists.txt adds the parts in, from the bottom) and the circles.
#
#   include-graph.sh [--parts FILE] [TREE]
#     TREE   a checkout of the project, by default this one. In a tree whose platform/ is
#            one flat folder each file is taken to be in the part it is in here.
#     FILE   other parts to draw instead, from the bottom up: a line a part, its name and
#            then its files' names without extension ("objects Persistent Component ...")
#
# Exits 1 when an edge points up or parts form a circle. For an older commit:
#   git archive COMMIT platform | tar -x -C DIR && scripts/include-graph.sh DIR
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
given=""
if [[ ${1:-} == --parts ]]; then
  given=${2:?--parts needs a file}
  shift 2
fi
tree=${1:-$root}

# The parts from the bottom up, and the part of each file by its name: as given, else
# TREE's folders if it has them, else this checkout's.
declare -A part_of
parts=()
if [[ $given ]]; then
  while read -r part files; do
    [[ $part ]] || continue
    parts+=("$part")
    for stem in $files; do part_of[$stem.h]=$part part_of[$stem.cpp]=$part; done
  done <"$given"
else
  mapfile -t parts < <(sed -n 's/^add_subdirectory(\([a-z]*\))$/\1/p' "$root/platform/CMakeLists.txt")
  layout=$tree
  compgen -G "$tree/platform/*/*.h" >/dev/null || layout=$root
  for f in "$layout"/platform/*/*.h "$layout"/platform/*/*.cpp; do
    [[ -f $f ]] && part_of[$(basename "$f")]=$(basename "$(dirname "$f")")
  done
fi
declare -A rank
for i in "${!parts[@]}"; do rank[${parts[$i]}]=$i; done

declare -A edges # "from to" -> "file -> header, ..."
while IFS= read -r file; do
  from=${part_of[$(basename "$file")]:-?}
  while IFS= read -r header; do
    to=${part_of[$header]:-?}
    [[ $to == "$from" ]] && continue
    key="$from $to"
    edges[$key]+="${edges[$key]:+, }$(basename "$file") -> $header"
  done < <(sed -n -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"(platform\/)?([A-Za-z0-9_]+\.h)".*/\2/p' "$file")
done < <(find "$tree/platform" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

# Whether part A reaches part B along the edges.
declare -A reach
for key in "${!edges[@]}"; do reach[$key]=1; done
for k in "${parts[@]}" "?"; do
  for a in "${parts[@]}" "?"; do
    for b in "${parts[@]}" "?"; do
      [[ ${reach["$a $k"]:-} && ${reach["$k $b"]:-} ]] && reach["$a $b"]=1
    done
  done
done

status=0
for from in "${parts[@]}"; do
  echo "$from"
  for to in "${parts[@]}" "?"; do
    key="$from $to"
    [[ ${edges[$key]:-} ]] || continue
    mark=""
    if [[ $to == "?" || ${rank[$to]} -gt ${rank[$from]} ]]; then
      mark=" (points up)"
      status=1
    fi
    echo "  -> $to$mark: ${edges[$key]}"
  done
done
# Parts that reach one another form one circle.
declare -A seen
for a in "${parts[@]}"; do
  [[ ${seen[$a]:-} || ! ${reach["$a $a"]:-} ]] && continue
  circle=()
  for b in "${parts[@]}"; do
    if [[ ${reach["$a $b"]:-} && ${reach["$b $a"]:-} ]]; then
      circle+=("$b")
      seen[$b]=1
    fi
  done
  echo "circle: ${circle[*]} (each reaches the others)"
  status=1
done
((status == 0)) && echo "no edge points up; no circle between parts"
exit "$status"
