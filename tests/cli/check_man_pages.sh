#!/bin/sh
# Renders each manual page given as man does on an 80-column terminal and
# fails on any warning of the formatter (a line it cannot break or adjust, a
# macro it does not know).
status=0
for page in "$@"; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        printf '%s:\n%s\n' "$page" "$warnings"
        status=1
    fi
done
exit $status
