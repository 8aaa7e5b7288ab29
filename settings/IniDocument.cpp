#include "settings/IniDocument.h"

#include "support/Encoding.h"
#include "support/KxLib.h"

#include <algorithm>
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

size_t FoldedHash(std::wstring_view name) {
    uint64_t h = 14695981039346656037ull; // FNV-1a
    for (wchar_t c : name) h = (h ^ static_cast<uint64_t>(Fold(c))) * 1099511628211ull;
    return static_cast<size_t>(h);
}

constexpr size_t kNone = static_cast<size_t>(-1);

// A line break inside a value would end its line early, and the rest would be parsed as a separate
// line next time. Each break character becomes one space, so "a\r\nb" is stored with two.
std::wstring SingleLine(std::wstring_view value) {
    std::wstring out(value);
    for (wchar_t& c : out)
        if (c == L'\r' || c == L'\n') c = L' ';
    return out;
}

} // namespace

IniDocument::IniDocument(std::wstring section) : section_(std::move(section)) {}

IniDocument IniDocument::Parse(std::wstring_view text, std::wstring section) {
    IniDocument doc(std::move(section));
    enum class Where { Before, Inside, After } where = Where::Before;

    // Blank lines that end a part of the section belong to what follows, so that names added later
    // go straight after the last value instead of after the gap.
    auto closeSection = [&doc](std::vector<std::wstring>& to) {
        size_t keep = doc.lines_.size();
        while (keep > 0 && doc.lines_[keep - 1].name.length == 0 && IsBlank(doc.View(doc.lines_[keep - 1].text)))
            --keep;
        for (size_t i = keep; i < doc.lines_.size(); ++i) {
            to.emplace_back(doc.View(doc.lines_[i].text));
            doc.unused_ += doc.lines_[i].text.length;
        }
        doc.lines_.resize(keep);
    };

    for (std::wstring& line : SplitLines(text)) {
        std::wstring trimmed = Trim(line);
        if (IsHeader(trimmed)) {
            bool ours = SameName(Trim(std::wstring_view(trimmed).substr(1, trimmed.size() - 2)), doc.section_);
            if (ours) {
                // A repeated header continues the one section; its lines join the first part.
                if (doc.header_.empty()) doc.header_ = std::move(line);
                where = Where::Inside;
                continue;
            }
            if (where == Where::Inside) closeSection(doc.after_);
            if (where != Where::Before) where = Where::After;
        }
        if (where != Where::Inside) {
            (where == Where::Before ? doc.before_ : doc.after_).push_back(std::move(line));
            continue;
        }
        size_t eq = line.find(L'=');
        std::wstring name;
        if (!trimmed.empty() && trimmed.front() != L';' && eq != std::wstring::npos)
            name = Trim(std::wstring_view(line).substr(0, eq));
        if (name.empty()) {
            // Comments, blank and damaged lines stay where they are.
            doc.lines_.push_back({{}, doc.Store(line)});
        } else if (doc.FindSlot(name) == kNone) {
            doc.Append(name, std::wstring_view(line).substr(eq + 1));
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
    for (const auto& line : lines_) size += line.name.length + line.text.length + 3;
    if (lent_)
        for (const auto& item : *lent_->items) size += lent_->prefix.size() + item.size() + 8;
    std::wstring out;
    out.reserve(size);
    auto add = [&out](std::wstring_view line) {
        out += line;
        out += L"\r\n";
    };
    for (const auto& line : before_) add(line);
    if (!header_.empty() || Count() != 0) add(header_.empty() ? L"[" + section_ + L"]" : header_);
    for (const auto& line : lines_) {
        if (line.erased) continue;
        if (line.lent) {
            const std::vector<std::wstring>& items = *lent_->items;
            for (size_t i = 0; i < items.size(); ++i) {
                out += lent_->prefix;
                out += std::to_wstring(i);
                out += L'=';
                add(items[i]);
            }
            continue;
        }
        if (line.name.length != 0) {
            out += View(line.name);
            out += L'=';
        }
        add(View(line.text));
    }
    for (const auto& line : trailer_) add(line);
    for (const auto& line : after_) add(line);
    return out;
}

std::optional<std::wstring_view> IniDocument::Find(std::wstring_view name) const {
    if (std::optional<size_t> i = LentIndex(name)) return std::wstring_view((*lent_->items)[*i]);
    size_t slot = FindSlot(name);
    if (slot == kNone) return std::nullopt;
    return View(lines_[index_[slot] - 1].text);
}

void IniDocument::Set(std::wstring_view name, std::wstring_view value) {
    if (LentIndex(name)) TakeBack();
    std::wstring text = SingleLine(value);
    size_t slot = FindSlot(name);
    if (slot == kNone) return Append(name, text);
    Span& span = lines_[index_[slot] - 1].text;
    if (text.size() <= span.length) {
        // In place: a saved timer line mostly keeps its length.
        std::copy(text.begin(), text.end(), buffer_.begin() + span.offset);
        unused_ += span.length - text.size();
        span.length = static_cast<uint32_t>(text.size());
    } else {
        unused_ += span.length;
        span = Store(text);
    }
    if (unused_ > 4096 && unused_ > buffer_.size() / 2) Compact();
}

bool IniDocument::Erase(std::wstring_view name) {
    if (LentIndex(name)) TakeBack();
    size_t slot = FindSlot(name);
    if (slot == kNone) return false;
    // Marked, not removed, so that erasing many names stays linear; Compact drops the marks.
    Line& line = lines_[index_[slot] - 1];
    line.erased = true;
    unused_ += line.name.length + line.text.length;
    index_[slot] = kRemoved;
    --count_;
    ++removed_;
    if (++erased_ > 64 && erased_ > lines_.size() / 2) Compact();
    return true;
}

std::vector<std::pair<std::wstring, std::wstring>> IniDocument::Values() const {
    std::vector<std::pair<std::wstring, std::wstring>> values;
    values.reserve(count_);
    for (const auto& line : lines_) {
        if (line.lent) {
            for (size_t i = 0; i < lent_->items->size(); ++i)
                values.emplace_back(lent_->prefix + std::to_wstring(i), (*lent_->items)[i]);
        } else if (!line.erased && line.name.length != 0) {
            values.emplace_back(View(line.name), View(line.text));
        }
    }
    return values;
}

std::optional<size_t> IniDocument::LentIndex(std::wstring_view name) const {
    if (!lent_ || name.size() <= lent_->prefix.size() || !SameName(name.substr(0, lent_->prefix.size()), lent_->prefix))
        return std::nullopt;
    std::wstring_view digits = name.substr(lent_->prefix.size());
    // Only the name a list's item has: decimal, no sign, no leading zero.
    if (digits.size() > 9 || (digits.size() > 1 && digits[0] == L'0')) return std::nullopt;
    size_t index = 0;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') return std::nullopt;
        index = index * 10 + static_cast<size_t>(c - L'0');
    }
    if (index >= lent_->items->size()) return std::nullopt;
    return index;
}

bool IniDocument::Lend(std::wstring_view prefix, std::shared_ptr<const std::vector<std::wstring>> items) {
    if (lent_ && lent_->prefix == prefix && (lent_->items == items || *lent_->items == *items)) {
        lent_->items = std::move(items);
        return true;
    }
    TakeBack();
    if (!items || items->empty()) return false;
    const std::wstring first = std::wstring(prefix) + L"0";
    size_t slot = FindSlot(first);
    if (slot == kNone) return false;
    const size_t start = index_[slot] - 1;
    // Every value where it is, by its exact name and text: the document's text stays the same.
    size_t line = start;
    for (size_t i = 0; i < items->size(); ++i, ++line) {
        while (line < lines_.size() && lines_[line].erased) ++line;
        if (line >= lines_.size()) return false;
        const Line& l = lines_[line];
        const std::wstring name = std::wstring(prefix) + std::to_wstring(i);
        if (View(l.name) != name || View(l.text) != (*items)[i]) return false;
    }
    for (size_t i = start; i < line; ++i) {
        Line& l = lines_[i];
        if (l.erased) continue;
        unused_ += l.name.length + l.text.length;
        l.erased = true;
        ++erased_;
    }
    // Compact drops the marked lines and indexes the rest; the first line stands for them all.
    lines_[start] = Line{{}, {}, false, true};
    --erased_;
    lent_ = Lent{std::wstring(prefix), std::move(items)};
    Compact();
    return true;
}

void IniDocument::TakeBack() {
    if (!lent_) return;
    Lent lent = std::move(*lent_);
    lent_.reset();
    std::vector<Line> lines;
    lines.reserve(lines_.size() + lent.items->size());
    for (const Line& line : lines_) {
        if (!line.lent) {
            lines.push_back(line);
            continue;
        }
        for (size_t i = 0; i < lent.items->size(); ++i) {
            Span name = Store(lent.prefix + std::to_wstring(i));
            lines.push_back({name, Store((*lent.items)[i])});
        }
    }
    lines_ = std::move(lines);
    Reindex();
}

IniDocument::Span IniDocument::Store(std::wstring_view text) {
    Span span{static_cast<uint32_t>(buffer_.size()), static_cast<uint32_t>(text.size())};
    buffer_ += text;
    return span;
}

void IniDocument::Append(std::wstring_view name, std::wstring_view value) {
    // At most half the slots in use, so every probe ends at an empty one.
    if ((count_ + removed_ + 1) * 2 > index_.size()) Reindex();
    Span nameSpan = Store(name);
    lines_.push_back({nameSpan, Store(value)});
    Insert(lines_.size() - 1);
}

size_t IniDocument::FindSlot(std::wstring_view name) const {
    if (index_.empty()) return kNone;
    size_t mask = index_.size() - 1;
    for (size_t i = FoldedHash(name) & mask;; i = (i + 1) & mask) {
        uint32_t v = index_[i];
        if (v == kEmpty) return kNone;
        if (v != kRemoved && SameName(View(lines_[v - 1].name), name)) return i;
    }
}

void IniDocument::Insert(size_t line) {
    size_t mask = index_.size() - 1;
    size_t i = FoldedHash(View(lines_[line].name)) & mask;
    while (index_[i] != kEmpty && index_[i] != kRemoved) i = (i + 1) & mask;
    if (index_[i] == kRemoved) --removed_;
    index_[i] = static_cast<uint32_t>(line + 1);
    ++count_;
}

void IniDocument::Reindex() {
    size_t named = 0;
    for (const Line& line : lines_) named += !line.erased && line.name.length != 0;
    size_t size = 16;
    while (size < (named + 1) * 4) size *= 2; // room to grow before the next rebuild
    index_.assign(size, kEmpty);
    count_ = removed_ = 0;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (!lines_[i].erased && lines_[i].name.length != 0) Insert(i);
}

void IniDocument::Compact() {
    std::vector<Line> kept;
    kept.reserve(lines_.size() - erased_);
    std::wstring buffer;
    buffer.reserve(buffer_.size() - unused_);
    auto move = [&](Span span) {
        Span moved{static_cast<uint32_t>(buffer.size()), span.length};
        buffer += View(span);
        return moved;
    };
    for (const auto& line : lines_)
        if (!line.erased) kept.push_back({move(line.name), move(line.text), false, line.lent});
    lines_ = std::move(kept);
    buffer_ = std::move(buffer);
    unused_ = erased_ = 0;
    Reindex();
}
