#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Usage: tools/test.sh [build-folder] [extra cmake arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true

"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -DPython3_EXECUTABLE=/usr/bin/python3 "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
# SDL turns SIGTERM into a quit event, so a hung test is killed outright. The Xvfb and end-to-end
# tests carry their own time-outs, scaled by E2E_TIME_SCALE; so is the whole run's bound. They
# mostly wait on a game between its frames, so ctest runs half as many tests again as there are
# processors, and none is left idle while the long ones (started first) wait.
status=0
timeout -s KILL $((1500 * ${E2E_TIME_SCALE:-1})) \
    ctest --output-on-failure -j$(($(nproc) * 3 / 2)) --timeout 120 || status=$?
if [ "$status" -ne 0 ]; then
    # The failures' own words again at the very end, where a reader of the run's last lines
    # finds them: each failed test's failed checks (or the end of its output when none reads as
    # one), from the log ctest keeps of this run.
    echo "=== why the failed tests failed"
    awk '
        /^[0-9]+\/[0-9]+ Testing: / { name = $3; n = 0; k = 0; next }
        /^Output:$/ { inside = 1; next }
        /^<end of output>$/ { inside = 0; next }
        inside && /^-+$/ { next }
        inside {
            tail[k++ % 8] = $0
            if ($0 !~ /^ok: / && $0 ~ /FAIL|Failure|[Ee]rror|Expected|Which is|Value of|Timeout/ &&
                n < 12) {
                hit[n++] = $0
            }
            next
        }
        /^Test Passed\.$/ { name = ""; next }
        name != "" && /" end time:/ {
            print "--- " name
            if (n > 0) {
                for (i = 0; i < n; i++) print "  " hit[i]
            } else {
                for (i = (k > 8 ? k - 8 : 0); i < k; i++) print "  " tail[i % 8]
            }
            name = ""
        }
    ' Testing/Temporary/LastTest.log || true
fi
exit "$status"
