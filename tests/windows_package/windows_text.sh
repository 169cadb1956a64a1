# Sourced by the package checks: the rule for the text files of the Windows
# packages (cmake/windows_text.cmake writes them), on the caller's fail().

# Fails unless FILE is Windows text: UTF-8 with its byte order mark, CR LF.
check_windows_text() {
  local file=$1 name=${2:-$1}
  [[ $(head -c 3 "$file" | od -An -tx1 | xargs) == "ef bb bf" ]] || fail "$name has no UTF-8 mark"
  ! grep -q $'[^\r]$' "$file" || fail "$name has lines without CR LF"
}
