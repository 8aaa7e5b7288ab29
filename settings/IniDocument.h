// An INI text held in memory. Only one section (normally "Main") is interpreted as name=value
// lines; every other section, comment and line that is not name=value is kept as it stands.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class IniDocument {
public:
    explicit IniDocument(std::wstring section = L"Main");
    static IniDocument Parse(std::wstring_view text, std::wstring section = L"Main");

    // The whole document, every line ending in CR LF.
    std::wstring Text() const;

    // Names compare without regard to ASCII letter case. A name is a plain word (no '=', no line break).
    const std::wstring* Find(std::wstring_view name) const;
    // A line break in the value becomes a blank: the file holds one value per line.
    void Set(std::wstring_view name, std::wstring_view value);
    bool Erase(std::wstring_view name);
    size_t Count() const { return index_.size(); }
    // name, value of the section in file order.
    std::vector<std::pair<std::wstring, std::wstring>> Values() const;

private:
    struct Line {
        std::wstring name; // empty for a line kept as it stands
        std::wstring text; // the value, or the whole kept line
        bool erased = false;
    };

    void Append(std::wstring name, std::wstring value);
    void Compact();

    std::wstring section_;
    std::vector<std::wstring> before_; // lines before the section's first header
    std::wstring header_;              // that header as written; empty when the section is new
    std::vector<Line> lines_;
    std::vector<std::wstring> trailer_; // blank lines that close the section
    std::vector<std::wstring> after_;   // lines after the section
    // Names compared without ASCII letter case, looked up without building a folded copy.
    struct FoldHash {
        using is_transparent = void;
        size_t operator()(std::wstring_view name) const;
    };
    struct FoldEqual {
        using is_transparent = void;
        bool operator()(std::wstring_view a, std::wstring_view b) const;
    };
    std::unordered_map<std::wstring, size_t, FoldHash, FoldEqual> index_; // name -> position in lines_
    size_t erased_ = 0;
};
