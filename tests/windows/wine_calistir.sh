#!/usr/bin/env bash
# Runs the MinGW build of the platform test (tst_platform_windows.cpp) under Wine.
#
#   wine_calistir.sh WINE WINESERVER PROGRAM
#
# Run through tests/calistir.sh, so the Wine prefix is made afresh inside the test's
# temporary home and the real home is never touched. Windows get Wine's null display
# driver: they exist for the window calls without any X server, and no window shows.
set -euo pipefail
wine=$1
wineserver=$2
program=$3

export WINEPREFIX="$HOME/wine"
export WINEDEBUG=-all
# No download prompt for Mono or Gecko (not installed) and no menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset DISPLAY WAYLAND_DISPLAY

# The prefix's server and the Wine processes it started belong to this run alone.
kapat() { "$wineserver" -k 2>/dev/null || true; }
trap kapat EXIT

# Making the prefix starts Wine's desktop, which reads the display driver once: set the
# driver, then stop that server so the test's processes start a desktop that uses it.
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
kapat
"$wineserver" -w

sonuc=0
"$wine" "$program" || sonuc=1

# Wine stubs GetCurrentProcessExplicitAppUserModelID, so the id that the shell receives
# is read from Wine's own trace of SetCurrentProcessExplicitAppUserModelID: a copy prints
# the trace lines that its calls must produce, then makes the calls.
beklenen=$(mktemp)
iz=$(mktemp)
WINEDEBUG=-all,fixme+shcore "$wine" "$program" --cocuk kimlikler >"$beklenen" 2>"$iz"
sed -n 's/^[0-9a-f]*:fixme:shcore://p' "$iz" | tr -d '\r' >"$iz.satirlar"
tr -d '\r' <"$beklenen" >"$beklenen.satirlar"
if [ -s "$beklenen.satirlar" ] && diff -u "$beklenen.satirlar" "$iz.satirlar"; then
  echo "ok   uygulama_kimligi_ayarla: Windows receives the ids as given, an empty or missing id makes no call"
else
  echo "HATA uygulama_kimligi_ayarla: Wine's trace differs from the ids given (above: expected, then seen)"
  sonuc=1
fi
exit $sonuc
