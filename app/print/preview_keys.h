#pragma once

class QPrintPreviewDialog;

// Makes every command of the print preview reachable from the keyboard: Tab stops at each of
// its tool buttons as at its fields, Enter or Space presses the one that has the focus, Enter on
// the page (where the focus is when the dialog opens) prints, and Ctrl+P prints from anywhere in
// the dialog, so that Ctrl+P and then Enter print the calendar.
void make_preview_keyboard_friendly(QPrintPreviewDialog& dialog);
