# Usage: cmake -DXPM=in.xpm -DPNG=out.png -DSCALE=N
#              -DXPMTOPPM=path -DPNMENLARGE=path -DPNMTOPNG=path -P xpm_to_png.cmake
# Writes the XPM picture as a PNG with netpbm, each pixel repeated N times
# across and down so that the pixel art stays sharp at the larger icon sizes
# desktops ask for. netpbm's reader expects the declaration without `const`,
# so it reads a copy with that word removed.
foreach(required XPM PNG SCALE XPMTOPPM PNMENLARGE PNMTOPNG)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "xpm_to_png.cmake: ${required} is not set")
  endif()
endforeach()

file(READ ${XPM} picture)
string(REPLACE "static const char" "static char" picture "${picture}")
set(plain_xpm ${PNG}.xpm)
file(WRITE ${plain_xpm} "${picture}")

set(enlarge)
if(SCALE GREATER 1)
  set(enlarge COMMAND ${PNMENLARGE} ${SCALE})
endif()
execute_process(
  COMMAND ${XPMTOPPM} ${plain_xpm}
  ${enlarge}
  COMMAND ${PNMTOPNG}
  OUTPUT_FILE ${PNG}
  RESULTS_VARIABLE results
  ERROR_VARIABLE errors)
file(REMOVE ${plain_xpm})
foreach(result IN LISTS results)
  if(NOT result EQUAL 0)
    file(REMOVE ${PNG})
    message(FATAL_ERROR "xpm_to_png.cmake: ${XPM}: ${errors}")
  endif()
endforeach()
