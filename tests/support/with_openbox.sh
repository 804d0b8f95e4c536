#!/bin/sh
# Runs a test program under openbox on the display it is given (DISPLAY,
# from xvfb-run): the window manager starts first, the program waits until
# it manages the display (PLAYER_TEST_WINDOW_MANAGER), and it ends with the
# program.
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
PLAYER_TEST_WINDOW_MANAGER=openbox "$@"
status=$?
kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
exit "$status"
