// Qt 6.4 for mingw-w64 built without Direct2D (scripts/windows-qt.sh) leaves
// its DirectWrite font database out of QtGui, yet its windows platform still
// names that database's constructor, for the one case where the user asks for
// it (QT_QPA_PLATFORM=windows:fontengine=directwrite). No program would link
// without the name. Here it ends the program with a clear message in that
// case: the default font engine, the one the program is tested with, is
// always there.

#include <QtGlobal>

namespace tomrel32 {

// Stands for QWindowsDirectWriteFontDatabase::QWindowsDirectWriteFontDatabase(),
// by that constructor's symbol; it never returns.
[[noreturn]] void directwrite_fonts_missing() __asm__("_ZN31QWindowsDirectWriteFontDatabaseC1Ev");

void directwrite_fonts_missing() { qFatal("This Qt has no DirectWrite font engine: leave out fontengine=directwrite"); }

} // namespace tomrel32
