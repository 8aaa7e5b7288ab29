#include "framework/Subclass_win.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace fw {

namespace {

struct Link {
    SUBCLASSPROC proc;
    UINT_PTR id;
    DWORD_PTR data;
    bool removed;
};

struct Chain {
    WNDPROC original = nullptr;
    std::vector<Link> links;    // the newest last: it runs first
    std::vector<size_t> passes; // per message in progress, newest last: the link it reached
};

// Node-based: a chain stays where it is while others are added; it goes only when no message
// of its window is in progress.
std::unordered_map<HWND, Chain>& Chains() {
    static std::unordered_map<HWND, Chain> chains;
    return chains;
}

LRESULT CALLBACK Entry(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Once no message of the window is in progress: removed links go, and an empty chain hands the
// window back to its own procedure when nobody chained in after us.
void Tidy(std::unordered_map<HWND, Chain>::iterator it, bool destroyed) {
    Chain& c = it->second;
    if (!c.passes.empty()) return;
    c.links.erase(std::remove_if(c.links.begin(), c.links.end(), [](const Link& l) { return l.removed; }),
                  c.links.end());
    if (!c.links.empty() && !destroyed) return;
    const bool onTop = GetWindowLongPtrW(it->first, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(Entry);
    if (destroyed || onTop) {
        if (onTop) SetWindowLongPtrW(it->first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(c.original));
        Chains().erase(it);
    }
}

LRESULT CALLBACK Entry(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto it = Chains().find(hwnd);
    if (it == Chains().end()) return DefWindowProcW(hwnd, msg, wp, lp);
    Chain& c = it->second;
    c.passes.push_back(c.links.size());
    LRESULT r = 0;
    try {
        r = DefSubclass(hwnd, msg, wp, lp);
    } catch (...) {
        c.passes.pop_back();
        throw;
    }
    c.passes.pop_back();
    Tidy(it, msg == WM_NCDESTROY);
    return r;
}

} // namespace

bool SetSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data) {
    if (!proc || !IsWindow(hwnd) || GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) return false;
    auto [it, added] = Chains().try_emplace(hwnd);
    Chain& c = it->second;
    if (added) {
        c.original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Entry)));
        if (!c.original) {
            Chains().erase(it);
            return false;
        }
    }
    for (Link& l : c.links)
        if (l.proc == proc && l.id == id && !l.removed) {
            l.data = data;
            return true;
        }
    c.links.push_back(Link{proc, id, data, false});
    return true;
}

bool RemoveSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id) {
    auto it = Chains().find(hwnd);
    if (it == Chains().end()) return false;
    bool found = false;
    for (Link& l : it->second.links)
        if (l.proc == proc && l.id == id && !l.removed) {
            l.removed = true;
            found = true;
        }
    if (found) Tidy(it, false);
    return found;
}

LRESULT DefSubclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto it = Chains().find(hwnd);
    if (it == Chains().end()) return DefWindowProcW(hwnd, msg, wp, lp);
    Chain& c = it->second;
    if (c.passes.empty()) return CallWindowProcW(c.original, hwnd, msg, wp, lp);
    // By index: a nested message adds a pass, which may move the others.
    const size_t pass = c.passes.size() - 1;
    while (c.passes[pass] > 0) {
        const Link l = c.links[--c.passes[pass]];
        if (!l.removed) return l.proc(hwnd, msg, wp, lp, l.id, l.data);
    }
    return CallWindowProcW(c.original, hwnd, msg, wp, lp);
}

} // namespace fw
