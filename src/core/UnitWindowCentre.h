// A window that has no stored place opens centred over the window it belongs to (the main
// window) rather than at the screen's corner.
#pragma once

class QWidget;

// Moves `window` so that it is centred over its parent's window when that is shown, else
// over the screen's free area; it is kept on the screen.
void CentreOverOwner(QWidget* window);
