// An INI text held in memory. Only one section (normally "Main") is interpreted as name=value
// lines; every other section, comment and line that is not name=value is kept as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IniDocument {
public:
    explicit IniDocument(std::wstring section = L"Main");
    static IniDocument Parse(std::wstring_view text, std::wstring section = L"Main");

    // The whole document, every line ending in CR LF.
    std::wstring Text() const;

    // Names compare without regard to ASCII letter case. A name is a plain word (no '=', no line break).
    // The view lasts until the next change of the document.
    std::optional<std::wstring_view> Find(std::wstring_view name) const;
    // A line break in the value becomes a blank: the file holds one value per line.
    void Set(std::wstring_view name, std::wstring_view value);
    bool Erase(std::wstring_view name);
    size_t Count() const { return count_ + LentCount(); }
    // name, value of the section in file order.
    std::vector<std::pair<std::wstring, std::wstring>> Values() const;

    // Lets items, which their holder keeps unchanged, stand for the values prefix + "0" to
    // prefix + (n - 1) when the section holds exactly those names, in that order one after the
    // other, with exactly those texts: the document then keeps no copy of them, and reads and
    // writes the same text as before. A change of one of those values, and a later Lend of other
    // items, first takes them back as lines of its own. Returns whether they are lent.
    bool Lend(std::wstring_view prefix, std::shared_ptr<const std::vector<std::wstring>> items);
    // The lent values become lines of the document's own again.
    void TakeBack();

private:
    // The section's names and texts live in one buffer (a timer list of thousands of lines would
    // otherwise cost two allocations and a keyed index node per line).
    struct Span {
        uint32_t offset = 0, length = 0;
    };
    struct Line {
        Span name; // empty for a line kept as it stands
        Span text; // the value, or the whole kept line
        bool erased = false;
        bool lent = false; // stands for the lent values, in their place
    };
    struct Lent {
        std::wstring prefix;
        std::shared_ptr<const std::vector<std::wstring>> items;
    };
    static constexpr uint32_t kEmpty = 0, kRemoved = UINT32_MAX; // index slots; else line + 1

    std::wstring_view View(Span span) const { return {buffer_.data() + span.offset, span.length}; }
    Span Store(std::wstring_view text);
    void Append(std::wstring_view name, std::wstring_view value);
    size_t FindSlot(std::wstring_view name) const; // in index_; -1 when absent
    void Insert(size_t line);
    void Reindex();
    void Compact();
    size_t LentCount() const { return lent_ ? lent_->items->size() : 0; }
    // The lent value's index for a name of the lent values; nullopt for any other name.
    std::optional<size_t> LentIndex(std::wstring_view name) const;

    std::wstring section_;
    std::vector<std::wstring> before_; // lines before the section's first header
    std::wstring header_;              // that header as written; empty when the section is new
    std::vector<Line> lines_;
    std::vector<std::wstring> trailer_; // blank lines that close the section
    std::vector<std::wstring> after_;   // lines after the section
    std::wstring buffer_;
    size_t unused_ = 0; // characters of buffer_ no line refers to any more
    // Open addressing over lines_, names compared without ASCII letter case.
    std::vector<uint32_t> index_;
    size_t count_ = 0, removed_ = 0;
    size_t erased_ = 0;
    std::optional<Lent> lent_;
};
