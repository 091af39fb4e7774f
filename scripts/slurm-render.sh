#!/usr/bin/env bash
# A Slurm array job that renders one chunk of a sequence per array task; the
# tasks share nothing but the output folder. nt is taken from the whole
# MIN..MAX range, so the frames are those of one long run.
#
#   sbatch --array=0-9 scripts/slurm-render.sh anim.txt 0 1000 out/frame0000.png [renderer options...]
#
# renders 1000 frames as ten tasks of 100 (the chunk size is the range divided
# by the number of array tasks, rounded up). Set TINTLATHE_RENDER to the
# renderer's path when it is not on PATH.
#SBATCH --job-name=tintlathe-render
#SBATCH --cpus-per-task=4
set -euo pipefail
if [[ $# -lt 4 ]]; then
  echo "usage: sbatch --array=0-N $0 SCRIPT MIN MAX OUTPUT [renderer options...]" >&2
  exit 2
fi
script=$1 min=$2 max=$3 output=$4
shift 4
: "${SLURM_ARRAY_TASK_ID:?run this as a Slurm array job (sbatch --array=...)}"
tasks=${SLURM_ARRAY_TASK_COUNT:-1}
size=$(( (max - min + tasks - 1) / tasks ))
# Arrays may start anywhere (--array=1-10): count from the first task.
task=$(( SLURM_ARRAY_TASK_ID - ${SLURM_ARRAY_TASK_MIN:-0} ))
first=$(( min + task * size ))
end=$(( first + size ))
(( end > max )) && end=$max
if (( first >= end )); then
  echo "task $SLURM_ARRAY_TASK_ID has no frames left"
  exit 0
fi
mkdir -p "$(dirname "$output")"
exec "${TINTLATHE_RENDER:-tintlathe-render}" "$script" --min "$min" --max "$max" --frames "$first:$end" \
  -o "$output" "$@"
