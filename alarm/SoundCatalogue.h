// The catalogue of built-in sounds: stored names (what a timer line keeps) and display names.
#pragma once

#include "support/KxLanguages.h"
#include "support/SoundName.h"

#include <functional>
#include <string>
#include <vector>

// Lang's GetText: the text with that number, or fallback when the language has none.
using TextLookup = std::function<std::wstring(int number, const std::wstring& fallback)>;

// The built-in sound names the program translates, lower case, with their text numbers.
struct KnownSoundName {
    const wchar_t* name;
    int textNumber;
};
const std::vector<KnownSoundName>& KnownSoundNames();

// A file name without its extension ("Bells7") in the current language: a known name through its
// text, a last digit kept as a suffix after numberSpace; any other name unchanged.
std::wstring TranslateSoundName(const std::wstring& name, const TextLookup& getText, const std::wstring& numberSpace);

// The "(None)" entry first, then one entry per name of mp3Names ("Bells.mp3", in the order
// found) with the ".mp3" cut off and translated.
std::vector<TKxLangSoundName> BuildSoundCatalogue(const std::vector<std::wstring>& mp3Names, const TextLookup& getText,
                                                  const std::wstring& numberSpace, const std::wstring& noneText);

// The same for the "*.mp3" files of the Sounds folder, as the translation's refresh rebuilds it.
std::vector<TKxLangSoundName> BuildSoundCatalogueFromFolder(const std::wstring& soundsFolder, const TextLookup& getText,
                                                            const std::wstring& numberSpace,
                                                            const std::wstring& noneText);

// The catalogue of the program's Sounds folder in a language's names, as the translation's refresh
// rebuilds it.
class ProgramSoundCatalogue : public SoundCatalogueBuilder {
public:
    std::vector<TKxLangSoundName> BuildSoundCatalogue(const TKxLang& lang) override;
};

// First match by exact comparison; the text itself when nothing matches.
std::wstring SoundDisplayName(const std::vector<TKxLangSoundName>& catalogue, const std::wstring& storedName);
std::wstring SoundStoredName(const std::vector<TKxLangSoundName>& catalogue, const std::wstring& displayName);
