#!/bin/sh
# Fails when a catalogue leaves a text of the command line untranslated: the
# texts are gathered from the sources as xgettext does, then compared.
# Usage: check_catalogues.sh SOURCE_DIR WORK_DIR
set -e
source_dir=$1
template=$2/tomrel32-convert.pot
xgettext --language=C++ --from-code=UTF-8 --keyword=tr --keyword=tr_plural:1,2 \
    --output="$template" "$source_dir"/app/*.cpp
# Texts a catalogue holds beyond the marked ones (those of the file layer)
# draw warnings: shown only when the comparison fails.
for catalogue in "$source_dir"/po/*.po; do
    if ! msgcmp "$catalogue" "$template" 2>"$template.log"; then
        cat "$template.log"
        exit 1
    fi
done
