#!/usr/bin/env bash
# Runs a Windows program under Wine, on the display of the tests' Wine
# session when there is one (wine_session.sh), else on no display at all;
# the first run makes the Wine prefix (wine_prefix.sh).
# QUOB_WINE, WINEPREFIX and QUOB_WINE_SESSION come from the environment.
"$(dirname "$0")/wine_prefix.sh" || exit 1
unset DISPLAY
if [ -f "${QUOB_WINE_SESSION:-}" ]; then
    # shellcheck disable=SC1090
    . "$QUOB_WINE_SESSION"
    export DISPLAY
fi
exec "${QUOB_WINE:?}" "$@"
