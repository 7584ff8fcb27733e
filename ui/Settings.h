#pragma once

class TForm1;

/// Loads the run settings from the per-user settings store into the main
/// window's controls. Nothing that fails here reaches the user.
void LoadSettings(TForm1& form);

/// Saves the run settings from the main window's controls into the store.
void SaveSettings(TForm1& form);
