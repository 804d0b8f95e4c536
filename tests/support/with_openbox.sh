#!/bin/sh
# Runs a test program under openbox on the display it is given (DISPLAY,
# from xvfb-run): the window manager starts first and the program starts
# once openbox has finished starting (its startup command has run: a window
# mapped while openbox still started up could be left unmanaged and
# unmapped, and SDL waits for its map for ever), then waits until it manages
# the display (PLAYER_TEST_WINDOW_MANAGER); openbox ends with the program.
ready=$(mktemp -d)/ready
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
manager=$!
tries=0
while [ ! -e "$ready" ] && [ "$tries" -lt 300 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
rm -rf "$(dirname "$ready")"
PLAYER_TEST_WINDOW_MANAGER=openbox "$@"
status=$?
kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
exit "$status"
