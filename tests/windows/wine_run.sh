#!/usr/bin/env bash
# Runs a Windows program under Wine, on the display of the tests' Wine
# session when there is one (wine_session.sh), else on no display at all.
# QUOB_WINE, WINEPREFIX and QUOB_WINE_SESSION come from the environment.
unset DISPLAY
if [ -f "${QUOB_WINE_SESSION:-}" ]; then
    # shellcheck disable=SC1090
    . "$QUOB_WINE_SESSION"
    export DISPLAY
fi
exec "${QUOB_WINE:?}" "$@"
