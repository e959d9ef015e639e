#!/usr/bin/env bash
# A newly hatched pet left alone, replayed with pomvee-sim run at three tick
# periods and as one load: cleanliness and health after 8 h, the fate, and the
# care mistakes and poop neglect by then.   bench/tick_fates.sh [POMVEE-SIM]
SIM=${1:-build/tools/pomvee-sim}
T=1700000000000
H=3600000
start=$($SIM new --now $T --name Pip | $SIM set-clock --now $T | $SIM advance --now $((T+300000)))
t0=$((T+300000))
f() { grep -o "\"$1\":[^,}]*" <<<"$2" | head -1 | cut -d: -f2 | tr -d '"'; }
for every in 30000 60000 600000; do
  trace=$($SIM run --now $t0 --until $((t0+72*H)) --every $every --trace <<<"$start")
  at8=$(awk -v t=$((t0+8*H)) -F'"savedAt":' '{split($2,a,","); if (a[1]<=t) l=$0} END{print l}' <<<"$trace")
  dead=$(grep -m1 '"mood":"dead"' <<<"$trace")
  if [[ -n $dead ]]; then fate="dead of $(f cause "$dead") at $(awk "BEGIN{printf \"%.1f\", ($(f diedAt "$dead")-$t0)/3600000}") h"; else fate="alive at 72 h, $(f stage "$(tail -1 <<<"$trace")")"; fi
  echo "ticks every $((every/1000)) s | $(f cleanliness "$at8") and $(f health "$at8") | $fate | care mistakes at 8 h: $(f careMistakes "$at8"), neglect $(f poopNeglectMinutes "$at8") min"
done
at8=$($SIM advance --now $((t0+8*H)) <<<"$start")
first=""
for m in $(seq 1 1440); do d=$($SIM advance --now $((t0+m*60000)) <<<"$start"); if grep -q '"mood":"dead"' <<<"$d"; then first="dead of $(f cause "$d"), first found dead by a load at $(awk "BEGIN{printf \"%.1f\", $m/60}") h"; break; fi; done
echo "one load | $(f cleanliness "$at8") and $(f health "$at8") | $first | care mistakes at 8 h: $(f careMistakes "$at8"), neglect $(f poopNeglectMinutes "$at8") min"
