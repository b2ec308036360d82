#!/usr/bin/env bash
# Runs a Windows program under Wine, on the display of the tests' Wine
# session when there is one (wine_session.sh), else on no display at all, and
# with the session's sound device when the test asks for sound
# (QUOB_TEST_SOUND); the first run makes the Wine prefix (wine_prefix.sh).
# QUOB_WINE, WINEPREFIX and QUOB_WINE_SESSION come from the environment.
"$(dirname "$0")/wine_prefix.sh" || exit 1
unset DISPLAY
if [ -f "${QUOB_WINE_SESSION:-}" ]; then
    # shellcheck disable=SC1090
    . "$QUOB_WINE_SESSION"
    export DISPLAY
    if [ -n "${QUOB_TEST_SOUND:-}" ] && [ -n "${QUOB_SOUND_SERVER:-}" ]; then
        export PULSE_SERVER=$QUOB_SOUND_SERVER
    fi
fi
exec "${QUOB_WINE:?}" "$@"
