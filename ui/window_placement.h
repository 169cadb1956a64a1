#pragma once
// Placing top-level windows.

class QWidget;

namespace tomrel32 {

// Moves a top-level window so that its frame is centred in the available
// area of the screen it is on (the primary screen before it is first shown).
void centre_on_screen(QWidget& window);

} // namespace tomrel32
