#!/usr/bin/env bash
# Checks the Windows module as a file: it exports exactly the three VST3 entry
# points and imports only Windows' own DLLs (the GCC runtime, libstdc++,
# winpthread, libjpeg, libpng, libexpat and zlib are linked in statically).
#   check-module-binary.sh <objdump> <module>
set -euo pipefail
objdump="$1"
module="$2"
dump="$("$objdump" -p "$module")"

exports="$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<< "$dump" | awk '/\]/ && NR > 1 { print $NF }' | sort | tr '\n' ' ')"
echo "exports: $exports"
[ "$exports" = "ExitDll GetPluginFactory InitDll " ] || { echo "FAILED: unexpected exports"; exit 1; }

# Every import must be a DLL that Windows itself provides; Wine's own copies
# of those serve as the list.
wine_dlls="$(ls -d /usr/lib/*/wine/x86_64-windows 2>/dev/null | head -n1)"
[ -d "$wine_dlls" ] || { echo "FAILED: Wine's DLL folder not found"; exit 1; }
status=0
for dll in $(awk '/DLL Name:/ { print tolower($3) }' <<< "$dump" | sort -u); do
    if [ -e "$wine_dlls/$dll" ]; then
        echo "imports $dll"
    else
        echo "FAILED: imports $dll, which Windows does not ship"
        status=1
    fi
done
[ "$status" -eq 0 ] || exit 1
echo "module binary OK"
