// Portable halves of the window and screen utilities.
#pragma once

// The screen's pixels per inch over 96; 1.0 when the screen reports 0.
double ScaleFactorAt(int dpi);
// n at 96 dpi scaled to dpi, rounded to the nearest integer with halves to the even neighbour.
int ScaleValueAt(int n, int dpi);
