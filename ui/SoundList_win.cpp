/*
 * Fills a combo box from the sound catalogue, clearing it first so that a refill replaces the old
 * entries.
 */
#include "ui/SoundList_win.h"

#include "support/KxLanguages.h"

void FillSoundList(fw::ComboBox& box, const std::vector<TKxLangSoundName>& catalogue) {
    box.Clear();
    for (const auto& entry : catalogue) box.AddItem(entry.DisplayName);
}

void FillSoundList(fw::ComboBox& box) { FillSoundList(box, Lang.SoundNames); }
