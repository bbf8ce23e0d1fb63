#!/usr/bin/env bash
# Runs a Windows program under Wine (64-bit only) in the prefix named by
# WINEPREFIX, creating the prefix on first use.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix to use}"
export WINEPREFIX
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and Wine would offer to install them.
export WINEDLLOVERRIDES="mscoree,mshtml="

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wine wineboot -i > /dev/null 2>&1
    # The prefix is only complete once the server has finished writing it.
    wineserver -w
fi

status=0
wine "$@" || status=$?
# Leave no server behind: the next run may come with another display.
wineserver -w
exit "$status"
