/*
 * Holds an INI text in memory so that the values of one section can be read, changed and written
 * back, with the text of the lines outside it carried along. Parse sorts the lines into those
 * before the section, its own and those after it, and Text joins them in that order. index_ finds
 * a name's position in lines_ whatever its ASCII case, so Append, Erase and Compact must keep the
 * two in step.
 */
#include "settings/IniDocument.h"

#include "support/Encoding.h"
#include "support/KxLib.h"

#include <cstdint>

namespace {

// ASCII folding only: the program's names are ASCII words, and folding must not depend on the
// locale the file happens to be read under.
wchar_t Fold(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool SameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

bool IsHeader(std::wstring_view trimmed) {
    // The minimum of two characters also keeps the size() - 2 in Parse from wrapping around.
    return trimmed.size() >= 2 && trimmed.front() == L'[' && trimmed.back() == L']';
}

bool IsBlank(std::wstring_view line) {
    return Trim(line).empty();
}

// A line break inside a value would end its line early, and the rest would be parsed as a separate
// line next time. Each break character becomes one space, so "a\r\nb" is stored with two.
std::wstring SingleLine(std::wstring_view value) {
    std::wstring out(value);
    for (wchar_t& c : out)
        if (c == L'\r' || c == L'\n') c = L' ';
    return out;
}

} // namespace

// Must fold exactly as SameName does: names that compare equal but hash differently would not be
// found.
size_t IniDocument::FoldHash::operator()(std::wstring_view name) const {
    uint64_t h = 14695981039346656037ull; // FNV-1a
    for (wchar_t c : name) h = (h ^ static_cast<uint64_t>(Fold(c))) * 1099511628211ull;
    return static_cast<size_t>(h);
}

bool IniDocument::FoldEqual::operator()(std::wstring_view a, std::wstring_view b) const {
    return SameName(a, b);
}

IniDocument::IniDocument(std::wstring section) : section_(std::move(section)) {}

IniDocument IniDocument::Parse(std::wstring_view text, std::wstring section) {
    IniDocument doc(std::move(section));
    enum class Where { Before, Inside, After } where = Where::Before;

    // Blank lines that end a part of the section belong to what follows, so that names added later
    // go straight after the last value instead of after the gap.
    auto closeSection = [&doc](std::vector<std::wstring>& to) {
        size_t keep = doc.lines_.size();
        while (keep > 0 && doc.lines_[keep - 1].name.empty() && IsBlank(doc.lines_[keep - 1].text)) --keep;
        for (size_t i = keep; i < doc.lines_.size(); ++i) to.push_back(std::move(doc.lines_[i].text));
        // Only unnamed lines are cut from the end, so the positions held in index_ stay valid.
        doc.lines_.resize(keep);
    };

    for (std::wstring& line : SplitLines(text)) {
        std::wstring trimmed = Trim(line);
        if (IsHeader(trimmed)) {
            // Spaces inside the brackets and ASCII case are ignored: "[ DATA ]" opens the section
            // "Data".
            bool ours = SameName(Trim(std::wstring_view(trimmed).substr(1, trimmed.size() - 2)), doc.section_);
            if (ours) {
                // A repeated header continues the one section; its lines join the first part.
                if (doc.header_.empty()) doc.header_ = std::move(line);
                where = Where::Inside;
                continue;
            }
            if (where == Where::Inside) closeSection(doc.after_);
            // Another section's header met before ours leaves the state at Before, so that section
            // is kept in before_.
            if (where != Where::Before) where = Where::After;
        }
        if (where != Where::Inside) {
            (where == Where::Before ? doc.before_ : doc.after_).push_back(std::move(line));
            continue;
        }
        // The first equals sign divides the line: "a = b=c" gives the name "a" and the value "
        // b=c", whose leading space is kept.
        size_t eq = line.find(L'=');
        std::wstring name;
        if (!trimmed.empty() && trimmed.front() != L';' && eq != std::wstring::npos)
            name = Trim(std::wstring_view(line).substr(0, eq));
        if (name.empty()) {
            // Comments, blank and damaged lines stay where they are.
            doc.lines_.push_back({{}, std::move(line)});
        } else if (doc.index_.find(std::wstring_view(name)) == doc.index_.end()) {
            doc.Append(std::move(name), line.substr(eq + 1));
        }
        // A repeated name is dropped: only its first value can ever be read.
    }
    if (where == Where::Inside) closeSection(doc.trailer_);
    return doc;
}

std::wstring IniDocument::Text() const {
    size_t size = header_.size() + section_.size() + 4;
    for (const auto* lines : {&before_, &trailer_, &after_})
        for (const auto& line : *lines) size += line.size() + 2;
    for (const auto& line : lines_) size += line.name.size() + line.text.size() + 3;
    std::wstring out;
    out.reserve(size);
    auto add = [&out](std::wstring_view line) {
        out += line;
        out += L"\r\n";
    };
    for (const auto& line : before_) add(line);
    // The header is written as it was read. One is made up only when the text had none and there
    // are values to put under it.
    if (!header_.empty() || !index_.empty()) add(header_.empty() ? L"[" + section_ + L"]" : header_);
    for (const auto& line : lines_) {
        if (line.erased) continue;
        if (line.name.empty()) {
            add(line.text);
        } else {
            out += line.name;
            out += L'=';
            add(line.text);
        }
    }
    for (const auto& line : trailer_) add(line);
    for (const auto& line : after_) add(line);
    return out;
}

// The pointer leads into lines_, so a later Set or Erase may change the text or leave the pointer
// dangling.
const std::wstring* IniDocument::Find(std::wstring_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &lines_[it->second].text;
}

void IniDocument::Set(std::wstring_view name, std::wstring_view value) {
    auto it = index_.find(name);
    if (it != index_.end()) {
        lines_[it->second].text = SingleLine(value);
        return;
    }
    // An erased name is no longer in the index, so setting it again adds it at the end and not at
    // its former place.
    Append(std::wstring(name), SingleLine(value));
}

bool IniDocument::Erase(std::wstring_view name) {
    auto it = index_.find(name);
    if (it == index_.end()) return false;
    // Marked, not removed, so that erasing many names stays linear; Compact drops the marks.
    lines_[it->second].erased = true;
    index_.erase(it);
    // Waiting until more than half the lines are marked spreads the cost of the rebuild. With 100
    // lines the 65th erasure compacts, with 200 lines the 101st. The index entry is already gone,
    // as Compact clears the index and would invalidate the iterator.
    if (++erased_ > 64 && erased_ > lines_.size() / 2) Compact();
    return true;
}

std::vector<std::pair<std::wstring, std::wstring>> IniDocument::Values() const {
    std::vector<std::pair<std::wstring, std::wstring>> values;
    values.reserve(index_.size());
    for (const auto& line : lines_)
        if (!line.erased && !line.name.empty()) values.emplace_back(line.name, line.text);
    return values;
}

void IniDocument::Append(std::wstring name, std::wstring value) {
    // The index entry comes first: it needs the position the line is about to take, and the next
    // statement moves the name away.
    index_.emplace(name, lines_.size());
    lines_.push_back({std::move(name), std::move(value)});
}

void IniDocument::Compact() {
    std::vector<Line> kept;
    kept.reserve(lines_.size() - erased_);
    index_.clear();
    for (auto& line : lines_) {
        if (line.erased) continue;
        // Dropping lines shifts those behind them, so each name is indexed again at its new
        // position; comments and blank lines have no entry.
        if (!line.name.empty()) index_.emplace(line.name, kept.size());
        kept.push_back(std::move(line));
    }
    lines_ = std::move(kept);
    erased_ = 0;
}
