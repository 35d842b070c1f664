#!/usr/bin/env bash
# Cross-checks the Windows side with the MinGW tools, since Qt cannot be linked for
# Windows here: the platform layer compiles warning-free, the resource script (version
# resource, icon group, manifest) compiles, and a small GUI program made of both links
# against the Windows libraries and carries every resource.
#
#   scripts/windows_denetle.sh [output folder] [configured build folder]
#
# The resource script is the one CMake configured, so it holds the same values as the
# build. Without a build folder argument, the output folder's parent is used when it is
# a configured build folder (as scripts/test.sh calls it), else build-test.
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
cikti=${1:-$kok/build-test/windows}
mkdir -p "$cikti"
cikti=$(cd "$cikti" && pwd)

if [ $# -ge 2 ]; then
  yapi=$2
elif [ -f "$cikti/../CMakeCache.txt" ]; then
  yapi=$cikti/..
else
  yapi=$kok/build-test
fi
rc=$yapi/src/uretilen/RevivozOdi.rc
if [ ! -f "$rc" ]; then
  echo "windows: $rc is missing; configure first: cmake -S $kok -B $yapi" >&2
  exit 1
fi

onek=x86_64-w64-mingw32
cxx=(${onek}-g++ -std=c++20 -Wall -Wextra -Wpedantic -Werror -DUNICODE -D_UNICODE
     -I"$kok/src" -I"$yapi/src/uretilen")

hata() { echo "windows: $*" >&2; exit 1; }

"${cxx[@]}" -c "$kok/src/platform/platform.cpp" -o "$cikti/platform.o"
echo "windows: platform layer compiles"

${onek}-windres -O coff -i "$rc" -o "$cikti/RevivozOdi_rc.o"
echo "windows: resource script compiles"

"${cxx[@]}" -c "$kok/tests/windows/windows_baglanti.cpp" -o "$cikti/windows_baglanti.o"
exe=$cikti/RevivozOdi_denetim.exe
${onek}-g++ -mwindows -static -o "$exe" \
  "$cikti/windows_baglanti.o" "$cikti/platform.o" "$cikti/RevivozOdi_rc.o" -luser32 -lshell32 -ladvapi32

# The program file: 64-bit, GUI subsystem (no console window), every Windows call resolved.
baslik=$(${onek}-objdump -p "$exe")
${onek}-objdump -f "$exe" | grep -q 'file format pei-x86-64' || hata "not a 64-bit program"
grep -q 'Subsystem.*(Windows GUI)' <<<"$baslik" || hata "not a GUI program"
for cagri in SetCurrentProcessExplicitAppUserModelID AllowSetForegroundWindow SetForegroundWindow \
             GetModuleFileNameW GetStdHandle GetFileType FlushFileBuffers MoveFileExW \
             GetNamedPipeServerProcessId OpenProcess OpenProcessToken GetTokenInformation EqualSid; do
  grep -qw "$cagri" <<<"$baslik" || hata "$cagri is not imported"
done
echo "windows: platform calls link"

# The resources as the linked program carries them.
kaynaklar=$(${onek}-windres -J coff -i "$exe" -O rc)
[ "$(grep -c 'RT_ICON \*/' <<<"$kaynaklar")" -eq 7 ] || hata "expected 7 icon images"
# Qt's window class loads the group by the name IDI_ICON1.
grep -q '^"IDI_ICON1" 14 /\* RT_GROUP_ICON \*/' <<<"$kaynaklar" && grep -q 'Has 7 elements' <<<"$kaynaklar" \
  || hata "expected the icon group IDI_ICON1 of 7 images"
grep -q '^1 24 /\* RT_MANIFEST \*/' <<<"$kaynaklar" || hata "manifest 1 is missing"
grep -q 'requestedExecutionLevel level=""asInvoker""' <<<"$kaynaklar" || hata "manifest content is missing"
surum=$(sed -n 's/^ *VALUE "FileVersion", "\([0-9.]*\)"$/\1/p' "$rc")
[ -n "$surum" ] || hata "no FileVersion in $rc"
grep -q "FILEVERSION ${surum//./, }\$" <<<"$kaynaklar" || hata "binary FILEVERSION is not $surum"
grep -q "PRODUCTVERSION ${surum//./, }\$" <<<"$kaynaklar" || hata "binary PRODUCTVERSION is not $surum"
for alan in CompanyName FileDescription FileVersion InternalName OriginalFilename ProductName ProductVersion; do
  grep -q "VALUE \"$alan\"" <<<"$kaynaklar" || hata "version resource lacks $alan"
done
while IFS= read -r satir; do
  satir=${satir#"${satir%%[![:space:]]*}"}
  if LC_ALL=C grep -q '^[[:print:]]*$' <<<"$satir"; then
    grep -qF -- "$satir" <<<"$kaynaklar" || hata "version resource lacks: $satir"
  else
    # windres writes non-ASCII text back as escapes: the key must be there at least.
    grep -qF -- "${satir%%,*}" <<<"$kaynaklar" || hata "version resource lacks: ${satir%%,*}"
  fi
done < <(grep '^ *VALUE "[A-Za-z]*", "' "$rc")
echo "windows: program file carries icon group, manifest and version resource"
