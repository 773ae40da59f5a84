#!/bin/bash
# The modules reach the program through the extension calls and a few
# helpers alone; any other header would let them lean on its insides.
# Usage: check_module_includes.sh FOLDER  (searched with its subfolders)
set -u
folder=${1:?folder}
status=0
allowed='^(platform/.*|base/.*|api/api_calls\.h|modules/.*|dialogs/common/dialog_helpers\.h|dialogs/common/edit_fields\.h|store/files\.h|files/library_command\.h)$'
while IFS= read -r -d '' file; do
    while IFS= read -r line; do
        header=$(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]*)[>"].*/\1\2/p' <<<"$line")
        if [ -z "$header" ]; then
            echo "$file: unreadable include: $line"
            status=1
            continue
        fi
        kind=${header:0:1}
        name=${header:1}
        if [ "$kind" = "<" ]; then
            # The standard library's headers have plain lower-case names.
            [[ "$name" =~ ^[a-z_]+$ ]] && continue
        elif [[ "$name" =~ $allowed ]] && [[ "$name" != *..* ]]; then
            continue
        fi
        echo "$file: forbidden include: $name"
        status=1
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
exit $status
