/*
 * Turns the mp3 file names of a folder into pairs of stored and displayed names, and maps one kind
 * of name to the other. Each file name loses its extension and goes through TranslateSoundName,
 * which looks the bare word up in a fixed table and asks the language for its text. The two
 * lookups scan the finished catalogue in order and hand back their input when nothing matches, so
 * a name from outside the catalogue passes through unharmed.
 */
#include "alarm/SoundCatalogue.h"

#include "support/AppPaths.h"
#include "support/FileIo.h"
#include "support/KxLib.h"

const std::vector<KnownSoundName>& KnownSoundNames() {
    static const std::vector<KnownSoundName> names = {
        {L"alarm", 139},   {L"bells", 140},   {L"birds", 141},       {L"childhood", 142}, {L"christmas", 143},
        {L"classic", 144}, {L"cuckoo", 145},  {L"electricity", 146}, {L"flute", 147},     {L"glow", 148},
        {L"guitar", 149},  {L"happy", 150},   {L"harp", 151},        {L"musicbox", 152},  {L"paradiseisland", 153},
        {L"piano", 154},   {L"pipe", 155},    {L"pizzicato", 156},   {L"rooster", 157},   {L"savannah", 158},
        {L"school", 159},  {L"twinkle", 160}, {L"windchimes", 161},  {L"xylophone", 162},
    };
    return names;
}

std::wstring TranslateSoundName(const std::wstring& name, const TextLookup& getText, const std::wstring& numberSpace) {
    std::wstring base = name;
    std::wstring suffix;
    // Only one digit is split off. With a space as numberSpace, "Bells7" becomes the text 140
    // followed by " 7", while "Bells12" leaves "Bells1", which is not in the table. An unknown
    // name is returned from name, not from base, so its digit is kept.
    if (!base.empty() && base.back() >= L'0' && base.back() <= L'9') {
        suffix = numberSpace + base.back();
        base.pop_back();
    }
    std::wstring lower = LowerCase(base);
    for (const KnownSoundName& known : KnownSoundNames())
        if (lower == known.name) return getText(known.textNumber, lower) + suffix;
    return name;
}

std::vector<TKxLangSoundName> BuildSoundCatalogue(const std::vector<std::wstring>& mp3Names, const TextLookup& getText,
                                                  const std::wstring& numberSpace, const std::wstring& noneText) {
    std::vector<TKxLangSoundName> catalogue;
    catalogue.reserve(mp3Names.size() + 1);
    // The empty stored name pairs with noneText, so the lookups translate "no sound" in both
    // directions like any other entry.
    catalogue.push_back({L"", noneText});
    for (const std::wstring& file : mp3Names) {
        // The search matched "*.mp3", so the last four characters are the extension.
        std::wstring stored = file.size() >= 4 ? file.substr(0, file.size() - 4) : std::wstring();
        catalogue.push_back({stored, TranslateSoundName(stored, getText, numberSpace)});
    }
    return catalogue;
}

std::vector<TKxLangSoundName> BuildSoundCatalogueFromFolder(const std::wstring& soundsFolder, const TextLookup& getText,
                                                            const std::wstring& numberSpace,
                                                            const std::wstring& noneText) {
    return BuildSoundCatalogue(FindFiles(soundsFolder, L"*.mp3"), getText, numberSpace, noneText);
}

std::wstring SoundDisplayName(const std::vector<TKxLangSoundName>& catalogue, const std::wstring& storedName) {
    for (const TKxLangSoundName& entry : catalogue)
        if (entry.StoredName == storedName) return entry.DisplayName;
    return storedName;
}

std::wstring SoundStoredName(const std::vector<TKxLangSoundName>& catalogue, const std::wstring& displayName) {
    for (const TKxLangSoundName& entry : catalogue)
        if (entry.DisplayName == displayName) return entry.StoredName;
    return displayName;
}

std::vector<TKxLangSoundName> ProgramSoundCatalogue::BuildSoundCatalogue(const TKxLang& lang) {
    // The lambda may hold lang by reference because it is called only while the catalogue is being
    // built.
    return BuildSoundCatalogueFromFolder(
        SoundsFolder(), [&lang](int number, const std::wstring& fallback) { return lang.GetText(number, fallback); },
        lang.NumberSpace, lang.NoneText);
}
