#!/usr/bin/env bash
# The include check of scripts/lint.sh --layers, on a small tree of the project's layout:
# each row plants one include in one file and says whether the check must fail, and for
# a failure which file and line it must name.
set -euo pipefail
lint="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/lint.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | file | include line | fail or pass
cases=(
  'BezmathIncludesPlatform|bezmath/BezMath.cpp|#include "platform/Canvas.h"|fail'
  'BezmathThroughARelativePath|bezmath/BezMath.cpp|#include "../platform/Canvas.h"|fail'
  'BezmathIncludesApp|bezmath/BezMath.h|#include <app/Main.h>|fail'
  'PlatformIncludesComponents|platform/Canvas.cpp|#include "components/Rot3DLbl.h"|fail'
  'PlatformIncludesApp|platform/Canvas.h|  #  include "app/Main.h"|fail'
  'PlatformIncludesBezmath|platform/Canvas.cpp|#include "bezmath/BezMath.h"|fail'
  'ComponentsIncludeApp|components/Rot3DLbl.cpp|#include "app/Main.h"|fail'
  'ComponentsThroughTheirOwnFolder|components/Rot3DLbl.cpp|#include "../components/../app/Main.h"|fail'
  'AppIncludesTools|app/Main.cpp|#include "tools/Pictures.h"|fail'
  'ComponentsIncludePlatform|components/Rot3DLbl.cpp|#include "platform/Canvas.h"|pass'
  'AppIncludesEveryLayer|app/Main.cpp|#include "bezmath/BezMath.h"|pass'
  'OwnFolderRelative|platform/Canvas.cpp|#include "Canvas.h"|pass'
  'SystemAndQt|bezmath/BezMath.cpp|#include <vector>|pass'
  'NotInTheTree|platform/Canvas.cpp|#include "QtWidgets/QWidget"|pass'
  'AppIncludesQt|app/Main.cpp|#include <QString>|fail'
  'AppIncludesAQtModule|app/Main.h|#include <QtWidgets/QWidget>|fail'
  'AppIncludesQtQuoted|app/Main.cpp|  #  include "QtGlobal"|fail'
  'PlatformIncludesQt|platform/Canvas.cpp|#include <QString>|pass'
  'ComponentsIncludeQt|components/Rot3DLbl.cpp|#include <QPoint>|pass'
  'AppIncludesASystemHeader|app/Main.cpp|#include <queue>|pass'
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r name file include expect <<<"$row"
  tree="$work/$name"
  for f in bezmath/BezMath.h bezmath/BezMath.cpp platform/Canvas.h platform/Canvas.cpp \
    components/Rot3DLbl.h components/Rot3DLbl.cpp app/Main.h app/Main.cpp tools/Pictures.h; do
    mkdir -p "$tree/$(dirname "$f")"
    printf '// %s\n#include <cstdint>\n' "$f" >"$tree/$f"
  done
  echo "$include" >>"$tree/$file" # line 3
  status=0
  output=$(bash "$lint" --layers "$tree" 2>&1) || status=$?
  if [[ $expect == fail && ($status == 0 || $output != *"$file:3: includes "*) ]]; then
    echo "FAIL $name: not reported as $file:3 (status $status)"$'\n'"$output"
    failures=$((failures + 1))
  elif [[ $expect == pass && $status != 0 ]]; then
    echo "FAIL $name: reported (status $status)"$'\n'"$output"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
done
((failures == 0))
