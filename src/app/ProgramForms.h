// The program's windows, created once in the start-up order and released at its end; the
// executable and the start-up benchmark make them the same way.
#pragma once

// Creates every window, the main window first (while no other exists).
void CreateProgramForms();
// Releases them (the other windows are the main window's children) and the database.
void DestroyProgramForms();
