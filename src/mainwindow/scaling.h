#pragma once
// Scaling of windows designed for 880 x 660 to the screen.

class QWidget;

// Logical dots per inch of the window's screen (96 when none is known).
int screenDpi(const QWidget* window);

// When ScalingOn is set, scales the window once by screen height / 660 (at most 1.25),
// together with its size limits. A window is scaled at most once.
void ScaleFormToScreen(QWidget* window);
// The same for a given screen size (the window's own screen is asked by the one above).
void ScaleFormToScreen(QWidget* window, int screenWidth, int screenHeight, int dpi);
// Menus, menu bars and hints (tooltips) of the program take the window's font size, so a
// scaled main window does not keep small menus.
void ApplyWindowFontToMenus(const QWidget* window);
