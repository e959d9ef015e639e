#!/usr/bin/env bash
# Where two programs' memory differs, mapping by mapping: resident and Pss KB
# of each mapped file (anonymous memory as [anon], the heap as [heap]), summed
# over its mappings, largest difference first.
# Usage: bench/smaps_diff.sh FLOOR.smaps POMVEE.smaps   (see SMAPS_DIR in floor_compare.sh)
set -euo pipefail
sum() {
    awk '
        /^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "[anon]" : $6); sub(/.*\//, "", name) }
        $1 == "Rss:" { rss[name] += $2 }
        $1 == "Pss:" { pss[name] += $2 }
        END { for (n in rss) print n, rss[n], pss[n] }' "$1" | sort
}
join -a1 -a2 -e0 -o 0,1.2,1.3,2.2,2.3 <(sum "$1") <(sum "$2") |
    awk '{ d = $4 - $2; print d, $0; tr += d; tp += $5 - $3 }
         END { print "total", "rss", tr, "pss", tp }' |
    sort -k1,1nr | awk 'BEGIN { print "rss-diff name floor-rss floor-pss pomvee-rss pomvee-pss" } { print }'
