# Qt's own Japanese texts (キャンセル, the file dialog's) for the window
# program on Windows: a Windows machine has no Qt of its own to find them in,
# so they go into translations/ beside each program that shows them, where
# the program looks first. They are Debian's (qt6-translations-l10n), of the
# Qt version the Windows Qt is built from.
set(TOMREL32_QT_JAPANESE_TEXTS /usr/share/qt6/translations/qtbase_ja.qm)
if(NOT EXISTS ${TOMREL32_QT_JAPANESE_TEXTS})
  message(FATAL_ERROR "Qt's Japanese texts are missing: apt-get install qt6-translations-l10n")
endif()

# Copies Qt's Japanese texts beside target's program after each build of it.
function(tomrel32_add_qt_japanese_texts target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/translations
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TOMREL32_QT_JAPANESE_TEXTS}
            $<TARGET_FILE_DIR:${target}>/translations/
    VERBATIM)
endfunction()
