#!/usr/bin/env bash
# A drag move at the program's limits (30 points, smoothness 300) against drawing the
# same 300-point polyline with the canvas alone, in one run of bench_drawing, with the
# share of the curve evaluation. Medians of REPS repetitions.
#
#   bash bench/drag_cost.sh [REPS]        (default 5; BUILD=dir to choose a build)
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"
reps=${1:-5}

bench_build bench_drawing
"$BUILD/bench/bench_drawing" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_time_unit=us 2>/dev/null | awk '
  /_median / { name = $1; sub(/_median$/, "", name); t[name] = $2; print }
  END {
    d = t["BM_DragMove"]; e = t["BM_DragMoveEvent"]; p = t["BM_PolylineOnly"]; c = t["BM_CurveOnly"]
    printf "\ndrag move %.0f us = %.2f x the polyline (%.0f us); goal at most 2 x\n", d, d / p, p
    printf "as a routed mouse event %.0f us = %.2f x the polyline\n", e, e / p
    printf "of the move: curve %.0f us (%.0f %%), the rest %.0f us = %.2f x the polyline\n",
      c, 100 * c / d, d - c, (d - c) / p
  }'
