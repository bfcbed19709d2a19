#!/usr/bin/env bash
# Includes planted the wrong way fail: those the build's include folders stop fail to
# compile, those that get around them fail scripts/lint.sh --layers.
#
#   test_layers.sh BUILD    BUILD: a configured build tree (its compile_commands.json)
#
# Each row plants one include and says whether it must fail. A build row compiles (the
# preprocessor is enough) a file holding the include with the flags the build gives a
# source of the project, so it finds what that source's library finds; a failure must be
# the planted header not found. A lint row plants the include in one file of a small tree of the
# project's layout and runs the check on it; a failure must name that file and line.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
lint=$root/scripts/lint.sh
build=${1:?usage: test_layers.sh BUILD}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | source whose flags compile the include | include line | fail or pass
build_cases=(
  'BezmathIncludesPlatform|bezmath/BezMath.cpp|#include "platform/Canvas.h"|fail'
  'BezmathIncludesApp|bezmath/BezMath.cpp|#include <app/Main.h>|fail'
  'BezmathIncludesQt|bezmath/BezMath.cpp|#include <QString>|fail'
  'PlatformIncludesComponents|platform/drawing/Canvas.cpp|#include "components/Rot3DLbl.h"|fail'
  'PlatformIncludesApp|platform/desktop/Application.cpp|  #  include "app/Main.h"|fail'
  'PlatformIncludesBezmath|platform/drawing/Canvas.cpp|#include "bezmath/BezMath.h"|fail'
  'ComponentsIncludeApp|components/Rot3DLbl.cpp|#include "app/Main.h"|fail'
  'AppIncludesTools|app/Main.cpp|#include "tools/Pictures.h"|fail'
  'ObjectsIncludeDrawing|platform/objects/Colors.cpp|#include "platform/Canvas.h"|fail'
  'ObjectsIncludeTheForm|platform/objects/Component.cpp|#include "platform/Form.h"|fail'
  'DrawingIncludesControls|platform/drawing/Canvas.cpp|#include "platform/WinControl.h"|fail'
  'DrawingIncludesTheSurface|platform/drawing/Canvas.cpp|#include "platform/Tiles.h"|fail'
  'SurfaceIncludesControls|platform/surface/Surface.cpp|#include "platform/GraphicControl.h"|fail'
  'ControlsIncludeAccessibility|platform/controls/GraphicControl.cpp|#include "platform/Accessible.h"|fail'
  'ControlsIncludeDesktop|platform/controls/Form.cpp|#include "platform/Dialogs.h"|fail'
  'AccessibilityIncludesDesktop|platform/accessibility/Accessible.cpp|#include "platform/Application.h"|fail'
  'ComponentsIncludePlatform|components/Rot3DLbl.cpp|#include "platform/Canvas.h"|pass'
  'AppIncludesEveryLayer|app/Main.cpp|#include "bezmath/BezMath.h"|pass'
  'DesktopIncludesEveryPart|platform/desktop/Application.cpp|#include "platform/Accessible.h"|pass'
  'ControlsIncludeTheirOwnAndLowerParts|platform/controls/Form.cpp|#include "platform/Timer.h"|pass'
  'ControlsKnowOneAnother|platform/controls/Control.cpp|#include "platform/GraphicControl.h"|pass'
  'ControlsIncludeTheSurface|platform/controls/Label.cpp|#include "platform/Surface.h"|pass'
  'ObjectsIncludeQt|platform/objects/Timer.cpp|#include <QTimer>|pass'
)

# name | file | include line | fail or pass
lint_cases=(
  'BezmathThroughARelativePath|bezmath/BezMath.cpp|#include "../platform/drawing/Canvas.h"|fail'
  'ComponentsThroughTheirOwnFolder|components/Rot3DLbl.cpp|#include "../components/../app/Main.h"|fail'
  'PartThroughARelativePath|platform/objects/Timer.cpp|#include "../controls/Form.h"|fail'
  'PartThroughTheLayer|platform/drawing/Canvas.h|  #  include "../../platform/controls/Form.h"|fail'
  'OwnFolderRelative|platform/drawing/Canvas.cpp|#include "Canvas.h"|pass'
  'ByTheLayersPath|platform/objects/Timer.cpp|#include "platform/Component.h"|pass'
  'SystemAndQt|bezmath/BezMath.cpp|#include <vector>|pass'
  'AppIncludesQt|app/Main.cpp|#include <QString>|fail'
  'AppIncludesAQtModule|app/Main.h|#include <QtWidgets/QWidget>|fail'
  'AppIncludesQtQuoted|app/Main.cpp|  #  include "QtGlobal"|fail'
  'PlatformIncludesQt|platform/drawing/Canvas.cpp|#include <QString>|pass'
  'ComponentsIncludeQt|components/Rot3DLbl.cpp|#include <QPoint>|pass'
  'AppIncludesASystemHeader|app/Main.cpp|#include <queue>|pass'
)

failures=0
# Name, 0 when the row came out as it must, what to show when it did not.
report() {
  if (($2 == 0)); then
    echo "ok   $1"
  else
    echo "FAIL $1: $3"
    failures=$((failures + 1))
  fi
}

# The compiler and flags the build gives SOURCE, one a line, without its output and input.
flags_of() {
  python3 - "$build/compile_commands.json" "$root/$1" <<'EOF'
import json, os, shlex, sys
for entry in json.load(open(sys.argv[1])):
    if os.path.realpath(entry["file"]) != os.path.realpath(sys.argv[2]):
        continue
    args = entry.get("arguments") or shlex.split(entry["command"])
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
        elif a not in ("-MD", "-MMD") and os.path.realpath(a) != os.path.realpath(sys.argv[2]):
            out.append(a)
    print("\n".join(out))
    break
EOF
}

for row in "${build_cases[@]}"; do
  IFS='|' read -r name source include expect <<<"$row"
  mapfile -t flags < <(flags_of "$source")
  if ((${#flags[@]} == 0)); then
    report "$name" 1 "$source is not in $build/compile_commands.json"
    continue
  fi
  printf '%s\n' "$include" >"$work/$name.cpp"
  status=0
  output=$("${flags[@]}" -E -o /dev/null "$work/$name.cpp" 2>&1) || status=$?
  if [[ $expect == fail ]]; then
    header=$(sed -E 's/.*include[[:space:]]*[<"]([^">]+)[">].*/\1/' <<<"$include")
    failed=1
    # GCC says "X.h: No such file or directory", Clang "'X.h' file not found".
    if [[ $status != 0 && ($output == *"$header: No such file or directory"* ||
      $output == *"'$header' file not found"*) ]]; then
      failed=0
    fi
    report "$name" "$failed" "compiled with the flags of $source (status $status)"$'\n'"$output"
  else
    report "$name" "$status" "did not compile with the flags of $source"$'\n'"$output"
  fi
done

for row in "${lint_cases[@]}"; do
  IFS='|' read -r name file include expect <<<"$row"
  tree="$work/$name"
  for f in bezmath/BezMath.h bezmath/BezMath.cpp platform/drawing/Canvas.h \
    platform/drawing/Canvas.cpp platform/objects/Component.h platform/objects/Timer.cpp \
    platform/controls/Form.h components/Rot3DLbl.h components/Rot3DLbl.cpp app/Main.h \
    app/Main.cpp; do
    mkdir -p "$tree/$(dirname "$f")"
    printf '// %s\n#include <cstdint>\n' "$f" >"$tree/$f"
  done
  echo "$include" >>"$tree/$file" # line 3
  status=0
  output=$(bash "$lint" --layers "$tree" 2>&1) || status=$?
  if [[ $expect == fail ]]; then
    failed=1
    [[ $status != 0 && $output == *"$file:3: includes "* ]] && failed=0
    report "$name" "$failed" "not reported as $file:3 (status $status)"$'\n'"$output"
  else
    report "$name" "$status" "reported"$'\n'"$output"
  fi
done
((failures == 0))
