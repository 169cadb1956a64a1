# Two-pass view text to CSV, as a user would write it with awk.
# Usage: LC_ALL=C mawk -f peer.awk IN IN > OUT   (the input named twice)
BEGIN {
    RS = "\r\n"; ORS = "\r\n"
    numeric = "^[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]*)([eE][-+]?[0-9]*)?$"
}
function trim(s) {
    sub(/^[\001- ]+/, "", s)
    sub(/[\001- ]+$/, "", s)
    return s
}
function quote(s) {
    gsub(/"/, "\"\"", s)
    return "\"" s "\""
}
# Pass 1: item names in order of first appearance, at most 256.
FNR == NR {
    colon = index($0, ":")
    if (colon && count < 256) {
        name = trim(substr($0, 1, colon - 1))
        if (!(name in slot)) { slot[name] = ++count; names[count] = name }
    }
    next
}
# Header, once pass 2 starts.
FNR == 1 {
    if (count == 0) exit
    header = quote(names[1])
    for (i = 2; i <= count; i++) header = header "," quote(names[i])
    print header
}
# Pass 2: a form feed closes the document.
/^\f/ {
    line = value[1]
    for (i = 2; i <= count; i++) line = line "," value[i]
    print line
    split("", value)
    next
}
{
    colon = index($0, ":")
    if (!colon) next
    v = trim(substr($0, colon + 1))
    if (v == "") next
    name = trim(substr($0, 1, colon - 1))
    if (!(name in slot)) next
    if (v !~ numeric) v = quote(v)
    value[slot[name]] = v
}
