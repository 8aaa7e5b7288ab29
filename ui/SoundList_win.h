// The sound box of the edit dialog: every display name of the sound catalogue, "(None)" included.
#pragma once

#include "alarm/SoundCatalogue.h"
#include "framework/Controls_win.h"

// Clears the box and adds the display names; a sorted box sorts them in.
void FillSoundList(fw::ComboBox& box, const std::vector<TKxLangSoundName>& catalogue);
void FillSoundList(fw::ComboBox& box); // Lang.SoundNames
