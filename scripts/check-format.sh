#!/usr/bin/env bash
# Fails when a tracked C or C++ file differs from what .clang-format makes of
# it, naming each place. Fix with:
#   git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "clang-format is missing: run scripts/install-deps.sh" >&2
  exit 1
fi
# The checkout may belong to another user than the one running CI; a copy
# without its git history is read from the folders the sources live in.
if git -c safe.directory="$PWD" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git -c safe.directory="$PWD" ls-files '*.cpp' '*.h' '*.c')
else
  mapfile -t files < <(find app bench cmake fuzz packaging src tests tools -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) 2>/dev/null | sort)
fi
if ((${#files[@]} == 0)); then
  echo "no tracked C or C++ files found" >&2
  exit 1
fi
if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "format drift: run clang-format -i on the files above" >&2
  exit 1
fi
echo "format: ${#files[@]} files match .clang-format"
