# The text files of the Windows packages, as Windows' Notepad of any Windows
# 10 reads them: CR LF, and UTF-8 marked by its byte order mark. Included by
# the configure step (the command line's ZIP) and by cmake -P scripts (the
# window program's packages) alike.

# Writes the UTF-8, LF text of source to target as Windows text, @VERSION@
# replaced by version.
function(tomrel32_write_windows_text source target version)
  string(ASCII 239 187 191 utf8_mark)
  file(READ ${source} text)
  string(REPLACE "@VERSION@" "${version}" text "${text}")
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${target} "${utf8_mark}${text}")
endfunction()
