#pragma once
// Accessible objects for what Qt cannot see by itself: the drawn controls
// (markers, labels) painted on a windowed control's surface, so that a
// screen reader can tell what stands where. Buttons, prompts and message
// boxes are Qt's own widgets and accessible already.

class TControl;
class TWinControl;

// Makes surfaces report their drawn controls as accessible children.
void InstallAccessibility();

// A drawn control left `parent` (moved elsewhere or destroyed).
void ForgetAccessibleControl(TControl *control);
