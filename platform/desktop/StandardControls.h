#pragma once

// Makes the form reader know the library's controls and its timer by their class names
// (TLabel, TPaintBox, TPanel, TScrollBar, TSpeedButton, TTimer), and Qt their interfaces
// for assistive technology (Accessibility::Install). A program calls it before it reads its
// first form description; more calls change nothing.
void RegisterStandardControls();
